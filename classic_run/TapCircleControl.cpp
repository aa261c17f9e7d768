#include "classic_run/TapCircleControl.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace fw {

void TapCircleControl::Awake() {
    // Taken at creation rather than at the first frame: the marker is drawn in the frame it is
    // made, and it must start from nothing there, not at full size.
    OriginalX = transform().localScale.x;
    OriginalY = transform().localScale.y;
    ApplyScale();
}

void TapCircleControl::Start() { Destroy(&gameObject(), LiveTime); }

void TapCircleControl::Update() {
    Alter += SpreadSpeed * Time::DeltaTime();
    ApplyScale();
}

void TapCircleControl::ApplyScale() {
    Vector3& s = transform().localScale;
    s.x = OriginalX * Alter;
    s.y = OriginalY * Alter;
}

void TapCircleControl::Describe(Fields<TapCircleControl>& f) {
    f.Field("SpreadSpeed", &TapCircleControl::SpreadSpeed)
        .Field("LiveTime", &TapCircleControl::LiveTime)
        .Field("Alter", &TapCircleControl::Alter);
}

}  // namespace fw
