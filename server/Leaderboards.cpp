// Boards are sorted sets of player ids: ZADD GT (or LT) keeps each player's best in one atomic
// step, so concurrent posts of one player can never store a worse value over a better one.
#include <charconv>
#include <cstdio>
#include <unordered_map>

#include "server/Boards.h"
#include "server/Handlers.h"

namespace fw::server {
namespace {

constexpr int kTopDefault = 20;
constexpr int kTopMax = 100;

// A player's nickname never changes (accounts have no rename), so each loop remembers the ones
// its top lists showed: a top list is then one plain range read, sent with the session check,
// and the nickname hash is asked only for players the loop has not shown yet. Bounded: when
// full it starts again, which costs one extra read per name.
constexpr size_t kNicknamesRemembered = 200000;
thread_local std::unordered_map<std::string, std::string> shownNicknames;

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

Awaitable<HttpResponse> PostScore(ApiCall& call) {
    const BoardRule& board = RequireBoard(call);
    const auto body = call.Body();
    const auto it = body.find("value");
    if (it == body.end() || !it->is_number()) throw ApiError(400, "invalid_field", "\"value\" must be a number");
    const double value = it->get<double>();
    if (auto reason = RefuseValue(board, value)) throw ApiError(422, "invalid_value", *reason);
    const std::string key = keys::Board(board.name);
    // Made before it is awaited: GCC 12 cannot keep a braced list alive across co_await.
    std::vector<RedisClient::Args> commands{
        {"ZADD", key, board.lowerIsBetter ? "LT" : "GT", "CH", ScoreText(value), call.player.id},
        {"HSET", keys::BoardNames(board.name), call.player.id, call.player.nickname},
        {"ZSCORE", key, call.player.id},
        {board.lowerIsBetter ? "ZRANK" : "ZREVRANK", key, call.player.id},
    };
    const int replicas = call.settings.waitReplicas;
    if (replicas > 0) commands.push_back({"WAIT", std::to_string(replicas), std::to_string(call.settings.waitTimeoutMs)});
    auto replies = co_await call.redis.Pipeline(std::move(commands));
    for (const auto& reply : replies)
        if (reply.IsError()) throw RedisUnavailable("Redis refused the post: " + reply.text);
    // Stored on the master but on too few replicas: a failover now could lose it, so the game is
    // told to send it again (it keeps the post in its outbox on a 503; a repeat changes nothing).
    if (replicas > 0 && replies[4].integer < replicas) throw RedisUnavailable("the post reached too few replicas in time");
    co_return JsonResponse(200, {{"board", board.name},
                              {"value", ParseScore(replies[2].text)},
                              {"improved", replies[0].integer == 1},
                              {"rank", RankOf(replies[3])}});
}

std::vector<RedisClient::Args> TopReads(const ApiCall& call) {
    const BoardRule& board = RequireBoard(call);
    int limit = kTopDefault;
    if (auto it = call.request.query.find("limit"); it != call.request.query.end()) {
        const auto& text = it->second;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), limit);
        if (error != std::errc() || end != text.data() + text.size() || limit < 1 || limit > kTopMax)
            throw ApiError(400, "invalid_limit", "limit must be a whole number from 1 to 100");
    }
    return {{board.lowerIsBetter ? "ZRANGE" : "ZREVRANGE", keys::Board(board.name), "0", std::to_string(limit - 1), "WITHSCORES"}};
}

Awaitable<HttpResponse> GetTop(ApiCall& call) {
    const BoardRule& board = RequireBoard(call);
    RedisReply range = std::move((co_await call.Read(TopReads(call))).front());
    if (range.kind != RedisReply::Kind::Array) throw RedisUnavailable("Redis refused the top list: " + range.text);
    const size_t rows = range.elements.size() / 2;
    RedisClient::Args unknown{"HMGET", keys::BoardNames(board.name)};
    for (size_t i = 0; i < rows; ++i)
        if (!shownNicknames.contains(range.elements[2 * i].text)) unknown.push_back(range.elements[2 * i].text);
    if (unknown.size() > 2) {
        const RedisReply names = co_await call.redis.Command(unknown);
        if (names.kind != RedisReply::Kind::Array || names.elements.size() != unknown.size() - 2)
            throw RedisUnavailable("Redis refused the nicknames: " + names.text);
        if (shownNicknames.size() + names.elements.size() > kNicknamesRemembered) shownNicknames.clear();
        for (size_t i = 0; i < names.elements.size(); ++i)
            if (names.elements[i].kind == RedisReply::Kind::String) shownNicknames.emplace(unknown[i + 2], names.elements[i].text);
    }
    nlohmann::json answer = {{"board", board.name}, {"entries", nlohmann::json::array()}};
    auto& entries = answer["entries"].get_ref<nlohmann::json::array_t&>();
    entries.reserve(rows);
    // Each row is built in place and its texts moved in: the list is the biggest answer served.
    for (size_t i = 0; i < rows; ++i) {
        auto& entry = entries.emplace_back(nlohmann::json::value_t::object);
        const auto name = shownNicknames.find(range.elements[2 * i].text);
        entry["rank"] = i + 1;
        entry["player_id"] = std::move(range.elements[2 * i].text);
        entry["nickname"] = name == shownNicknames.end() ? std::string() : name->second;
        entry["value"] = ParseScore(range.elements[2 * i + 1].text);
    }
    co_return JsonResponse(200, answer);
}

std::vector<RedisClient::Args> OwnRankReads(const ApiCall& call) {
    const BoardRule& board = RequireBoard(call);
    const std::string key = keys::Board(board.name);
    return {{board.lowerIsBetter ? "ZRANK" : "ZREVRANK", key, call.player.id}, {"ZSCORE", key, call.player.id}};
}

Awaitable<HttpResponse> GetOwnRank(ApiCall& call) {
    const BoardRule& board = RequireBoard(call);
    auto replies = co_await call.Read(OwnRankReads(call));
    nlohmann::json value = nullptr;
    if (replies[1].kind == RedisReply::Kind::String) value = ParseScore(replies[1].text);
    co_return JsonResponse(200, {{"board", board.name}, {"rank", RankOf(replies[0])}, {"value", value}});
}

}  // namespace fw::server
