// What the handlers send their Redis commands through: one Redis (AsyncRedis) or a Redis Cluster
// (RedisCluster), chosen at start. Either way a call's commands go out together and the replies
// come back in order; Redis that cannot be reached throws RedisUnavailable (answered 503).
#pragma once

#include <string>
#include <utility>  // before awaitable.hpp, which uses std::exchange without including it
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "server/RedisConnection.h"

namespace fw::server {

class RedisClient {
public:
    using Args = RedisConnection::Args;
    virtual ~RedisClient() = default;

    // Sends every command at once and answers all replies. A script Redis did not know is sent
    // whole and run again.
    boost::asio::awaitable<std::vector<RedisReply>> Pipeline(std::vector<Args> commands);
    boost::asio::awaitable<RedisReply> Command(Args args);
    boost::asio::awaitable<RedisReply> Eval(const RedisScript& script, Args keys, Args args);  // keys and args by value: the call starts when awaited

protected:
    // One exchange: the commands out, their replies back, nothing retried. The caller keeps the
    // commands until it is answered.
    virtual boost::asio::awaitable<std::vector<RedisReply>> Exchange(const std::vector<Args>& commands) = 0;
};

}  // namespace fw::server
