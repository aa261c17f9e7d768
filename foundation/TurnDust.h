// Dust at the walker's feet where it turns, in every run. It watches the object it sits on
// (the walker) rather than any run's taps, so it serves the classic, god and endless walkers
// alike, and it only reads positions: the run never knows it is there.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace fw {

template <class T>
class Fields;

class TurnDust : public Component {
public:
    std::string Dust = "Prefabs/Effects/Dust";  // the burst template (scene)
    Vector3 Feet{0, -0.45f, 0};              // from the walker's position to its feet (scene)
    Color Tint{0.86f, 0.83f, 0.76f, 0.9f};   // the dust's colour (scene)

    void Start() override;
    void Update() override;

    static void Describe(Fields<TurnDust>& f);

private:
    static constexpr int kNoAxis = -1;
    Vector3 last_;
    int axis_ = kNoAxis;                     // 0 = along z, 1 = along x, as last walked
};

}  // namespace fw
