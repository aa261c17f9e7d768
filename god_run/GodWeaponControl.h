// The equipped weapon's special effect in a god-slaying run, by the weapon's name: a damage
// or heal tick once a second ("圣骑之剑", "魂镰", "生命之轮"), an extra hit with every attack
// pickup ("王冠") or a smaller hit from every god block ("萝卜"). Sits on the battle
// controller's object and acts on the controller's god and weapon.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class GodGameControl;
class GodWeaponManager;
struct God;

class GodWeaponControl : public Component {
  public:
    static constexpr float kMinHit = 0.01f;  // a reduced hit never falls below

    Ref<GodWeaponManager> GWM;  // found by name
    Ref<GodGameControl> GGC;    // the controller on the same object
    Prefab Textpre;             // "Prefabs/Text"
    float Break = 0;            // seconds to the next effect tick
    float Cooldown = 1;         // effect period
    int Count = 0;              // ticks fired

    void Start() override;
    // The clock runs only while the run is going and time moves, so nothing fires behind the
    // start panel or in a pause; the first tick comes with the run's first moving frame.
    void Update() override;

    void Attack();                    // before each attack pickup's own damage
    float GetAttacked(float Damage);  // a god block's hit, before the weapon's ReceiveDamage

    // The clock effect's kind for a weapon name; kNone for a weapon without one.
    enum class ClockEffect { kNone, kPercentDamage, kFixedDamage, kHeal };
    static ClockEffect ClockEffectOf(const std::string& name);

    static void Describe(Fields<GodWeaponControl>& f);

  private:
    God* CurGod() const;
    void Tick(ClockEffect effect);
    void ShowEffect(const std::string& text, Color color, double lifeSeconds);
};

}  // namespace fw
