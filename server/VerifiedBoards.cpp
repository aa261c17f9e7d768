// The top 100 of every run board holds only runs a verifier replayed. A post that would enter
// it waits, with its replay, in the board's verdict hash and as an entry of the verification
// stream; a verifier (a game process, never code of this server) takes the entry through the
// stream's consumer group, replays the run and reports its verdict here, and this server admits
// or refuses the post once: the verdict hash says whether it is still pending, in one script on
// the board's own node. Posts that stay below the top 100 are taken as before.
#include "server/VerifiedBoards.h"

#include <chrono>
#include <cstdio>
#include <iostream>

#include "server/Boards.h"
#include "server/Handlers.h"
#include "server/Secrets.h"

namespace fw::server {
namespace {

constexpr size_t kReplayMax = 48 * 1024;             // base64 characters; a long run is a few KB
constexpr long long kVerdictSeconds = 7 * 86400;     // how long a post's verdict can be asked for
constexpr const char* kStreamLength = "100000";      // about this many entries are kept
const char* const kRunBoards[] = {"Score", "PassTime", "God", "CampaignExam", "CampaignChildren"};

// KEYS[1] the board, KEYS[2] its members. ARGV value, player, "1" when lower is better, the top
// size. 1 when the value would improve the player's best and place it in the top; else 0.
const RedisScript kEntersTop(std::string(kBoardMemberLua) + R"lua(
local v = tonumber(ARGV[1])
local low = ARGV[3] == '1'
local top = tonumber(ARGV[4])
local member = current(KEYS[1], KEYS[2], ARGV[2])
local cur = member and redis.call('ZSCORE', KEYS[1], member)
if cur then
  cur = tonumber(cur)
  if (low and v >= cur) or ((not low) and v <= cur) then return 0 end
end
if redis.call('ZCARD', KEYS[1]) < top then return 1 end
local last = redis.call(low and 'ZRANGE' or 'ZREVRANGE', KEYS[1], top - 1, top - 1, 'WITHSCORES')
local lv = tonumber(last[2])
if (low and v < lv) or ((not low) and v > lv) then return 1 end
return 0
)lua");

// KEYS[1] board, [2] nicknames, [3] replays, [4] verified values, [5] the post's verdict,
// [6] the board's members, [7] its order counter. ARGV "admitted" or "refused", code, reason,
// "1" when lower is better, the top size, now (ms). Answers {status, rank}: the decision made
// now, or the one made before (nothing twice).
const RedisScript kDecide(std::string(kBoardMemberLua) + R"lua(
local status = redis.call('HGET', KEYS[5], 'status')
if not status then return {'unknown', -1} end
if status ~= 'pending' then return {status, tonumber(redis.call('HGET', KEYS[5], 'rank') or '-1')} end
if ARGV[1] ~= 'admitted' then
  redis.call('HSET', KEYS[5], 'status', 'refused', 'code', ARGV[2], 'reason', ARGV[3], 'decided_ms', ARGV[6])
  redis.call('HDEL', KEYS[5], 'replay')
  return {'refused', -1}
end
local low = ARGV[4] == '1'
local top = tonumber(ARGV[5])
local f = redis.call('HMGET', KEYS[5], 'player', 'nickname', 'value', 'replay')
local _, best, member = keepBest(KEYS[1], KEYS[2], KEYS[6], KEYS[7], f[1], f[3], f[2], low)
if tonumber(best) == tonumber(f[3]) then
  redis.call('HSET', KEYS[3], f[1], f[4])
  redis.call('HSET', KEYS[4], f[1], f[3])
end
local out = redis.call(low and 'ZRANGE' or 'ZREVRANGE', KEYS[1], top, top)
if out[1] then
  local pushed = playerOf(out[1])
  redis.call('HDEL', KEYS[3], pushed)
  redis.call('HDEL', KEYS[4], pushed)
end
local rank = redis.call(low and 'ZRANK' or 'ZREVRANK', KEYS[1], member) + 1
redis.call('HSET', KEYS[5], 'status', 'admitted', 'rank', rank, 'decided_ms', ARGV[6])
redis.call('HDEL', KEYS[5], 'replay')
return {'admitted', rank}
)lua");

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool IsBase64(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!plain && !(c == '=' && i + 2 >= text.size())) return false;
    }
    return true;
}

