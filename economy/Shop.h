// One shop item: its price, its card texts and the reward it grants.
#pragma once

#include <string>

namespace fw {

struct Shop {
    int Cost = 0;             // price in clovers, never negative for a loaded row
    std::string Name;         // shown on the card
    std::string Type;         // reward kind of RewardManager
    std::string Description;  // shown on the card
    float Value1 = 0;         // first reward value; 0 when the attribute is empty
    float Value2 = 0;         // second reward value; same reading
    std::string Spr;          // declared for a picture; nothing fills or shows it
};

}  // namespace fw
