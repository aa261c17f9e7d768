// The local cloud backend under a board far larger than one machine fills: a post (better-only
// upsert) and the top-20 query with the player's own place, on 10,000 players.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/services/LocalCloudService.h"

namespace fw {
namespace {

struct CloudBench {
    CloudBench() {
        std::string pattern = (std::filesystem::temp_directory_path() / "forkway-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        EngineConfig config;
        config.resourcesDir = std::string(FORKWAY_SOURCE_DIR) + "/resources";
        config.dataDir = dir;
        engine = std::make_unique<Engine>(config);
        cloud = std::make_unique<LocalCloudService>(dir);
        cloud->Initialize(LoadOnlineSettings());
        for (int i = 0; i < 10000; ++i) Wait(cloud->UpdateStatistics({"u" + std::to_string(i), "P"}, {{"Score", double(i)}}));
    }
    ~CloudBench() {
        cloud.reset();
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    // The local answers come in the next continuation phase.
    template <class T>
    void Wait(Async<T> answer) {
        while (!answer.await_ready()) engine->Frame(0);
    }
    std::string dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<LocalCloudService> cloud;
};

void BM_PostToA10000PlayerBoard(benchmark::State& state) {
    CloudBench b;
    double v = 20000;
    for (auto _ : state) b.Wait(b.cloud->UpdateStatistics({"me", "我"}, {{"Score", v += 1}}));
}
BENCHMARK(BM_PostToA10000PlayerBoard)->Unit(benchmark::kMicrosecond);

void BM_Top20AndOwnPlaceOnA10000PlayerBoard(benchmark::State& state) {
    CloudBench b;
    for (auto _ : state) {
        b.Wait(b.cloud->GetRanking("Score", 0, 20));
        b.Wait(b.cloud->GetUserRank("Score", {"u5000", "P"}));
    }
}
BENCHMARK(BM_Top20AndOwnPlaceOnA10000PlayerBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw
