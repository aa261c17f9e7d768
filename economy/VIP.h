// One row of the VIP level table (resource "Data/VIP"), and the units VIP progress is counted
// and shown in.
#pragma once

#include <string>

namespace fw {

struct VIP {
    int UpgradeNeed = 0;     // points needed to leave this level for the next one
    std::string Advantage;   // perk text; the two characters \n in it stand for a line break
    std::string Spr;         // badge sprite, "Pic/VIP/" + the row index
};

inline constexpr int kVIPPointsPerAd = 2;  // points one completed advertisement adds
// No money is taken: amounts are shown in yuan as points × 20 so the levels read like the
// tiers players know, while each point is really half an advertisement.
inline constexpr int kVIPYuanPerPoint = 20;

}  // namespace fw
