// The player's one god weapon: six combat stats that treasure boxes raise for good, and an
// identity (name, intro, star level, effect strength) copied from the bag weapon last equipped.
#pragma once

#include <string>

namespace fw {

struct GodWeapon {
    static constexpr float kMaxImmuneRate = 0.45f;  // caps that GodWeaponManager::Upgrade holds
    static constexpr float kMaxDoubleRate = 0.75f;
    static constexpr float kMaxDoubleAmount = 10;
    static constexpr float kMinLoss = 0.01f;  // every hit that is not ignored costs this much
    // Health of a weapon whose document could not be read: never 0, so health bars can divide by it.
    static constexpr float kSafeHealth = 1;

    float Damage = 0;               // damage of every attack pickup, before the critical roll
    float Defense = 0;              // subtracted from every hit taken
    float MaxHealth = kSafeHealth;  // health at the start of a battle
    float Health = kSafeHealth;     // current health, lowered during a battle (in memory only)
    float ImmuneRate = 0;           // chance, 0 to 1, that a hit is ignored
    float DoubleAmount = 1;         // damage multiplier of a critical attack
    float DoubleRate = 0;           // chance, 0 to 1, that an attack is critical
    std::string Name;               // selects the special effect in battle and the picture
    std::string Intro;              // one-line description
    std::string Spr;                // picture, "Pic/GodWeapon/" + Name
    float X = 0;                    // strength of the special effect: FinalX of the equipped bag weapon
    int Star = 1;                   // star level of the equipped bag weapon

    // One hit of D: ignored (0 returned) when a draw in [0, 1] falls below ImmuneRate, else
    // Health loses D − Defense, at least kMinLoss. Returns the health lost.
    float ReceiveDamage(float D);
    float Power() const;  // combat power, from the current Health
};

}  // namespace fw
