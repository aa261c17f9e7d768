// The command line's and the console's replay tools: checking a replay file headless, the
// console's "replay" command, and the pacing of a replay watched in the window.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "game/RunReplay.h"

namespace fw {

class InputState;

// forkway --headless --replay FILE [--verify]: plays the file in `engine` (whose data folder
// is a throw-away one). With verify, 0 only when the replayed summary is the recorded one;
// otherwise both are printed. Exit codes: 0 same, 1 different or refused, 2 unreadable.
int RunReplayHeadless(Engine& engine, const std::string& path, bool verify, std::ostream& out);

// The console's "replay save FILE" and "replay summary": the last run's replay.
std::string ReplayCommand(std::string_view args);

// Watching in the window: each measured frame runs the recorded frames its time covers, at
// the chosen speed; space pauses, f plays faster (1×, 2×, 4×, 8×), escape leaves.
class ReplayPacer {
public:
    explicit ReplayPacer(ReplayPlayer& player) : player_(player) {}
    void Advance(Engine& engine, InputState& keys, float measuredSeconds);
    bool Paused() const { return paused_; }
    int Speed() const { return speed_; }

private:
    ReplayPlayer& player_;
    bool paused_ = false;
    int speed_ = 1;
    double owed_ = 0;  // real seconds not yet played
};

}  // namespace fw
