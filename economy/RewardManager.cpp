/*
 * Checks a reward and hands it to the manager of its kind. CanReward holds all the conditions and
 * Reward runs it first, so a buyer's earlier check and the grant itself follow the same rules.
 * Both work on the manager references that FindManagers fills in, and on values cut to int by
 * RewardInt, except experience, which stays a float. DoReward parses a line of text into the same
 * call. A refusal comes back as a code for the player's text, with separate wording for the log.
 */
#include "economy/RewardManager.h"

#include <climits>
#include <string>
#include <cmath>
#include <vector>

#include "economy/FortuneManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "progression/BoxManager.h"
#include "progression/DecorationManager.h"
#include "progression/ExpManager.h"
#include "progression/GodWeaponBagManager.h"
#include "progression/GodWeaponManager.h"

namespace fw {
namespace {
// Kinds are compared exactly, case included: "lottery" is an unknown kind.
const char* const kDecoration = "Decoration";
const char* const kExp = "Exp";
const char* const kBox = "Box";
const char* const kLottery = "Lottery";
const char* const kFortune = "Fortune";
const std::string kLogPrefix = "RewardManager: ";

// Used for the kinds whose document is at hand here; the weapon bag and the clovers are asked
// through their own CanSave instead.
bool Saveable(const SaveDocument& doc) {
    return doc.readable && !SaveStore::Current().IsRefused(doc.name);
}

// Slots count from 1. A slot is free when it is unlocked, holds Id 0 and is not reported as
// opened; with TotalOB at 0 the loop does not run and the answer is false.
bool HasFreeSlot(const BoxManager& bm) {
    for (int i = 1; i <= bm.TotalOB; ++i)
        if (bm.OB[i].Unlock && bm.OB[i].Id == 0 && !bm.Opened(i)) return true;
    return false;
}

RewardRefusal Refuse(std::string* why, RewardRefusal refusal, const std::string& reason) {
    if (why) *why = reason;
    return refusal;
}
}  // namespace

// The switch has no default, so a compiler can warn when a new enumerator has no text. The return
// after it covers a value outside the enumerators.
const char* RefusalText(RewardRefusal refusal) {
    switch (refusal) {
        case RewardRefusal::None: return "";
        case RewardRefusal::UnknownKind: return "未知的奖励";
        case RewardRefusal::NoManager: return "此处无法领取该奖励";
        case RewardRefusal::BadValue: return "奖励数值无效";
        case RewardRefusal::NoSuchItem: return "奖励物品不存在";
        case RewardRefusal::Owned: return "已拥有该装饰";
        case RewardRefusal::NoFreeSlot: return "宝箱栏已满";
        case RewardRefusal::CannotSave: return "存档无法写入，请稍后再试";
    }
    return "";
}

// The range is tested on a double, which holds INT_MIN and INT_MAX exactly, before the cast, since
// casting an out-of-range value is undefined behaviour. 2.9 gives 2, -2.9 gives -2, and 2147483648
// is turned down. On failure out keeps its old value.
bool RewardInt(float value, int& out) {
    if (!std::isfinite(value)) return false;
    const double truncated = std::trunc(static_cast<double>(value));
    if (truncated < INT_MIN || truncated > INT_MAX) return false;
    out = static_cast<int>(truncated);
    return true;
}

// ---- Creation

void RewardManager::Awake() {
    FindManagers();
}

// ---- Operations

RewardRefusal RewardManager::CanReward(const std::string& Type, float Value1, float Value2, std::string* why) {
    using R = RewardRefusal;
    FindManagers();
    int first = 0, second = 0;
    if (Type == kExp) {
        if (!EM) return Refuse(why, R::NoManager, "no ExpManager in the scene");
        // Experience is tested as a float, so 0.5 passes. The same 0.5 as "Lottery" is cut to 0 by
        // RewardInt and refused further down.
        if (!std::isfinite(Value1) || Value1 <= 0) return Refuse(why, R::BadValue, "experience must be above 0");
        if (!Saveable(EM->xml)) return Refuse(why, R::CannotSave, "the experience cannot be saved");
        return R::None;
    }
    const bool known = Type == kDecoration || Type == kBox || Type == kLottery || Type == kFortune;
    if (!known) return Refuse(why, R::UnknownKind, "unknown reward kind \"" + Type + "\"");
    if (!RewardInt(Value1, first)) return Refuse(why, R::BadValue, "the value is not a whole number in range");
    if (Type == kDecoration) {
        if (!DM) return Refuse(why, R::NoManager, "no DecorationManager in the scene");
        if (!RewardInt(Value2, second)) return Refuse(why, R::BadValue, "the decoration number is out of range");
        // Loaded has to come before the next line, which uses the same two numbers as indexes into
        // D.
        if (!DM->Loaded(first, second)) return Refuse(why, R::NoSuchItem, "no such decoration");
        if (DM->D[first][second].Unlock) return Refuse(why, R::Owned, "decoration already owned");
        if (!Saveable(DM->xml)) return Refuse(why, R::CannotSave, "the decorations cannot be saved");
        return R::None;
    }
    if (Type == kBox) {
        if (!BM) return Refuse(why, R::NoManager, "no BoxManager in the scene");
        if (first < 1 || first > BM->TotalBB) return Refuse(why, R::NoSuchItem, "no such box");
        if (!HasFreeSlot(*BM)) return Refuse(why, R::NoFreeSlot, "no free box slot");
        if (!Saveable(BM->xml)) return Refuse(why, R::CannotSave, "the boxes cannot be saved");
        return R::None;
    }
    if (Type == kLottery) {
        if (!GWBM) return Refuse(why, R::NoManager, "no GodWeaponBagManager in the scene");
        if (first <= 0) return Refuse(why, R::BadValue, "draws must be above 0");
        GWBM->Load();
        if (!GWBM->CanSave()) return Refuse(why, R::CannotSave, "the weapon bag cannot be saved");
        return R::None;
    }
    // Only "Fortune" gets here: unknown kinds were refused above and the other four have returned.
    if (!FM) return Refuse(why, R::NoManager, "no FortuneManager in the scene");
    if (first <= 0) return Refuse(why, R::BadValue, "clovers must be above 0");
    if (!FM->CanSave()) return Refuse(why, R::CannotSave, "the clovers cannot be saved");
    return R::None;
}

bool RewardManager::Reward(const std::string& Type, float Value1, float Value2) {
    std::string why;
    if (CanReward(Type, Value1, Value2, &why) != RewardRefusal::None) {
        Log::Write(kLogPrefix + Type + " " + NumberText::General(Value1) + "," + NumberText::General(Value2) +
                   " not granted: " + why);
        return false;
    }
    int first = 0, second = 0;
    // The results can be ignored: CanReward has already converted each number that the chosen kind
    // uses. For the others, such as a second value given with a box, a failed conversion just
    // leaves an unused 0.
    RewardInt(Value1, first);
    RewardInt(Value2, second);
    if (Type == kExp) {
        EM->AddExp(Value1);
        return true;
    }
    if (Type == kDecoration) {
        DM->UnlockDecoration(first, second);
        // The flag is read back, so the caller learns whether the decoration really ended up
        // unlocked.
        return DM->D[first][second].Unlock;
    }
    if (Type == kBox) return BM->GainOpenBox(first);
    if (Type == kLottery) {
        GWBM->AlterChances(first);
        return true;
    }
    return FM->AddFortune(first);  // CanReward let only the five kinds through
}

bool RewardManager::Reward(const std::string& Type, float Value) {
    if (Type == kDecoration) {
        Log::Write(kLogPrefix + "a decoration needs a kind and a number; not granted");
        return false;
    }
    // The 0 only fills the second place; no kind that reaches this line reads it.
    return Reward(Type, Value, 0);
}

void RewardManager::DoReward(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        // On the last part comma is npos, and substr cuts the oversized count at the end of the
        // text. "Box,3" gives "Box" from 0, then from is 4 and the rest is "3". An empty text
        // still yields one empty part, so parts[0] exists.
        parts.push_back(text.substr(from, comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    try {
        // A value left out counts as 0, which the checks refuse for "Exp", "Box", "Lottery" and
        // "Fortune". Text that raises ParseError is logged below and grants nothing.
        const float v1 = parts.size() > 1 ? NumberText::ParseFloat(parts[1]) : 0;
        const float v2 = parts.size() > 2 ? NumberText::ParseFloat(parts[2]) : 0;
        Reward(parts[0], v1, v2);
    } catch (const ParseError& e) {
        Log::Write(kLogPrefix + "DoReward(" + text + "): " + e.what());
    }
}

// ---- Helpers

void RewardManager::FindManagers() {
    // Also at every grant: a manager of a panel opened after this one was created is found then.
    if (!BM) BM = SceneLookup<BoxManager>("BoxManager");
    if (!DM) DM = SceneLookup<DecorationManager>("DecorationManager");
    if (!EM) EM = SceneLookup<ExpManager>("ExpManager");
    if (!GWM) GWM = SceneLookup<GodWeaponManager>("GodWeaponManager");
    if (!GWBM) GWBM = SceneLookup<GodWeaponBagManager>("GodWeaponBagManager");
    if (!FM) FM = SceneLookup<FortuneManager>("FortuneManager");
}

void RewardManager::Describe(Fields<RewardManager>& f) {
    f.Field("BM", &RewardManager::BM)
        .Field("DM", &RewardManager::DM)
        .Field("EM", &RewardManager::EM)
        .Field("GWM", &RewardManager::GWM)
        .Field("GWBM", &RewardManager::GWBM)
        .Field("FM", &RewardManager::FM)
        .Method("DoReward", &RewardManager::DoReward);
}

}  // namespace fw
