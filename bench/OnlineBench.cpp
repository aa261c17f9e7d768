// The local cloud backend under boards far larger than one machine fills, at 10,000 and
// 1,000,000 players: a new player's post (better-only upsert), a player's own place in the
// middle of the board, and the top 20. The board file is written as an earlier build left it
// (rows only), so opening it also makes the counts the service keeps: "open_s" is that time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/services/LocalCloudService.h"
#include "platform/services/SqliteDatabase.h"

namespace fw {
namespace {

// Answers go to the current engine's queue: one engine serves every board.
Engine& BenchEngine() {
    struct Folder {
        std::string path;
        Folder() {
            std::string pattern = (std::filesystem::temp_directory_path() / "forkway-bench-XXXXXX").string();
            path = mkdtemp(pattern.data());
        }
        ~Folder() { std::filesystem::remove_all(path); }
    };
    static const Folder dir;
    static Engine engine([] {
        EngineConfig config;
        config.resourcesDir = std::string(FORKWAY_SOURCE_DIR) + "/resources";
        config.dataDir = dir.path;
        return config;
    }());
    return engine;
}

struct CloudBench {
    explicit CloudBench(int players) : players(players), engine(&BenchEngine()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "forkway-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        {
            SqliteDatabase db(dir + "/cloud/local-cloud.sqlite", "bench",
                              {"CREATE TABLE stat (statistic TEXT NOT NULL, user_id TEXT NOT NULL, nickname TEXT NOT NULL, "
                               "value REAL NOT NULL, reached INTEGER NOT NULL, PRIMARY KEY (statistic, user_id))"});
            SqliteStatement(db.Handle(), "BEGIN").Run();
            for (int i = 0; i < players; ++i) {
                SqliteStatement row(db.Handle(), "INSERT INTO stat VALUES ('Score', ?1, 'P', ?2, ?3)");
                row.Bind(1, "u" + std::to_string(i));
                row.Bind(2, double(i));
                row.Bind(3, std::int64_t{i + 1});
                row.Run();
            }
            SqliteStatement(db.Handle(), "COMMIT").Run();
        }
        cloud = std::make_unique<LocalCloudService>(dir);
        cloud->Initialize(LoadOnlineSettings());
        const auto start = std::chrono::steady_clock::now();
        Wait(cloud->GetRanking("Score", 0, 1));
        openSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ~CloudBench() {
        cloud.reset();
        std::filesystem::remove_all(dir);
    }
    // The local answers come in the next continuation phase.
    template <class T>
    void Wait(Async<T> answer) {
        while (!answer.await_ready()) engine->Frame(0);
    }
    int players;
    std::string dir;
    Engine* engine;
    std::unique_ptr<LocalCloudService> cloud;
    double openSeconds = 0;
};

// One board per size for the whole program: a million rows take a while to write.
CloudBench& Board(int players) {
    static std::map<int, std::unique_ptr<CloudBench>> boards;
    auto& b = boards[players];
    if (!b) b = std::make_unique<CloudBench>(players);
    return *b;
}

void BM_LocalBoardPost(benchmark::State& state) {
    CloudBench& b = Board(static_cast<int>(state.range(0)));
    static int newcomer = 0;
    for (auto _ : state) {
        const int n = newcomer++;
        b.Wait(b.cloud->UpdateStatistics({"new" + std::to_string(n), "新"}, {{"Score", double(n % b.players) + 0.5}}));
    }
    state.counters["open_s"] = b.openSeconds;
}
BENCHMARK(BM_LocalBoardPost)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_LocalBoardOwnPlace(benchmark::State& state) {
    CloudBench& b = Board(static_cast<int>(state.range(0)));
    const AccountUser middle{"u" + std::to_string(b.players / 2), "P"};
    for (auto _ : state) b.Wait(b.cloud->GetUserRank("Score", middle));
}
BENCHMARK(BM_LocalBoardOwnPlace)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_LocalBoardTop20(benchmark::State& state) {
    CloudBench& b = Board(static_cast<int>(state.range(0)));
    for (auto _ : state) b.Wait(b.cloud->GetRanking("Score", 0, 20));
}
BENCHMARK(BM_LocalBoardTop20)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fw
