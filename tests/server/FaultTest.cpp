// The server under the faults a deployment meets: Redis gone and back, the server killed, many
// connections of one player at once.
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

#include "tests/server/ServerFixture.h"

namespace fw::test {
namespace {

using nlohmann::json;
using ServerFaultTest = ServerTest;

// A poster thread sends ever higher values while the main thread stops and restarts Redis. The
// poster records the highest value answered 200, and the board must hold at least that at the end.
TEST_F(ServerFaultTest, RedisStoppedUnderLoadGives503ThenServesAgainWithNoAcknowledgedPostLost) {
    const std::string token = api.NewPlayer("坚持")["token"];
    std::atomic<bool> stop{false};
    std::atomic<int> unavailable{0};
    std::mutex mutex;
    double bestAcknowledged = 0;
    // The poster has its own ApiClient because the main thread keeps calling through api
    // meanwhile.
    std::thread poster([&] {
        ApiClient client(server.Port());
        for (int value = 1; !stop; ++value) {
            ApiAnswer answer = client.Call("POST", "/v1/boards/Score/scores", json{{"value", value}}, token);
            if (answer.status == 200) {
                std::lock_guard lock(mutex);
                bestAcknowledged = std::max(bestAcknowledged, static_cast<double>(value));
            } else if (answer.status == 503) {
                EXPECT_EQ(answer.ErrorCode(), "storage_unavailable");
                ++unavailable;
            } else {
                // Only 200 and 503 are accepted, even at the moment Redis goes down or returns; a
                // call that got no response fails here too.
                ADD_FAILURE() << "unexpected answer " << answer.status << ' ' << answer.body;
            }
        }
    });
    // Waiting for value 20 to be acknowledged makes sure Redis stops under running load, with
    // acknowledged posts to lose.
    ASSERT_TRUE(WaitFor([&] { std::lock_guard lock(mutex); return bestAcknowledged >= 20; }));
    redis.Stop();
    EXPECT_EQ(api.Call("GET", "/v1/health").status, 503);
    ASSERT_TRUE(WaitFor([&] { return unavailable >= 5; }));
    redis.Restart();
    ASSERT_TRUE(WaitFor([&] { return api.Call("GET", "/v1/health").status == 200; }));
    // The mark is copied under the lock and the lock released at once, so the poster can go on;
    // the next wait then needs an acknowledged value more than 10 above it, which shows that
    // writes work again and not just the health check.
    const double acknowledgedBeforeRestart = [&] { std::lock_guard lock(mutex); return bestAcknowledged; }();
    ASSERT_TRUE(WaitFor([&] { std::lock_guard lock(mutex); return bestAcknowledged > acknowledgedBeforeRestart + 10; }));
    // The poster loops until stop is set, so this must come before join. After join nothing else
    // touches bestAcknowledged, and it can be read without the mutex.
    stop = true;
    poster.join();

    ApiAnswer me = api.Call("GET", "/v1/boards/Score/me", "", token);
    ASSERT_EQ(me.status, 200);
    EXPECT_GE(me.body["value"].get<double>(), bestAcknowledged);  // never below anything acknowledged
}

TEST_F(ServerFaultTest, ARedisThatHangsGives503InTimeThenServesAgainWhenItWakes) {
    const std::string token = api.NewPlayer("等待")["token"];
    // The player has posted nothing yet, and the read still answers 200, so a 503 below comes from
    // the freeze and not from a missing row.
    ASSERT_EQ(api.Call("GET", "/v1/boards/Score/me", "", token).status, 200);
    redis.Freeze();
    for (int call = 0; call < 3; ++call) {  // each waits out the answer time at most, or fails at once while reconnecting
        const auto started = std::chrono::steady_clock::now();
        const ApiAnswer answer = api.Call("GET", "/v1/boards/Score/me", "", token);
        EXPECT_EQ(answer.status, 503);
        EXPECT_EQ(answer.ErrorCode(), "storage_unavailable");
        // The client's own read timeout is also two seconds: a server that merely hung along with
        // Redis would give no status at all instead of 503.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    }
    redis.Thaw();
    EXPECT_TRUE(WaitFor([&] { return api.Call("GET", "/v1/boards/Score/me", "", token).status == 200; }));
}

// Redis keeps running while the server is killed, so the old token and the posted value can only
// come back from storage. 321.5 has an exact binary form, which allows the plain equality check.
TEST_F(ServerFaultTest, AKilledServerRestartedKeepsEverySessionAndBoard) {
    const std::string token = api.NewPlayer("不死")["token"];
    ASSERT_EQ(api.Call("POST", "/v1/boards/Power/scores", json{{"value", 321.5}}, token).status, 200);
    server.Kill();
    server.Restart();
    ApiClient fresh(server.Port());
    ApiAnswer me = fresh.Call("GET", "/v1/boards/Power/me", "", token);
    ASSERT_EQ(me.status, 200) << me.body;
    EXPECT_EQ(me.body["value"], 321.5);
}

// The account is opened on one server and used on the other, then signed out there. The final 401
// shows that the first server does not go on accepting a session it has already served.
TEST_F(ServerFaultTest, InstancesSharingARedisServeOneAnothersSessionsAndSignOutReachesAll) {
    ServerProcess second(redis.Url(), {"--player-rate", "100000", "--address-rate", "100000"});
    ApiClient other(second.Port());
    const std::string token = api.NewPlayer("两边")["token"];
    ASSERT_EQ(other.Call("POST", "/v1/boards/God/scores", json{{"value", 7}}, token).status, 200);
    EXPECT_EQ(api.Call("GET", "/v1/boards/God/me", "", token).body["value"], 7);
    ASSERT_EQ(other.Call("DELETE", "/v1/sessions/current", "", token).status, 200);
    EXPECT_EQ(api.Call("GET", "/v1/me", "", token).status, 401);
}

// A server remembers where each player's row is; a row another server moved since is found anew,
// for the own rank and for a post that does not beat the new best, on boards of both directions.
TEST_F(ServerFaultTest, ARowImprovedThroughAnotherServerIsReadRightByThisOne) {
    ServerProcess second(redis.Url(), {"--player-rate", "100000", "--address-rate", "100000"});
    ApiClient other(second.Port());
    const std::string token = api.NewPlayer("换服")["token"];
    struct Case {
        const char* board;
        double first, elsewhere, between;  // posted here, a better one there, then one between here
    };
    // The boards rank in opposite directions. On Score 300 beats 100 and 200 falls between; on
    // PassTime the lower value wins, so 100 beats 300 and 200 is again between.
    for (const Case& c : {Case{"Score", 100, 300, 200}, Case{"PassTime", 300, 100, 200}}) {
        const std::string path = std::string("/v1/boards/") + c.board;
        ASSERT_EQ(api.Call("POST", path + "/scores", json{{"value", c.first}}, token).status, 200);
        // This read lets the first server see the row where it is now, before the other server
        // moves it.
        ASSERT_EQ(api.Call("GET", path + "/me", "", token).body["value"], c.first);
        ASSERT_EQ(other.Call("POST", path + "/scores", json{{"value", c.elsewhere}}, token).body["improved"], true);
        EXPECT_EQ(api.Call("GET", path + "/me", "", token).body["value"], c.elsewhere) << c.board;
        // On Score, 200 beats the 100 this server last saw but not the 300 posted elsewhere. The
        // answer must therefore report 300 and no improvement; judging by the old row would accept
        // 200.
        ApiAnswer post = api.Call("POST", path + "/scores", json{{"value", c.between}}, token);
        EXPECT_EQ(post.body["value"], c.elsewhere) << c.board;
        EXPECT_EQ(post.body["improved"], false) << c.board;
        EXPECT_EQ(post.body["rank"], 1) << c.board;
        // A post that improves nothing, sent through the other server, must leave the row as it
        // is, so the repeated post here still reports the better value.
        ASSERT_EQ(other.Call("POST", path + "/scores", json{{"value", c.first}}, token).body["improved"], false);
        EXPECT_EQ(api.Call("POST", path + "/scores", json{{"value", c.between}}, token).body["value"], c.elsewhere) << c.board;
    }
}

// Sixteen connections post 40 values each for one player, alternating between the boards, so each
// board gets 320 competing posts. The test tracks the true extremes itself and compares them with
// what the server kept.
TEST_F(ServerFaultTest, ConcurrentPostsOfOnePlayerKeepTheBestNeverALostUpdate) {
    const std::string token = api.NewPlayer("并发")["token"];
    constexpr int kConnections = 16, kPosts = 40;
    std::atomic<double> highest{0};
    // Starts above the largest possible post, 10000, so the first PassTime value replaces it;
    // highest starts at 0 for the same reason.
    std::atomic<double> lowest{1e9};
    std::vector<std::thread> threads;
    for (int t = 0; t < kConnections; ++t) {
        threads.emplace_back([&, t] {
            ApiClient client(server.Port());
            // Seeding by thread number repeats the same values in each run, though the order in
            // which they reach the server still varies.
            std::mt19937 random(static_cast<unsigned>(t));
            for (int i = 0; i < kPosts; ++i) {
                const double value = std::uniform_int_distribution<int>(1000, 1000000)(random) / 100.0;  // 10 s and up: a real clear
                const char* board = i % 2 ? "Score" : "PassTime";
                ApiAnswer answer = client.Call("POST", std::string("/v1/boards/") + board + "/scores", json{{"value", value}}, token);
                ASSERT_EQ(answer.status, 200) << answer.body;
                if (i % 2) {
                    // A failed exchange reloads seen, and the loop goes on only while value is
                    // still higher. With 700 against 500, if another thread stores 600 first, this
                    // one retries and stores 700; if it stored 800, the loop ends.
                    for (double seen = highest; value > seen && !highest.compare_exchange_weak(seen, value);) {}
                } else {
                    for (double seen = lowest; value < seen && !lowest.compare_exchange_weak(seen, value);) {}
                }
            }
        });
    }
    // All posts must be answered before the boards are read, or highest and lowest could still
    // change between the two checks.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(api.Call("GET", "/v1/boards/Score/me", "", token).body["value"].get<double>(), highest.load());
    EXPECT_EQ(api.Call("GET", "/v1/boards/PassTime/me", "", token).body["value"].get<double>(), lowest.load());
}

}  // namespace
}  // namespace fw::test
