// The endless run's walker: moves the hero at the run's speed and, once per unit walked, leaves
// a footprint and a road cube that last three seconds and turns at random between two ways.
#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class UltimateGameControl;

class UltimateAutoMove : public Component {
public:
    static constexpr Vector3 kStraight{0, 0, -1};  // own frame; the scene turns the hero
    static constexpr Vector3 kSide{-1, 0, 0};

    Vector3 Direction = kStraight;
    Vector3 fix{0, -0.49f, 0};                  // footprint offset from the hero (scene)
    Vector3 RoadFix{0, -1, 0};                  // road cube offset from the hero (scene)
    Ref<UltimateGameControl> GC;
    int FootPrintId = 0;
    std::optional<Material> FootPrintMaterial;  // "Material/2/<id>"
    Prefab MarkDotPre, RoadCubePre;             // "Prefabs/MarkDot", "Prefabs/RoadCube"
    float Cooldown = 0;                         // seconds per unit at the current speed
    float Break = 0;                            // seconds to the next cube
    float MoveSpeed = 0;

    void Start() override;
    void Update() override;

    static void Describe(Fields<UltimateAutoMove>& f);
};

}  // namespace fw
