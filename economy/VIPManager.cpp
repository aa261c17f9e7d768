#include "economy/VIPManager.h"

#include <algorithm>
#include <climits>
#include <string>

#include "foundation/Achievement.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {

const char* const kTable = "Data/VIP";
const char* const kTableRoot = "VIP";
const char* const kRowElement = "VIP";
const char* const kDocument = "VIPData";
const char* const kDataElement = "Data";  // the child a save without one gets
const char* const kBadgeFolder = "Pic/VIP/";
const char* const kAchievementObject = "Canvas";
const char* const kProgressSeparator = "/";

// VIP achievement of each level, from level 1; checked from the lowest tier up.
const char* const kTierKeys[] = {"VIP001", "VIP002", "VIP003", "VIP004", "VIP005"};
constexpr int kTiers = static_cast<int>(std::size(kTierKeys));

constexpr double kBarLength = 1000;  // the progress bar's track, canvas units
constexpr float kBarHeight = 100;

}  // namespace

// ---- Creation

void VIPManager::Awake() {
    LoadTable();
    LoadData();
    if (!MyAc) MyAc = SceneLookup<Achievement>(kAchievementObject);
    if (I) I->sprite = Row().Spr;
    if (ChangeTrans) ShowProgress();
    // The only moment VIP achievements are checked: a level gained in this scene is reported
    // when the next VIP manager is created.
    CheckAchieve();
}

// ---- Each frame

void VIPManager::Update() {
    if (ChangeTrans) ShowProgress();
}

// ---- Operations

void VIPManager::AddWatched() {
    Watched = Watched > INT_MAX - kVIPPointsPerAd ? INT_MAX : Watched + kVIPPointsPerAd;
    // The top level has no row above it: points keep counting (TotalAds) but never promote.
    if (VIPLevel < VIPTotal) {
        const int need = Row().UpgradeNeed;
        if (Watched >= need) {
            Watched -= std::max(need, 0);
            ++VIPLevel;
        }
    }
    SaveData();
}

std::int64_t VIPManager::TotalAds() const {
    std::int64_t total = Watched;
    for (int i = 0; i < std::min(VIPLevel, kRows); ++i) total += V[i].UpgradeNeed;
    return total;
}

void VIPManager::CheckAchieve() {
    if (!MyAc || VIPLevel == 0) return;
    for (int tier = 1; tier <= kTiers && VIPLevel >= tier; ++tier) MyAc->Achieve(kTierKeys[tier - 1]);
}

// ---- Helpers

const VIP& VIPManager::Row() const {
    return V[std::clamp(VIPLevel, 0, VIPTotal)];
}

void VIPManager::LoadTable() {
    VIPTotal = 0;
    int rows = 0;
    bool broken = false;
    SaveDocument table = SaveStore::Current().OpenTable(kTable);
    const bool parsed = table.readable;  // a missing or malformed resource is logged by the store
    const pugi::xml_node root = table.Root(kTableRoot);
    if (parsed && !root) Log::Write(table.error);
    for (const pugi::xml_node row : root.children(kRowElement)) {
        if (rows == kRows) {
            Log::Write(std::string(kTable) + ": more than " + NumberText::Int(kRows) +
                       " rows; the rest are ignored");
            break;
        }
        try {
            V[rows].UpgradeNeed = ReadInt(table, row, "UpgradeNeed");
        } catch (const SaveFormatError& e) {
            Log::Write(std::string(e.what()) + "; the table ends before this row");
            broken = true;
            break;
        }
        V[rows].Advantage = ReadText(row, "Advantage");
        V[rows].Spr = kBadgeFolder + NumberText::Int(rows);
        ++rows;
    }
    // An empty table still leaves row 0 (need 0): level 0, a bar of width 0, no promotion.
    VIPTotal = std::max(rows - 1, 0);
    tableWhole_ = parsed && root && !broken && rows > 0;
    if (rows == 0) Log::Write(std::string(kTable) + ": no rows; VIP stays at level 0");
}

void VIPManager::LoadData() {
    SaveStore& store = SaveStore::Current();
    xml = store.Open(kDocument);
    const bool parsed = xml.readable;
    xmlNodeList = xml.Children(kDocument);
    if (parsed && !xml.readable && store.Refuse(xml, kDocument, "no root element")) return LoadData();

    // Every child is read in turn, so the last one wins.
    int level = 0, watched = 0;
    const char* element = kDocument;
    try {
        for (const pugi::xml_node& child : xmlNodeList) {
            element = child.name();
            level = ReadInt(xml, child, "Level");
            watched = ReadInt(xml, child, "Watched");
        }
    } catch (const SaveFormatError& e) {
        if (store.Refuse(xml, element, e.what())) return LoadData();
        level = 0;
        watched = 0;
    }
    // A level past the table would promote on every advertisement (the missing row's need is
    // 0) and index beyond it.
    if (level < 0 || level > VIPTotal) {
        const int held = std::clamp(level, 0, VIPTotal);
        Log::Write(xml.path + ": Level " + NumberText::Int(level) + " is outside the table (0 to " +
                   NumberText::Int(VIPTotal) + "); level " + NumberText::Int(held) + " is used");
        level = held;
    }
    if (watched < 0) {
        Log::Write(xml.path + ": Watched " + NumberText::Int(watched) + " is negative; 0 is used");
        watched = 0;
    }
    VIPLevel = level;
    Watched = watched;
    // With rows missing, the level would be clamped to what is left; writing that back would
    // lose the player's level for a fault in the game's own resources.
    if (!tableWhole_ && xml.readable && !store.IsRefused(kDocument))
        store.RefuseWrites(xml, std::string("the level table ") + kTable + " was not read whole");
}

void VIPManager::ShowProgress() {
    const int need = Row().UpgradeNeed;
    // A need of 0 or less has no fraction to show; past the need the bar stays full.
    const double x = need > 0 ? std::min(Watched * kBarLength / need, kBarLength) : 0;
    ChangeTrans->SetAnchoredPosition({static_cast<float>(x * 0.5 - kBarLength / 2), 0});
    ChangeTrans->size = {static_cast<float>(x), kBarHeight};
    if (T)
        T->text = NumberText::Int(static_cast<std::int64_t>(Watched) * kVIPYuanPerPoint) +
                  kProgressSeparator + NumberText::Int(static_cast<std::int64_t>(need) * kVIPYuanPerPoint);
}

void VIPManager::SaveData() {
    // A root without a child would keep none of the progress; the shipped default has one.
    if (xmlNodeList.empty() && xml.readable)
        xmlNodeList.push_back(xml.Root(kDocument).append_child(kDataElement));
    for (pugi::xml_node& child : xmlNodeList) {
        WriteInt(child, "Level", VIPLevel);
        WriteInt(child, "Watched", Watched);
    }
    SaveStore::Current().Save(xml);
}

void VIPManager::Describe(Fields<VIPManager>& f) {
    f.Field("VIPLevel", &VIPManager::VIPLevel)
        .Derived("VIPTotal", &VIPManager::VIPTotal)
        .Field("Watched", &VIPManager::Watched)
        .Field("I", &VIPManager::I)
        .Field("ChangeTrans", &VIPManager::ChangeTrans)
        .Field("T", &VIPManager::T)
        .Field("MyAc", &VIPManager::MyAc)
        .Method("AddWatched", &VIPManager::AddWatched)
        .Method("CheckAchieve", &VIPManager::CheckAchieve);
}

}  // namespace fw
