// Boards are sorted sets of player ids: ZADD GT (or LT) keeps each player's best in one atomic
// step, so concurrent posts of one player can never store a worse value over a better one.
#include <charconv>
#include <cstdio>

#include "server/Boards.h"
#include "server/Handlers.h"

namespace fw::server {
namespace {

constexpr int kTopDefault = 20;
constexpr int kTopMax = 100;

const BoardRule& RequireBoard(const ApiCall& call) {
    const BoardRule* board = FindBoard(call.segments.at(2));
    if (!board) throw ApiError(404, "unknown_board", "there is no board named \"" + call.segments.at(2) + "\"");
    return *board;
}

std::string ScoreText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

double ParseScore(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// 1-based rank from a ZRANK/ZREVRANK reply, or null when the player is not on the board.
nlohmann::json RankOf(const RedisReply& reply) {
    if (reply.kind != RedisReply::Kind::Integer) return nullptr;
    return reply.integer + 1;
}

}  // namespace

HttpResponse PostScore(ApiCall& call) {
    const BoardRule& board = RequireBoard(call);
    const auto body = call.Body();
    const auto it = body.find("value");
    if (it == body.end() || !it->is_number()) throw ApiError(400, "invalid_field", "\"value\" must be a number");
    const double value = it->get<double>();
    if (auto reason = RefuseValue(board, value)) throw ApiError(422, "invalid_value", *reason);
    const std::string key = keys::Board(board.name);
    auto replies = call.redis.Pipeline({
        {"ZADD", key, board.lowerIsBetter ? "LT" : "GT", "CH", ScoreText(value), call.player.id},
        {"HSET", keys::BoardNames(board.name), call.player.id, call.player.nickname},
        {"ZSCORE", key, call.player.id},
        {board.lowerIsBetter ? "ZRANK" : "ZREVRANK", key, call.player.id},
    });
    for (const auto& reply : replies)
        if (reply.IsError()) throw RedisUnavailable("Redis refused the post: " + reply.text);
    return JsonResponse(200, {{"board", board.name},
                              {"value", ParseScore(replies[2].text)},
                              {"improved", replies[0].integer == 1},
                              {"rank", RankOf(replies[3])}});
}

HttpResponse GetTop(ApiCall& call) {
    const BoardRule& board = RequireBoard(call);
    int limit = kTopDefault;
    if (auto it = call.request.query.find("limit"); it != call.request.query.end()) {
        const auto& text = it->second;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), limit);
        if (error != std::errc() || end != text.data() + text.size() || limit < 1 || limit > kTopMax)
            throw ApiError(400, "invalid_limit", "limit must be a whole number from 1 to 100");
    }
    const RedisReply range = call.redis.Command(
        {board.lowerIsBetter ? "ZRANGE" : "ZREVRANGE", keys::Board(board.name), "0", std::to_string(limit - 1), "WITHSCORES"});
    if (range.kind != RedisReply::Kind::Array) throw RedisUnavailable("Redis refused the range: " + range.text);
    nlohmann::json entries = nlohmann::json::array();
    if (!range.elements.empty()) {
        RedisConnection::Args names{"HMGET", keys::BoardNames(board.name)};
        for (size_t i = 0; i + 1 < range.elements.size(); i += 2) names.push_back(range.elements[i].text);
        const RedisReply nicknames = call.redis.Command(names);
        for (size_t i = 0; i + 1 < range.elements.size(); i += 2) {
            const size_t row = i / 2;
            std::string nickname;
            if (nicknames.kind == RedisReply::Kind::Array && row < nicknames.elements.size())
                nickname = nicknames.elements[row].text;
            entries.push_back({{"rank", row + 1},
                               {"player_id", range.elements[i].text},
                               {"nickname", nickname},
                               {"value", ParseScore(range.elements[i + 1].text)}});
        }
    }
    return JsonResponse(200, {{"board", board.name}, {"entries", entries}});
}

HttpResponse GetOwnRank(ApiCall& call) {
    const BoardRule& board = RequireBoard(call);
    const std::string key = keys::Board(board.name);
    auto replies = call.redis.Pipeline({{board.lowerIsBetter ? "ZRANK" : "ZREVRANK", key, call.player.id},
                                        {"ZSCORE", key, call.player.id}});
    nlohmann::json value = nullptr;
    if (replies[1].kind == RedisReply::Kind::String) value = ParseScore(replies[1].text);
    return JsonResponse(200, {{"board", board.name}, {"rank", RankOf(replies[0])}, {"value", value}});
}

}  // namespace fw::server
