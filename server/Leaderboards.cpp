// Boards are sorted sets of players: one script keeps each player's best in one atomic step, so
// concurrent posts of one player can never store a worse value over a better one, and equal
// values rank by who reached them first.
#include <charconv>
#include <cstdio>
#include <memory>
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
// one step and answers {improved, best, 0-based rank, the player's member}.
const RedisScript kPost(std::string(kBoardMemberLua) + R"lua(
local lower = ARGV[4] == '1'
local improved, best, member = keepBest(KEYS[1], KEYS[2], KEYS[3], KEYS[4], ARGV[1], ARGV[2], ARGV[3], lower)
local rank
if lower then rank = redis.call('ZRANK', KEYS[1], member) else rank = redis.call('ZREVRANK', KEYS[1], member) end
return {improved, best, rank, member}
)lua");

// Each loop remembers the member it last saw for each player on each board, so that an own rank,
// and a post that does not beat the stored best, can be plain reads of that member sent with the
// session check instead of a script in a round trip of their own. A remembered member can only be
// stale, never wrong: a member holds its player's id and is never written again once replaced
// (its order text is never given twice), so while it is on the board it is that player's row. Once the player improves (through any loop
// or server) or is removed, the member is off the board, the plain read finds nothing, and the
// script answers instead and tells the current member. Bounded over all boards: when full it
// starts again.
constexpr size_t kMembersRemembered = 200000;
thread_local std::unordered_map<const BoardRule*, std::unordered_map<std::string, std::string>> knownMembers;
thread_local size_t membersRemembered = 0;

const std::string* KnownMember(const BoardRule& board, const std::string& player) {
    const auto& members = knownMembers[&board];
    const auto it = members.find(player);
    return it == members.end() ? nullptr : &it->second;
}

void RememberMember(const BoardRule& board, const std::string& player, const std::string& member) {
    if (membersRemembered >= kMembersRemembered) {
        knownMembers.clear();
        membersRemembered = 0;
    }
    if (knownMembers[&board].insert_or_assign(player, member).second) ++membersRemembered;
}

