// Owns the treasure box types, the box slots and the save document BoxData.xml. Lives on the
// scene object "BoxManager" and loads when created, so result screens, reward dispatch and the
// box screen find the slots at their first frame.
//
// Contents: constants · the tables others read (BB, OB, counts, play statistics) ·
// GainOpenBox / DoOpenBox / AddAds · readiness helpers shared by the slot strip and panels.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"
#include "platform/engine/Template.h"
#include "platform/time/DateTime.h"
#include "progression/BasicBox.h"
#include "progression/OpenBox.h"

namespace fw {

template <class T>
class Fields;
class GodWeaponManager;
class VIPManager;

class BoxManager : public Component {
  public:
    static constexpr int kCapacity = 10;  // BB and OB entries; entry 0 is the empty box / unused
    static constexpr int kMaxTypes = kCapacity - 1;
    static constexpr int kMaxSlots = kCapacity - 1;
    static constexpr int kMinKind = 1;
    static constexpr int kMaxKind = BasicBox::kStats;
    static constexpr std::int64_t kAdMinutes = 45;  // what one advertisement takes off a box

    std::array<BasicBox, kCapacity> BB;  // [0] empty box, [1..TotalBB] box types in document order
    std::array<OpenBox, kCapacity> OB;   // [1..TotalOB] slots in document order
    int TotalBB = 0;
    int TotalOB = 0;
    float HighestScore = 0;           // best classic score, from BasicStat.xml
    std::int64_t GameTimes = 0;       // classic runs played, from BasicStat.xml
    std::int64_t TotalOpenTimes = 0;  // boxes opened so far
    Ref<VIPManager> VIPM;
    Ref<GodWeaponManager> GWM;                // only when a scene object "GodWeaponManager" exists
    Prefab Modelpre;                          // the result panel, "Prefabs/BoxResult"
    SaveDocument xml;                         // BoxData.xml
    std::vector<pugi::xml_node> xmlNodeList;  // its root's children

    void Awake() override;

    // Puts a box of type Id into the first free unlocked slot and saves. False (nothing
    // changes) when no slot is free or Id is not a loaded box type. Call until it returns
    // false to fill every free slot.
    bool GainOpenBox(int Id);
    // Opens the box in slot OBId: rolls, grants to the god weapon, shows the result panel and
    // empties the slot in the document. Refused (logged) for an empty, unknown or already
    // opened slot, or when the scene has no god weapon manager.
    void DoOpenBox(int OBId);
    // One watched advertisement for every occupied slot; saves.
    void AddAds();

    // The slot exists (1..TotalOB).
    bool ValidSlot(int OBId) const { return OBId >= 1 && OBId <= TotalOB; }
    // The box in this slot was opened since the scene loaded; it waits for the reload.
    bool Opened(int OBId) const;
    // The text a locked slot shows: its unlock rule, "1" for a slot without one.
    static std::string LockedText(int OBId);
    // The box type of a slot, the empty box for an empty or unknown slot.
    const BasicBox& TypeOf(int OBId) const;

    // Waiting time of a box type at an experience level and VIP level, before advertisements.
    static TimeSpan TotalOpenTime(TimeSpan openTime, int level, int vipLevel);
    // Time left for a box put in at start: negative once ready. A start in the future (the
    // clock moved back) counts as no time passed.
    static TimeSpan LeftTime(DateTime start, DateTime now, TimeSpan totalOpenTime, int ads);

    static void Describe(Fields<BoxManager>& f);

  private:
    std::array<bool, kCapacity> opened_{};     // latched by DoOpenBox until the scene reloads
    std::vector<pugi::xml_node> boxElements_;  // the OpenBox elements read, [n - 1] = slot n
    bool tooManySlotsLogged_ = false;
    bool tooManyTypesLogged_ = false;

    void LoadStat();
    void LoadBoxes();
    void LoadBasicBox(const pugi::xml_node& node);
    void LoadOpenBox(const pugi::xml_node& node);
    void ApplyUnlockRules();
    void WriteUnlocks();
};

}  // namespace fw
