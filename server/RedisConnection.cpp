/*
 * Talks to one Redis over a blocking hiredis connection, and holds the reply conversion and script
 * lookup that the asynchronous clients share. Command and Eval both end in Pipeline, which gets
 * its context from Connected; any failure goes through Fail, which drops that context and throws.
 * A RedisScript registers its source when it is constructed, so WholeScript can later rebuild an
 * EVAL from the digest alone. The registry is shared by the process and guarded by a mutex, but a
 * connection has no lock and serves one thread at a time.
 */
#include "server/RedisConnection.h"

#include <hiredis/hiredis.h>
#include <openssl/sha.h>

#include <charconv>
#include <map>
#include <mutex>
#include <optional>
#include <cstdio>

namespace fw::server {
namespace {

constexpr auto kReconnectPause = std::chrono::milliseconds(100);

}  // namespace

// Makes a deep copy, nested arrays included, so the result outlives the hiredis reply. The pointer
// must not be null.
RedisReply detail::ConvertReply(const redisReply* reply) {
    RedisReply out;
    switch (reply->type) {
    case REDIS_REPLY_INTEGER:
        out.kind = RedisReply::Kind::Integer;
        out.integer = reply->integer;
        break;
    case REDIS_REPLY_STRING:
        out.kind = RedisReply::Kind::String;
        // Copied by length, so a value with zero bytes in it arrives complete.
        out.text.assign(reply->str, reply->len);
        break;
    case REDIS_REPLY_STATUS:
        out.kind = RedisReply::Kind::Status;
        out.text.assign(reply->str, reply->len);
        break;
    case REDIS_REPLY_ERROR:
        out.kind = RedisReply::Kind::Error;
        out.text.assign(reply->str, reply->len);
        break;
    case REDIS_REPLY_ARRAY:
        out.kind = RedisReply::Kind::Array;
        out.elements.reserve(reply->elements);
        for (size_t i = 0; i < reply->elements; ++i) out.elements.push_back(ConvertReply(reply->element[i]));
        break;
    // Nil and other types keep the kind of a freshly made RedisReply, with no text or elements
    // taken over.
    default:
        break;
    }
    return out;
}

namespace {

// Only queues the command in the output buffer of hiredis; it is written when the first reply is
// asked for. Passing lengths lets arguments hold spaces or zero bytes without quoting.
void AppendCommand(redisContext* context, const RedisConnection::Args& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    argv.reserve(args.size());
    lengths.reserve(args.size());
    for (const auto& arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    redisAppendCommandArgv(context, static_cast<int>(args.size()), argv.data(), lengths.data());
}

// Every script's source by its digest, to send when Redis answers NOSCRIPT.
std::map<std::string, std::string>& ScriptSources() {
    // Created on first use, so a RedisScript that is itself a global can register during start-up,
    // whatever the order of initialisation.
    static std::map<std::string, std::string> sources;
    return sources;
}
std::mutex& ScriptSourcesMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::optional<std::string> detail::ScriptSource(const std::string& sha1) {
    std::lock_guard lock(ScriptSourcesMutex());
    const auto it = ScriptSources().find(sha1);
    if (it == ScriptSources().end()) return std::nullopt;
    // Returns a copy, because the lock is released on return.
    return it->second;
}

bool detail::IsUnknownScript(const RedisReply& reply, const std::vector<std::string>& command) {
    return reply.IsError() && reply.text.rfind("NOSCRIPT", 0) == 0 && !command.empty() && command[0] == "EVALSHA";
}

// Turns EVALSHA, digest, 1, k, v into EVAL, source, 1, k, v. Gives nothing when the reply is no
// NOSCRIPT error or the digest was never registered, and the caller then keeps the original reply.
// Running EVAL also makes Redis cache the script, so later EVALSHA calls find it.
std::optional<std::vector<std::string>> detail::WholeScript(const RedisReply& reply, const std::vector<std::string>& command) {
    if (!IsUnknownScript(reply, command) || command.size() < 2) return std::nullopt;
    const auto source = ScriptSource(command[1]);
    if (!source) return std::nullopt;
    std::vector<std::string> whole = command;
    whole[0] = "EVAL";
    whole[1] = *source;
    return whole;
}

RedisAddress RedisAddress::Parse(std::string_view url) {
    constexpr std::string_view scheme = "redis://";
    if (url.substr(0, scheme.size()) != scheme)
        throw std::invalid_argument("a Redis address starts with redis://");
    std::string_view rest = url.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    RedisAddress address;
    const auto colon = rest.rfind(':');
    address.host = std::string(rest.substr(0, colon));
    if (colon != std::string_view::npos) {
        const auto portText = rest.substr(colon + 1);
        int port = 0;
        auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // Comparing end with the end of the text refuses trailing characters, as in "6379x".
        if (error != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535)
            throw std::invalid_argument("the Redis port is not a number from 1 to 65535");
        address.port = port;
    }
    if (address.host.empty()) throw std::invalid_argument("the Redis address names no host");
    return address;
}

RedisScript::RedisScript(std::string text) : source(std::move(text)) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(source.data()), source.size(), digest);
    // Two hex digits and the terminating zero; the padding keeps a byte such as 0x0a as "0a".
    char hex[3];
    for (unsigned char byte : digest) {
        std::snprintf(hex, sizeof hex, "%02x", byte);
        sha1 += hex;
    }
    std::lock_guard lock(ScriptSourcesMutex());
    // Constructing the same script twice just stores the same text again.
    ScriptSources()[sha1] = source;
}

RedisConnection::RedisConnection(RedisAddress address, std::chrono::milliseconds timeout)
    : address_(std::move(address)), timeout_(timeout) {}

RedisConnection::~RedisConnection() {
    if (context_) redisFree(context_);
}

// Connects on first use and again after a failure. Returns a usable context or throws, never null.
redisContext* RedisConnection::Connected() {
    if (context_) return context_;
    // For 100 ms after a failure calls fail at once, instead of each blocking for the whole
    // connect timeout.
    if (std::chrono::steady_clock::now() < retryAfter_) throw RedisUnavailable("Redis is not answering");
    // 1500 ms becomes 1 second and 500000 microseconds.
    timeval tv{static_cast<time_t>(timeout_.count() / 1000), static_cast<suseconds_t>((timeout_.count() % 1000) * 1000)};
    context_ = redisConnectWithTimeout(address_.host.c_str(), address_.port, tv);
    // hiredis can return a context that carries an error, so both cases are tested; Fail throws
    // and leaves context_ null.
    if (!context_ || context_->err) Fail("cannot connect to Redis");
    // The timeout above covers only connecting; this one limits each later read and write.
    redisSetTimeout(context_, tv);
    return context_;
}

void RedisConnection::Fail(const std::string& what) {
    // The error text lives inside the context, so it is copied before the context is freed.
    std::string reason = context_ && context_->errstr[0] ? std::string(": ") + context_->errstr : std::string();
    if (context_) redisFree(context_);
    context_ = nullptr;
    retryAfter_ = std::chrono::steady_clock::now() + kReconnectPause;
    throw RedisUnavailable(what + reason);
}

RedisReply RedisConnection::Command(const Args& args) {
    return std::move(Pipeline({args}).front());
}

// Queues all commands before reading, so they share a round trip, and replies match commands by
// position.
std::vector<RedisReply> RedisConnection::Pipeline(const std::vector<Args>& commands) {
    redisContext* context = Connected();
    for (const auto& args : commands) AppendCommand(context, args);
    std::vector<RedisReply> replies;
    replies.reserve(commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        void* raw = nullptr;
        // A missing reply discards the connection, since a late answer would otherwise be taken
        // for the reply to a later command. Some commands may already have run.
        if (redisGetReply(context, &raw) != REDIS_OK || !raw) Fail("Redis stopped answering");
        replies.push_back(detail::ConvertReply(static_cast<redisReply*>(raw)));
        freeReplyObject(raw);
    }
    // Waits until all replies are read, because Command uses the same connection. It nests one
    // level only: the resent command is an EVAL, which WholeScript leaves alone.
    for (size_t i = 0; i < commands.size(); ++i)
        if (auto whole = detail::WholeScript(replies[i], commands[i])) replies[i] = Command(*whole);
    return replies;
}

// The count tells Redis where keys end and arguments begin: two keys and one argument give
// EVALSHA, digest, 2, k1, k2, a1.
RedisConnection::Args RedisConnection::EvalCommand(const RedisScript& script, const Args& keys, const Args& args) {
    Args command{"EVALSHA", script.sha1, std::to_string(keys.size())};
    command.insert(command.end(), keys.begin(), keys.end());
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

RedisReply RedisConnection::Eval(const RedisScript& script, const Args& keys, const Args& args) {
    return Command(EvalCommand(script, keys, args));
}

}  // namespace fw::server
