#include "foundation/TurnDust.h"

#include <cmath>

#include "foundation/Burst.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace fw {
namespace {
// Below this a frame's step shows no direction (a paused run, a walker standing).
constexpr float kStill = 1e-4f;
}  // namespace

void TurnDust::Start() {
    last_ = transform().Position();
}

// A turn is the walk changing from one road axis to the other; falling (y) is no turn.
void TurnDust::Update() {
    const Vector3 now = transform().Position();
    const float dx = std::fabs(now.x - last_.x), dz = std::fabs(now.z - last_.z);
    last_ = now;
    if (std::fmax(dx, dz) < kStill) return;
    const int axis = dx > dz ? 1 : 0;
    if (axis_ != kNoAxis && axis != axis_) SpawnBurst(Dust, now + Feet, Tint);
    axis_ = axis;
}

void TurnDust::Describe(Fields<TurnDust>& f) {
    f.Field("Dust", &TurnDust::Dust).Field("Feet", &TurnDust::Feet).Field("Tint", &TurnDust::Tint);
}

}  // namespace fw
