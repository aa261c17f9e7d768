#include "server/Api.h"

#include <iostream>

#include "server/Handlers.h"
#include "server/Secrets.h"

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
    HttpResponse (*handler)(ApiCall&);
};

HttpResponse Health(ApiCall& call) {
    const RedisReply reply = call.redis.Command({"PING"});
    if (reply.IsError()) throw RedisUnavailable("Redis refused PING: " + reply.text);
    return JsonResponse(200, {{"status", "ok"}});
}

const std::vector<Route>& Routes() {
    static const std::vector<Route> routes = {
        {"GET", {"v1", "health"}, Access::Open, Health},
        {"POST", {"v1", "accounts"}, Access::Address, CreateAccount},
        {"POST", {"v1", "sessions"}, Access::Address, SignIn},
        {"DELETE", {"v1", "sessions", "current"}, Access::Player, SignOut},
        {"GET", {"v1", "me"}, Access::Player, GetMe},
        {"GET", {"v1", "me", "compliance"}, Access::Player, GetCompliance},
        {"PUT", {"v1", "me", "compliance"}, Access::Player, PutCompliance},
        {"POST", {"v1", "me", "playtime"}, Access::Player, ReportPlay},
        {"PUT", {"v1", "me", "properties"}, Access::Player, PutProperties},
        {"POST", {"v1", "boards", "*", "scores"}, Access::Player, PostScore},
        {"GET", {"v1", "boards", "*", "top"}, Access::Player, GetTop},
        {"GET", {"v1", "boards", "*", "me"}, Access::Player, GetOwnRank},
        {"GET", {"v1", "objects", "*", "*"}, Access::Player, GetDataObject},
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

std::string BearerToken(const std::string& authorization) {
    constexpr std::string_view prefix = "Bearer ";
    if (authorization.size() <= prefix.size() || authorization.compare(0, prefix.size(), prefix) != 0) return {};
    return authorization.substr(prefix.size());
}

// Counts this call in the caller's current window; refuses it 429 once the window is full.
void CheckRate(ApiCall& call, const std::string& who, int limit) {
    const long long window = call.NowSeconds() / call.settings.rateWindowSeconds;
    const std::string key = keys::Rate(who, window);
    auto replies = call.redis.Pipeline({{"INCR", key}, {"EXPIRE", key, std::to_string(call.settings.rateWindowSeconds * 2)}});
    if (replies[0].kind != RedisReply::Kind::Integer) throw RedisUnavailable("Redis refused INCR: " + replies[0].text);
    if (replies[0].integer > limit) {
        ApiError error(429, "too_many_requests", "too many requests; try again shortly");
        error.retryAfterSeconds = static_cast<int>(call.settings.rateWindowSeconds - call.NowSeconds() % call.settings.rateWindowSeconds);
        throw error;
    }
}

void Authenticate(ApiCall& call) {
    const std::string token = BearerToken(call.request.authorization);
    if (token.empty()) throw ApiError(401, "missing_token", "this call needs a session token (Authorization: Bearer …)");
    if (!IsHex(token, 64)) throw ApiError(401, "invalid_token", "the session token is unknown, expired or revoked");
    const RedisReply reply = call.redis.Command({"HMGET", keys::Session(Sha256Hex(token)), "player", "nickname"});
    if (reply.kind != RedisReply::Kind::Array || reply.elements.size() != 2)
        throw RedisUnavailable("Redis refused HMGET: " + reply.text);
    if (reply.elements[0].IsNil()) throw ApiError(401, "invalid_token", "the session token is unknown, expired or revoked");
    call.player.id = reply.elements[0].text;
    call.player.nickname = reply.elements[1].text;
}

void CheckAdmin(ApiCall& call) {
    const std::string key = BearerToken(call.request.authorization);
    if (call.settings.adminKeyHash.empty()) throw ApiError(403, "admin_disabled", "this server has no admin key set");
    if (key.empty() || !ConstantTimeEqual(Sha256Hex(key), call.settings.adminKeyHash))
        throw ApiError(403, "forbidden", "the admin key is wrong");
}

}  // namespace

Api::Api(ServerSettings settings, int workers) : settings_(std::move(settings)) {
    for (int i = 0; i < workers; ++i) redis_.push_back(std::make_unique<RedisConnection>(settings_.redis));
}

HttpResponse Api::Handle(const HttpRequest& request, int worker) {
    const auto segments = SplitPath(request.path);
    ApiCall call{request, segments, *redis_.at(static_cast<size_t>(worker)), settings_, {}};
    try {
        const Route* found = nullptr;
        bool pathKnown = false;
        for (const auto& route : Routes()) {
            if (!Matches(route.pattern, segments)) continue;
            pathKnown = true;
            if (request.method == route.method) {
                found = &route;
                break;
            }
        }
        if (!found && pathKnown) throw ApiError(405, "method_not_allowed", "this path does not take " + request.method);
        if (!found) throw ApiError(404, "not_found", "no such API path");
        switch (found->access) {
        case Access::Open: break;
        case Access::Address: CheckRate(call, "address:" + request.clientAddress, settings_.addressRequestsPerWindow); break;
        case Access::Player:
            Authenticate(call);
            CheckRate(call, "player:" + call.player.id, settings_.playerRequestsPerWindow);
            break;
        case Access::Admin: CheckAdmin(call); break;
        }
        return found->handler(call);
    } catch (const ApiError& error) {
        return ErrorResponse(error);
    } catch (const RedisUnavailable& error) {
        return ErrorResponse(ApiError(503, "storage_unavailable", "the server's storage is not answering; try again later"));
    } catch (const std::exception& error) {
        std::cerr << "forkway-server: " << request.method << ' ' << request.path << " failed: " << error.what() << '\n';
        return ErrorResponse(ApiError(500, "internal_error", "the server failed on this call"));
    }
}

}  // namespace fw::server
