#include "progression/GodWeaponLottery.h"

#include <string>

#include "foundation/SaveStore.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SoundEffects.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Notice.h"
#include "platform/ui/Widgets.h"
#include "progression/GodWeaponBagManager.h"
#include "progression/ModelList.h"

namespace fw {
namespace {
const char* const kChancesLabel = "剩余抽奖次数:\n";
const char* const kTooFewChances = "抽奖次数不足";
const char* const kTooFewChancesSuffix = "次";
const char* const kWonLabel = "恭喜获得:\n";
const char* const kTimes = "x";
const char* const kManagerObject = "GodWeaponBagManager";

enum Line { kChances, kWon };
// The reveal turns quickly at first and slows down onto the weapon drawn.
constexpr float kFirstTurn = 0.05f, kSlowing = 0.3f;

void SetLine(const std::vector<Ref<Text>>& texts, int line, const std::string& text) {
    if (line < static_cast<int>(texts.size()) && texts[line]) texts[line]->text = text;
}
}  // namespace

// ---- First frame

void GodWeaponLottery::Start() {
    if (GodWeaponBagManager* bag = Manager()) bag->Load();
}

// ---- Each frame

void GodWeaponLottery::Update() {
    GodWeaponBagManager* bag = Manager();
    if (!bag) return;
    SetLine(T, kChances, kChancesLabel + NumberText::Int(bag->LotteryChances));
    if (RevealLeft > 0) {
        const float dt = Time::UnscaledDeltaTime();
        RevealLeft -= dt;
        nextTurn_ -= dt;
        if (RevealLeft <= 0) {
            RevealLeft = 0;
            ShowWeapon(drawn_, multiple_);
            SoundEffects::Play("Lottery");
        } else if (nextTurn_ <= 0 && bag->GWBTotal > 0) {
            // Through the weapons in bag order, so the reveal draws nothing from the random generator.
            turning_ = turning_ % bag->GWBTotal + 1;
            ShowWeapon(turning_, multiple_, false);
            const float done = 1 - RevealLeft / RevealSeconds;
            nextTurn_ = kFirstTurn + kSlowing * done * done;
        }
    }
    ShowButtons(*bag);
}

// ---- Button handlers

void GodWeaponLottery::DoLottery(int Multiple) {
    GodWeaponBagManager* bag = Manager();
    if (!bag) {
        Log::Write("GodWeaponLottery: no GodWeaponBagManager in the scene");
        return;
    }
    bag->Load();
    // A multiple below 1 would draw for nothing or, negative, hand out chances.
    if (Multiple < 1) return;
    if (bag->LotteryChances < Multiple) {
        ShowNotice(kTooFewChances + NumberText::Int(Multiple) + kTooFewChancesSuffix);
        return;
    }
    if (bag->GWBTotal < 1 || !bag->CanSave()) {
        // Fragments that cannot be saved would be shown as won and then vanish.
        Log::Write("GodWeaponLottery: the bag is empty or cannot be saved; nothing is drawn");
        return;
    }
    if (RevealLeft > 0) return;  // one draw at a time: the last one is still being shown
    const int id = Random::Range(1, bag->GWBTotal + 1);
    // The chances spent and the fragments won are one change, or a crash between the two saves
    // would take the draws and give nothing.
    SaveStore::Transaction change(SaveStore::Current());
    bag->AlterChances(-Multiple);
    bag->Gain(id, Multiple);
    if (!change.Commit()) {
        Log::Write("GodWeaponLottery: the draw could not be saved; nothing is drawn");
        return;
    }
    drawn_ = id;
    multiple_ = Multiple;
    if (RevealSeconds > 0) {
        RevealLeft = RevealSeconds;
        nextTurn_ = 0;
        turning_ = id;  // starts one past the drawn weapon, so the first turn shows another
    } else {
        ShowWeapon(id, Multiple);
        SoundEffects::Play("Lottery");
    }
    ShowButtons(*bag);
}

// ---- Helpers

void GodWeaponLottery::ShowWeapon(int id, int multiple, bool won) {
    GodWeaponBagManager* bag = Manager();
    if (!bag || id < 1 || id > bag->GWBTotal) return;
    // While it turns, the line names each weapon passing by; the congratulation waits for the end.
    SetLine(T, kWon, (won ? kWonLabel : "\n") + bag->GWB[id].Name + kTimes + NumberText::Int(multiple));
    if (Picture) {
        Picture->sprite = bag->GWB[id].Spr;
        Picture->color.a = 1;
    }
}

void GodWeaponLottery::ShowButtons(const GodWeaponBagManager& bag) {
    for (const Ref<Button>& ref : B) {
        Button* button = ref.Get();
        if (!button || button->onClick.empty() || !button->onClick.front().argument) continue;
        const int multiple = NumberText::TryParseInt(*button->onClick.front().argument).value_or(0);
        // A tap on a button that cannot draw says why: the reveal still turning, or too few chances.
        button->interactable = RevealLeft <= 0 && bag.LotteryChances >= multiple;
        button->refusal = RevealLeft > 0 ? RevealRefusal : kTooFewChances + NumberText::Int(multiple) + kTooFewChancesSuffix;
    }
}

GodWeaponBagManager* GodWeaponLottery::Manager() {
    if (!GWBM) GWBM = SceneLookup<GodWeaponBagManager>(kManagerObject);
    return GWBM.Get();
}

void GodWeaponLottery::Describe(Fields<GodWeaponLottery>& f) {
    f.Field("GWBM", &GodWeaponLottery::GWBM)
        .Reference(
            "T",
            [](GodWeaponLottery& l, std::string_view t, const ResolveContext& ctx) {
                l.T = ParseRefList<Text>(t, ctx);
            },
            [](const GodWeaponLottery& l) { return FormatRefList(l.T); })
        .Reference(
            "B",
            [](GodWeaponLottery& l, std::string_view t, const ResolveContext& ctx) {
                l.B = ParseRefList<Button>(t, ctx);
            },
            [](const GodWeaponLottery& l) { return FormatRefList(l.B); })
        .Field("Picture", &GodWeaponLottery::Picture)
        .Field("RevealSeconds", &GodWeaponLottery::RevealSeconds)
        .Field("RevealRefusal", &GodWeaponLottery::RevealRefusal)
        .Derived("RevealLeft", &GodWeaponLottery::RevealLeft);
    f.Method("DoLottery", &GodWeaponLottery::DoLottery);
}

}  // namespace fw
