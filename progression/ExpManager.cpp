#include "progression/ExpManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/Achievement.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "progression/GodWeaponBagManager.h"

namespace fw {
namespace {

const char* const kDocument = "ExpData";
const char* const kRoot = "ExpData";
const char* const kCurrentElement = "Current";
const char* const kLevelUpElement = "LevelUp";
const char* const kAchievementObject = "Canvas";
const char* const kBagObject = "GodWeaponBagManager";
const char* const kLogPrefix = "ExpManager: ";

// Level achievements: "Level00" + k for every ten levels up to 90, then one at 100.
const char* const kTensKeyPrefix = "Level00";
const char* const kHundredKey = "Level010";
constexpr int kTensSteps = 9;
constexpr int kLevelsPerStep = 10;
constexpr int kHundredLevel = 100;

constexpr int kFirstLevel = 1;

// The most experience kept, either way.
constexpr float kExpCeiling = NumberText::kLargestSavedFloat;

// The need curve.
constexpr int kLevelThirds = 3;
constexpr int kSteepFrom = 80;  // the factor jumps from 1 to 4 here
constexpr int kSteepDivisor = 10;
constexpr int kSteepShift = 4;

// Chances for levels above the cap; the level just above it has its own fixed grant.
constexpr int kFixedLevel = 111;
constexpr double kFixedChances = 320;
constexpr int kCurveOrigin = 100;
constexpr int kCurveOffset = 101;
constexpr double kCurveScale = 0.125;
constexpr int kCurveSlope = 15;
constexpr int kSteadyFrom = 161;
constexpr int kSteadyOrigin = 160;
constexpr double kSteadyBase = 1057.5;
constexpr double kSteadyStep = 12.5;

// From this level on the cap's chances no longer fit an int, so a higher level would change
// nothing anywhere and would only cost loop turns (or overflow the level itself).
constexpr int kLevelCeiling = kSteadyOrigin + static_cast<int>((INT_MAX - kSteadyBase) / kSteadyStep) + 1;

bool Named(const pugi::xml_node& node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

}  // namespace

// ---- Creation

void ExpManager::Awake() {
    Load();
    if (!MyAc) MyAc = SceneLookup<Achievement>(kAchievementObject);
}

// ---- First frame

// At the first frame every object's creation code has run, so the bag manager of the scene
// exists (it loads itself on first use).
void ExpManager::Start() {
    if (!GWBM) GWBM = SceneLookup<GodWeaponBagManager>(kBagObject);
    CapLevel();
}

// ---- Operations

void ExpManager::AddExp(float Amount) {
    // An infinite amount would raise levels without end, and NaN would make the save unreadable.
    if (!std::isfinite(Amount)) {
        Log::Write(kLogPrefix + std::string("AddExp(") + NumberText::General(Amount) + ") ignored");
        return;
    }
    // A negative amount takes experience back but never a level: the loop below only raises.
    CurExp = std::clamp(CurExp + Amount, -kExpCeiling, kExpCeiling);

    while (Level < kLevelCeiling) {
        // A need of 0, below 0 or not a number (a bad BasicExp) would raise levels for ever;
        // the experience is kept, so a corrected curve turns it into levels later.
        if (!(NeedExp > 0) || !std::isfinite(NeedExp)) {
            if (!stuckLogged_)
                Log::Write(kLogPrefix + std::string("level ") + NumberText::Int(Level) + " needs " +
                           NumberText::General(NeedExp) + " (BasicExp " + NumberText::General(BasicExp) +
                           "); levels do not rise");
            stuckLogged_ = true;
            break;
        }
        if (CurExp < NeedExp) break;
        ++Level;
        CurExp -= NeedExp;
        NeedExp = NeedFor(BasicExp, Level);
    }
    // The level and the achievements it earns are written together.
    SaveStore::Transaction change(SaveStore::Current());
    CheckAchieve();
    SaveCurrent();
    change.Commit();
}

void ExpManager::CheckAchieve() {
    if (!MyAc) return;
    for (int k = 1; k <= kTensSteps; ++k) {
        if (Level < k * kLevelsPerStep) return;
        MyAc->Achieve(kTensKeyPrefix + NumberText::Int(k));
    }
    if (Level >= kHundredLevel) MyAc->Achieve(kHundredKey);
}

float ExpManager::NeedFor(float basicExp, int level) {
    float need = basicExp * static_cast<float>(level) * static_cast<float>(level / kLevelThirds + 1);
    if (level >= kSteepFrom) need *= static_cast<float>(level / kSteepDivisor - kSteepShift);
    return need;
}

int ExpManager::ChancesForLevel(int level) {
    if (level <= MaxLevel) return 0;
    double x = kFixedChances;
    if (level >= kSteadyFrom) {
        x = kSteadyBase + kSteadyStep * (static_cast<double>(level) - kSteadyOrigin);
    } else if (level > kFixedLevel) {
        const int product = (level - kCurveOrigin) * (level + kCurveOffset);
        const int slope = kCurveSlope * (level - kCurveOrigin);
        x = product * kCurveScale - slope;
    }
    // Clamped before the conversion: a level in the hundreds of millions gives more than an
    // int holds.
    return static_cast<int>(std::clamp(x, 0.0, static_cast<double>(INT_MAX)));
}

void ExpManager::Describe(Fields<ExpManager>& f) {
    f.Field("CurExp", &ExpManager::CurExp)
        .Field("NeedExp", &ExpManager::NeedExp)
        .Field("Level", &ExpManager::Level)
        .Field("BasicExp", &ExpManager::BasicExp)
        .Field("MyAc", &ExpManager::MyAc)
        .Field("GWBM", &ExpManager::GWBM)
        .Method("AddExp", &ExpManager::AddExp)
        .Method("CheckAchieve", &ExpManager::CheckAchieve);
}

// ---- Helpers

void ExpManager::Load() {
    SaveStore& store = SaveStore::Current();
    xml = store.Open(kDocument);
    xml.reload = [this] { Load(); };
    const bool parsed = xml.readable;  // a file that does not parse is logged and refused by the store
    xmlNodeList = xml.Children(kRoot);
    if (parsed && !xml.readable && store.Refuse(xml, kRoot, "no root element")) return Load();

    // Safe values until the document says otherwise; a bad element keeps what came before it.
    int level = kFirstLevel;
    float exp = 0;
    float basic = 0;
    bool sawLevelUp = false;
    const char* element = kRoot;
    try {
        for (const pugi::xml_node& child : xmlNodeList) {
            element = child.name();
            if (Named(child, kCurrentElement)) {
                const int l = ReadInt(xml, child, "Level");
                const float e = ReadFloat(xml, child, "Exp");
                level = l;
                exp = e;
            } else if (Named(child, kLevelUpElement)) {
                basic = ReadFloat(xml, child, "BasicExp");
                sawLevelUp = true;
            }
        }
    } catch (const SaveFormatError& e) {
        if (store.Refuse(xml, element, e.what())) return Load();
    }
    if (xml.readable && !sawLevelUp)
        Log::Write(xml.path + ": no " + kLevelUpElement + " BasicExp; levels do not rise");
    // Level 0 would need no experience at all, and a negative level means nothing.
    if (level < kFirstLevel) {
        Log::Write(xml.path + ": Level " + NumberText::Int(level) + " is below " +
                   NumberText::Int(kFirstLevel) + "; level " + NumberText::Int(kFirstLevel) + " is used");
        level = kFirstLevel;
    }
    Level = level;
    CurExp = exp;
    BasicExp = basic;
    NeedExp = NeedFor(BasicExp, Level);
}

// The capped level and its chances are one change: a crash or a failed save leaves the level
// above the cap on disk with no chances granted, so the next scene grants them once.
void ExpManager::CapLevel() {
    if (!GWBM || Level <= MaxLevel) return;
    GWBM->Load();
    if (!GWBM->CanSave()) {
        Log::Write(kLogPrefix + std::string("the weapon bag cannot be written; level ") +
                   NumberText::Int(Level) + " stays until it can take its lottery chances");
        return;
    }
    const int uncapped = Level;
    const int chances = ChancesForLevel(uncapped);
    // NeedExp keeps the uncapped level's need, as it was computed at loading.
    SaveStore::Transaction change(SaveStore::Current());
    Level = MaxLevel;
    const bool saved = SaveCurrent();
    if (saved) GWBM->AlterChances(chances);
    if (!saved || !change.Commit()) {
        Level = uncapped;
        Log::Write(kLogPrefix + std::string("level ") + NumberText::Int(uncapped) +
                   " could not be capped; its lottery chances wait for the next scene");
        return;
    }
    Log::Write(kLogPrefix + std::string("level ") + NumberText::Int(uncapped) + " capped at " +
               NumberText::Int(MaxLevel) + ": " + NumberText::Int(chances) + " lottery chances");
}

bool ExpManager::SaveCurrent() {
    const auto write = [this](pugi::xml_node child) {
        WriteInt(child, "Level", Level);
        WriteFloat(child, "Exp", CurExp);
    };
    bool written = false;
    for (const pugi::xml_node& child : xmlNodeList)
        if (Named(child, kCurrentElement)) {
            write(child);
            written = true;
        }
    // A document without the element would lose every level gained from now on.
    if (!written && xml.readable) {
        const pugi::xml_node child = xml.Root(kRoot).append_child(kCurrentElement);
        write(child);
        xmlNodeList.push_back(child);
    }
    return SaveStore::Current().Save(xml);
}

}  // namespace fw
