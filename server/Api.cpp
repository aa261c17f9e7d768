#include "server/Api.h"

#include <chrono>
#include <iterator>
#include <unordered_map>

#include "server/Handlers.h"
#include "server/RedisCluster.h"
#include "server/Secrets.h"
#include "server/VerifiedBoards.h"

namespace fw::server {
namespace {

enum class Access {
    Open,     // anyone (health)
    Address,  // anyone, rate-limited by client address (account creation, sign-in)
    Player,   // a valid session, rate-limited by player
    Admin,    // the admin key
};

struct Route {
    const char* method;
    std::vector<std::string> pattern;  // "*" matches one segment
    Access access;
    Awaitable<HttpResponse> (*handler)(ApiCall&);
    // A call's Redis reads, sent with the session check; a read that the check then refuses is
    // only thrown away.
    std::vector<RedisClient::Args> (*reads)(ApiCall&) = nullptr;
};

Awaitable<HttpResponse> Health(ApiCall& call) {
    // Made before it is awaited: GCC 12 cannot keep a braced list alive across co_await.
    auto redisCall1 = call.redis.Command({"PING"});
    const RedisReply reply = co_await std::move(redisCall1);
    if (reply.IsError()) throw RedisUnavailable("Redis refused PING: " + reply.text);
    co_return JsonResponse(200, {{"status", "ok"}});
}

// Answered by the server itself, without Redis, so it still tells what is wrong while Redis is.
Awaitable<HttpResponse> MetricsText(ApiCall& call) {
    HttpResponse response;
    response.body = call.metrics->Render();
    response.headers.emplace_back("Content-Type", "text/plain; version=0.0.4; charset=utf-8");
    co_return response;
}

const std::vector<Route>& Routes() {
    static const std::vector<Route> routes = {
        {"GET", {"v1", "health"}, Access::Open, Health},
        {"GET", {"metrics"}, Access::Open, MetricsText},
        {"POST", {"v1", "accounts"}, Access::Address, CreateAccount},
        {"POST", {"v1", "sessions"}, Access::Address, SignIn},
        {"DELETE", {"v1", "sessions", "current"}, Access::Player, SignOut},
        {"GET", {"v1", "me"}, Access::Player, GetMe},
        {"GET", {"v1", "me", "compliance"}, Access::Player, GetCompliance},
        {"PUT", {"v1", "me", "compliance"}, Access::Player, PutCompliance},
        {"PUT", {"v1", "players", "*", "compliance"}, Access::Admin, AdminPutCompliance},  // a correction after verification
        {"DELETE", {"v1", "players", "*"}, Access::Admin, RemoveAccount},
        {"POST", {"v1", "me", "playtime"}, Access::Player, ReportPlay},
        {"PUT", {"v1", "me", "properties"}, Access::Player, PutProperties},
        {"POST", {"v1", "boards", "*", "scores"}, Access::Player, PostScore, PostReads},
        {"GET", {"v1", "boards", "*", "top"}, Access::Player, GetTop, TopReads},
        {"GET", {"v1", "boards", "*", "me"}, Access::Player, GetOwnRank, OwnRankReads},
        {"GET", {"v1", "boards", "*", "posts", "*"}, Access::Player, GetPostVerdict},
        {"POST", {"v1", "boards", "*", "posts", "*", "verdict"}, Access::Open, PostVerdict},  // the verifier key, checked there
        {"GET", {"v1", "boards", "*", "replays", "*"}, Access::Player, GetReplay},
        {"GET", {"v1", "objects", "*", "*"}, Access::Open, GetDataObject},  // before sign-in; address-limited when not cached
        {"PUT", {"v1", "objects", "*", "*"}, Access::Admin, PutDataObject},
        {"POST", {"v1", "events"}, Access::Player, PostEvents},
    };
    return routes;
}

bool Matches(const std::vector<std::string>& pattern, const std::vector<std::string>& segments) {
    if (pattern.size() != segments.size()) return false;
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != "*" && pattern[i] != segments[i]) return false;
    return true;
}

// Empty pieces are dropped, so "/v1//me/" gives "v1" and "me" just as "/v1/me" does. Each turn
// moves start past the slash, or past the end for the last piece, which ends the loop.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) segments.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return segments;
}

