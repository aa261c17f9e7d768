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

// KEYS[1] the board, KEYS[2] its nicknames; ARGV the range command and the last index.
// Answers id, value and nickname for each row, best first.
const RedisScript kTop(R"lua(
local range = redis.call(ARGV[1], KEYS[1], 0, ARGV[2], 'WITHSCORES')
if #range == 0 then return {} end
local ids = {}
for i = 1, #range, 2 do ids[#ids + 1] = range[i] end
local names = redis.call('HMGET', KEYS[2], unpack(ids))
local rows = {}
for i = 1, #ids do
  rows[#rows + 1] = ids[i]
  rows[#rows + 1] = range[2 * i]
  rows[#rows + 1] = names[i] or ''
end
return rows
)lua");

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
    return {RedisConnection::EvalCommand(kTop, {keys::Board(board.name), keys::BoardNames(board.name)},
                                         {board.lowerIsBetter ? "ZRANGE" : "ZREVRANGE", std::to_string(limit - 1)})};
}

Awaitable<HttpResponse> GetTop(ApiCall& call) {
    const BoardRule& board = RequireBoard(call);
    RedisReply rows = std::move((co_await call.Read(TopReads(call))).front());
    if (rows.kind != RedisReply::Kind::Array) throw RedisUnavailable("Redis refused the top list: " + rows.text);
    nlohmann::json answer = {{"board", board.name}, {"entries", nlohmann::json::array()}};
    auto& entries = answer["entries"].get_ref<nlohmann::json::array_t&>();
    entries.reserve(rows.elements.size() / 3);
    // Each row is built in place and its texts moved in: the list is the biggest answer served.
    for (size_t i = 0; i + 2 < rows.elements.size(); i += 3) {
        auto& entry = entries.emplace_back(nlohmann::json::value_t::object);
        entry["rank"] = i / 3 + 1;
        entry["player_id"] = std::move(rows.elements[i].text);
        entry["nickname"] = std::move(rows.elements[i + 2].text);
        entry["value"] = ParseScore(rows.elements[i + 1].text);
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
