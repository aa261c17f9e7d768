// The server's biggest answer, a top-20 list, written as a JSON tree and dumped (as the server
// did) against put together from its pieces (as it does now): with the rows' strings encoded as
// the answer is written (names the loop has not shown yet), and with them encoded once and kept
// (the usual case). Same rows, same text.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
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

void TopAnswerFromKeptNames(benchmark::State& state) {
    const auto rows = TopRows();
    std::vector<std::pair<std::string, std::string>> encoded;
    for (const Row& row : rows) encoded.emplace_back(fw::server::EncodeString(row.nickname), fw::server::EncodeString(row.playerId));
    for (auto _ : state) {
        fw::server::JsonWriter answer(64 + 128 * rows.size());
        answer.BeginObject().Key("board").String("Score").Key("entries").BeginArray();
        for (size_t i = 0; i < rows.size(); ++i)
            answer.BeginObject().Key("nickname").Encoded(encoded[i].first).Key("player_id").Encoded(encoded[i].second)
                .Key("rank").Integer(static_cast<long long>(i + 1)).Key("value").Number(rows[i].value).Key("verified").Bool(false).EndObject();
        benchmark::DoNotOptimize(answer.EndArray().EndObject().Take());
    }
}
BENCHMARK(TopAnswerFromKeptNames);

}  // namespace
