// Boards are sorted sets of players: one script keeps each player's best in one atomic step, so
// concurrent posts of one player can never store a worse value over a better one, and equal
// values rank by who reached them first.
#include <charconv>
#include <cstdio>
#include <unordered_map>

#include "server/Boards.h"
#include "server/Handlers.h"
#include "server/JsonWriter.h"
#include "server/VerifiedBoards.h"

namespace fw::server {
namespace {

constexpr int kTopDefault = 20;
constexpr int kTopMax = 100;


// KEYS[1] the board, KEYS[2] its nicknames, KEYS[3] its members, KEYS[4] its order counter;
// ARGV the player, the value, the nickname, "1" when lower is better. Keeps the player's best in
// one step and answers {improved, best, 0-based rank}.
const RedisScript kPost(std::string(kBoardMemberLua) + R"lua(
local lower = ARGV[4] == '1'
local improved, best, member = keepBest(KEYS[1], KEYS[2], KEYS[3], KEYS[4], ARGV[1], ARGV[2], ARGV[3], lower)
local rank
if lower then rank = redis.call('ZRANK', KEYS[1], member) else rank = redis.call('ZREVRANK', KEYS[1], member) end
return {improved, best, rank}
)lua");

// A player's nickname never changes (accounts have no rename), so each loop remembers the ones
// its top lists showed: a top list is then one plain range read, sent with the session check,
// and the nickname hash is asked only for players the loop has not shown yet. Bounded: when
// full it starts again, which costs one extra read per name.
constexpr size_t kNicknamesRemembered = 200000;
thread_local std::unordered_map<std::string, std::string> shownNicknames;

// The player of a board member: the id after the order text, or the whole member for a row
// posted before ties were ordered (playerOf of kBoardMemberLua).
std::string PlayerOf(const std::string& member) {
    const auto colon = member.find(':');
    return colon == std::string::npos ? member : member.substr(colon + 1);
}

// KEYS[1] the board, KEYS[2] its members; ARGV the player, "1" when lower is better.
// Answers {0-based rank, value}, or nothing when the player has no row.
const RedisScript kOwnRank(std::string(kBoardMemberLua) + R"lua(
local member = current(KEYS[1], KEYS[2], ARGV[1])
if not member then return {} end
local rank
if ARGV[2] == '1' then rank = redis.call('ZRANK', KEYS[1], member) else rank = redis.call('ZREVRANK', KEYS[1], member) end
return {rank, redis.call('ZSCORE', KEYS[1], member)}
)lua");

// KEYS[1] the board, KEYS[2] its nicknames, KEYS[3] its members; ARGV the player. Takes the
// player's row off the board; answers 1 when there was one.
const RedisScript kRemove(std::string(kBoardMemberLua) + R"lua(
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

double ParseScore(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

Awaitable<HttpResponse> PostScore(ApiCall& call) {
    const BoardRule& board = RequireBoard(call);
    const auto body = call.Body();
    const auto it = body.find("value");
    if (it == body.end() || !it->is_number()) throw ApiError(400, "invalid_field", "\"value\" must be a number");
    const double value = it->get<double>();
    if (auto reason = RefuseValue(board, value)) throw ApiError(422, "invalid_value", *reason);
    if (auto pending = co_await VerifyFirst(call, board, value, body)) co_return std::move(*pending);
    std::vector<RedisClient::Args> commands{RedisConnection::EvalCommand(
        kPost, {keys::Board(board.name), keys::BoardNames(board.name), keys::BoardMembers(board.name), keys::BoardOrder(board.name)},
        {call.player.id, ScoreText(value), call.player.nickname, board.lowerIsBetter ? "1" : "0"})};
    const int replicas = call.settings.waitReplicas;
    if (replicas > 0) commands.push_back({"WAIT", std::to_string(replicas), std::to_string(call.settings.waitTimeoutMs)});
    const auto replies = co_await call.redis.Pipeline(std::move(commands));
    const RedisReply& reply = replies.front();
    if (reply.kind != RedisReply::Kind::Array || reply.elements.size() != 3) throw RedisUnavailable("Redis refused the post: " + reply.text);
    // Stored on the master but on too few replicas: a failover now could lose it, so the game is
    // told to send it again (it keeps the post in its outbox on a 503; a repeat changes nothing).
    if (replicas > 0 && replies[1].integer < replicas) throw RedisUnavailable("the post reached too few replicas in time");
    JsonWriter answer;
    answer.BeginObject().Key("board").String(board.name).Key("improved").Bool(reply.elements[0].integer == 1).Key("rank");
    if (reply.elements[2].kind == RedisReply::Kind::Integer) answer.Integer(reply.elements[2].integer + 1);
    else answer.Null();
    answer.Key("value").Number(ParseScore(reply.elements[1].text)).EndObject();
    co_return JsonResponse(200, std::move(answer));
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
    std::vector<TopRow> entries(rows);
    RedisClient::Args unknown{"HMGET", keys::BoardNames(board.name)};
    std::vector<size_t> unknownRows;
    for (size_t i = 0; i < rows; ++i) {
        entries[i].playerId = PlayerOf(range.elements[2 * i].text);
        entries[i].value = ParseScore(range.elements[2 * i + 1].text);
        if (const auto name = shownNicknames.find(entries[i].playerId); name != shownNicknames.end()) {
            entries[i].nickname = name->second;
        } else {
            unknown.push_back(entries[i].playerId);
            unknownRows.push_back(i);
        }
    }
    if (!unknownRows.empty()) {
        const RedisReply names = co_await call.redis.Command(unknown);
        if (names.kind != RedisReply::Kind::Array || names.elements.size() != unknownRows.size())
            throw RedisUnavailable("Redis refused the nicknames: " + names.text);
        if (shownNicknames.size() + names.elements.size() > kNicknamesRemembered) shownNicknames.clear();
        for (size_t k = 0; k < names.elements.size(); ++k) {
            if (names.elements[k].kind != RedisReply::Kind::String) continue;
            entries[unknownRows[k]].nickname = names.elements[k].text;
            shownNicknames.emplace(unknown[k + 2], names.elements[k].text);
        }
    }
    co_await MarkVerified(call, board.name, entries);
    // Keys in nlohmann's order, so the text is the one its dump of the same object gave.
    JsonWriter answer(64 + 128 * rows);
    answer.BeginObject().Key("board").String(board.name).Key("entries").BeginArray();
    for (size_t i = 0; i < rows; ++i) {
        answer.BeginObject().Key("nickname").String(entries[i].nickname).Key("player_id").String(entries[i].playerId);
        answer.Key("rank").Integer(static_cast<long long>(i + 1)).Key("value").Number(entries[i].value);
        if (entries[i].verified) answer.Key("verified").Bool(*entries[i].verified);
        answer.EndObject();
    }
    answer.EndArray().EndObject();
    co_return JsonResponse(200, std::move(answer));
}

std::vector<RedisClient::Args> OwnRankReads(const ApiCall& call) {
    const BoardRule& board = RequireBoard(call);
    return {RedisConnection::EvalCommand(kOwnRank, {keys::Board(board.name), keys::BoardMembers(board.name)},
                                         {call.player.id, board.lowerIsBetter ? "1" : "0"})};
}

Awaitable<HttpResponse> GetOwnRank(ApiCall& call) {
    const BoardRule& board = RequireBoard(call);
    const RedisReply reply = std::move((co_await call.Read(OwnRankReads(call))).front());
    if (reply.kind != RedisReply::Kind::Array) throw RedisUnavailable("Redis refused the own rank: " + reply.text);
    JsonWriter answer;
    answer.BeginObject().Key("board").String(board.name).Key("rank");
    if (reply.elements.size() == 2 && reply.elements[0].kind == RedisReply::Kind::Integer) answer.Integer(reply.elements[0].integer + 1);
    else answer.Null();
    answer.Key("value");
    if (reply.elements.size() == 2) answer.Number(ParseScore(reply.elements[1].text));
    else answer.Null();
    co_return JsonResponse(200, std::move(answer.EndObject()));
}

std::vector<RedisClient::Args> BoardRemovals(const std::string& playerId) {
    std::vector<RedisClient::Args> commands;
    for (const BoardRule& board : AllBoards())
        commands.push_back(RedisConnection::EvalCommand(
            kRemove, {keys::Board(board.name), keys::BoardNames(board.name), keys::BoardMembers(board.name)}, {playerId}));
    return commands;
}

}  // namespace fw::server
