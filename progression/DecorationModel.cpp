/*
 * Shows one decoration as a list entry whose button chooses it. Awake finds the button and its
 * caption, Ini copies the decoration and fills in the texts, colours and icon, and Update follows
 * the manager's current state each frame. DoChange only informs the manager; the caption changes
 * when Update next compares Id with the stored choice. Awake has to run before Ini, which needs B
 * to show the locked state.
 */
#include "progression/DecorationModel.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Contrast.h"
#include "platform/ui/Widgets.h"
#include "progression/DecorationManager.h"

namespace fw {
namespace {
// Bonus labels; each is followed by its number.
const char* const kMultipleLabel = "每秒分数提升:";
const char* const kSpeedLabel = "速度提升:";
const char* const kEventLabel = "特殊事件提升:";
const char* const kExpLabel = "经验提升:";
const char* const kPercent = "%";

// EventRate and ExpRate are fractions and are shown as percentages; the other two bonuses are
// shown unscaled.
constexpr float kPercentFactor = 100;
// These are indices into T, so their order must match the hierarchy order of the texts in the
// template.
enum TextSlot : std::size_t { kName, kIntro, kMultiple, kSpeed, kEvent, kExp };
constexpr std::size_t kIconSlot = 1;  // I[0] is the card behind it
}  // namespace

// ---- Creation

void DecorationModel::Awake() {
    B = gameObject().GetComponentInChildren<Button>();
    if (B) BT = B->gameObject().GetComponentInChildren<Text>();
}

// ---- Each frame

// Every entry refreshes itself, so choosing one turns the old choice back to "choose" here.
void DecorationModel::Update() {
    // Loaded also covers the indexing of Choose and D below, as it is false for a type or id out
    // of range.
    if (!DM || !B || !DM->Loaded(Type, Id)) return;
    // An entry that is neither chosen nor owned matches no branch and keeps the locked look from
    // Ini.
    if (Id == DM->Choose[Type]) {
        B->interactable = false;
        B->refusal = ChosenRefusal;
        SetCaption(ChosenText, Color::Highlight());
    } else if (DM->D[Type][Id].Unlock) {
        B->interactable = true;
        SetCaption(ChooseText, Color::Green());
    }
}

// ---- Operations

void DecorationModel::Ini(int _Type, int _Id, DecorationManager* _DM) {
    Type = _Type;
    Id = _Id;
    DM = _DM;
    if (!DM || !DM->Loaded(Type, Id)) return;
    // The texts use this copy, while Update reads the manager's own record and so notices a later
    // unlock.
    MyDecoration = DM->D[Type][Id];

    // Emptied first, so that a repeated Ini does not append the same texts again.
    T.clear();
    for (Text* t : gameObject().GetComponentsInChildren<Text>()) T.emplace_back(t);
    I.clear();
    for (Image* i : gameObject().GetComponentsInChildren<Image>()) I.emplace_back(i);

    SetText(kName, MyDecoration.Name);
    if (kName < T.size() && T[kName]) {
        // The name is coloured before the plate, whose colour is worked out from it.
        T[kName]->color = DM->QualityColor(MyDecoration.Quality);
        if (Transform* plate = transform().Find("NamePlate"))
            if (auto* image = plate->gameObject().GetComponent<Image>()) image->color = PlateFor(T[kName]->color);
    }
    SetText(kIntro, MyDecoration.Intro);
    SetText(kMultiple, kMultipleLabel + NumberText::General(MyDecoration.MultipleRate));
    SetText(kSpeed, kSpeedLabel + NumberText::General(MyDecoration.MoveSpeed));
    // An EventRate of 0.25 is shown as 25 and the percent sign.
    SetText(kEvent, kEventLabel + NumberText::General(MyDecoration.EventRate * kPercentFactor) + kPercent);
    SetText(kExp, kExpLabel + NumberText::General(MyDecoration.ExpRate * kPercentFactor) + kPercent);
    if (kIconSlot < I.size()) I[kIconSlot]->sprite = MyDecoration.Spr;

    if (!MyDecoration.Unlock && B) {
        B->interactable = false;
        B->refusal = LockedRefusal;
        SetCaption(LockedText, Color::Red());
    }
}

void DecorationModel::DoChange() {
    if (DM) DM->ChangeChoose(Type, Id);
}

void DecorationModel::Describe(Fields<DecorationModel>& f) {
    f.Field("ChooseText", &DecorationModel::ChooseText)
        .Field("ChosenText", &DecorationModel::ChosenText)
        .Field("LockedText", &DecorationModel::LockedText)
        .Field("ChosenRefusal", &DecorationModel::ChosenRefusal)
        .Field("LockedRefusal", &DecorationModel::LockedRefusal)
        .Field("Type", &DecorationModel::Type)
        .Field("Id", &DecorationModel::Id)
        .Method("DoChange", &DecorationModel::DoChange);
}

// ---- Helpers

// A template with fewer texts than the entry fills loses those lines rather than the game.
void DecorationModel::SetText(std::size_t index, const std::string& text) {
    if (index < T.size() && T[index]) T[index]->text = text;
}

void DecorationModel::SetCaption(const std::string& text, Color color) {
    // The button may have no text under it, in which case only its state changes.
    if (!BT) return;
    BT->text = text;
    BT->color = color;
}

}  // namespace fw
