// A god block on the god road: touching it makes the current god strike the weapon with the
// damage rolled from the god fought when it was laid.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class GodGameControl;

class GodObject : public Component {
  public:
    Ref<Transform> PlayerTransform;  // the walker, tagged "Player"
    Ref<Transform> CanvasTransform;  // "Canvas", parent of the texts
    Ref<GodGameControl> GGC;         // the battle controller on "Canvas"
    Prefab T;                        // "Prefabs/Text"
    float Damage = 0;
    bool IsDouble = false;  // not used by god blocks

    void Start() override;

    void Ini(float _Damage);
    // Hurts once, however many of its colliders the walker touches, and removes the block.
    void Release();

    static void Describe(Fields<GodObject>& f);

  private:
    bool released_ = false;
};

}  // namespace fw
