#include "progression/BoxManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "economy/VIPManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SoundEffects.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "progression/BoxResult.h"
#include "progression/GodWeaponManager.h"

namespace fw {
namespace {
const char* const kDocument = "BoxData";
const char* const kRoot = "BoxData";
const char* const kBasicBoxElement = "BasicBox";
const char* const kOpenBoxElement = "OpenBox";
const char* const kTotalElement = "TotalOpenTimes";
const char* const kStatDocument = "BasicStat";
const char* const kStatRoot = "BasicStat";
const char* const kHighestScoreElement = "HighestScore";
const char* const kGameTimesElement = "GameTimes";
const char* const kResultTemplate = "Prefabs/BoxResult";
const char* const kSpritePrefix = "Pic/Box/";
const char* const kVIPObject = "VIPManager";
const char* const kWeaponObject = "GodWeaponManager";
const char* const kWeaponDocument = "GodWeaponData";  // where an opening's upgrade is kept
const char* const kCanvasObject = "Canvas";
const char* const kUnlocked = "1";
const char* const kLocked = "0";
const char* const kNone = "0";  // Id, Ads and Start of an empty slot
const char* const kLogPrefix = "BoxData.xml: ";

// Locked-slot texts built from the rule's threshold.
const char* const kGamesPrefix = "累计游戏";
const char* const kGamesSuffix = "次";
const char* const kScorePrefix = "最高分数达到";
const char* const kNoRuleText = "1";  // what a locked slot without a rule shows

// Waiting time: every experience level takes 1.5 % off (as a divisor), VIP 3 a fifth.
constexpr float kLevelFactor = 0.015f;
constexpr int kShortVIPLevel = 3;
constexpr float kVIPFactor = 0.8f;

// Slots 4 to 9 unlock for good once the play statistics reach these.
enum class Need { GameTimes, HighestScore };
struct UnlockRule {
    int slot;
    Need need;
    std::int64_t amount;
};
constexpr UnlockRule kUnlockRules[] = {
    {4, Need::GameTimes, 10},       {5, Need::GameTimes, 30},        {6, Need::GameTimes, 70},
    {7, Need::HighestScore, 20000}, {8, Need::HighestScore, 500000}, {9, Need::HighestScore, 10000000},
};

const UnlockRule* RuleOf(int slot) {
    for (const UnlockRule& r : kUnlockRules)
        if (r.slot == slot) return &r;
    return nullptr;
}

bool Named(const pugi::xml_node& node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

void SetAttribute(pugi::xml_node node, const char* name, const std::string& value) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) a = node.append_attribute(name);
    a.set_value(value.c_str());
}

// The attributes an operation rewrites, to put back when its save does not go through, so
// memory and file never disagree about a box.
class AttributeUndo {
  public:
    void Set(pugi::xml_node node, const char* name, const std::string& value) {
        const pugi::xml_attribute a = node.attribute(name);
        saved_.push_back({node, name, a ? std::optional<std::string>(a.value()) : std::nullopt});
        SetAttribute(node, name, value);
    }
    void Undo() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->value)
                SetAttribute(it->node, it->name, *it->value);
            else
                it->node.remove_attribute(it->name);
        }
        saved_.clear();
    }

  private:
    struct Saved {
        pugi::xml_node node;
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved_;
};

std::string SlotName(int slot) {
    return "slot " + NumberText::Int(slot);
}
}  // namespace

// ---- Creation

void BoxManager::Awake() {
    BB.fill(BasicBox{});
    OB.fill(OpenBox{});
    opened_.fill(false);
    TotalBB = 0;
    TotalOB = 0;
    TotalOpenTimes = 0;
    if (!Modelpre) Modelpre = Resources::LoadTemplate(kResultTemplate);
    if (!VIPM) VIPM = SceneLookup<VIPManager>(kVIPObject);
    if (!GWM) GWM = SceneLookup<GodWeaponManager>(kWeaponObject);

    LoadStat();
    BB[0].Spr = kSpritePrefix + NumberText::Int(0);
    LoadBoxes();
    ApplyUnlockRules();
    WriteUnlocks();
}

// ---- Operations

bool BoxManager::GainOpenBox(int Id) {
    if (Id < 1 || Id > TotalBB) {
        Log::Write(kLogPrefix + std::string("no box type ") + NumberText::Int(Id) + " (1 to " +
                   NumberText::Int(TotalBB) + "); nothing gained");
        return false;
    }
    int slot = 0;
    for (int i = 1; i <= TotalOB && slot == 0; ++i)
        if (OB[i].Unlock && OB[i].Id == 0 && !opened_[i]) slot = i;
    if (slot == 0) return false;

    const DateTime now = Time::Now();
    AttributeUndo undo;
    const pugi::xml_node element = boxElements_[slot - 1];
    undo.Set(element, "Id", NumberText::Int(Id));
    undo.Set(element, "Ads", kNone);
    undo.Set(element, "Start", now.ToString());
    if (!SaveStore::Current().Save(xml)) {
        // A box that only lived in memory would vanish at the next scene: refuse it now.
        undo.Undo();
        return false;
    }
    OB[slot].Id = Id;
    OB[slot].StartTime = now;
    OB[slot].Ads = 0;
    return true;
}

void BoxManager::DoOpenBox(int OBId) {
    if (!ValidSlot(OBId) || OB[OBId].Id == 0 || opened_[OBId]) {
        Log::Write("BoxManager: DoOpenBox(" + NumberText::Int(OBId) + "): no box to open there");
        return;
    }
    if (!GWM) {
        Log::Write("BoxManager: no GodWeaponManager in the scene; the box stays closed");
        return;
    }
    if (SaveStore::Current().IsRefused(kWeaponDocument)) {
        Log::Write("BoxManager: the weapon cannot be saved; the box stays closed");
        return;
    }
    const OpenBox& slot = OB[OBId];
    const BasicBox& box = BB[slot.Id];

    // Emptying the slot and upgrading the weapon are one change: a crash between their saves
    // neither spends the box for nothing nor lets it be opened again.
    SaveStore::Transaction change(SaveStore::Current());
    AttributeUndo undo;
    const pugi::xml_node element = boxElements_[OBId - 1];
    undo.Set(element, "Id", kNone);
    undo.Set(element, "Ads", kNone);
    undo.Set(element, "Start", kNone);
    pugi::xml_node total;
    for (const pugi::xml_node& node : xmlNodeList)
        if (Named(node, kTotalElement)) total = node;
    bool addedTotal = false;
    if (!total) {
        total = xml.Root(kRoot).append_child(kTotalElement);
        addedTotal = true;
    }
    // The tally stops at its largest value rather than wrapping to a negative count.
    const std::int64_t opened =
        TotalOpenTimes < std::numeric_limits<std::int64_t>::max() ? TotalOpenTimes + 1 : TotalOpenTimes;
    undo.Set(total, "Amount", NumberText::Int(opened));
    if (!SaveStore::Current().Save(xml)) {
        undo.Undo();
        if (addedTotal) xml.Root(kRoot).remove_child(total);
        Log::Write("BoxManager: " + SlotName(OBId) + " could not be emptied on disk; the box stays closed");
        return;
    }
    if (addedTotal) xmlNodeList.push_back(total);

    std::array<float, BasicBox::kStats + 1> roll{};  // [1..6] in the stat order
    roll[1] = Random::Range(box.DamageMin, box.DamageMax);
    roll[2] = Random::Range(box.DefenseMin, box.DefenseMax);
    roll[3] = Random::Range(box.HealthMin, box.HealthMax);
    roll[4] = Random::Range(box.ImmuneRateMin, box.ImmuneRateMax);
    roll[5] = Random::Range(box.DoubleRateMin, box.DoubleRateMax);
    roll[6] = Random::Range(box.DoubleAmountMin, box.DoubleAmountMax);

    std::array<int, BasicBox::kStats + 1> Used{};
    // The draw loop needs an unmarked stat for every further grant: Kind is held in 1..6.
    const int kind = std::clamp(box.Kind, kMinKind, kMaxKind);
    Used[Random::Range(1, BasicBox::kStats + 1)] = 1;
    for (int granted = 1; granted < kind; ++granted) {
        int stat = 0;
        do stat = Random::Range(1, BasicBox::kStats + 1);
        while (Used[stat] == 1);
        Used[stat] = 1;
    }

    std::array<float, BasicBox::kStats + 1> granted = roll;
    for (int i = 1; i <= BasicBox::kStats; ++i)
        if (Used[i] != 1) granted[i] = 0;
    GWM->Upgrade(granted[1], granted[2], granted[3], granted[4], granted[5], granted[6]);
    if (!change.Commit()) {
        Log::Write("BoxManager: " + SlotName(OBId) + " could not be opened on disk; the box stays closed");
        return;
    }
    opened_[OBId] = true;
    TotalOpenTimes = opened;
    SoundEffects::Play("Box");

    GameObject* canvas = Find(kCanvasObject);
    if (Modelpre && canvas) {
        GameObject* panel = Instantiate(Modelpre, canvas->transform());
        if (BoxResult* result = panel ? panel->GetComponent<BoxResult>() : nullptr)
            result->Ini(roll[1], roll[2], roll[3], roll[4], roll[5], roll[6], Used, box.Spr, box.Name);
    } else {
        Log::Write("BoxManager: the result panel " + std::string(kResultTemplate) +
                   " or the Canvas is missing; the box opens unseen");
    }
}

