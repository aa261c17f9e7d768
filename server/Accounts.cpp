// Accounts are device accounts: creating one returns a player id and a 256-bit account secret
// the game keeps and presents to sign in again. Both the account secret and every session
// token's 256-bit secret are held in Redis only as SHA-256 digests.
#include "server/Handlers.h"
#include "server/Secrets.h"

namespace fw::server {
namespace {

constexpr size_t kNicknameMax = 16;  // code points

// A missing field and a value of another type get the same 400. An empty string passes, so each
// caller still checks the content.
std::string RequireString(const nlohmann::json& body, const char* field) {
    const auto it = body.find(field);
    if (it == body.end() || !it->is_string()) throw ApiError(400, "invalid_field", std::string("\"") + field + "\" must be a text");
    return it->get<std::string>();
}

}  // namespace

// CreateAccount and SignIn both end here. The clear secret leaves only inside the returned token;
// the Redis key is built from its digest.
Awaitable<nlohmann::json> IssueSession(ApiCall& call, const Player& player) {
    const SessionToken token{player.id, RandomHex(32)};
    const std::string key = keys::Session(player.id, Sha256Hex(token.secret));
    // The stored time is for information: the session check reads only the nickname, and it is the
    // key's EXPIRE that ends the session. With sessionSeconds at 3600, a call at second 1000
    // reports 4600.
    const long long expiresAt = call.NowSeconds() + call.settings.sessionSeconds;
    // Made before it is awaited: GCC 12 cannot keep a braced list alive across co_await.
    auto redisCall1 = call.redis.Pipeline({
        {"HSET", key, "player", player.id, "nickname", player.nickname, "expires_at", std::to_string(expiresAt)},
        {"EXPIRE", key, std::to_string(call.settings.sessionSeconds)},
    });
    auto replies = co_await std::move(redisCall1);
    // Commands of a pipeline fail one by one, so both replies are checked; a session whose EXPIRE
    // was refused would have no end, and its token is not handed out.
    for (const auto& reply : replies)
        if (reply.IsError()) throw RedisUnavailable("Redis refused the session: " + reply.text);
    co_return nlohmann::json{{"token", token.Text()}, {"expires_at", expiresAt}, {"expires_in", call.settings.sessionSeconds}};
}

Awaitable<HttpResponse> CreateAccount(ApiCall& call) {
    const auto body = call.Body();
    const std::string nickname = RequireString(body, "nickname");
    if (!IsValidUtf8Text(nickname, kNicknameMax))
        throw ApiError(422, "invalid_nickname", "a nickname is 1 to 16 characters of text without control characters");
    // The id must come out as the 32 hex digits, and the secret below as the 64, that SignIn
    // demands before it looks anything up.
    Player player{RandomHex(16), nickname};
    const std::string secret = RandomHex(32);
    auto redisCall2 = call.redis.Command({"HSET", keys::Account(player.id), "nickname", nickname, "secret_hash",
                                                 Sha256Hex(secret), "created_at", std::to_string(call.NowSeconds())});
    const RedisReply reply = co_await std::move(redisCall2);
    if (reply.IsError()) throw RedisUnavailable("Redis refused the account: " + reply.text);
    nlohmann::json answer = co_await IssueSession(call, player);
    answer["player_id"] = player.id;
    answer["nickname"] = nickname;
    // Redis has only the digest, so this answer is the one chance for the game to learn its
    // secret.
    answer["secret"] = secret;
    co_return JsonResponse(201, answer);
}

Awaitable<HttpResponse> SignIn(ApiCall& call) {
    const auto body = call.Body();
    const std::string playerId = RequireString(body, "player_id");
    const std::string secret = RequireString(body, "secret");
    const ApiError refused(401, "wrong_credentials", "the player id or account secret is wrong");
    if (!IsHex(playerId, 32) || !IsHex(secret, 64)) throw refused;
    // Counted before the secret is checked, so a wrong secret costs the same as a right one.
    co_await CheckSignInRate(call, playerId);
    auto redisCall3 = call.redis.Command({"HMGET", keys::Account(playerId), "nickname", "secret_hash"});
    const RedisReply reply = co_await std::move(redisCall3);
    if (reply.kind != RedisReply::Kind::Array || reply.elements.size() != 2) throw RedisUnavailable("Redis refused HMGET");
    if (reply.elements[1].IsNil() || !ConstantTimeEqual(Sha256Hex(secret), reply.elements[1].text)) throw refused;
    Player player{playerId, reply.elements[0].text};
    nlohmann::json answer = co_await IssueSession(call, player);
    answer["player_id"] = player.id;
    answer["nickname"] = player.nickname;
    co_return JsonResponse(201, answer);
}

Awaitable<HttpResponse> SignOut(ApiCall& call) {
    // Relies on the route being Access::Player: ReadToken has already found the "Bearer " prefix
    // and parsed this same token, so substr stays in range and the optional is filled.
    const auto token = ParseSessionToken(std::string_view(call.request.authorization).substr(std::string_view("Bearer ").size()));
    // Deletes this one session; the player's other sessions have keys of their own and stay.
    auto redisCall4 = call.redis.Command({"DEL", keys::Session(token->playerId, Sha256Hex(token->secret))});
    co_await std::move(redisCall4);
    co_return JsonResponse(200, {{"signed_out", true}});
}

Awaitable<HttpResponse> GetMe(ApiCall& call) {
    // Authorize filled the player from the session, so no further Redis call is needed.
    co_return JsonResponse(200, {{"player_id", call.player.id}, {"nickname", call.player.nickname}});
}

// Everything kept about the player goes, each key on its own (they live on different cluster
// nodes): the account (so every session of it is dead at once), the real-name state, the
// properties and the rows on the boards. Counters with a life of their own run out by themselves.
Awaitable<HttpResponse> RemoveAccount(ApiCall& call) {
    const std::string& playerId = call.segments.at(2);
    if (!IsHex(playerId, 32)) throw ApiError(400, "invalid_name", "a player id is 32 hex digits");
    std::vector<RedisClient::Args> commands = {{"DEL", keys::Account(playerId)},
                                              {"DEL", keys::Compliance(playerId)},
                                              {"DEL", keys::Properties(playerId)},
                                              {"DEL", keys::PlayLast(playerId)}};
    for (auto& removal : BoardRemovals(playerId)) commands.push_back(std::move(removal));
    const auto replies = co_await call.redis.Pipeline(std::move(commands));
    for (const auto& reply : replies)
        if (reply.kind != RedisReply::Kind::Integer) throw RedisUnavailable("Redis refused the removal: " + reply.text);
    co_return JsonResponse(200, {{"player_id", playerId}, {"removed", replies.front().integer == 1}});
}

}  // namespace fw::server
