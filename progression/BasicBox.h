// One treasure box type: how many stats an opening grants, the range of every stat roll, and
// how long a box of this type waits before it opens.
#pragma once

#include <string>

#include "platform/time/DateTime.h"

namespace fw {

struct BasicBox {
    static constexpr int kStats = 6;  // attack, defence, health, immune rate, critical rate, multiplier

    int Kind = 0;         // how many of the six stats an opening grants, 1 to 6
    float DamageMin = 0;  // attack roll
    float DamageMax = 0;
    float DefenseMin = 0;  // defence roll
    float DefenseMax = 0;
    float HealthMin = 0;  // health roll
    float HealthMax = 0;
    float ImmuneRateMin = 0;  // immune-rate roll, a fraction (0.01 = 1 %)
    float ImmuneRateMax = 0;
    float DoubleAmountMin = 0;  // critical-multiplier roll, a fraction
    float DoubleAmountMax = 0;
    float DoubleRateMin = 0;  // critical-rate roll, a fraction
    float DoubleRateMax = 0;
    std::string Name;   // display name
    TimeSpan OpenTime;  // waiting time at experience level 0 without VIP
    std::string Spr;    // picture, "Pic/Box/" + box type
};

}  // namespace fw