void BoxManager::AddAds() {
    if (!xml.readable) return;
    for (int i = 1; i <= TotalOB; ++i) {
        if (OB[i].Id == 0 || opened_[i]) continue;
        if (OB[i].Ads < std::numeric_limits<int>::max()) ++OB[i].Ads;
        SetAttribute(boxElements_[i - 1], "Ads", NumberText::Int(OB[i].Ads));
    }
    SaveStore::Current().Save(xml);
}

bool BoxManager::Opened(int OBId) const {
    return ValidSlot(OBId) && opened_[OBId];
}

std::string BoxManager::LockedText(int OBId) {
    const UnlockRule* rule = RuleOf(OBId);
    if (!rule) return kNoRuleText;
    if (rule->need == Need::GameTimes) return kGamesPrefix + NumberText::Int(rule->amount) + kGamesSuffix;
    return kScorePrefix + NumberText::Int(rule->amount);
}

const BasicBox& BoxManager::TypeOf(int OBId) const {
    if (!ValidSlot(OBId)) return BB[0];
    const int id = OB[OBId].Id;
    return id >= 1 && id <= TotalBB ? BB[id] : BB[0];
}

TimeSpan BoxManager::TotalOpenTime(TimeSpan openTime, int level, int vipLevel) {
    // A level below 0 would bring the divisor to 0 or below; no level lengthens a wait.
    const float factor = 1.0f + static_cast<float>(std::max(level, 0)) * kLevelFactor;
    // Waits are whole seconds, rounded up: a box may open a fraction of a second late, never
    // early. The slack keeps a product that is whole up to rounding from gaining a second.
    constexpr double kSlack = 1e-6;
    double seconds = openTime.TotalSeconds() / static_cast<double>(factor);
    if (vipLevel >= kShortVIPLevel) seconds *= static_cast<double>(kVIPFactor);
    return TimeSpan::FromSeconds(static_cast<std::int64_t>(std::max(std::ceil(seconds - kSlack), 0.0)));
}

TimeSpan BoxManager::LeftTime(DateTime start, DateTime now, TimeSpan totalOpenTime, int ads) {
    const TimeSpan elapsed = std::max(now - start, TimeSpan{});
    const TimeSpan openTime = totalOpenTime - TimeSpan::FromMinutes(kAdMinutes * std::max(ads, 0));
    return openTime - elapsed;
}

void BoxManager::Describe(Fields<BoxManager>& f) {
    f.Derived("TotalBB", &BoxManager::TotalBB)
        .Derived("TotalOB", &BoxManager::TotalOB)
        .Field("HighestScore", &BoxManager::HighestScore)
        .Field("GameTimes", &BoxManager::GameTimes)
        .Field("TotalOpenTimes", &BoxManager::TotalOpenTimes)
        .Field("VIPM", &BoxManager::VIPM)
        .Field("GWM", &BoxManager::GWM)
        .Field("Modelpre", &BoxManager::Modelpre);
    f.Method("DoOpenBox", &BoxManager::DoOpenBox).Method("AddAds", &BoxManager::AddAds);
}

