// Gives the character the chosen hero look at its first frame.
#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Resources.h"

namespace fw {

template <class T>
class Fields;
class GameControl;

class PlayerStat : public Component {
public:
    int HeroId = 0;                        // chosen hero decoration
    Ref<GameControl> GC;                   // the run controller (scene)
    std::optional<Material> HeroMaterial;  // "Material/1/<id>"; absent keeps the template's

    void Start() override;

    static void Describe(Fields<PlayerStat>& f);
};

}  // namespace fw
