// The progression simulator: a typical player's days against the real managers, scenes and
// screens, with advertisements counted as watched, for tuning the content.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace fw {

class Engine;

struct SimulationPlan {
    int days = 14;
    int runsPerDay = 6;     // autoplayed classic runs, an hour apart
    int boxAdsPerDay = 2;   // advertisements watched on the box screen
    int godRunsPerDay = 1;  // autoplayed runs of each god-slaying scene (the standard run and both campaigns)
    int endlessRunsPerDay = 2;  // autoplayed endless runs after the classic ones
    bool spendOnProgress = true;  // draw every lottery chance, buy stars, claim level rewards
    std::uint64_t seed = 1;
};

// Plays the plan in the engine's data directory (use a fresh one) and prints one table row per
// day. Returns the process exit code.
int RunSimulation(Engine& engine, const SimulationPlan& plan, std::ostream& out);

}  // namespace fw
