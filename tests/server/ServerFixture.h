// A Redis and a forkway-server of the test's own, a small JSON client for the API, and a direct
// line to Redis to check what was (or was not) stored.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <concepts>
#include <memory>
#include <string>

#include "server/RedisConnection.h"
#include "tests/support/LocalServers.h"

namespace fw::test {

struct ApiAnswer {
    int status = 0;  // 0: no answer at all
    nlohmann::json body;
    std::string text;  // the body as sent
    std::string cacheControl;
    std::string ErrorCode() const { return body.contains("error") ? body["error"].value("code", "") : ""; }
};

// A small JSON client of the API over one kept-alive connection (cpp-httplib lives in
// ApiClient.cpp only, so the tests that use it compile quickly).
class ApiClient {
public:
    explicit ApiClient(int port);
    ~ApiClient();
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    // `contentType` "" sends none.
    ApiAnswer Call(const std::string& method, const std::string& path, const std::string& body = "", const std::string& token = "",
                   const std::string& contentType = "application/json");
    template <class Json>
        requires std::same_as<Json, nlohmann::json>
    ApiAnswer Call(const std::string& method, const std::string& path, const Json& body, const std::string& token = "") {
        return Call(method, path, body.dump(), token);
    }

    // A new account; its answer holds player_id, secret and token.
    nlohmann::json NewPlayer(const std::string& nickname);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

class ServerTest : public ::testing::Test {
protected:
    explicit ServerTest(std::vector<std::string> serverArgs = {"--player-rate", "100000", "--address-rate", "100000"})
        : server(redis.Url(), std::move(serverArgs)), api(server.Port()), store(server::RedisAddress{"127.0.0.1", redis.Port()}) {}

    // The player's stored best on a board, straight from Redis (nil when there is none).
    server::RedisReply StoredBest(const std::string& board, const std::string& playerId) {
        const std::string key = "board:{" + board + "}";
        const server::RedisReply member = store.Command({"HGET", key + ":members", playerId});
        return store.Command({"ZSCORE", key, member.IsNil() ? playerId : member.text});
    }

    RedisProcess redis;
    ServerProcess server;
    ApiClient api;
    server::RedisConnection store;
};

}  // namespace fw::test
