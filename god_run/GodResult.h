// The god-slaying run's tally, made by the battle controller and shared with the road pieces
// that count into it and with the result panel.
#pragma once

#include <array>
#include <string>

namespace fw {

struct GodResult {
    static constexpr int kNames = 100;  // GodName[k], k from 1: the gods of a list fit

    float LiveTime = 0;  // seconds the run was going, summed after each frame's end checks
    float Damage = 0;    // damage of the attack pickups touched, critical multiplier included
    float Exp = 0;       // experience of the gods defeated
    int Click = 0;       // taps
    int Attack = 0;      // attack pickups touched
    int God = 0;         // god blocks touched, ignored hits included
    int Double = 0;      // critical attack pickups touched
    int Kill = 0;        // gods defeated
    int AC = 0;          // lottery chances granted at the end
    std::array<std::string, kNames> GodName;  // the k-th god defeated
    std::string Campaign;                     // "" for the standard run
};

}  // namespace fw
