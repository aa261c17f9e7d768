// Costs as the world grows, for N = 100 … 8,000 road cells: the classic run in play with N more
// cells laid out of its way (one frame of simulation, with the bot deciding the taps and without
// it, its taps replayed; one frame drawn, whose picture is the same for every N), and a square of N cells with a footprint on each, all in view (one frame drawn,
// where placing the marks among the faces was once quadratic). The software renderer draws at
// the window's 540 × 1200.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>

#include "classic_run/AutoPlayer.h"
#include "classic_run/GameControl.h"
#include "game/GameRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/World.h"
#include "platform/render/OffscreenView.h"

namespace fw {
namespace {

constexpr int kWarmUpFrames = 60 * 20;
// Measured frames of a run: kept going far past any real run, the run ends by itself after some
// 35 minutes of play, so a measurement stops well short of that.
constexpr int kMeasuredFrames = 6000;
constexpr int kWidth = 540, kHeight = 1200;

struct ScalingEngine {
    ScalingEngine() {
        RegisterGameComponents();
        Log::SetEcho(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "forkway-scaling-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        EngineConfig config;
        config.resourcesDir = std::string(FORKWAY_SOURCE_DIR) + "/resources";
        config.dataDir = dir;
        engine = std::make_unique<Engine>(config);
    }
    ~ScalingEngine() {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    std::unique_ptr<Engine> engine;
};

// Keeps the run from ending while it is measured: no countdown, no reachable goal.
void KeepRunning(GameControl& gc) {
    gc.RemainingTime = std::numeric_limits<float>::max();
    for (int i = gc.GoalStage; i <= gc.TotalGoal; ++i) gc.GoalScore[i] = std::numeric_limits<float>::max();
}

// The classic run in play with the bot, and N more road cells in a square far behind the camera.
GameControl* StartRunWithExtraCells(ScalingEngine& s, int extra) {
    if (!s.engine->LoadSceneNow("ClassicGame")) return nullptr;
    s.engine->ActiveScene().CreateObject("AutoPlayer")->AddComponent<AutoPlayer>();
    const Prefab cell = Resources::LoadTemplate("Prefabs/RoadCube");
    const int side = static_cast<int>(std::ceil(std::sqrt(extra)));
    for (int i = 0; i < extra; ++i)
        Instantiate(cell, Vector3{-400.f - float(i % side), 0, -400.f - float(i / side)}, Quaternion{});
    GameControl* gc = nullptr;
    for (int i = 0; i < kWarmUpFrames; ++i) {
        s.engine->Frame(kAutoplayFrame);
        if (!gc) gc = TagLookup<GameControl>("GameController");
        if (gc && gc->GR) KeepRunning(*gc);
    }
    return gc && gc->GameStatus ? gc : nullptr;
}

void BM_SimulateClassicRunWithExtraCells(benchmark::State& state) {
    ScalingEngine s;
    GameControl* gc = StartRunWithExtraCells(s, static_cast<int>(state.range(0)));
    if (!gc) {
        state.SkipWithError("the run is not in play");
        return;
    }
    for (auto _ : state) {
        s.engine->Frame(kAutoplayFrame);
        KeepRunning(*gc);
    }
    if (!gc->GameStatus) state.SkipWithError("the run ended while it was measured");
}
BENCHMARK(BM_SimulateClassicRunWithExtraCells)
    ->Arg(100)->Arg(500)->Arg(2000)->Arg(8000)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);


// The frames (counted from the end of the warm-up) after which the bot tapped the walker, from
// a run with no extra cells: the run is the same for every N, so replaying these taps keeps the
// walker on the road without the bot's cost.
const std::set<int>& BotTapFrames() {
    static const std::set<int> frames = [] {
        std::set<int> out;
        ScalingEngine s;
        GameControl* gc = StartRunWithExtraCells(s, 0);
        AutoPlayer* bot = SceneLookup<AutoPlayer>("AutoPlayer");
        if (!gc || !bot) return out;
        for (int i = 0; i < kMeasuredFrames; ++i) {
            const int before = bot->Taps;
            s.engine->Frame(kAutoplayFrame);
            KeepRunning(*gc);
            if (bot->Taps != before) out.insert(i);
        }
        return out;
    }();
    return frames;
}

void BM_SimulateClassicRunWithoutBot(benchmark::State& state) {
    const std::set<int>& taps = BotTapFrames();
    ScalingEngine s;
    GameControl* gc = StartRunWithExtraCells(s, static_cast<int>(state.range(0)));
    AutoPlayer* bot = SceneLookup<AutoPlayer>("AutoPlayer");
    if (!gc || !bot || taps.empty()) {
        state.SkipWithError("the run is not in play");
        return;
    }
    const Vector2 tapPoint = bot->TapPoint;
    bot->enabled = false;
    int frame = 0;
    for (auto _ : state) {
        if (taps.contains(frame - 1)) s.engine->Input().QueueTap(tapPoint);
        s.engine->Frame(kAutoplayFrame);
        KeepRunning(*gc);
        ++frame;
    }
    if (!gc->GameStatus) state.SkipWithError("the run ended while it was measured");
}
BENCHMARK(BM_SimulateClassicRunWithoutBot)
    ->Arg(100)->Arg(500)->Arg(2000)->Arg(8000)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

void BM_DrawClassicRunWithExtraCells(benchmark::State& state) {
    ScalingEngine s;
    GameControl* gc = StartRunWithExtraCells(s, static_cast<int>(state.range(0)));
    if (!gc) {
        state.SkipWithError("the run is not in play");
        return;
    }
    OffscreenView view(kWidth, kHeight);
    view.Draw(*s.engine);
    for (auto _ : state) view.Draw(*s.engine);  // the same frame each time: the same picture for every N
    state.counters["faces"] = view.FacesDrawn();
}
BENCHMARK(BM_DrawClassicRunWithExtraCells)->Arg(100)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_DrawFootprintOnEveryCell(benchmark::State& state) {
    ScalingEngine s;
    const int n = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(n)));
    std::vector<std::string> errors;
    Scene& scene = s.engine->ActiveScene();
    // High above the square's corner, looking down across it, so every cell is in view.
    const float reach = float(side);
    GameObject* camera = scene.CreateObject("Camera");
    camera->transform().localPosition = {-0.3f * reach, 0.9f * reach, -0.3f * reach};
    camera->transform().SetLocalEulerAngles({50, 45, 0});
    Camera* lens = camera->AddComponent<Camera>();
    lens->farClip = 4 * reach + 10;
    const Prefab cell = Resources::LoadTemplate("Prefabs/RoadCube");
    const Prefab dot = Resources::LoadTemplate("Prefabs/MarkDot");
    for (int i = 0; i < n; ++i) {
        const Vector3 at{float(i % side), 0, float(i / side)};
        Instantiate(cell, at, Quaternion{});
        Instantiate(dot, at + Vector3{0.2f, 0.501f, -0.1f}, Quaternion{});
    }
    s.engine->Frame(kAutoplayFrame);
    OffscreenView view(kWidth, kHeight);
    view.Draw(*s.engine);
    for (auto _ : state) view.Draw(*s.engine);
    state.counters["faces"] = view.FacesDrawn();
}
BENCHMARK(BM_DrawFootprintOnEveryCell)->Arg(100)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fw
