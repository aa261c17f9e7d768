#include "foundation/ResumeCountdown.h"

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SoundEffects.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
constexpr float kPaused = 0;
constexpr float kRunning = 1;
// Frame times summed in floats fall a hair short of a whole second count (180 × 1/60 is
// 2.9999998): without the slack the count would last one frame longer than it says.
constexpr float kSlack = 1e-4f;
}  // namespace

// ---- Creation

void ResumeCountdown::Awake() {
    Time::SetTimeScale(kPaused);
    Timer = 0;
    Show(static_cast<int>(std::ceil(Seconds)));
}

// ---- Each frame, in unscaled time: the game's own is 0 until the count ends.

void ResumeCountdown::Update() {
    Timer += Time::UnscaledDeltaTime();
    if (Timer + kSlack >= Seconds) {
        Time::SetTimeScale(kRunning);
        SoundEffects::Play("Go");
        Destroy(&gameObject());
        return;
    }
    Show(static_cast<int>(std::ceil(Seconds - Timer - kSlack)));
}

// ---- Helpers

void ResumeCountdown::Show(int number) {
    if (number == shown_ || number < 1) return;
    shown_ = number;
    if (Number) Number->text = NumberText::Int(number);
    SoundEffects::Play("Count");
}

void ResumeCountdown::Describe(Fields<ResumeCountdown>& f) {
    f.Field("Number", &ResumeCountdown::Number)
        .Field("Seconds", &ResumeCountdown::Seconds)
        .Field("Timer", &ResumeCountdown::Timer);
}

}  // namespace fw
