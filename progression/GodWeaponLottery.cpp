#include "progression/GodWeaponLottery.h"

#include <string>

#include "foundation/SaveStore.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SoundEffects.h"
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
    if (GodWeaponBagManager* bag = Manager())
        SetLine(T, kChances, kChancesLabel + NumberText::Int(bag->LotteryChances));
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
    SetLine(T, kWon, kWonLabel + bag->GWB[id].Name + kTimes + NumberText::Int(Multiple));
    SoundEffects::Play("Lottery");
}

// ---- Helpers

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
            [](const GodWeaponLottery& l) { return FormatRefList(l.T); });
    f.Method("DoLottery", &GodWeaponLottery::DoLottery);
}

}  // namespace fw
