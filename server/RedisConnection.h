// What both Redis connections share: replies, addresses and scripts, and the blocking connection
// that tools and tests use to check what the server stored (the server itself waits for Redis
// asynchronously, AsyncRedis.h). A blocking connection that fails is dropped and opened again on
// a later call, no sooner than a short pause.
#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <optional>

struct redisContext;
struct redisReply;

namespace fw::server {

// Redis could not be reached or stopped answering; the request is answered 503.
class RedisUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RedisReply {
    enum class Kind { Nil, Integer, String, Status, Error, Array };
    Kind kind = Kind::Nil;
    long long integer = 0;
    std::string text;                 // String, Status and Error
    std::vector<RedisReply> elements; // Array

    bool IsNil() const { return kind == Kind::Nil; }
    bool IsError() const { return kind == Kind::Error; }
};

struct RedisAddress {
    std::string host = "127.0.0.1";
    int port = 6379;
    // "redis://host:port" (port optional); throws std::invalid_argument with the reason.
    static RedisAddress Parse(std::string_view url);
};

// A Lua script run by its digest, sent whole only when Redis does not know it yet (after a
// restart, say). Scripts are made once, as constants, and stay known for the process's life.
struct RedisScript {
    explicit RedisScript(std::string source);
    std::string source;
    std::string sha1;  // hex digest Redis names it by
};

namespace detail {
RedisReply ConvertReply(const redisReply* reply);
std::optional<std::string> ScriptSource(const std::string& sha1);  // of a script made in this process
bool IsUnknownScript(const RedisReply& reply, const std::vector<std::string>& command);  // NOSCRIPT to an EVALSHA
// The EVAL to send instead when `reply` is NOSCRIPT to an EVALSHA of a script made in this process.
std::optional<std::vector<std::string>> WholeScript(const RedisReply& reply, const std::vector<std::string>& command);
}  // namespace detail

// A blocking connection, for tools and tests that check what the server stored.
class RedisConnection {
public:
    explicit RedisConnection(RedisAddress address,
                             std::chrono::milliseconds timeout = std::chrono::milliseconds(500));
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    using Args = std::vector<std::string>;

    // Throws RedisUnavailable when Redis cannot be reached; an error Redis answers is a reply.
    RedisReply Command(const Args& args);
    // Sends every command before reading any answer: one round trip for all of them. A script
    // Redis did not know is sent whole and run again.
    std::vector<RedisReply> Pipeline(const std::vector<Args>& commands);
    RedisReply Eval(const RedisScript& script, const Args& keys, const Args& args);
    static Args EvalCommand(const RedisScript& script, const Args& keys, const Args& args);  // for a pipeline

private:
    RedisAddress address_;
    std::chrono::milliseconds timeout_;
    redisContext* context_ = nullptr;
    std::chrono::steady_clock::time_point retryAfter_{};

    redisContext* Connected();
    [[noreturn]] void Fail(const std::string& what);
};

}  // namespace fw::server
