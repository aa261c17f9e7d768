// Engine costs the game leans on every frame: a busy scene, template churn, save writes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "foundation/SaveStore.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"

namespace fw {

// A small per-frame behaviour: drift and spin, as scenery and pickups do.
class Drifter : public Component {
public:
    // Distance per second along z, since Update multiplies it by the frame time. The frame
    // benchmark's template sets 0.5 in place of this default.
    float speed = 1;
    void Update() override {
        transform().Translate({0, 0, speed * Time::DeltaTime()});
        transform().Rotate({0, 30 * Time::DeltaTime(), 0});
    }
    // Ties the template attribute "speed" to the member, which is how the XML below can set it.
    static void Describe(Fields<Drifter>& f) { f.Field("speed", &Drifter::speed); }
};

namespace {

// An engine with its own temporary data folder, so that benchmarks share no saves. Each benchmark
// function builds one before its timed loop, which keeps the setup out of the figures.
struct BenchEngine {
    BenchEngine() {
        RegisterEngineComponents(ComponentRegistry::Global());
        ComponentRegistry::Global().Register<Drifter>("Drifter");
        std::string pattern = (std::filesystem::temp_directory_path() / "forkway-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        EngineConfig config;
        config.resourcesDir = std::string(FORKWAY_SOURCE_DIR) + "/resources";
        config.dataDir = dir;
        engine = std::make_unique<Engine>(config);
    }
    ~BenchEngine() {
        // Members are destroyed only after this body has run, so without the reset the folder
        // would be deleted while the engine still existed.
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    Prefab Fixture(const std::string& xml) {
        std::vector<std::string> errors;
        return Prefab{Template::Parse(xml, "bench.xml", errors), "bench"};
    }
    std::string dir;
    std::unique_ptr<Engine> engine;
};

void BM_FrameOf500Objects(benchmark::State& state) {
    BenchEngine b;
    const Prefab one = b.Fixture(R"(<Object name="Piece"><Drifter speed="0.5"/></Object>)");
    // Lays the pieces out in 20 rows of 25. The integer division is intended: piece 27 lands at x
    // = 2, z = 1.
    for (int i = 0; i < 500; ++i) Instantiate(one, Vector3{float(i % 25), 0, float(i / 25)}, Quaternion{});
    // One untimed frame, so that first-frame work on the new objects stays out of the measurement.
    b.engine->Frame(1.f / 60);
    for (auto _ : state) b.engine->Frame(1.f / 60);
}
BENCHMARK(BM_FrameOf500Objects)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndDestroy20ObjectTemplate(benchmark::State& state) {
    BenchEngine b;
    // The root and 19 rows make the 20 objects. The rows are 40 apart, from 0 to 720.
    std::string xml = R"(<Object name="Panel"><RectTransform size="800,800"/><Image/>)";
    for (int i = 0; i < 19; ++i)
        xml += R"(<Object name="Row" position="0,)" + std::to_string(i * 40) +
               R"(,0"><RectTransform size="700,40"/><Text text="第一行" fontSize="40"/></Object>)";
    xml += "</Object>";
    const Prefab panel = b.Fixture(xml);
    for (auto _ : state) {
        GameObject* o = Instantiate(panel, Vector3{}, Quaternion{});
        Destroy(o);
        // The frame is part of the timed work, so the figure covers more than the two calls above.
        b.engine->Frame(1.f / 60);
    }
}
BENCHMARK(BM_InstantiateAndDestroy20ObjectTemplate)->Unit(benchmark::kMicrosecond);

void BM_SaveStoreOpenChangeSave50Elements(benchmark::State& state) {
    BenchEngine b;
    std::string doc = "<Bench>";
    for (int i = 0; i < 50; ++i) doc += R"(<Entry Value="1.5" Name="条目" Count="3"/>)";
    doc += "</Bench>";
    // The callback supplies the same 50-entry document whatever name it is asked for.
    SaveStore store(b.dir, [&](std::string_view) { return std::optional<std::string>(doc); });
    int n = 0;
    for (auto _ : state) {
        SaveDocument d = store.Open("Bench");
        auto children = d.Children("Bench");
        // Walks round the 50 entries and writes the pass number, so the value differs from pass to
        // pass: pass 51 puts 51 into entry 1, where pass 1 had put 1.
        children[n % 50].attribute("Value").set_value(NumberText::General(float(n)).c_str());
        benchmark::DoNotOptimize(store.Save(d));
        ++n;
    }
}
BENCHMARK(BM_SaveStoreOpenChangeSave50Elements)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw
