// What replays cost: their size per minute of run, and the CPU a verifier spends replaying one
// (per run and per minute of run; one benchmark thread is one core's verifications a second).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "classic_run/AutoPlayer.h"
#include "game/GameRegistry.h"
#include "game/RunReplay.h"
#include "god_run/GodAutoPlayer.h"
#include "platform/engine/Log.h"

namespace fw {
namespace {

std::string Resources() { return std::string(FORKWAY_SOURCE_DIR) + "/resources"; }

// A scratch data folder for one engine, removed with it.
struct ScratchEngine {
    std::string dir;
    std::unique_ptr<Engine> engine;
    ScratchEngine() {
        std::string pattern = (std::filesystem::temp_directory_path() / "forkway-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        EngineConfig config;
        config.resourcesDir = Resources();
        config.dataDir = dir;
        engine = std::make_unique<Engine>(config);
    }
    ~ScratchEngine() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The bot's runs: a classic run that clears every stage (seed 3) and a god-slaying run (seed 1).
const ReplayFile& Recorded(bool god) {
    static std::optional<ReplayFile> runs[2];
    std::optional<ReplayFile>& run = runs[god ? 1 : 0];
    if (!run) {
        RegisterGameComponents();
        Log::SetEcho(false);
        ScratchEngine s;
        RunRecorder recorder(*s.engine);
        if (god)
            RunGodAutoplay(*s.engine, "GodGame", 1, 1200);
        else
            RunClassicAutoplay(*s.engine, 3, 600);
        run = LastRunReplay();
    }
    return *run;
}

// The classic run as a window would have timed it: whole milliseconds, 16 or 17 (60 Hz), with
// an occasional longer frame, drawn from a fixed sequence.
ReplayFile WindowTimed(ReplayFile replay) {
    std::uint32_t lcg = 12345;
    for (float& dt : replay.frames) {
        lcg = lcg * 1664525u + 1013904223u;
        const std::uint32_t r = lcg >> 24;
        dt = (r < 85 ? 16 : r < 250 ? 17 : 18 + static_cast<int>(r % 8)) / 1000.f;
    }
    return replay;
}

// Arg 0: the classic run, 1: the god-slaying run, 2: the classic run with window frame times.
void BM_ReplaySize(benchmark::State& state) {
    const ReplayFile replay = state.range(0) == 2 ? WindowTimed(Recorded(false)) : Recorded(state.range(0) == 1);
    std::size_t bytes = 0;
    for (auto _ : state) bytes = replay.Encode().size();
    const double minutes = replay.summary.seconds / 60.0;
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["run_minutes"] = minutes;
    state.counters["bytes_per_minute"] = static_cast<double>(bytes) / minutes;
    state.counters["frames"] = static_cast<double>(replay.frames.size());
}
BENCHMARK(BM_ReplaySize)->Arg(0)->Arg(1)->Arg(2)->ArgName("run")->Unit(benchmark::kMicrosecond);

// One verification as a verifier does it: a fresh engine and data folder, the whole replay.
void BM_VerifyReplay(benchmark::State& state) {
    const ReplayFile& replay = Recorded(state.range(0) == 1);
    for (auto _ : state) {
        ScratchEngine s;
        const VerifyOutcome outcome = VerifyReplay(*s.engine, replay);
        if (!outcome.ok) state.SkipWithError(outcome.reason.c_str());
    }
    const double minutes = replay.summary.seconds / 60.0;
    state.counters["run_minutes"] = minutes;
    // Verifications a second on this one core, and run minutes replayed a second.
    state.counters["verifications_per_s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["run_minutes_per_s"] = benchmark::Counter(minutes, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_VerifyReplay)->Arg(0)->Arg(1)->ArgName("run")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
}  // namespace fw