double ParseScore(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The player's rank by a remembered member, and its value when the member does not carry it:
// {0-based rank[, value]}, nil once stale.
std::vector<RedisClient::Args> RowReads(const BoardRule& board, const std::string& member) {
    std::vector<RedisClient::Args> reads{{board.lowerIsBetter ? "ZRANK" : "ZREVRANK", keys::Board(board.name), member}};
    if (!ValueOfMember(member)) reads.push_back({"ZSCORE", keys::Board(board.name), member});
    return reads;
}

struct Row {
    const RedisReply& rank;  // 0-based
    double value;
};

// The row RowReads found for `member`, or nothing once the member is off the board; a refusal of
// either read fails the call.
std::optional<Row> FoundRow(const std::vector<RedisReply>& replies, const std::string& member) {
    for (const auto& reply : replies)
        if (reply.IsError()) throw RedisUnavailable("Redis refused the row read: " + reply.text);
    if (replies.empty() || replies[0].kind != RedisReply::Kind::Integer) return std::nullopt;
    if (const auto value = ValueOfMember(member)) return Row{replies[0], *value};
    if (replies.size() < 2 || replies[1].kind != RedisReply::Kind::String) return std::nullopt;
    return Row{replies[0], ParseScore(replies[1].text)};
}

// A player's nickname never changes (accounts have no rename), so each loop remembers the ones
// its top lists showed, already encoded for the answer with the player's id: a top list is then
// one plain range read, sent with the session check, and the nickname hash is asked only for
// players the loop has not shown yet. Bounded: when full it starts again, which costs one extra
// read per name.
struct ShownRow {
    std::string nicknameJson, playerIdJson;
};
constexpr size_t kNicknamesRemembered = 200000;
thread_local std::unordered_map<std::string, std::shared_ptr<const ShownRow>> shownNicknames;

// KEYS[1] the board, KEYS[2] its members; ARGV members written before values rode in them, with
// an order text. Gives each one still on the board its value, which keeps its place: the order
// text comes first and decides among equal values.
const RedisScript kAddValues(R"lua(
for _, member in ipairs(ARGV) do
  local colon = string.find(member, ':', 1, true)
  local score = colon and not string.find(string.sub(member, 1, colon), '=', 1, true) and redis.call('ZSCORE', KEYS[1], member)
  if score then
    local fresh = string.sub(member, 1, colon - 1) .. '=' .. score .. string.sub(member, colon)
    redis.call('ZREM', KEYS[1], member)
    redis.call('ZADD', KEYS[1], score, fresh)
    redis.call('HSET', KEYS[2], string.sub(member, colon + 1), fresh)
  end
end
return 0
)lua");

// KEYS[1] the board, KEYS[2] its members; ARGV the player, "1" when lower is better.
// Answers {0-based rank, value, the player's member}, or nothing when the player has no row.
const RedisScript kOwnRank(std::string(kBoardMemberLua) + R"lua(
local member = current(KEYS[1], KEYS[2], ARGV[1])
if not member then return {} end
local rank
if ARGV[2] == '1' then rank = redis.call('ZRANK', KEYS[1], member) else rank = redis.call('ZREVRANK', KEYS[1], member) end
return {rank, redis.call('ZSCORE', KEYS[1], member), member}
)lua");

RedisClient::Args OwnRankScript(const BoardRule& board, const std::string& player) {
    return RedisConnection::EvalCommand(kOwnRank, {keys::Board(board.name), keys::BoardMembers(board.name)}, {player, board.lowerIsBetter ? "1" : "0"});
}

// KEYS[1] the board, KEYS[2] its nicknames, KEYS[3] its members, KEYS[4] its verified replays,
// KEYS[5] its verified values; ARGV the player. Takes the player's row off the board, with the
// replay it served; answers 1 when there was a row.
const RedisScript kRemove(std::string(kBoardMemberLua) + R"lua(
local member = current(KEYS[1], KEYS[3], ARGV[1])
for i = 2, 5 do redis.call('HDEL', KEYS[i], ARGV[1]) end
if not member then return 0 end
return redis.call('ZREM', KEYS[1], member)
)lua");

const BoardRule& RequireBoard(const ApiCall& call) {
    const BoardRule* board = FindBoard(call.segments.at(2));
    if (!board) throw ApiError(404, "unknown_board", "there is no board named \"" + call.segments.at(2) + "\"");
    return *board;
}

// The answers are put together from nlohmann-encoded pieces, keys in its order (sorted), so the
// text is the one its dump of the same object gave.

// 1-based rank from a ZRANK/ZREVRANK reply, or null when the player is not on the board.
void WriteRank(JsonWriter& answer, const RedisReply& reply) {
    if (reply.kind == RedisReply::Kind::Integer) answer.Integer(reply.integer + 1);
    else answer.Null();
}

HttpResponse PostAnswer(const BoardRule& board, double best, bool improved, const RedisReply& rank) {
    JsonWriter answer;
    answer.BeginObject().Key("board").String(board.name).Key("improved").Bool(improved).Key("rank");
    WriteRank(answer, rank);
    answer.Key("value").Number(best).EndObject();
    return JsonResponse(200, std::move(answer));
}

// A player's own place: rank and value, both null when the player has no row.
HttpResponse OwnRankAnswer(const BoardRule& board, const RedisReply* rank, double value) {
    JsonWriter answer;
    answer.BeginObject().Key("board").String(board.name).Key("rank");
    if (rank) WriteRank(answer, *rank);
    else answer.Null();
    answer.Key("value");
    if (rank) answer.Number(value);
    else answer.Null();
    return JsonResponse(200, std::move(answer.EndObject()));
}

}  // namespace

std::vector<RedisClient::Args> PostReads(ApiCall& call) {
    // With replicas to wait for, every post takes the script and WAIT, as a post's answer then
    // promises the value is on a replica.
    const BoardRule* board = FindBoard(call.segments.at(2));
    if (!board || call.settings.waitReplicas > 0) return {};
    const std::string* member = KnownMember(*board, call.player.id);
    if (!member) return {};
    call.readMember = *member;
    return RowReads(*board, *member);
}

Awaitable<HttpResponse> PostScore(ApiCall& call) {
    const BoardRule& board = RequireBoard(call);
    const auto body = call.Body();
    const auto it = body.find("value");
    if (it == body.end() || !it->is_number()) throw ApiError(400, "invalid_field", "\"value\" must be a number");
    const double value = it->get<double>();
    if (auto reason = RefuseValue(board, value)) throw ApiError(422, "invalid_value", *reason);
    // A value that does not beat the stored best changes nothing, and needs neither the script nor
    // the verifier: the best, read with the session check, is the answer.
    if (!call.readMember.empty())
        if (const auto row = FoundRow(call.readAhead, call.readMember); row && !(board.lowerIsBetter ? value < row->value : value > row->value))
            co_return PostAnswer(board, row->value, false, row->rank);
    if (auto pending = co_await VerifyFirst(call, board, value, body)) co_return std::move(*pending);
    std::vector<RedisClient::Args> commands{RedisConnection::EvalCommand(
        kPost, {keys::Board(board.name), keys::BoardNames(board.name), keys::BoardMembers(board.name), keys::BoardOrder(board.name)},
        {call.player.id, ScoreText(value), call.player.nickname, board.lowerIsBetter ? "1" : "0"})};
    const int replicas = call.settings.waitReplicas;
    if (replicas > 0) commands.push_back({"WAIT", std::to_string(replicas), std::to_string(call.settings.waitTimeoutMs)});
    const auto replies = co_await call.redis.Pipeline(std::move(commands));
    const RedisReply& reply = replies.front();
    if (reply.kind != RedisReply::Kind::Array || reply.elements.size() != 4) throw RedisUnavailable("Redis refused the post: " + reply.text);
    RememberMember(board, call.player.id, reply.elements[3].text);
    // Stored on the master but on too few replicas: a failover now could lose it, so the game is
    // told to send it again (it keeps the post in its outbox on a 503; a repeat changes nothing).
    if (replicas > 0 && replies[1].integer < replicas) throw RedisUnavailable("the post reached too few replicas in time");
    co_return PostAnswer(board, ParseScore(reply.elements[1].text), reply.elements[0].integer == 1, reply.elements[2]);
}

std::vector<RedisClient::Args> TopReads(ApiCall& call) {
    const BoardRule& board = RequireBoard(call);
    int limit = kTopDefault;
    if (auto it = call.request.query.find("limit"); it != call.request.query.end()) {
        const auto& text = it->second;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), limit);
        if (error != std::errc() || end != text.data() + text.size() || limit < 1 || limit > kTopMax)
            throw ApiError(400, "invalid_limit", "limit must be a whole number from 1 to 100");
    }
    // No scores: the values ride in the members, and Redis writing out scores is most of a range's cost.
    std::vector<RedisClient::Args> reads{{board.lowerIsBetter ? "ZRANGE" : "ZREVRANGE", keys::Board(board.name), "0", std::to_string(limit - 1)}};
    if (IsRunBoard(board.name)) reads.push_back({"EXISTS", keys::BoardVerified(board.name)});  // any verified value to mark
    return reads;
}