// Answers an empty string for another scheme and for a prefix with nothing after it; the match is
// case-sensitive.
std::string BearerToken(const std::string& authorization) {
    constexpr std::string_view prefix = "Bearer ";
    if (authorization.size() <= prefix.size() || authorization.compare(0, prefix.size(), prefix) != 0) return {};
    return authorization.substr(prefix.size());
}

// The count already includes the current call: with a limit of 60 the 60th call passes and the
// 61st is refused.
void RefuseOverRate(const ApiCall& call, long long count, int limit) {
    if (count <= limit) return;
    ApiError error(429, "too_many_requests", "too many requests; try again shortly");
    // Seconds until the next window starts. With 60-second windows at second 130, 130 % 60 is 10,
    // so 50 remain; the result is at least 1, which ErrorResponse needs to send the header.
    error.retryAfterSeconds = static_cast<int>(call.settings.rateWindowSeconds - call.NowSeconds() % call.settings.rateWindowSeconds);
    throw error;
}

// Number of the current window: with 60 seconds, second 130 falls in window 2 and second 180 opens
// window 3. As part of the key it makes each window count from zero without a reset.
long long RateWindow(const ApiCall& call) { return call.NowSeconds() / call.settings.rateWindowSeconds; }

// Counts a call against `key`, the counter of one window; refuses it 429 past `limit`.
Awaitable<void> CountInWindow(ApiCall& call, const std::string& key, int limit) {
    auto redisCall2 = call.redis.Pipeline({{"INCR", key}, {"EXPIRE", key, std::to_string(call.settings.rateWindowSeconds * 2)}});
    auto replies = co_await std::move(redisCall2);
    if (replies[0].kind != RedisReply::Kind::Integer) throw RedisUnavailable("Redis refused INCR: " + replies[0].text);
    RefuseOverRate(call, replies[0].integer, limit);
}

}  // namespace

Awaitable<void> CheckAddressRate(ApiCall& call) {
    co_await CountInWindow(call, keys::AddressRate(call.request.clientAddress, RateWindow(call)), call.settings.addressRequestsPerWindow);
}

Awaitable<void> CheckSignInRate(ApiCall& call, const std::string& playerId) {
    co_await CountInWindow(call, keys::SignInRate(playerId, RateWindow(call)), call.settings.signInsPerWindow);
}

