/*
 * Keeps the weapon bag and its counters the same in memory and in the XML document. Loading fills
 * the star-cost table and then the bag, and the operations that change something load first, so
 * callers need no set order. An operation changes the fields, writes the same values into the
 * nodes held in xmlNodeList, and then has the store save the document. Buying a star also equips
 * the weapon, and one transaction spans both steps.
 */
#include "progression/GodWeaponBagManager.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "progression/GodWeaponManager.h"

namespace fw {
namespace {
// Names both the document in the store and its root element.
const char* const kBagDocument = "GodWeaponBag";
const char* const kWeaponElement = "GodWeapon";
const char* const kLotteryElement = "Lottery";
const char* const kTotalElement = "TotalLotteryTimes";
const char* const kTable = "Data/UpgradeNeed";
const char* const kTableElement = "UpgradeNeed";
const char* const kWeaponSpritePrefix = "Pic/GodWeapon/";
const char* const kWeaponManagerObject = "GodWeaponManager";

bool Named(const pugi::xml_node& node, const char* name) {
    return std::string_view(node.name()) == name;
}

// Adds the attribute when the element lacks it, so the value is written either way. The 64-bit
// parameter takes the int counts and the running total alike.
void SetAttribute(pugi::xml_node node, const char* name, std::int64_t value) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) attribute = node.append_attribute(name);
    attribute.set_value(NumberText::Int(value).c_str());
}

// Counts are never negative: a negative star would index the cost table before its start.
template <class Int>
Int Count(Int value, const std::string& where) {
    // A stored -3 is logged and read as 0; the node itself keeps -3 until that attribute is next
    // written.
    if (value >= 0) return value;
    Log::Write(std::string(kBagDocument) + ": " + where + " " + NumberText::Int(value) +
               " is negative; read as 0");
    return 0;
}

// Callers add in 64 bits and narrow here: 2147483647 + 5 stays at 2147483647, and -2 becomes 0.
int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}
}  // namespace

// ---- First frame

void GodWeaponBagManager::Start() {
    Load();
}

// ---- Operations

void GodWeaponBagManager::Load() {
    if (loaded_) return;
    // Set before the reading starts, so a Load reached again meanwhile returns at once.
    loaded_ = true;
    // A reload passes through here too. Both loaders append at LevelMax and GWBTotal, so old
    // counts would place the new rows behind the old ones.
    GWBTotal = 0;
    LevelMax = 0;
    GWB = {};
    UpgradeNeed = {};
    LotteryChances = 0;
    TotalLotteryTimes = 0;
    LoadTable();
    LoadBag();
}

bool GodWeaponBagManager::Upgrade(int Id) {
    Load();
    if (!ValidWeapon(Id)) {
        Log::Write("GodWeaponBagManager: Upgrade(" + NumberText::Int(Id) + "): no such weapon, " +
                   NumberText::Int(GWBTotal) + " are in the bag");
        return false;
    }
    // A star that could not be saved would still be equipped, and the weapon document would
    // keep an effect the bag never paid for.
    if (!CanSave()) {
        Log::Write("GodWeaponBagManager: the bag cannot be saved; no star is sold");
        return false;
    }
    GodWeaponBag& weapon = GWB[Id];
    // With 7 fragments and a cost of 5, star 2 becomes star 3 and 2 fragments remain. At the top
    // star there is no cost, and the purchase is refused.
    const std::optional<int> cost = NeedFor(weapon.Star);
    if (!cost || weapon.Amount < *cost) return false;
    // Changes the bag entry and its node together, so the same call both applies the purchase and
    // takes it back.
    const auto write = [&](int star, int amount) {
        weapon.Star = star;
        weapon.Amount = amount;
        if (pugi::xml_node node = WeaponElement(Id)) {
            SetAttribute(node, "Star", star);
            SetAttribute(node, "Amount", amount);
        }
    };
    const int oldStar = weapon.Star, oldAmount = weapon.Amount;
    // The star and the equipped weapon are one change: a crash between their saves never
    // leaves the weapon with an effect the bag did not pay for, nor fragments spent for nothing.
    SaveStore::Transaction change(SaveStore::Current());
    write(oldStar + 1, oldAmount - *cost);
    if (!SaveStore::Current().Save(xml)) {
        write(oldStar, oldAmount);
        Log::Write("GodWeaponBagManager: the star of " + weapon.Name + " could not be saved; nothing is spent");
        return false;
    }
    // Every star bought makes that weapon the equipped one.
    if (GodWeaponManager* manager = WeaponManager())
        manager->ChangeGodWeapon(weapon);
    else
        Log::Write("GodWeaponBagManager: no GodWeaponManager in the scene; " + weapon.Name +
                   " is not equipped");
    // The purchase counts only once this succeeds. On failure the nodes are restored as well as
    // the fields, or a later save would write the unpaid star.
    if (!change.Commit()) {
        write(oldStar, oldAmount);
        Log::Write("GodWeaponBagManager: the star of " + weapon.Name + " could not be saved; nothing is spent");
        return false;
    }
    return true;
}

void GodWeaponBagManager::Gain(int Id, int Amount) {
    Load();
    if (!ValidWeapon(Id) || Amount < 0) {
        Log::Write("GodWeaponBagManager: Gain(" + NumberText::Int(Id) + ", " + NumberText::Int(Amount) +
                   "): no such weapon or a negative amount; nothing gained");
        return;
    }
    GodWeaponBag& weapon = GWB[Id];
    weapon.Amount = ClampToInt(std::int64_t{weapon.Amount} + Amount);
    // Compares by subtraction because the sum itself could overflow; this relies on Amount not
    // being negative. A total with no room left stays as it is, while the weapon still gets its
    // fragments.
    if (TotalLotteryTimes <= std::numeric_limits<std::int64_t>::max() - Amount) TotalLotteryTimes += Amount;

    if (pugi::xml_node node = WeaponElement(Id)) SetAttribute(node, "Amount", weapon.Amount);
    for (pugi::xml_node node : CounterElements(kTotalElement))
        SetAttribute(node, "Amount", TotalLotteryTimes);
    SaveStore::Current().Save(xml);
}

void GodWeaponBagManager::AlterChances(int Amount) {
    Load();
    // With 3 chances, an Amount of -5 gives -2, which is logged and stored as 0.
    const std::int64_t next = std::int64_t{LotteryChances} + Amount;
    if (next < 0)
        Log::Write("GodWeaponBagManager: AlterChances(" + NumberText::Int(Amount) + ") with " +
                   NumberText::Int(LotteryChances) + " chances; the count stays at 0");
    LotteryChances = ClampToInt(next);

    const std::vector<pugi::xml_node> lottery = CounterElements(kLotteryElement);
    if (!lottery.empty()) SetAttribute(lottery.front(), "Chances", LotteryChances);
    SaveStore::Current().Save(xml);
}

std::optional<int> GodWeaponBagManager::NeedFor(int star) const {
    // With 3 rows, stars 0 to 2 have a cost and star 3 is the top. Entries past LevelMax hold 0
    // and would otherwise pass for free stars.
    if (star < 0 || star >= LevelMax) return std::nullopt;
    return UpgradeNeed[star];
}

// Meaningful only after Load has opened the document, so Upgrade and ExpManager::CapLevel load
// first.
bool GodWeaponBagManager::CanSave() const {
    return xml.readable && !SaveStore::Current().IsRefused(xml.name);
}

// ---- Helpers

void GodWeaponBagManager::LoadTable() {
    SaveDocument table = SaveStore::Current().OpenTable(kTable);
    int beyond = 0;
    for (const pugi::xml_node& node : table.Children(kTableElement)) {
        if (!Named(node, kTableElement)) continue;
        if (LevelMax == kSteps) {
            ++beyond;
            continue;
        }
        // A row's position is the star it prices. A bad row therefore ends the table, since
        // skipping it would shift every later cost down one star.
        try {
            const int amount = ReadInt(table, node, "Amount");
            // A negative cost would hand out fragments; the table ends before such a row.
            if (amount < 0) {
                Log::Write(table.name + ": row " + NumberText::Int(LevelMax) + ": Amount " +
                           NumberText::Int(amount) + " is negative; the top star is " +
                           NumberText::Int(LevelMax));
                break;
            }
            UpgradeNeed[LevelMax++] = amount;
        } catch (const SaveFormatError& e) {
            Log::Write(std::string(e.what()) + "; the top star is " + NumberText::Int(LevelMax));
            break;
        }
    }
    if (beyond > 0)
        Log::Write(table.name + ": " + NumberText::Int(beyond) + " rows beyond the " +
                   NumberText::Int(kSteps) + "th are not read");
}