const BoardRule& RunBoard(const std::string& name) {
    const BoardRule* board = FindBoard(name);
    if (!board || !IsRunBoard(name)) throw ApiError(404, "unknown_board", "there is no run board named \"" + name + "\"");
    return *board;
}

void CheckVerifier(const ApiCall& call) {
    const std::string& header = call.request.authorization;
    const std::string key = header.rfind("Bearer ", 0) == 0 ? header.substr(7) : "";
    if (call.settings.verifierKeyHash.empty()) throw ApiError(403, "verifiers_disabled", "this server has no verifier key set");
    if (key.empty() || !ConstantTimeEqual(Sha256Hex(key), call.settings.verifierKeyHash))
        throw ApiError(403, "forbidden", "the verifier key is wrong");
}

}  // namespace

bool IsRunBoard(const std::string& board) {
    for (const char* name : kRunBoards)
        if (board == name) return true;
    return false;
}

Awaitable<std::optional<HttpResponse>> VerifyFirst(ApiCall& call, const BoardRule& board, double value, const nlohmann::json& body) {
    if (!IsRunBoard(board.name) || call.settings.verifiedTop <= 0) co_return std::nullopt;
    const std::string key = keys::Board(board.name);
    // The top's last place only ever gets harder to beat, so a post found below it stays below.
    auto check = call.redis.Eval(kEntersTop, {key, keys::BoardMembers(board.name)}, {ScoreText(value), call.player.id, board.lowerIsBetter ? "1" : "0", std::to_string(call.settings.verifiedTop)});
    const RedisReply enters = co_await std::move(check);
    if (enters.IsError()) throw RedisUnavailable("Redis refused the top check: " + enters.text);
    if (enters.integer != 1) co_return std::nullopt;

    const auto replay = body.find("replay");
    if (replay == body.end() || !replay->is_string())
        throw ApiError(422, "replay_required", "a value for the top " + std::to_string(call.settings.verifiedTop) + " of " + std::string(board.name) + " needs the run's replay");
    const std::string& text = replay->get_ref<const std::string&>();
    if (text.size() > kReplayMax) throw ApiError(413, "replay_too_large", "the replay is larger than any run's");
    if (!IsBase64(text)) throw ApiError(400, "invalid_field", "\"replay\" must be the replay file in base64");

    const std::string post = RandomHex(16);
    const std::string verdict = keys::BoardVerdict(board.name, post);
    auto store = call.redis.Pipeline({
        {"HSET", verdict, "status", "pending", "player", call.player.id, "nickname", call.player.nickname, "value", ScoreText(value), "replay", text,
         "posted_ms", std::to_string(NowMs())},
        {"EXPIRE", verdict, std::to_string(kVerdictSeconds)},
    });
    const auto stored = co_await std::move(store);
    for (const auto& reply : stored)
        if (reply.IsError()) throw RedisUnavailable("Redis refused the pending post: " + reply.text);
    // The stream's own node: one more call, as its key has a tag of its own.
    auto queue = call.redis.Command({"XADD", keys::VerifyStream(), "MAXLEN", "~", kStreamLength, "*", "board", board.name, "post", post});
    const RedisReply queued = co_await std::move(queue);
    if (queued.IsError()) throw RedisUnavailable("Redis refused the verification entry: " + queued.text);
    co_return JsonResponse(202, {{"board", board.name}, {"value", value}, {"status", "pending"}, {"post", post}, {"improved", false}, {"rank", nullptr}});
}

Awaitable<HttpResponse> PostVerdict(ApiCall& call) {
    CheckVerifier(call);
    const BoardRule& board = RunBoard(call.segments.at(2));
    const std::string& post = call.segments.at(4);
    if (!IsPlainName(post, 64)) throw ApiError(400, "invalid_name", "no such post id");
    const auto body = call.Body();
    const std::string decision = body.value("verdict", "");
    if (decision != "admitted" && decision != "refused") throw ApiError(400, "invalid_field", "\"verdict\" is \"admitted\" or \"refused\"");
    const std::string code = body.value("code", "");
    const std::string reason = body.value("reason", "");
    auto decide = call.redis.Eval(kDecide,
                                  {keys::Board(board.name), keys::BoardNames(board.name), keys::BoardReplays(board.name),
                                   keys::BoardVerified(board.name), keys::BoardVerdict(board.name, post),
                                   keys::BoardMembers(board.name), keys::BoardOrder(board.name)},
                                  {decision, code, reason, board.lowerIsBetter ? "1" : "0", std::to_string(call.settings.verifiedTop), std::to_string(NowMs())});
    const RedisReply reply = co_await std::move(decide);
    if (reply.kind != RedisReply::Kind::Array || reply.elements.size() != 2) throw RedisUnavailable("Redis refused the verdict: " + reply.text);
    const std::string status = reply.elements[0].text;
    if (status == "unknown") throw ApiError(404, "not_found", "no pending post " + post + " on " + board.name);
    if (decision == "refused" && status == "refused")
        std::cerr << "forkway-server: " << board.name << " post " << post << " refused by its verifier: " << code << ": " << reason << '\n';
    nlohmann::json rank = reply.elements[1].integer > 0 ? nlohmann::json(reply.elements[1].integer) : nlohmann::json(nullptr);
    co_return JsonResponse(200, {{"board", board.name}, {"post", post}, {"status", status}, {"rank", rank}});
}