namespace {

// KEYS[1] the session, KEYS[2] its player's rate counter for this window; ARGV the counter's life.
// Only a call with a live session is counted, so nobody can spend another player's allowance.
const RedisScript kAuthorize(R"lua(
local found = redis.call('HMGET', KEYS[1], 'nickname')
if not found[1] then return false end
local count = redis.call('INCR', KEYS[2])
if count == 1 then redis.call('EXPIRE', KEYS[2], ARGV[1]) end
return {found[1], count}
)lua");

// Shared by a malformed token and by one with no live session, so the two look the same to the
// client.
const ApiError kInvalidToken(401, "invalid_token", "the session token is unknown, expired or revoked");

// Sessions this loop has already seen alive, by their key (which holds the secret's digest, never
// the secret). A token once proven by the script above is its player's own, so its later calls
// may be counted before Redis says the session still lives: they go as plain commands (cheaper
// for Redis than a script), and the session's existence is still read on every call, so a
// sign-out or expiry refuses the very next call. That call drops the entry, so a revoked token
// spends at most one more count per loop; a forged one is never proven and never counted. A
// nickname never changes, so the remembered one stays right. Bounded: when full it starts again,
// which costs one script per session.
struct ProvenSession {
    std::string nickname;
    long long lifeGiven;  // the rate window whose counter this loop already gave its life
};
constexpr size_t kSessionsRemembered = 200000;
thread_local std::unordered_map<std::string, ProvenSession> provenSessions;

// The token's player, before the session is checked: only the form of the token is known.
SessionToken ReadToken(ApiCall& call) {
    const std::string bearer = BearerToken(call.request.authorization);
    if (bearer.empty()) throw ApiError(401, "missing_token", "this call needs a session token (Authorization: Bearer …)");
    const auto token = ParseSessionToken(bearer);
    if (!token) throw kInvalidToken;
    // Set before the session is proven because a route's reads function gets this call and may
    // need the id for its keys. The handler runs only after Authorize has passed.
    call.player.id = token->playerId;
    return *token;
}

// The session and the rate limit in one round trip, with `reads` in the same one; answers those.
Awaitable<std::vector<RedisReply>> Authorize(ApiCall& call, const SessionToken& token, std::vector<RedisClient::Args> reads) {
    const std::string session = keys::Session(token.playerId, Sha256Hex(token.secret));
    const long long window = RateWindow(call);
    const std::string rate = keys::PlayerRate(token.playerId, window);
    const std::string rateLife = std::to_string(call.settings.rateWindowSeconds * 2);
    const auto proven = provenSessions.find(session);
    const bool known = proven != provenSessions.end();
    // Copied out: the map may change while Redis answers.
    std::string nickname = known ? proven->second.nickname : std::string();
    // A window's counter is given its life once per loop, with the INCR that may create it.
    const bool giveLife = !known || proven->second.lifeGiven != window;
    // A session is only as good as its account: one that was removed signs nobody in. The account
    // is not a key of the script, since it lives on another cluster node; on one Redis a proven
    // session's check asks for both at once.
    const std::string account = keys::Account(token.playerId);
    const bool together = known && !call.settings.redisCluster;
    std::vector<RedisClient::Args> commands;
    if (known) {
        commands = {together ? RedisClient::Args{"EXISTS", session, account} : RedisClient::Args{"EXISTS", session}, {"INCR", rate}};
        if (giveLife) commands.push_back({"EXPIRE", rate, rateLife});
    } else {
        commands = {RedisConnection::EvalCommand(kAuthorize, {session, rate}, {rateLife})};
    }
    if (!together) commands.push_back({"EXISTS", account});
    const size_t checks = commands.size();
    commands.insert(commands.end(), std::make_move_iterator(reads.begin()), std::make_move_iterator(reads.end()));
    std::vector<RedisReply> replies = co_await call.redis.Pipeline(std::move(commands));
    for (size_t i = 0; i < checks; ++i)
        if (replies[i].IsError()) throw RedisUnavailable("Redis refused the session check: " + replies[i].text);
    long long count = 0;
    if (known) {
        const bool alive = together ? replies[0].integer == 2 : replies[0].integer == 1 && replies[checks - 1].integer == 1;
        if (!alive) {
            provenSessions.erase(session);
            throw kInvalidToken;
        }
        call.player.nickname = std::move(nickname);
        count = replies[1].integer;
        if (giveLife) {
            if (auto again = provenSessions.find(session); again != provenSessions.end()) again->second.lifeGiven = window;
        } else if (count == 1) {  // made anew all the same (the counter was flushed or evicted)
            std::vector<RedisClient::Args> life{{"EXPIRE", rate, rateLife}};
            const auto lifeReplies = co_await call.redis.Pipeline(std::move(life));
            if (lifeReplies.front().IsError()) throw RedisUnavailable("Redis refused EXPIRE: " + lifeReplies.front().text);
        }
    } else {
        const RedisReply& reply = replies.front();
        if (reply.IsNil()) throw kInvalidToken;
        if (reply.kind != RedisReply::Kind::Array || reply.elements.size() != 2) throw RedisUnavailable("Redis refused the session check: " + reply.text);
        const RedisReply& accountFound = replies[checks - 1];
        if (accountFound.kind != RedisReply::Kind::Integer) throw RedisUnavailable("Redis refused EXISTS: " + accountFound.text);
        if (accountFound.integer == 0) throw kInvalidToken;
        call.player.nickname = reply.elements[0].text;
        count = reply.elements[1].integer;
        if (provenSessions.size() >= kSessionsRemembered) provenSessions.clear();
        provenSessions.insert_or_assign(session, ProvenSession{call.player.nickname, window});  // the script gave the counter its life
    }
    RefuseOverRate(call, count, call.settings.playerRequestsPerWindow);
    replies.erase(replies.begin(), replies.begin() + static_cast<std::ptrdiff_t>(checks));
    co_return replies;
}

// With no key hash configured the admin routes are closed rather than open. Otherwise the digest
// of the given key is compared with the configured one in constant time.
void CheckAdmin(ApiCall& call) {
    const std::string key = BearerToken(call.request.authorization);
    if (call.settings.adminKeyHash.empty()) throw ApiError(403, "admin_disabled", "this server has no admin key set");
    if (key.empty() || !ConstantTimeEqual(Sha256Hex(key), call.settings.adminKeyHash))
        throw ApiError(403, "forbidden", "the admin key is wrong");
}

std::string PatternText(const std::vector<std::string>& pattern) {
    std::string text;
    for (const auto& segment : pattern) text += "/" + segment;
    return text;
}

}  // namespace

