// One frame of the classic run in full play: road cells laid and removed, pickups, footprints,
// scenery, the walker under physics, the bot's taps and the run display's texts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <limits>
#include <memory>

#include "classic_run/AutoPlayer.h"
#include "classic_run/GameControl.h"
#include "game/GameRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace fw {
namespace {

constexpr int kWarmUpFrames = 60 * 40;  // the run has been going for a while

// Keeps the run from ending while it is measured: no countdown, no reachable goal.
void KeepRunning(GameControl& gc) {
    gc.RemainingTime = std::numeric_limits<float>::max();
    for (int i = gc.GoalStage; i <= gc.TotalGoal; ++i) gc.GoalScore[i] = std::numeric_limits<float>::max();
}

void BM_ClassicRunFrame(benchmark::State& state) {
    RegisterGameComponents();
    Log::SetEcho(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "forkway-bench-XXXXXX").string();
    const std::string dir = mkdtemp(pattern.data());
    EngineConfig config;
    config.resourcesDir = std::string(FORKWAY_SOURCE_DIR) + "/resources";
    config.dataDir = dir;
    auto engine = std::make_unique<Engine>(config);
    if (!engine->LoadSceneNow("ClassicGame")) {
        state.SkipWithError("the scene ClassicGame did not load");
    } else {
        engine->ActiveScene().CreateObject("AutoPlayer")->AddComponent<AutoPlayer>();
        GameControl* gc = nullptr;
        for (int i = 0; i < kWarmUpFrames; ++i) {
            engine->Frame(kAutoplayFrame);
            if (!gc) gc = TagLookup<GameControl>("GameController");
            if (gc && gc->GR) KeepRunning(*gc);
        }
        if (!gc || !gc->GameStatus) state.SkipWithError("the run is not in play");
        for (auto _ : state) {
            engine->Frame(kAutoplayFrame);
            KeepRunning(*gc);
        }
        state.counters["objects"] = static_cast<double>(engine->ActiveScene().Objects().size());
        if (gc && !gc->GameStatus) state.SkipWithError("the run ended while it was measured");
    }
    engine.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ClassicRunFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw
