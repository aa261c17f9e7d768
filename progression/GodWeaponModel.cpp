/*
 * Shows one weapon of the bag as a list entry and passes its button taps on to the managers. Ini
 * has to come first: it hands over the weapon and the bag manager and gathers the texts that later
 * calls write to. From then on every frame copies the weapon from the bag again and rewrites its
 * figures, so a change made elsewhere shows up by itself. Upgrades go to the bag and equipping
 * goes to the weapon manager; the local copy is never written back to the bag.
 */
#include "progression/GodWeaponModel.h"

#include <algorithm>
#include <optional>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Notice.h"
#include "platform/ui/Widgets.h"
#include "progression/GodWeaponBagManager.h"
#include "progression/GodWeaponManager.h"
#include "progression/ModelList.h"

namespace fw {
namespace {
const char* const kStarLabel = "星级:";
const char* const kAmountLabel = "碎片:";
const char* const kNeedLabel = "升级:";
const char* const kXLabel = "X=";
const char* const kFragmentsShortPrefix = "碎片不足，还差";
const char* const kFragmentsShortSuffix = "枚";
constexpr int kXDecimals = 2;

// Indexes into T, which Ini fills in hierarchy order, so the first six texts of the template must
// stand in this order.
enum Line { kName, kIntro, kStar, kAmount, kNeed, kX };
enum Picture { kPicture = 0, kNeverObtainedCover = 1 };
enum Action { kUpgradeButton = 0, kEquipButton = 1 };

// Gives null for a list that is too short, so a template may leave out its last parts and callers
// test one pointer. The index must not be negative.
template <class T>
T* At(const std::vector<Ref<T>>& list, int index) {
    return index < static_cast<int>(list.size()) ? list[index].Get() : nullptr;
}

void SetLine(const std::vector<Ref<Text>>& texts, int line, const std::string& text) {
    if (Text* t = At(texts, line)) t->text = text;
}
}  // namespace

// ---- Creation

void GodWeaponModel::Awake() {
    IsIni = false;
}

// ---- Each frame

void GodWeaponModel::Update() {
    // Until Ini has run there are no gathered texts to write to.
    if (!IsIni) return;
    Refresh();
    ShowValues();
}

// ---- Operations and button handlers

void GodWeaponModel::Ini(int _Id, const GodWeaponBag& _MyGodWeapon, GodWeaponBagManager* _GWBM) {
    Id = _Id;
    MyGodWeapon = _MyGodWeapon;
    GWBM = _GWBM;
    // Emptied first, or a second Ini would leave the earlier texts at the front, where the line
    // indexes would still find them.
    T.clear();
    for (Text* text : gameObject().GetComponentsInChildren<Text>()) T.emplace_back(text);
    SetLine(T, kName, MyGodWeapon.Name);
    ShowValues();
    if (Image* picture = At(I, kPicture)) picture->sprite = MyGodWeapon.Spr;
    IsIni = true;
    // Fragments alone lift the cover, while equipping takes a star: with Star 0 and Amount 3 the
    // picture is uncovered but the equip button goes off.
    if (Image* cover = At(I, kNeverObtainedCover); cover && (MyGodWeapon.Star > 0 || MyGodWeapon.Amount > 0))
        cover->gameObject().SetActive(false);
    if (Button* equip = At(B, kEquipButton); equip && MyGodWeapon.Star == 0) equip->interactable = false;
    ShowButtons();
}

void GodWeaponModel::ChangeGodWeapon() {
    // Takes the star count as the bag holds it now, not as of the last frame, before it is
    // checked.
    Refresh();
    // Only a weapon with a star can be equipped; the disabled button alone does not stop a
    // direct call.
    GodWeaponManager* manager = GWBM ? GWBM->WeaponManager() : nullptr;
    if (!manager || MyGodWeapon.Star < 1) {
        Log::Write("GodWeaponModel: " + MyGodWeapon.Name +
                   " is not equipped: not owned, or no GodWeaponManager");
        return;
    }
    manager->ChangeGodWeapon(MyGodWeapon);
    // The weapon in use shows only on the god weapon screen: say here that the tap took.
    if (!EquippedText.empty()) ShowNotice(EquippedText + MyGodWeapon.Name);
}

void GodWeaponModel::Upgrade() {
    if (!GWBM) return;
    // The outcome is read back from the bag rather than assumed: equipping opens and the cover
    // goes only if the entry now has a star.
    GWBM->Upgrade(Id);
    Refresh();
    if (MyGodWeapon.Star > 0) {
        if (Button* equip = At(B, kEquipButton)) equip->interactable = true;
        if (Image* cover = At(I, kNeverObtainedCover)) cover->gameObject().SetActive(false);
    }
    ShowButtons();
    ShowValues();
}

// ---- Helpers

void GodWeaponModel::Refresh() {
    // Keeps the last copy when there is no manager or the id is not valid in the bag. Only the
    // data changes here; callers redraw the texts and buttons themselves.
    if (GWBM && GWBM->ValidWeapon(Id)) MyGodWeapon = GWBM->GWB[Id];
}

void GodWeaponModel::ShowValues() {
    const std::optional<int> need = GWBM ? GWBM->NeedFor(MyGodWeapon.Star) : std::nullopt;
    SetLine(T, kStar, kStarLabel + NumberText::Int(MyGodWeapon.Star));
    SetLine(T, kAmount, kAmountLabel + NumberText::Int(MyGodWeapon.Amount));
    SetLine(T, kNeed, kNeedLabel + (need ? NumberText::Int(*need) : MaxedText));
    // A weapon not owned yet shows what its first star brings rather than a strength of 0, and
    // the description reads with that number where its "X" stands.
    GodWeaponBag shown = MyGodWeapon;
    // Raised on a copy, so the star line still reads 0 and equipping still sees a weapon without a
    // star. Star 0 is computed as 1, while Star 3 stays 3.
    shown.Star = std::max(shown.Star, 1);
    const float x = shown.FinalX();
    SetLine(T, kX, kXLabel + NumberText::Fixed(x, kXDecimals) + (MyGodWeapon.Star < 1 ? FirstStarText : ""));
    SetLine(T, kIntro, IntroWithX(MyGodWeapon.Intro, x));
}

void GodWeaponModel::ShowButtons() {
    Button* upgrade = At(B, kUpgradeButton);
    if (!upgrade) return;
    const std::optional<int> need = GWBM ? GWBM->NeedFor(MyGodWeapon.Star) : std::nullopt;
    // Having exactly the need is enough. With a need of 10 and 7 fragments the button goes off and
    // its refusal names the missing 3.
    upgrade->interactable = need && MyGodWeapon.Amount >= *need;
    // A tap on the disabled button says why.
    upgrade->refusal = !need ? MaxedText : kFragmentsShortPrefix + NumberText::Int(*need - MyGodWeapon.Amount) + kFragmentsShortSuffix;
    if (!need)
        if (Text* caption = upgrade->gameObject().GetComponentInChildren<Text>()) caption->text = MaxedText;
}

// T, GWBM and MyGodWeapon are not registered here, as Ini supplies them at run time.
void GodWeaponModel::Describe(Fields<GodWeaponModel>& f) {
    f.Field("Id", &GodWeaponModel::Id)
        .Field("MaxedText", &GodWeaponModel::MaxedText)
        .Field("FirstStarText", &GodWeaponModel::FirstStarText)
        .Field("EquippedText", &GodWeaponModel::EquippedText)
        .Field("IsIni", &GodWeaponModel::IsIni)
        .Reference(
            "B",
            [](GodWeaponModel& m, std::string_view t, const ResolveContext& ctx) {
                m.B = ParseRefList<Button>(t, ctx);
            },
            [](const GodWeaponModel& m) { return FormatRefList(m.B); })
        .Reference(
            "I",
            [](GodWeaponModel& m, std::string_view t, const ResolveContext& ctx) {
                m.I = ParseRefList<Image>(t, ctx);
            },
            [](const GodWeaponModel& m) { return FormatRefList(m.I); });
    f.Method("ChangeGodWeapon", &GodWeaponModel::ChangeGodWeapon).Method("Upgrade", &GodWeaponModel::Upgrade);
}

}  // namespace fw
