// Drawing cost of one frame with the software renderer at the window's 540 × 1200: a busy
// fixture (150 cubes, 10 texts, one changing every frame like a score) and the classic run in
// play. The goal is under 4 ms a frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "classic_run/AutoPlayer.h"
#include "god_run/GodAutoPlayer.h"
#include "game/GameRegistry.h"
#include "platform/engine/World.h"
#include "platform/render/OffscreenView.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {

constexpr int kWidth = 540, kHeight = 1200;
constexpr float kFrame = 1.f / 60;

struct RenderBenchEngine {
    RenderBenchEngine() {
        RegisterGameComponents();
        std::string pattern = (std::filesystem::temp_directory_path() / "forkway-render-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        EngineConfig config;
        config.resourcesDir = std::string(FORKWAY_SOURCE_DIR) + "/resources";
        config.dataDir = dir;
        engine = std::make_unique<Engine>(config);
    }
    ~RenderBenchEngine() {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    GameObject* Spawn(const std::string& xml) {
        std::vector<std::string> errors;
        auto tmpl = Template::Parse(xml, "bench.xml", errors);
        return tmpl ? engine->Instantiate(Prefab{tmpl, "bench"}, nullptr) : nullptr;
    }
    std::string dir;
    std::unique_ptr<Engine> engine;
};

// A zig-zag road of 150 cells seen like the classic run's camera sees it, under a HUD.
std::string BusyScene() {
    std::string xml = R"(<Object name="World">
      <Object name="Camera" position="-5.5,9.5,-5.5" rotation="48,45,0"><Camera/></Object>)";
    int x = 0, z = 0;
    for (int i = 0; i < 150; ++i) {
        ((i / 5) % 2 ? x : z) += 1;
        xml += "<Object name=\"Cell\" position=\"" + std::to_string(x - 10) + ",0," + std::to_string(z - 10) +
               "\"><MeshRenderer color=\"0.86,0.84,0.78,1\"/></Object>";
    }
    xml += "</Object>";
    return xml;
}

std::string Hud() {
    std::string xml = R"(<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/>)";
    for (int i = 0; i < 10; ++i)
        xml += "<Object name=\"T" + std::to_string(i) + "\" position=\"0," + std::to_string(1000 - i * 120) +
               ",0\"><RectTransform size=\"900,100\"/><Image sprite=\"Pic/UI/Button\" color=\"0.26,0.55,0.96,1\"/>"
               "<Text text=\"每秒得分:12.34\" fontSize=\"56\"/></Object>";
    return xml + "</Object>";
}

void BM_RenderBusyFixture(benchmark::State& state) {
    RenderBenchEngine b;
    b.Spawn(BusyScene());
    GameObject* canvas = b.Spawn(Hud());
    Text* score = canvas->transform().Find("T0")->gameObject().GetComponent<Text>();
    OffscreenView view(kWidth, kHeight);
    b.engine->Frame(kFrame);
    view.Draw(*b.engine);
    long n = 0;
    for (auto _ : state) {
        score->text = "分数:" + std::to_string(++n);
        view.Draw(*b.engine);
    }
    state.counters["faces"] = view.FacesDrawn();
}
BENCHMARK(BM_RenderBusyFixture)->Unit(benchmark::kMillisecond);

// A run in play, drawn frame after frame: the bot keeps it going, so every measured frame is
// one in play.
template <class Bot>
void RenderRunInPlay(benchmark::State& state, const char* scene) {
    RenderBenchEngine b;
    if (!b.engine->LoadSceneNow(scene)) {
        state.SkipWithError((std::string("the ") + scene + " scene does not load").c_str());
        return;
    }
    b.engine->ActiveScene().CreateObject("Bot")->AddComponent<Bot>();
    for (int i = 0; i < 300; ++i) b.engine->Frame(kFrame);
    OffscreenView view(kWidth, kHeight);
    view.Draw(*b.engine);
    for (auto _ : state) {
        state.PauseTiming();
        b.engine->Frame(kFrame);
        state.ResumeTiming();
        view.Draw(*b.engine);
    }
    state.counters["faces"] = view.FacesDrawn();
}

void BM_RenderClassicRun(benchmark::State& state) { RenderRunInPlay<AutoPlayer>(state, "ClassicGame"); }
BENCHMARK(BM_RenderClassicRun)->Unit(benchmark::kMillisecond);

// The god run, with its ground and scenery and the bursts of its strikes and turns.
void BM_RenderGodRun(benchmark::State& state) { RenderRunInPlay<GodAutoPlayer>(state, "GodGame"); }
BENCHMARK(BM_RenderGodRun)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fw
