// Owns the weapon bag, the lottery counters, the star-cost table and GodWeaponBag.xml. Lives on
// the scene object "GodWeaponBagManager". The bag loads on first use (at the latest at the
// manager's first frame), so a caller that runs earlier, like the level cap at its own first
// frame, still sees it loaded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <pugixml.hpp>

#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"
#include "progression/GodWeaponBag.h"

namespace fw {

template <class T>
class Fields;
class GodWeaponManager;

class GodWeaponBagManager : public Component {
  public:
    static constexpr int kWeapons = 100;  // capacity of GWB: weapons 1 to 99, entry 0 unused
    static constexpr int kSteps = 100;    // capacity of UpgradeNeed

    int LotteryChances = 0;                   // lottery draws available
    std::array<GodWeaponBag, kWeapons> GWB;   // the bag in document order, from 1
    std::array<int, kSteps> UpgradeNeed{};    // [s]: fragments from star s to s + 1
    int GWBTotal = 0;                         // weapons loaded
    int LevelMax = 0;                         // rows of UpgradeNeed: the top star level
    std::int64_t TotalLotteryTimes = 0;       // fragments ever gained
    Ref<GodWeaponManager> GWM;                // set in the scene; else found by name
    SaveDocument xml;                         // GodWeaponBag.xml, kept for every write
    std::vector<pugi::xml_node> xmlNodeList;  // its root's children

    void Start() override;

    // Reads the table and the bag once; later calls do nothing. Every operation below calls it.
    void Load();
    bool Loaded() const { return loaded_; }

    // Buys the next star of weapon Id with fragments and equips it; false (nothing changes)
    // with too few fragments, at the table's top star, for an Id out of range or while the
    // bag cannot be saved.
    bool Upgrade(int Id);
    // Adds Amount (not negative) fragments to weapon Id and to the total, and saves.
    void Gain(int Id, int Amount);
    // Adds (or removes) lottery chances and saves; the count never goes below 0.
    void AlterChances(int Amount);

    // Fragments for the step from this star to the next; none at or beyond the top star.
    std::optional<int> NeedFor(int star) const;
    bool ValidWeapon(int id) const { return id >= 1 && id <= GWBTotal; }
    bool CanSave() const;               // the bag document is readable and not refused
    GodWeaponManager* WeaponManager();  // GWM, found by name when the scene left it empty

    static void Describe(Fields<GodWeaponBagManager>& f);

  private:
    bool loaded_ = false;

    void LoadTable();
    void LoadBag();
    pugi::xml_node WeaponElement(int id) const;
    // The children of that name; one is added when the document has none, so a count
    // written there is never dropped.
    std::vector<pugi::xml_node> CounterElements(const char* name);
};

}  // namespace fw