Awaitable<HttpResponse> GetTop(ApiCall& call) {
    const BoardRule& board = RequireBoard(call);
    auto reads = co_await call.Read(TopReads(call));
    const RedisReply& range = reads.front();
    if (range.kind != RedisReply::Kind::Array) throw RedisUnavailable("Redis refused the top list: " + range.text);
    if (reads.size() > 1 && reads[1].IsError()) throw RedisUnavailable("Redis refused the verified marks: " + reads[1].text);
    const size_t rows = range.elements.size();
    std::vector<std::string> players;
    std::vector<double> values;
    players.reserve(rows);
    values.reserve(rows);
    bool older = false;       // a member written before values rode in them
    RedisClient::Args ordered;  // those of them with an order text (a bare id keeps its member until its player improves)
    for (const auto& member : range.elements) {
        players.push_back(PlayerOfMember(member.text));
        const auto value = ValueOfMember(member.text);
        values.push_back(value.value_or(0));
        if (value) continue;
        older = true;
        if (member.text.find(':') != std::string::npos) ordered.push_back(member.text);
    }
    if (older) {
        // Read again with scores; the rows with an order text get their value for the next list.
        std::vector<RedisClient::Args> commands{TopReads(call).front()};
        commands.front().push_back("WITHSCORES");
        if (!ordered.empty()) commands.push_back(RedisConnection::EvalCommand(kAddValues, {keys::Board(board.name), keys::BoardMembers(board.name)}, ordered));
        const auto scored = co_await call.redis.Pipeline(std::move(commands));
        const RedisReply& pairs = scored.front();
        if (pairs.kind != RedisReply::Kind::Array) throw RedisUnavailable("Redis refused the top list: " + pairs.text);
        players.clear();
        values.clear();
        for (size_t i = 0; i + 1 < pairs.elements.size(); i += 2) {
            players.push_back(PlayerOfMember(pairs.elements[i].text));
            values.push_back(ParseScore(pairs.elements[i + 1].text));
        }
    }
    RedisClient::Args unknown{"HMGET", keys::BoardNames(board.name)};
    for (const auto& player : players)
        if (!shownNicknames.contains(player)) unknown.push_back(player);
    if (unknown.size() > 2) {
        const RedisReply names = co_await call.redis.Command(unknown);
        if (names.kind != RedisReply::Kind::Array || names.elements.size() != unknown.size() - 2)
            throw RedisUnavailable("Redis refused the nicknames: " + names.text);
        if (shownNicknames.size() + names.elements.size() > kNicknamesRemembered) shownNicknames.clear();
        for (size_t i = 0; i < names.elements.size(); ++i)
            if (names.elements[i].kind == RedisReply::Kind::String)
                shownNicknames.emplace(unknown[i + 2], std::make_shared<const ShownRow>(EncodeString(names.elements[i].text), EncodeString(unknown[i + 2])));
    }
    // Held by this call: while the verified marks are read, another call on this loop may clear
    // the names remembered.
    std::vector<std::shared_ptr<const ShownRow>> shown(players.size());
    std::vector<TopRow> entries(players.size());
    for (size_t i = 0; i < players.size(); ++i) {
        if (const auto name = shownNicknames.find(players[i]); name != shownNicknames.end()) shown[i] = name->second;
        entries[i].playerId = std::move(players[i]);
        entries[i].value = values[i];
    }
    co_await MarkVerified(call, board.name, entries, reads.size() < 2 || reads[1].integer != 0);
    JsonWriter answer(64 + 128 * entries.size());
    answer.BeginObject().Key("board").String(board.name).Key("entries").BeginArray();
    for (size_t i = 0; i < entries.size(); ++i) {
        answer.BeginObject().Key("nickname");
        if (shown[i]) answer.Encoded(shown[i]->nicknameJson).Key("player_id").Encoded(shown[i]->playerIdJson);
        else answer.String("").Key("player_id").String(entries[i].playerId);
        answer.Key("rank").Integer(static_cast<long long>(i + 1)).Key("value").Number(entries[i].value);
        if (entries[i].verified) answer.Key("verified").Bool(*entries[i].verified);
        answer.EndObject();
    }
    answer.EndArray().EndObject();
    co_return JsonResponse(200, std::move(answer));
}

std::vector<RedisClient::Args> OwnRankReads(ApiCall& call) {
    const BoardRule& board = RequireBoard(call);
    const std::string* member = KnownMember(board, call.player.id);
    if (!member) return {OwnRankScript(board, call.player.id)};
    call.readMember = *member;
    return RowReads(board, *member);
}

Awaitable<HttpResponse> GetOwnRank(ApiCall& call) {
    const BoardRule& board = RequireBoard(call);
    std::vector<RedisReply> replies;
    if (call.readMember.empty()) {
        std::vector<RedisClient::Args> script{OwnRankScript(board, call.player.id)};
        replies = co_await call.Read(std::move(script));
    } else if (const auto row = FoundRow(call.readAhead, call.readMember)) {
        co_return OwnRankAnswer(board, &row->rank, row->value);
    } else {  // the remembered member is gone: the script finds the current one
        if (const std::string* known = KnownMember(board, call.player.id); known && *known == call.readMember) knownMembers[&board].erase(call.player.id);
        std::vector<RedisClient::Args> script{OwnRankScript(board, call.player.id)};
        replies = co_await call.redis.Pipeline(std::move(script));
    }
    const RedisReply& reply = replies.front();
    if (reply.kind != RedisReply::Kind::Array) throw RedisUnavailable("Redis refused the own rank: " + reply.text);
    if (reply.elements.size() != 3) co_return OwnRankAnswer(board, nullptr, 0);
    RememberMember(board, call.player.id, reply.elements[2].text);
    co_return OwnRankAnswer(board, &reply.elements[0], ParseScore(reply.elements[1].text));
}

std::vector<RedisClient::Args> BoardRemovals(const std::string& playerId) {
    std::vector<RedisClient::Args> commands;
    for (const BoardRule& board : AllBoards())
        commands.push_back(RedisConnection::EvalCommand(
            kRemove, {keys::Board(board.name), keys::BoardNames(board.name), keys::BoardMembers(board.name),
                      keys::BoardReplays(board.name), keys::BoardVerified(board.name)}, {playerId}));
    return commands;
}

}  // namespace fw::server
