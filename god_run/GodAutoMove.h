// The god road's walker: moves the character at the run's speed, leaves footprints, swaps
// between the road's two directions on each tap, and sets off the god blocks and attack
// pickups it touches.
#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class GodGameControl;

class GodAutoMove : public Component {
  public:
    // In the character's own frame, as on the classic road: (0, 0, -1) walks world +z.
    static constexpr Vector3 kStraight{0, 0, -1};
    static constexpr Vector3 kSide{-1, 0, 0};

    Vector3 Direction = kStraight;              // walking direction, own frame
    Vector3 fix{0, 0.49f, 0};                   // footprint offset below the character's centre
    Ref<GodGameControl> GGC;                    // the battle controller
    int FootPrintId = 0;                        // chosen footprint decoration
    std::optional<Material> FootPrintMaterial;  // "Material/2/<id>", the classic run's footprint look; absent
                                                // keeps the template's
    Prefab MarkDotPre;                          // footprint, "Prefabs/GodMarkDot"
    float Cooldown = 0;                         // seconds per footprint
    float Break = 0;                            // seconds to the next footprint
    float MoveSpeed = 0;                        // copied from the run every frame

    void Start() override;
    void Update() override;
    void OnCollisionEnter(Collision& collision) override;

    void Click();  // the tap area's action

    static void Describe(Fields<GodAutoMove>& f);
};

// Gives the character's body the chosen hero look once the controller has read it.
class GodPlayerStat : public Component {
  public:
    int HeroId = 0;  // 0 until applied
    Ref<GodGameControl> GGC;
    std::optional<Material> HeroMaterial;  // "Material/1/<id>"

    void Start() override;
    void Update() override;

    static void Describe(Fields<GodPlayerStat>& f);
};

}  // namespace fw
