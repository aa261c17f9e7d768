// What an operator relies on: /metrics in a form Prometheus accepts, one log line per refused
// call with nothing secret in it, and a SIGTERM that lets calls in flight finish.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>

#include "tests/server/ServerFixture.h"

namespace fw::test {
namespace {

using nlohmann::json;

// The value of one sample in a metrics text, or -1 when it is not there.
double Sample(const std::string& text, const std::string& name) {
    const auto at = text.find("\n" + name + " ");
    if (at == std::string::npos) return -1;
    return std::stod(text.substr(at + name.size() + 2));
}

// A raw client socket, for requests that must stay open while the server is told to stop.
class RawConnection {
public:
    explicit RawConnection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        timeval timeout{5, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~RawConnection() { close(fd_); }
    bool Connected() const { return connected_; }
    void Send(const std::string& text) { ASSERT_EQ(send(fd_, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size())); }
    // Everything until the server closes the connection (or five seconds pass).
    std::string ReadToEnd() {
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = recv(fd_, buffer, sizeof buffer, 0)) > 0;) text.append(buffer, static_cast<size_t>(got));
        return text;
    }

private:
    int fd_;
    bool connected_ = false;
};

TEST(ServerOperatorTest, MetricsPassPromtoolAndCountCallsWhileRefusalsAreLoggedWithoutSecrets) {
    RedisProcess redis;
    ServerProcess server(redis.Url());
    ApiClient api(server.Port());
    const json player = api.NewPlayer("看板");
    const std::string token = player["token"];
    ASSERT_EQ(api.Call("POST", "/v1/boards/Score/scores", json{{"value", 5}}, token).status, 200);
    const std::string forged = token.substr(0, token.size() - 4) + "0000";
    ASSERT_EQ(api.Call("GET", "/v1/boards/Score/top", "", forged).status, 401);
    ASSERT_EQ(api.Call("GET", "/v1/nowhere").status, 404);

    const ApiAnswer metrics = api.Call("GET", "/metrics");
    ASSERT_EQ(metrics.status, 200);
    const std::string& text = metrics.text;
    EXPECT_NE(text.find("forkway_calls_total{method=\"POST\",route=\"/v1/boards/*/scores\",status=\"200\"} 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("forkway_calls_total{method=\"GET\",route=\"/v1/boards/*/top\",status=\"401\"} 1\n"), std::string::npos);
    EXPECT_NE(text.find("forkway_calls_total{method=\"any\",route=\"unmatched\",status=\"404\"} 1\n"), std::string::npos);
    EXPECT_EQ(Sample(text, "forkway_call_duration_seconds_count"), 4);  // the account and the three above
    EXPECT_EQ(Sample(text, "forkway_open_connections"), 1);
    EXPECT_GE(Sample(text, "forkway_redis_round_trips_total"), 4);

    ScratchDir dir;
    ChildProcess promtool;
    promtool.Start({fw::test::PromtoolBinary(), "check", "metrics"}, dir.Path() + "/promtool.log", true);
    promtool.Send(text);
    EXPECT_EQ(promtool.Finish(), 0) << promtool.Log();

    // One JSON line per refusal; the token never shows, neither the real one nor the forged.
    std::string log;
    ASSERT_TRUE(WaitFor([&] { log = server.Log(); return log.find("\"not_found\"") != std::string::npos; }));
    const std::regex refusal(R"(\{"address":"127\.0\.0\.1","code":"invalid_token","event":"call_refused",[^\n]*"player":")" +
                             player["player_id"].get<std::string>() + R"(","route":"/v1/boards/\*/top","status":401\}\n)");
    EXPECT_TRUE(std::regex_search(log, refusal)) << log;
    EXPECT_EQ(log.find(token.substr(33)), std::string::npos);
    EXPECT_EQ(log.find(forged.substr(33)), std::string::npos);
    EXPECT_EQ(log.find(player["secret"].get<std::string>()), std::string::npos);
}

TEST(ServerOperatorTest, SigtermRefusesNewConnectionsClosesIdleOnesAnswersCallsInFlightAndExits) {
    RedisProcess redis;
    // Redis is frozen while the calls are in flight; they must still be waiting for it when it wakes.
    ServerProcess server(redis.Url(), {"--redis-timeout-ms", "8000"});
    ApiClient api(server.Port());
    const std::string token = api.NewPlayer("收工")["token"];
    RawConnection idle(server.Port());
    ASSERT_TRUE(idle.Connected());

    redis.Freeze();
    std::vector<std::unique_ptr<RawConnection>> inFlight;
    for (int i = 0; i < 3; ++i) {
        inFlight.push_back(std::make_unique<RawConnection>(server.Port()));
        inFlight.back()->Send("GET /v1/boards/Score/me HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token + "\r\n\r\n");
    }
    // The metrics call counts itself among the calls in flight.
    ASSERT_TRUE(WaitFor([&] { return Sample(api.Call("GET", "/metrics").text, "forkway_calls_in_flight") == 4; }));
    server.Signal(SIGTERM);
    EXPECT_EQ(idle.ReadToEnd(), "");  // closed without an answer
    EXPECT_TRUE(WaitFor([&] { return !RawConnection(server.Port()).Connected(); }));
    EXPECT_TRUE(server.Running());

    redis.Thaw();
    for (auto& connection : inFlight) {
        const std::string answer = connection->ReadToEnd();
        EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
        EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << answer;
        EXPECT_NE(answer.find("\"board\":\"Score\""), std::string::npos) << answer;
    }
    EXPECT_TRUE(WaitFor([&] { return !server.Running(); }));
    EXPECT_NE(server.Log().find("forkway-server stopped"), std::string::npos);
}

}  // namespace
}  // namespace fw::test