Awaitable<HttpResponse> GetPostVerdict(ApiCall& call) {
    const BoardRule& board = RunBoard(call.segments.at(2));
    const std::string& post = call.segments.at(4);
    if (!IsPlainName(post, 64)) throw ApiError(404, "not_found", "no such post");
    auto read = call.redis.Command({"HMGET", keys::BoardVerdict(board.name, post), "player", "status", "code", "reason", "rank", "value", "posted_ms", "decided_ms"});
    const RedisReply reply = co_await std::move(read);
    if (reply.kind != RedisReply::Kind::Array || reply.elements.size() != 8) throw RedisUnavailable("Redis refused the verdict read: " + reply.text);
    // Only the player who posted learns a post's fate; to anyone else it does not exist.
    if (reply.elements[0].text != call.player.id) throw ApiError(404, "not_found", "no such post");
    auto text = [&](size_t i) { return reply.elements[i].IsNil() ? nlohmann::json(nullptr) : nlohmann::json(reply.elements[i].text); };
    co_return JsonResponse(200, {{"board", board.name}, {"post", post}, {"status", text(1)}, {"code", text(2)}, {"reason", text(3)},
                                 {"rank", reply.elements[4].IsNil() ? nlohmann::json(nullptr) : nlohmann::json(std::stoll(reply.elements[4].text))},
                                 {"value", std::stod(reply.elements[5].text)},
                                 // How long the post waited for its verdict, as this server's clock saw it.
                                 {"waited_ms", reply.elements[7].IsNil() ? nlohmann::json(nullptr)
                                                                         : nlohmann::json(std::stoll(reply.elements[7].text) - std::stoll(reply.elements[6].text))}});
}

Awaitable<HttpResponse> GetReplay(ApiCall& call) {
    const BoardRule& board = RunBoard(call.segments.at(2));
    const std::string& player = call.segments.at(4);
    if (!IsPlainName(player, 64)) throw ApiError(404, "not_found", "no such player");
    auto read = call.redis.Pipeline({{"HGET", keys::BoardReplays(board.name), player}, {"HGET", keys::BoardVerified(board.name), player}});
    const auto replies = co_await std::move(read);
    if (replies[0].IsError() || replies[1].IsError()) throw RedisUnavailable("Redis refused the replay read: " + replies[0].text);
    if (replies[0].IsNil()) throw ApiError(404, "no_replay", std::string("no verified run of this player in the top of ") + board.name);
    co_return JsonResponse(200, {{"board", board.name}, {"player_id", player}, {"value", std::stod(replies[1].text)}, {"replay", replies[0].text}});
}

Awaitable<void> MarkVerified(ApiCall& call, const std::string& board, nlohmann::json& entries, bool anyVerified) {
    if (!IsRunBoard(board) || entries.empty()) co_return;
    if (!anyVerified) {
        for (auto& entry : entries) entry["verified"] = false;
        co_return;
    }
    AsyncRedis::Args read = {"HMGET", keys::BoardVerified(board)};
    for (const auto& entry : entries) read.push_back(entry["player_id"].get<std::string>());
    auto command = call.redis.Command(std::move(read));
    const RedisReply reply = co_await std::move(command);
    if (reply.kind != RedisReply::Kind::Array || reply.elements.size() != entries.size()) throw RedisUnavailable("Redis refused the verified marks: " + reply.text);
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i]["verified"] = !reply.elements[i].IsNil() && std::stod(reply.elements[i].text) == entries[i]["value"].get<double>();
}

}  // namespace fw::server
