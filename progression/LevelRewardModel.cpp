#include "progression/LevelRewardModel.h"

#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Contrast.h"
#include "platform/ui/Widgets.h"
#include "progression/CreateLevelReward.h"
#include "progression/DecorationManager.h"
#include "progression/ExpManager.h"

namespace fw {
namespace {
const char* const kLevelPrefix = "Lv.";
const char* const kLevelSuffix = "奖励";
const char* const kClaimed = "1";

constexpr std::size_t kNameText = 0, kLevelText = 1;  // indices into T
constexpr std::size_t kIconImage = 1;                 // I[0] is the card behind it
const char* const kNamePlate = "NamePlate";
// A button that cannot act is near black, so its red caption still reads at 4.5:1.
const Color kOffButton{0.03f, 0.03f, 0.05f, 1};
// A claimed reward's picture fades; a locked one keeps it, to show what the level brings.
constexpr float kClaimedIconAlpha = 0.3f;
const Color kClaimedCard{0.13f, 0.15f, 0.22f, 1};
// A claimed reward is done, not wrong: a quiet green, never the red of a refusal.
const Color kClaimedCaption{0.62f, 0.86f, 0.68f, 1};
}  // namespace

// ---- Creation

// Nothing can be claimed until Ini has found the decoration: an entry the list cannot fill
// keeps the template's look with its button off.
void LevelRewardModel::Awake() {
    B = gameObject().GetComponentInChildren<Button>();
    if (B) {
        BT = B->gameObject().GetComponentInChildren<Text>();
        B->interactable = false;
    }
}

// ---- Operations

void LevelRewardModel::Ini(int _Type, int _Id, int _Level, const std::string& _Used, DecorationManager* _DM,
                           ExpManager* _EM, int _CLRId, CreateLevelReward* _CLR) {
    Type = _Type;
    Id = _Id;
    Level = _Level;
    CLRId = _CLRId;
    Used = _Used == kClaimed;
    EM = _EM;
    DM = _DM;
    CLR = _CLR;
    if (!DM || !DM->Loaded(Type, Id)) {
        Log::Write("LevelRewardModel: reward " + NumberText::Int(CLRId) + " names no decoration (" +
                   NumberText::Int(Type) + "/" + NumberText::Int(Id) + ")");
        return;
    }
    MyDecoration = DM->D[Type][Id];

    T.clear();
    for (Text* t : gameObject().GetComponentsInChildren<Text>()) T.emplace_back(t);
    I.clear();
    for (Image* i : gameObject().GetComponentsInChildren<Image>()) I.emplace_back(i);
    if (T.size() > kNameText) {
        T[kNameText]->text = MyDecoration.Name;
        T[kNameText]->color = DM->QualityColor(MyDecoration.Quality);
        if (Transform* plate = transform().Find(kNamePlate))
            if (auto* image = plate->gameObject().GetComponent<Image>()) image->color = PlateFor(T[kNameText]->color);
    }
    if (T.size() > kLevelText) T[kLevelText]->text = kLevelPrefix + NumberText::Int(Level) + kLevelSuffix;
    if (I.size() > kIconImage) I[kIconImage]->sprite = MyDecoration.Spr;

    if (Used) {
        Disable(UsedText, kClaimedCaption, UsedRefusal);
        ShowClaimed();
    } else if (EM && EM->Level >= Level) {
        if (B) B->interactable = true;
    } else {
        Disable(LowLevelText, Color::Red(), LowLevelRefusal);
    }
}

void LevelRewardModel::DoGain() {
    if (!Claimable()) return;
    // A claim the decoration document cannot keep would mark the reward used and lose the
    // decoration; unclaimed, the reward waits for a scene that can write it.
    if (!DM->xml.readable) {
        Log::Write("LevelRewardModel: the decorations cannot be saved; reward " + NumberText::Int(CLRId) +
                   " stays unclaimed");
        return;
    }
    // The decoration and the claim are one change: a crash between their saves neither loses
    // the decoration for a claimed reward nor lets it be claimed again.
    SaveStore::Transaction change(SaveStore::Current());
    DM->UnlockDecoration(Type, Id);
    if (CLR) CLR->DoUse(CLRId);
    if (!change.Commit()) {
        Log::Write("LevelRewardModel: reward " + NumberText::Int(CLRId) + " could not be saved; it stays unclaimed");
        return;
    }
    Used = true;
    Disable(UsedText, kClaimedCaption, UsedRefusal);
    ShowClaimed();
}

bool LevelRewardModel::Claimable() const {
    return !Used && DM && DM->Loaded(Type, Id) && EM && EM->Level >= Level;
}

void LevelRewardModel::Describe(Fields<LevelRewardModel>& f) {
    f.Field("UsedText", &LevelRewardModel::UsedText)
        .Field("LowLevelText", &LevelRewardModel::LowLevelText)
        .Field("UsedRefusal", &LevelRewardModel::UsedRefusal)
        .Field("LowLevelRefusal", &LevelRewardModel::LowLevelRefusal)
        .Field("Level", &LevelRewardModel::Level)
        .Field("Type", &LevelRewardModel::Type)
        .Field("Id", &LevelRewardModel::Id)
        .Field("CLRId", &LevelRewardModel::CLRId)
        .Field("Used", &LevelRewardModel::Used)
        .Method("DoGain", &LevelRewardModel::DoGain);
}

// ---- Helpers

// The button goes off with a caption saying why, and says it again when tapped.
void LevelRewardModel::Disable(const std::string& text, Color color, const std::string& refusal) {
    if (B) {
        B->interactable = false;
        B->refusal = refusal;
    }
    if (B)
        if (auto* image = B->gameObject().GetComponent<Image>()) image->color = kOffButton;
    if (!BT) return;
    BT->text = text;
    BT->color = color;
}

void LevelRewardModel::ShowClaimed() {
    if (I.size() > kIconImage && I[kIconImage]) I[kIconImage]->color.a = kClaimedIconAlpha;
    if (auto* card = gameObject().GetComponent<Image>()) card->color = kClaimedCard;
}

}  // namespace fw
