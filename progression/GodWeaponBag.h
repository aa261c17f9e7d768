// One weapon of the bag: its star level and fragments, and the effect strength its stars give.
// The weapon names below select the special effects of the god-slaying run.
#pragma once

#include <string>
#include <string_view>

namespace fw {

namespace WeaponName {
inline constexpr std::string_view HolySword = "圣骑之剑";  // each second, FinalX % of the god's full health
inline constexpr std::string_view Scythe = "魂镰";         // each second, FinalX damage
inline constexpr std::string_view LifeWheel = "生命之轮";  // each second, heals FinalX % of full health
inline constexpr std::string_view Crown = "王冠";          // every attack pickup deals FinalX more
inline constexpr std::string_view Carrot = "萝卜";         // every hit taken is FinalX % smaller
}  // namespace WeaponName

struct GodWeaponBag {
    std::string Name;   // weapon name; selects the special effect and the FinalX rule
    std::string Intro;  // description
    int Star = 0;       // star level; 0 = not owned yet
    int Amount = 0;     // fragments held
    float X = 0;        // base strength of the special effect (attribute Basic)
    std::string Spr;    // picture, "Pic/GodWeapon/" + Name

    // The effect strength at the current star level; 0 for a name without an effect.
    float FinalX() const;
};

// A description as a player reads it: every "X" it names the strength by becomes the value.
std::string IntroWithX(const std::string& intro, float x);

}  // namespace fw
