/*
 * Awake stores the resting position and colour, Kick rewinds Timer to 0, and Update plays the
 * swing and the flash from there until Timer reaches Duration.
 */
#include "foundation/Jolt.h"

#include <cmath>
#include <numbers>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

// ---- Creation

void Jolt::Awake() {
    home_ = transform().localPosition;
    if (Flash) rest_ = Flash->color;
    Timer = Duration;
}

// ---- Each frame

void Jolt::Update() {
    if (Timer >= Duration) return;
    Timer += Time::UnscaledDeltaTime();
    // The last step assigns the stored values, so no remainder of the swing stays, and t below is
    // always under 1.
    if (Timer >= Duration) {
        transform().localPosition = home_;
        if (Flash) Flash->color = rest_;
        return;
    }
    const float t = Timer / Duration;
    // With amplitude 8 and 4 shakes, t = 1/16 gives sine 1 and a swing of 8 * 15/16 = 7.5.
    const float swing = amplitude_ * (1 - t) * std::sin(t * Shakes * 2 * std::numbers::pi_v<float>);
    transform().localPosition = home_ + Vector3{swing, 0, 0};
    if (Flash) Flash->color = Mix(flash_, rest_, t);
}

// ---- Operations

void Jolt::Kick(float amplitude, Color color) {
    amplitude_ = amplitude;
    flash_ = color;
    Timer = 0;
    if (Flash) Flash->color = color;
}

void Jolt::Describe(Fields<Jolt>& f) {
    f.Field("Flash", &Jolt::Flash)
        .Field("Duration", &Jolt::Duration)
        .Field("Shakes", &Jolt::Shakes)
        .Field("Timer", &Jolt::Timer);
}

}  // namespace fw
