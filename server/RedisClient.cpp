/*
 * Adds script recovery on top of whichever Exchange the derived class supplies. Eval builds a
 * command, Command wraps it as a pipeline of one, and Pipeline does the sending, so all three
 * recover from an unknown script in the same way.
 */
#include "server/RedisClient.h"

namespace fw::server {

// Takes the commands by value because Exchange only borrows them and they are needed again
// afterwards. A script is resent in an exchange of its own, after the rest of the pipeline was
// answered, and its reply replaces the NOSCRIPT error at the same index.
boost::asio::awaitable<std::vector<RedisReply>> RedisClient::Pipeline(std::vector<Args> commands) {
    std::vector<RedisReply> replies = co_await Exchange(commands);
    for (size_t i = 0; i < commands.size(); ++i) {
        auto whole = detail::WholeScript(replies[i], commands[i]);
        if (!whole) continue;
        std::vector<Args> again;
        again.push_back(std::move(*whole));
        replies[i] = std::move((co_await Exchange(again)).front());
    }
    co_return replies;
}

boost::asio::awaitable<RedisReply> RedisClient::Command(Args args) {
    std::vector<Args> commands;
    commands.push_back(std::move(args));
    co_return std::move((co_await Pipeline(std::move(commands))).front());
}

boost::asio::awaitable<RedisReply> RedisClient::Eval(const RedisScript& script, Args keys, Args args) {
    co_return co_await Command(RedisConnection::EvalCommand(script, keys, args));
}

}  // namespace fw::server
