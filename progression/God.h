// One god of a campaign's list: the opponent of the god-slaying run, with a permanent kill flag.
#pragma once

#include <string>

namespace fw {

struct God {
    // Health of a god read without a positive value: never 0, so health bars can divide by it.
    static constexpr float kSafeHealth = 1;

    float Health = kSafeHealth;     // current health, lowered during a battle (in memory only)
    float MaxHealth = kSafeHealth;  // full health
    float Exp = 0;                  // experience granted when the god is defeated
    float MinDamage = 0;            // range of the damage each of the god's road blocks deals
    float MaxDamage = 0;
    std::string Name;   // god name
    std::string Intro;  // description
    bool Kill = false;  // defeated at least once in this campaign (saved)
    std::string Spr;    // picture, "Pic/God/Campaign" + campaign + "/" + index

    // 10 × trunc(MinDamage + MaxDamage) + 0.05 × MaxHealth: the sum's fraction is dropped first.
    float Power() const;
};

}  // namespace fw
