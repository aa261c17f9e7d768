// The timed gifts' claim records, RewardRecord.xml: the last claim time of each gift, the
// badge that marks a ready main gift (1 to 4) and the gift panel it opens. One per scene with
// gift cards, on the scene object "DailyReward"; cards find it there. Times come from the
// engine's clock, so tests and the console move them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"
#include "platform/engine/Template.h"
#include "platform/time/DateTime.h"

namespace fw {

template <class T>
class Fields;
class GameObject;

class DailyReward : public Component {
public:
    static constexpr int kCapacity = 50;       // gifts 1 to 49, entry 0 never filled
    static constexpr int kGifts = 8;           // the cards; a shorter record is padded to this

    SaveDocument xml;                          // RewardRecord.xml
    std::vector<pugi::xml_node> xmlNodeList;   // its root's children, [i - 1] = gift i
    std::array<DateTime, kCapacity> StartTime; // last claim of gift i
    std::array<TimeSpan, kCapacity> OpenTime;  // cooldown of gift i, for the badge only (1 to 4)
    Ref<GameObject> RewardShow;                // the gift panel while it is open
    Prefab RewardShowpre;                      // "Prefabs/RewardShow"
    bool Status = false;                       // the panel is open
    int TotalReward = 0;                       // gift records read
    Ref<GameObject> Notification;              // optional: the badge of a ready main gift

    void Awake() override;
    void Update() override;                    // the badge follows claims and the clock

    bool CanReward();                          // one of gifts 1 to 4 is ready
    // Records a claim of gift Id now and saves; false (nothing changes) when Id is not a record
    // or the save fails.
    bool GetReward(int Id);
    // The time gift Id has still to wait with this cooldown; 0 or less once ready. A claim time
    // in the future (the clock moved back) restarts the cooldown from now, saved.
    TimeSpan Remaining(int Id, TimeSpan cooldown);
    void Switch();                             // opens the gift panel, or closes it when open

    static void Describe(Fields<DailyReward>& f);

private:
    void Load();
    bool Write(int Id, DateTime when);         // the Time of child Id, then save; restored on failure
};

// "0" stands for a gift never claimed, read as this time.
DateTime NeverClaimed();

}  // namespace fw
