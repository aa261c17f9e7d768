// What the app does besides the console: the autoplay bot's runs and the demonstration run
// that shows, without a window, what happens in a classic run.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace fw {

class Engine;

// Plays `runs` classic runs with seeds seed, seed + 1, ..., one summary line each, then the
// distribution. Returns the process exit code (0 when every run reached an end).
int RunAutoplayBatch(Engine& engine, std::uint64_t seed, int runs, float errorMs, std::ostream& out);

// One autoplayed classic run narrated line by line: start, stages, events, pickups, the end.
int RunDemo(Engine& engine, std::uint64_t seed, std::ostream& out);

}  // namespace fw
