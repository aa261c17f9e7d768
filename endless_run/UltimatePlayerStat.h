// The endless run's hero look: the material of the chosen hero decoration.
#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Resources.h"

namespace fw {

template <class T>
class Fields;
class UltimateGameControl;

class UltimatePlayerStat : public Component {
public:
    int HeroId = 0;
    Ref<UltimateGameControl> GC;           // set in the scene
    std::optional<Material> HeroMaterial;  // "Material/1/<id>"

    void Start() override;

    static void Describe(Fields<UltimatePlayerStat>& f);
};

}  // namespace fw
