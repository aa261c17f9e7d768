/*
 * Press switches the time scale between 0 and 1, and resumes only while paused_ says that an
 * earlier press stopped the time and the scale is still 0.
 */
#include "foundation/PauseKey.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace fw {

void PauseKey::Press(bool runUnderWay) {
    if (runUnderWay && paused_ && Time::TimeScale() == 0) {
        paused_ = false;
        Time::SetTimeScale(1);
        Log::Write("Yes");
    } else if (runUnderWay && !paused_ && Time::TimeScale() > 0) {
        paused_ = true;
        Time::SetTimeScale(0);
        Log::Write("Yes");
    } else {
        Log::Write("the pause key waits until the open panel is closed");
    }
}

}  // namespace fw
