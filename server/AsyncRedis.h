// One asynchronous connection to Redis on a server thread's event loop (hiredis's async API
// driven by Asio), so a thread never waits for Redis: while one call's commands are on their way,
// the thread reads and answers other connections. A connection that fails is dropped and opened
// again on a later call, no sooner than a short pause, so a Redis that is down costs each request
// one quick refusal. A batch of commands that gets no answer in time fails and drops the
// connection, so a Redis that hangs cannot hold calls forever.
#pragma once

#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/Metrics.h"
#include "server/RedisClient.h"
#include "server/RedisConnection.h"

struct redisAsyncContext;

namespace fw::server {

class AsyncRedis : public RedisClient {
public:

    AsyncRedis(boost::asio::io_context& io, RedisAddress address,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(500), Metrics* metrics = nullptr);
    ~AsyncRedis() override;
    AsyncRedis(const AsyncRedis&) = delete;
    AsyncRedis& operator=(const AsyncRedis&) = delete;

    // Sends every command at once; `done` gets all replies, or RedisUnavailable when Redis cannot
    // be reached or does not answer in time. Called back from the loop, never from inside hiredis.
    using Done = std::function<void(std::exception_ptr, std::vector<RedisReply>)>;
    void Send(const std::vector<Args>& commands, Done done);

    struct Batch;
    struct Link;

private:
    boost::asio::io_context& io_;
    RedisAddress address_;
    std::chrono::milliseconds timeout_;
    Metrics* metrics_;            // counts round trips and failures; may be null
    std::shared_ptr<Link> link_;  // the open connection, or null
    std::chrono::steady_clock::time_point retryAfter_{};
    // The batches sent and not yet known to be answered, oldest first, and the one timer that
    // fails the oldest when its time is up.
    struct Waiting {
        std::weak_ptr<Batch> batch;
        std::weak_ptr<Link> link;
        std::chrono::steady_clock::time_point deadline;
    };
    std::deque<Waiting> waiting_;
    boost::asio::steady_timer watchdog_;
    bool watching_ = false;
    std::string formatted_;  // the command being handed to hiredis, kept for its capacity

    boost::asio::awaitable<std::vector<RedisReply>> Exchange(const std::vector<Args>& commands) override;
    static bool Settled(const Waiting& waiting);
    void Watch();  // arms the timer for the oldest batch still waiting
    Link* Connected();  // null while Redis cannot be reached
    void Drop();        // closes the connection; every pending batch fails
};

}  // namespace fw::server
