// The walker: moves the character along its direction at the run's speed, leaves footprints,
// and swaps between the straight and the side direction on each tap.
#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class GameControl;

class AutoMove : public Component {
public:
    // In the character's own frame: the scene turns it so that (0, 0, -1) is world +z, the
    // road's straight direction, and (-1, 0, 0) world +x, its side direction.
    static constexpr Vector3 kStraight{0, 0, -1};
    static constexpr Vector3 kSide{-1, 0, 0};

    Vector3 Direction = kStraight;              // walking direction, own frame
    Vector3 fix{0, 0.49f, 0};                   // footprint offset below the character's centre
    Ref<GameControl> GC;                        // the run controller
    int FootPrintId = 0;                        // chosen footprint decoration
    std::optional<Material> FootPrintMaterial;  // "Material/2/<id>"; absent keeps the template's
    Prefab MarkDotPre;                          // footprint, "Prefabs/MarkDot"
    float Cooldown = 0;                         // seconds per footprint
    float Break = 0;                            // seconds to the next footprint (start set in the scene)
    float MoveSpeed = 0;                        // copied from the run every frame

    void Start() override;
    void Update() override;

    void Click();                               // the tap area's action

    static void Describe(Fields<AutoMove>& f);
};

}  // namespace fw