// ---- Helpers

void BoxManager::LoadStat() {
    // The statistics belong to the classic run: a bad value is only logged here, and the
    // slots it would unlock wait for a readable file (an unlocked slot stays unlocked).
    SaveDocument stat = SaveStore::Current().Open(kStatDocument);
    const std::vector<pugi::xml_node> children = stat.Children(kStatRoot);
    if (!stat.readable) {
        Log::Write("BoxManager: " + stat.error + "; slots unlock by no statistics");
        return;
    }
    try {
        for (const pugi::xml_node& node : children) {
            if (Named(node, kHighestScoreElement)) HighestScore = ReadFloat(stat, node, "Value");
            if (Named(node, kGameTimesElement)) GameTimes = ReadInt64(stat, node, "Value");
        }
    } catch (const SaveFormatError& e) {
        Log::Write("BoxManager: " + std::string(e.what()) + "; the rest of the statistics is not read");
    }
}

void BoxManager::LoadBoxes() {
    xml = SaveStore::Current().Open(kDocument);
    xml.reload = [this] { Awake(); };
    const bool parsed = xml.readable;
    xmlNodeList = xml.Children(kRoot);
    boxElements_.clear();
    if (parsed && !xml.readable && SaveStore::Current().Refuse(xml, kRoot, "no root element")) return LoadBoxes();
    if (!xml.readable) {
        Log::Write(kLogPrefix + std::string("no box slots: ") + xml.error);
        return;
    }
    std::string element;
    try {
        for (const pugi::xml_node& node : xmlNodeList) {
            element = node.name();
            if (Named(node, kBasicBoxElement)) LoadBasicBox(node);
            if (Named(node, kOpenBoxElement)) LoadOpenBox(node);
            if (Named(node, kTotalElement)) TotalOpenTimes = ReadInt64(xml, node, "Amount");
        }
    } catch (const SaveFormatError& e) {
        // Slots half read cannot be written back, and a box that cannot be emptied on disk
        // could be opened again every scene: the file is kept as a dated copy and the slots
        // start again from the default, or, when it cannot be set aside, run without slots.
        const bool setAside = SaveStore::Current().Refuse(xml, element, e.what());
        OB.fill(OpenBox{});
        TotalOB = 0;
        boxElements_.clear();
        if (setAside) {
            BB.fill(BasicBox{});
            TotalBB = 0;
            TotalOpenTimes = 0;
            LoadBoxes();
        }
        return;
    }

    // Box types and slots may come in any order, so a slot's type is checked once all are in.
    const DateTime now = Time::Now();
    for (int i = 1; i <= TotalOB; ++i) {
        OpenBox& slot = OB[i];
        const pugi::xml_node node = boxElements_[i - 1];
        if (slot.Id < 0 || slot.Id > TotalBB) {
            Log::Write(kLogPrefix + SlotName(i) + " holds the unknown box type " + NumberText::Int(slot.Id) +
                       "; shown empty");
            slot.Id = 0;
        }
        const std::string start = ReadText(node, "Start");
        const std::optional<DateTime> parsed = DateTime::Parse(start);
        if (slot.Id == 0) {
            slot.StartTime = parsed.value_or(now);
            continue;
        }
        // A box's wait is anchored on disk, so it neither restarts every scene nor ends early.
        if (!parsed) {
            Log::Write(kLogPrefix + SlotName(i) + ": start \"" + start +
                       "\" is not a date; the box waits from now");
            slot.StartTime = now;
            SetAttribute(node, "Start", now.ToString());
        } else if (*parsed - now > BB[slot.Id].OpenTime) {
            Log::Write(kLogPrefix + SlotName(i) + ": start " + start +
                       " lies more than a whole wait ahead (the clock moved back); the box waits from now");
            slot.StartTime = now;
            SetAttribute(node, "Start", now.ToString());
        } else {
            slot.StartTime = *parsed;
        }
    }
}

