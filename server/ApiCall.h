// What a handler of one API call works with, and how it refuses.
#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "server/HttpTypes.h"
#include <utility>

#include <boost/asio/awaitable.hpp>

#include "server/AsyncRedis.h"
#include "server/Metrics.h"
#include "server/ServerSettings.h"

namespace fw::server {

template <class T>
using Awaitable = boost::asio::awaitable<T>;

// A refusal: the HTTP status, a stable machine-readable code and a message for people. Thrown
// before anything is stored, answered as {"error":{"code":…,"message":…}}.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, std::string code, const std::string& message)
        : std::runtime_error(message), status_(status), code_(std::move(code)) {}
    int Status() const { return status_; }
    const std::string& Code() const { return code_; }
    int retryAfterSeconds = 0;  // sent as Retry-After when set

private:
    int status_;
    std::string code_;
};

struct Player {
    std::string id;
    std::string nickname;
};

struct ApiCall {
    const HttpRequest& request;
    const std::vector<std::string>& segments;  // the path split at '/', "v1" first
    RedisClient& redis;
    const ServerSettings& settings;
    Player player;                             // filled for calls that need a session
    std::vector<RedisReply> readAhead;         // answers to Reads, fetched with the session check
    Metrics* metrics = nullptr;                // the server's counters
    std::string readMember;                    // the board member the Reads asked about, if any

    // The answers to a read-only call's commands: the ones fetched in the same round trip as
    // the session check when the route asked for that, else fetched now.
    Awaitable<std::vector<RedisReply>> Read(std::vector<RedisClient::Args> commands);

    // The body as a JSON object; 400 when it is not one.
    nlohmann::json Body() const;
    long long NowSeconds() const;              // server time, seconds since the epoch
};

HttpResponse JsonResponse(int status, const nlohmann::json& body);
HttpResponse ErrorResponse(const ApiError& error);

// Checks shared by the handlers.
bool IsValidUtf8Text(const std::string& text, size_t maxCodePoints);  // no control or format characters, 1..max
bool IsPlainName(const std::string& text, size_t maxLength);          // [A-Za-z0-9_-], 1..max
int JsonDepth(const nlohmann::json& value, int limit);                // stops counting past limit

}  // namespace fw::server
