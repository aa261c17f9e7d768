// The frame clock: scaled and unscaled frame time, and the local date-time clock.
#pragma once

#include "platform/time/DateTime.h"

namespace fw {

class FrameClock {
public:
    void Advance(float unscaledSeconds);
    float unscaledDelta = 0;
    float timeScale = 1;
    double elapsed = 0;          // scaled seconds since the engine started
    double unscaledElapsed = 0;
    long frame = 0;
};

class Time {
public:
    static float DeltaTime();           // this frame's time × the time scale
    static float UnscaledDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);  // 0 pauses; per-frame code still runs
    static double Elapsed();            // scaled seconds since start
    static double UnscaledElapsed();
    static long FrameCount();
    static DateTime Now();              // local date-time from the engine's clock
};

}  // namespace fw
