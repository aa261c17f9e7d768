// Boards are sorted sets of players: one script keeps each player's best in one atomic step, so
// concurrent posts of one player can never store a worse value over a better one, and equal
// values rank by who reached them first.
#include <charconv>
#include <cstdio>

#include "server/Boards.h"
#include "server/Handlers.h"

namespace fw::server {
namespace {

constexpr int kTopDefault = 20;
constexpr int kTopMax = 100;

// A board's member is its player's id behind a 15-digit order text: equal values rank by that
// text, so it is the order in which players reached their best (first reached first). The
// members hash maps each player to their current member. A member without the order text is a
// row posted before ties were ordered; it keeps its place until its player improves on it.
// Lua numbers are doubles: 15 digits stay exact.
const char* const kMemberLua = R"lua(
local function current(board, members, player)
  local member = redis.call('HGET', members, player)
  if member then return member end
  if redis.call('ZSCORE', board, player) then return player end
  return nil
end
local function playerOf(member)
  local colon = string.find(member, ':', 1, true)
  if colon then return string.sub(member, colon + 1) end
  return member
end
)lua";

// KEYS[1] the board, KEYS[2] its nicknames, KEYS[3] its members, KEYS[4] its order counter;
// ARGV the player, the value, the nickname, "1" when lower is better. Keeps the player's best in
// one step and answers {improved, best, 0-based rank}. A new best takes the next order text
// (counting down on a board read highest first, since equal values are then read in reverse).
const RedisScript kPost(std::string(kMemberLua) + R"lua(
local lower = ARGV[4] == '1'
local member = redis.call('HGET', KEYS[3], ARGV[1])
local best = redis.call('ZSCORE', KEYS[1], member or ARGV[1])
if best and not member then member = ARGV[1] end
local value = tonumber(ARGV[2])
local old = best and tonumber(best)
local improved = 0
if not old or (lower and value < old) or (not lower and value > old) then
  local order = redis.call('INCR', KEYS[4])
  if not lower then order = 999999999999999 - order end
  local fresh = string.format('%015d', order) .. ':' .. ARGV[1]
  if member then redis.call('ZREM', KEYS[1], member) end
  redis.call('ZADD', KEYS[1], ARGV[2], fresh)
  redis.call('HSET', KEYS[3], ARGV[1], fresh)
  member = fresh
  best = ARGV[2]
  improved = 1
end
redis.call('HSET', KEYS[2], ARGV[1], ARGV[3])
local rank
if lower then rank = redis.call('ZRANK', KEYS[1], member) else rank = redis.call('ZREVRANK', KEYS[1], member) end
return {improved, best, rank}
)lua");

// KEYS[1] the board, KEYS[2] its nicknames; ARGV the range command and the last index.
// Answers id, value and nickname for each row, best first.
const RedisScript kTop(std::string(kMemberLua) + R"lua(
local range = redis.call(ARGV[1], KEYS[1], 0, ARGV[2], 'WITHSCORES')
if #range == 0 then return {} end
local ids = {}
for i = 1, #range, 2 do ids[#ids + 1] = playerOf(range[i]) end
local names = redis.call('HMGET', KEYS[2], unpack(ids))
local rows = {}
for i = 1, #ids do
  rows[#rows + 1] = ids[i]
  rows[#rows + 1] = range[2 * i]
  rows[#rows + 1] = names[i] or ''
end
return rows
)lua");

// KEYS[1] the board, KEYS[2] its members; ARGV the player, "1" when lower is better.
// Answers {0-based rank, value}, or nothing when the player has no row.
const RedisScript kOwnRank(std::string(kMemberLua) + R"lua(
local member = current(KEYS[1], KEYS[2], ARGV[1])
if not member then return {} end
local rank
if ARGV[2] == '1' then rank = redis.call('ZRANK', KEYS[1], member) else rank = redis.call('ZREVRANK', KEYS[1], member) end
return {rank, redis.call('ZSCORE', KEYS[1], member)}
)lua");

// KEYS[1] the board, KEYS[2] its nicknames, KEYS[3] its members; ARGV the player. Takes the
// player's row off the board; answers 1 when there was one.
const RedisScript kRemove(std::string(kMemberLua) + R"lua(
local member = current(KEYS[1], KEYS[3], ARGV[1])
redis.call('HDEL', KEYS[2], ARGV[1])
redis.call('HDEL', KEYS[3], ARGV[1])
if not member then return 0 end
return redis.call('ZREM', KEYS[1], member)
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
    auto redisCall1 = call.redis.Eval(
        kPost, {keys::Board(board.name), keys::BoardNames(board.name), keys::BoardMembers(board.name), keys::BoardOrder(board.name)},
        {call.player.id, ScoreText(value), call.player.nickname, board.lowerIsBetter ? "1" : "0"});
    const RedisReply reply = co_await std::move(redisCall1);
    if (reply.kind != RedisReply::Kind::Array || reply.elements.size() != 3) throw RedisUnavailable("Redis refused the post: " + reply.text);
    co_return JsonResponse(200, {{"board", board.name},
                              {"value", ParseScore(reply.elements[1].text)},
                              {"improved", reply.elements[0].integer == 1},
                              {"rank", RankOf(reply.elements[2])}});
}

std::vector<AsyncRedis::Args> TopReads(const ApiCall& call) {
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

std::vector<AsyncRedis::Args> OwnRankReads(const ApiCall& call) {
    const BoardRule& board = RequireBoard(call);
    return {RedisConnection::EvalCommand(kOwnRank, {keys::Board(board.name), keys::BoardMembers(board.name)},
                                         {call.player.id, board.lowerIsBetter ? "1" : "0"})};
}

Awaitable<HttpResponse> GetOwnRank(ApiCall& call) {
    const BoardRule& board = RequireBoard(call);
    const RedisReply reply = std::move((co_await call.Read(OwnRankReads(call))).front());
    if (reply.kind != RedisReply::Kind::Array) throw RedisUnavailable("Redis refused the own rank: " + reply.text);
    nlohmann::json rank = nullptr, value = nullptr;
    if (reply.elements.size() == 2) {
        rank = RankOf(reply.elements[0]);
        value = ParseScore(reply.elements[1].text);
    }
    co_return JsonResponse(200, {{"board", board.name}, {"rank", rank}, {"value", value}});
}

std::vector<AsyncRedis::Args> BoardRemovals(const std::string& playerId) {
    std::vector<AsyncRedis::Args> commands;
    for (const BoardRule& board : AllBoards())
        commands.push_back(RedisConnection::EvalCommand(
            kRemove, {keys::Board(board.name), keys::BoardNames(board.name), keys::BoardMembers(board.name)}, {playerId}));
    return commands;
}

}  // namespace fw::server
