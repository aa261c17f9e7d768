// A Redis and a forkway-server of the test's own, a small JSON client for the API, and a direct
// line to Redis to check what was (or was not) stored.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <concepts>
#include <string>

#include "server/RedisConnection.h"
#include "tests/support/LocalServers.h"

namespace fw::test {

struct ApiAnswer {
    int status = 0;  // 0: no answer at all
    nlohmann::json body;
    std::string ErrorCode() const { return body.contains("error") ? body["error"].value("code", "") : ""; }
};

class ApiClient {
public:
    explicit ApiClient(int port) : client_("127.0.0.1", port) {
        client_.set_connection_timeout(1, 0);
        client_.set_read_timeout(2, 0);
        client_.set_keep_alive(true);
        client_.set_tcp_nodelay(true);
    }

    ApiAnswer Call(const std::string& method, const std::string& path, const std::string& body = "", const std::string& token = "") {
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        httplib::Result result = method == "GET"    ? client_.Get(path, headers)
                               : method == "DELETE" ? client_.Delete(path, headers, body, "application/json")
                               : method == "PUT"    ? client_.Put(path, headers, body, "application/json")
                                                    : client_.Post(path, headers, body, "application/json");
        ApiAnswer answer;
        if (!result) return answer;
        answer.status = result->status;
        answer.body = nlohmann::json::parse(result->body, nullptr, false);
        return answer;
    }
    template <class Json>
        requires std::same_as<Json, nlohmann::json>
    ApiAnswer Call(const std::string& method, const std::string& path, const Json& body, const std::string& token = "") {
        return Call(method, path, body.dump(), token);
    }

    // A new account; its answer holds player_id, secret and token.
    nlohmann::json NewPlayer(const std::string& nickname) {
        ApiAnswer answer = Call("POST", "/v1/accounts", nlohmann::json{{"nickname", nickname}});
        EXPECT_EQ(answer.status, 201) << answer.body;
        return answer.body;
    }

private:
    httplib::Client client_;
};

class ServerTest : public ::testing::Test {
protected:
    explicit ServerTest(std::vector<std::string> serverArgs = {"--player-rate", "100000", "--address-rate", "100000"})
        : server(redis.Url(), std::move(serverArgs)), api(server.Port()), store(server::RedisAddress{"127.0.0.1", redis.Port()}) {}

    RedisProcess redis;
    ServerProcess server;
    ApiClient api;
    server::RedisConnection store;
};

}  // namespace fw::test
