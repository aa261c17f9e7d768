// The classic run's tally, created by the run controller and shared with the result screens,
// the leaderboard button and the telemetry of the same scene.
#pragma once

namespace fw {

struct GameResult {
    float Live = 0;    // seconds the run lasted (frame times while it was in progress)
    float Click = 0;   // taps on the walker
    float Score = 0;   // final score, set when the run ends
    int Buff = 0;      // "Multiple" and "MultipleRateAdd" pickups taken
    int Debuff = 0;    // "Devide", "Subtract" and "MultipleRateSubtract" pickups taken
    int Speed = 0;     // "Accelerate" and "Slow" pickups taken
    int Event = 0;     // special events started
};

}  // namespace fw
