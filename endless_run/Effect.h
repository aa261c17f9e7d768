// One buff or debuff of the endless run and how often the player has stacked it.
#pragma once

#include <string>

namespace fw {

struct Effect {
    std::string Name;   // from EffectData.xml; selects the catalogue entry
    std::string Intro;  // the catalogue's description, filled by ReCalculate ("" off the catalogue)
    int Amount = 0;     // stack count; only grows
};

}  // namespace fw