void BoxManager::LoadBasicBox(const pugi::xml_node& node) {
    // Everything is read before anything is counted, so a bad attribute leaves no half entry.
    BasicBox b;
    b.Name = ReadText(node, "Name");
    b.Kind = ReadInt(xml, node, "Kind");
    b.DamageMin = ReadFloat(xml, node, "DamageMin");
    b.DamageMax = ReadFloat(xml, node, "DamageMax");
    b.DefenseMin = ReadFloat(xml, node, "DefenseMin");
    b.DefenseMax = ReadFloat(xml, node, "DefenseMax");
    b.HealthMin = ReadFloat(xml, node, "HealthMin");
    b.HealthMax = ReadFloat(xml, node, "HealthMax");
    b.ImmuneRateMin = ReadFloat(xml, node, "ImmuneRateMin");
    b.ImmuneRateMax = ReadFloat(xml, node, "ImmuneRateMax");
    b.DoubleAmountMin = ReadFloat(xml, node, "DoubleAmountMin");
    b.DoubleAmountMax = ReadFloat(xml, node, "DoubleAmountMax");
    b.DoubleRateMin = ReadFloat(xml, node, "DoubleRateMin");
    b.DoubleRateMax = ReadFloat(xml, node, "DoubleRateMax");
    const std::string time = ReadText(node, "Time");
    const std::optional<TimeSpan> openTime = TimeSpan::Parse(time);
    if (!openTime)
        throw SaveFormatError(xml.path + ": element BasicBox: attribute Time: \"" + time +
                              "\" is not a time span");

    if (TotalBB >= kMaxTypes) {
        // One line for the lot: a file with thousands of types would otherwise flood the log.
        if (!tooManyTypesLogged_)
            Log::Write(kLogPrefix + std::string("more than ") + NumberText::Int(kMaxTypes) +
                       " box types; the rest are not read and stay in the file");
        tooManyTypesLogged_ = true;
        return;
    }
    if (b.Kind < kMinKind || b.Kind > kMaxKind) {
        const int kind = std::clamp(b.Kind, kMinKind, kMaxKind);
        Log::Write(kLogPrefix + b.Name + ": Kind " + NumberText::Int(b.Kind) + " is not 1 to 6; taken as " +
                   NumberText::Int(kind));
        b.Kind = kind;
    }
    b.OpenTime = std::max(*openTime, TimeSpan{});
    ++TotalBB;
    b.Spr = kSpritePrefix + NumberText::Int(TotalBB);
    BB[TotalBB] = std::move(b);
}

void BoxManager::LoadOpenBox(const pugi::xml_node& node) {
    OpenBox o;
    o.Id = ReadInt(xml, node, "Id");
    o.Ads = ReadInt(xml, node, "Ads");
    o.Unlock = ReadText(node, "Unlock") == kUnlocked;
    if (TotalOB >= kMaxSlots) {
        if (!tooManySlotsLogged_)
            Log::Write(kLogPrefix + std::string("more than ") + NumberText::Int(kMaxSlots) +
                       " slots; the rest is ignored");
        tooManySlotsLogged_ = true;
        return;
    }
    if (o.Ads < 0) {
        Log::Write(kLogPrefix + SlotName(TotalOB + 1) + ": negative Ads read as 0");
        o.Ads = 0;
    }
    ++TotalOB;
    OB[TotalOB] = o;
    boxElements_.push_back(node);
}

void BoxManager::ApplyUnlockRules() {
    for (const UnlockRule& rule : kUnlockRules) {
        if (rule.slot > TotalOB || OB[rule.slot].Unlock) continue;
        const bool reached = rule.need == Need::GameTimes ? GameTimes >= rule.amount
                                                          : HighestScore >= static_cast<float>(rule.amount);
        if (reached) OB[rule.slot].Unlock = true;
    }
}

void BoxManager::WriteUnlocks() {
    if (!xml.readable) return;  // refused: the file stays as it is
    for (int i = 1; i <= TotalOB; ++i)
        SetAttribute(boxElements_[i - 1], "Unlock", OB[i].Unlock ? kUnlocked : kLocked);
    SaveStore::Current().Save(xml);
}

}  // namespace fw