Api::Api(ServerSettings settings, EventLoops& loops, Metrics& metrics) : settings_(std::move(settings)), metrics_(metrics) {
    std::vector<std::pair<std::string, std::string>> labels;
    for (const auto& route : Routes()) {
        routeLabels_.push_back(PatternText(route.pattern));
        labels.emplace_back(route.method, routeLabels_.back());
    }
    metrics_.SetRoutes(std::move(labels));
    for (int i = 0; i < loops.Count(); ++i) {
        if (settings_.redisCluster)
            redis_.push_back(std::make_unique<RedisCluster>(loops.At(i), std::vector<RedisAddress>{settings_.redis}, settings_.redisTimeout, &metrics_));
        else
            redis_.push_back(std::make_unique<AsyncRedis>(loops.At(i), settings_.redis, settings_.redisTimeout, &metrics_));
    }
}

Api::~Api() = default;

void Api::Record(const HttpRequest& request, const Outcome& outcome, int status, std::chrono::steady_clock::time_point started) {
    metrics_.CallEnded();
    metrics_.Call(outcome.route, status, std::chrono::steady_clock::now() - started);
    if (status < 400) return;
    const bool matched = outcome.route != Metrics::kUnmatched;
    LogCall({matched ? Routes()[outcome.route].method : "any", matched ? routeLabels_[outcome.route] : "unmatched", status,
             outcome.code, outcome.failure, outcome.player, request.clientAddress});
}

Awaitable<HttpResponse> Api::Handle(HttpRequest request, int worker) {
    const auto started = std::chrono::steady_clock::now();
    metrics_.CallStarted();
    Outcome outcome;
    HttpResponse response = co_await Serve(request, worker, outcome);
    Record(request, outcome, response.status, started);
    co_return response;
}

Awaitable<HttpResponse> Api::Serve(const HttpRequest& request, int worker, Outcome& outcome) {
    const auto segments = SplitPath(request.path);
    ApiCall call{request, segments, *redis_.at(static_cast<size_t>(worker)), settings_, {}, {}, &metrics_, {}};
    try {
        const Route* found = nullptr;
        bool pathKnown = false;
        for (size_t i = 0; i < Routes().size(); ++i) {
            const Route& route = Routes()[i];
            if (!Matches(route.pattern, segments)) continue;
            pathKnown = true;
            if (request.method == route.method) {
                found = &route;
                outcome.route = i;
                break;
            }
        }
        if (!found && pathKnown) throw ApiError(405, "method_not_allowed", "this path does not take " + request.method);
        if (!found) throw ApiError(404, "not_found", "no such API path");
        switch (found->access) {
        case Access::Open: break;
        case Access::Address: co_await CheckAddressRate(call); break;
        case Access::Player: {
            const SessionToken token = ReadToken(call);
            outcome.player = token.playerId;
            std::vector<RedisClient::Args> reads;
            std::optional<ApiError> badArgument;
            if (found->reads) {
                try {
                    reads = found->reads(call);
                } catch (const ApiError& error) {
                    badArgument = error;
                }
            }
            call.readAhead = co_await Authorize(call, token, std::move(reads));
            if (badArgument) throw *badArgument;  // a dead session is told before a bad argument
            break;
        }
        case Access::Admin: CheckAdmin(call); break;
        }
        co_return co_await found->handler(call);
    } catch (const ApiError& error) {
        outcome.code = error.Code();
        outcome.failure = error.what();
        co_return ErrorResponse(error);
    } catch (const RedisUnavailable& error) {
        outcome.code = "storage_unavailable";
        outcome.failure = error.what();
        co_return ErrorResponse(ApiError(503, "storage_unavailable", "the server's storage is not answering; try again later"));
    } catch (const std::exception& error) {
        outcome.code = "internal_error";
        outcome.failure = error.what();
        co_return ErrorResponse(ApiError(500, "internal_error", "the server failed on this call"));
    }
}

}  // namespace fw::server