void GodWeaponBagManager::LoadBag() {
    SaveStore& store = SaveStore::Current();
    xml = store.Open(kBagDocument);
    // Clearing the flag lets Load do a full pass again, table included.
    xml.reload = [this] {
        loaded_ = false;
        Load();
    };
    // Children can clear readable, so the earlier value tells a missing root from a document that
    // was already unreadable.
    const bool parsed = xml.readable;
    xmlNodeList = xml.Children(kBagDocument);
    if (parsed && !xml.readable && store.Refuse(xml, kBagDocument, "no root element")) return LoadBag();
    int beyond = 0;
    for (const pugi::xml_node& node : xmlNodeList) {
        try {
            if (Named(node, kWeaponElement)) {
                // Entry 0 is unused, so 99 weapons fill entries 1 to 99 and one more would land
                // past the array.
                if (GWBTotal == kWeapons - 1) {
                    ++beyond;
                    continue;
                }
                // Built apart and moved in last, so an element that throws leaves no half-read
                // weapon in the bag.
                GodWeaponBag weapon;
                weapon.Name = ReadText(node, "Name");
                weapon.Intro = ReadText(node, "Intro");
                weapon.Star = ReadInt(xml, node, "Star");
                weapon.Amount = ReadInt(xml, node, "Amount");
                weapon.X = ReadFloat(xml, node, "Basic");
                const std::string where = "weapon " + NumberText::Int(GWBTotal + 1);
                weapon.Star = Count(weapon.Star, where + " Star");
                weapon.Amount = Count(weapon.Amount, where + " Amount");
                weapon.Spr = kWeaponSpritePrefix + weapon.Name;
                GWB[++GWBTotal] = std::move(weapon);
            } else if (Named(node, kLotteryElement)) {
                LotteryChances = Count(ReadInt(xml, node, "Chances"), "Lottery Chances");
            } else if (Named(node, kTotalElement)) {
                TotalLotteryTimes = Count(ReadInt64(xml, node, "Amount"), "TotalLotteryTimes Amount");
            }
        } catch (const SaveFormatError& e) {
            if (store.Refuse(xml, node.name(), e.what())) {
                // Drops what the refused document supplied; the cost table stays.
                GWBTotal = 0;
                GWB = {};
                LotteryChances = 0;
                TotalLotteryTimes = 0;
                // Must leave the loop at once, because the nested call replaces the list being
                // walked.
                return LoadBag();
            }
            break;
        }
    }
    if (beyond > 0)
        Log::Write(std::string(kBagDocument) + ": " + NumberText::Int(beyond) + " weapons beyond the " +
                   NumberText::Int(kWeapons - 1) + "th are not read");
}

// Weapon Id is the Id-th GodWeapon element, counted as loading counts them.
pugi::xml_node GodWeaponBagManager::WeaponElement(int id) const {
    int counter = 0;
    for (const pugi::xml_node& node : xmlNodeList)
        if (Named(node, kWeaponElement) && ++counter == id) return node;
    // An empty node tests false, so callers skip the write.
    return {};
}

std::vector<pugi::xml_node> GodWeaponBagManager::CounterElements(const char* name) {
    std::vector<pugi::xml_node> out;
    for (const pugi::xml_node& node : xmlNodeList)
        if (Named(node, name)) out.push_back(node);
    if (!out.empty() || !xml.readable) return out;
    pugi::xml_node root = xml.Root(kBagDocument);
    if (!root) return out;
    pugi::xml_node added = root.append_child(name);
    // Listed as well as appended, so the next call finds this element instead of adding a second.
    xmlNodeList.push_back(added);
    out.push_back(added);
    return out;
}

GodWeaponManager* GodWeaponBagManager::WeaponManager() {
    // The found manager is kept; while none is found, each call looks again.
    if (!GWM) GWM = SceneLookup<GodWeaponManager>(kWeaponManagerObject);
    return GWM.Get();
}

void GodWeaponBagManager::Describe(Fields<GodWeaponBagManager>& f) {
    f.Field("GWM", &GodWeaponBagManager::GWM)
        .Field("LotteryChances", &GodWeaponBagManager::LotteryChances)
        .Derived("GWBTotal", &GodWeaponBagManager::GWBTotal)
        .Field("LevelMax", &GodWeaponBagManager::LevelMax)
        .Field("TotalLotteryTimes", &GodWeaponBagManager::TotalLotteryTimes);
}

}  // namespace fw
