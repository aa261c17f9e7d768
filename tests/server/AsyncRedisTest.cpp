// The server's own Redis connection reads replies with its own reader: every kind of reply, at
// any depth, must come out as the plain blocking connection (hiredis's stock reader) reads it.
#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <chrono>
#include <string>
#include <vector>

#include "server/AsyncRedis.h"
#include "tests/support/LocalServers.h"

namespace fw::server {
namespace {

void ExpectSame(const RedisReply& got, const RedisReply& expected, const std::string& where) {
    ASSERT_EQ(static_cast<int>(got.kind), static_cast<int>(expected.kind)) << where;
    EXPECT_EQ(got.integer, expected.integer) << where;
    EXPECT_EQ(got.text, expected.text) << where;
    ASSERT_EQ(got.elements.size(), expected.elements.size()) << where;
    for (size_t i = 0; i < got.elements.size(); ++i) ExpectSame(got.elements[i], expected.elements[i], where + "[" + std::to_string(i) + "]");
}

TEST(AsyncRedis, RepliesOfEveryKindReadAsTheBlockingConnectionReadsThem) {
    test::RedisProcess redis;
    const RedisAddress address{"127.0.0.1", redis.Port()};
    RedisConnection blocking(address);
    blocking.Command({"SET", "text", std::string(100000, 'x')});
    blocking.Command({"RPUSH", "list", "a", "", "c"});
    const RedisScript nested("return {1, {'a', false, {}, {2, {'deep'}}}, redis.status_reply('FINE'), redis.error_reply('ERR inside')}");
    const std::vector<RedisConnection::Args> commands = {
        {"SET", "plain", "value"},                   // status
        {"GET", "text"},                             // a long string
        {"GET", "missing"},                          // nil
        {"INCR", "counter"},                         // integer
        {"INCR", "text"},                            // error
        {"LRANGE", "list", "0", "-1"},               // array with an empty string
        {"LRANGE", "missing", "0", "-1"},            // empty array
        {"MGET", "plain", "missing"},                // array with nil
        RedisConnection::EvalCommand(nested, {}, {}),  // nested arrays, nil, status and error inside
    };
    boost::asio::io_context io(1);
    AsyncRedis client(io, address);
    std::vector<RedisReply> got;
    boost::asio::co_spawn(
        io,
        [&]() -> boost::asio::awaitable<void> {
            got = co_await client.Pipeline(commands);
            io.stop();  // the connection itself keeps waiting for more replies
        },
        boost::asio::detached);
    io.run_for(std::chrono::seconds(10));
    blocking.Command({"DEL", "counter"});
    const std::vector<RedisReply> expected = blocking.Pipeline(commands);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) ExpectSame(got[i], expected[i], commands[i][0] + " #" + std::to_string(i));
}

}  // namespace
}  // namespace fw::server
