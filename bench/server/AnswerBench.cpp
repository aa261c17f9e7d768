// The server's biggest answer, a top-20 list, written as a JSON tree and dumped (as the server
// did) against written straight into its text (as it does now). Same rows, same text.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "server/JsonWriter.h"

namespace {

struct Row {
    std::string playerId, nickname;
    double value;
};

std::vector<Row> TopRows() {
    std::vector<Row> rows;
    for (int i = 0; i < 20; ++i)
        rows.push_back({std::string(24, 'a') + std::to_string(10000000 + i), "玩家" + std::to_string(i), 987654.25 - i * 1000});
    return rows;
}

void TopAnswerAsTree(benchmark::State& state) {
    const auto rows = TopRows();
    for (auto _ : state) {
        nlohmann::json answer = {{"board", "Score"}, {"entries", nlohmann::json::array()}};
        auto& entries = answer["entries"];
        for (size_t i = 0; i < rows.size(); ++i)
            entries.push_back({{"rank", i + 1}, {"nickname", rows[i].nickname}, {"player_id", rows[i].playerId}, {"value", rows[i].value}, {"verified", false}});
        benchmark::DoNotOptimize(answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
}
BENCHMARK(TopAnswerAsTree);

void TopAnswerWritten(benchmark::State& state) {
    const auto rows = TopRows();
    for (auto _ : state) {
        fw::server::JsonWriter answer(64 + 128 * rows.size());
        answer.BeginObject().Key("board").String("Score").Key("entries").BeginArray();
        for (size_t i = 0; i < rows.size(); ++i)
            answer.BeginObject().Key("nickname").String(rows[i].nickname).Key("player_id").String(rows[i].playerId)
                .Key("rank").Integer(static_cast<long long>(i + 1)).Key("value").Number(rows[i].value).Key("verified").Bool(false).EndObject();
        benchmark::DoNotOptimize(answer.EndArray().EndObject().Take());
    }
}
BENCHMARK(TopAnswerWritten);

}  // namespace
