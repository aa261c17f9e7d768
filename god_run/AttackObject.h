// An attack pickup on the god road: touching it makes the weapon strike the current god with
// the damage rolled when it was laid.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class GodGameControl;

class AttackObject : public Component {
  public:
    Ref<Transform> PlayerTransform;  // the walker, tagged "Player"
    Ref<Transform> CanvasTransform;  // "Canvas", parent of the texts
    Ref<GodGameControl> GGC;         // the battle controller on "Canvas"
    Prefab T;                        // "Prefabs/Text"
    float Damage = 0;
    bool IsDouble = false;  // a critical attack

    void Start() override;

    void Ini(float _Damage, bool _IsDouble);
    // Strikes once, however many of its colliders the walker touches, and removes the pickup.
    void Release();

    static void Describe(Fields<AttackObject>& f);

  private:
    bool released_ = false;
};

}  // namespace fw
