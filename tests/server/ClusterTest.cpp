// The server on a real Redis Cluster on loopback (three masters, three replicas): calls reach
// the master of their keys' slot, stale maps are mended by MOVED and ASK, and a master killed
// under load costs 503s for the failover only, never a post that was answered 200.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "tests/server/ServerFixture.h"

namespace fw::test {
namespace {

using nlohmann::json;

// A free loopback port whose cluster bus port (10000 above it) is free as well.
int FreeClusterPort() {
    for (;;) {
        const int port = FreeLoopbackPort();
        if (port + 10000 > 65535) continue;
        const int bus = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port + 10000));
        const bool free = bind(bus, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(bus);
        if (free) return port;
    }
}

// One cluster node: its own port, folder and process.
class ClusterNode {
public:
    ClusterNode() : port_(FreeClusterPort()) { Start(); }
    // Again on its port and folder: it rejoins the cluster it knew, as a replica if it lost its slots.
    void Start() {
        line_.reset();
        process_.Start({fw::test::RedisServerBinary(), "--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "", "--appendonly", "yes",
                        "--appendfsync", "everysec", "--dir", dir_.Path(), "--cluster-enabled", "yes", "--cluster-config-file", "nodes.conf",
                        // Short enough for a quick failover, and the other slots keep serving meanwhile.
                        "--cluster-node-timeout", "1000", "--cluster-require-full-coverage", "no", "--cluster-replica-validity-factor", "0"},
                       dir_.Path() + "/redis.log");
    }
    int Port() const { return port_; }
    bool Up() { return process_.Running() && Answers(port_, "PING\r\n", "+PONG"); }
    void Kill() { process_.Stop(SIGKILL); }
    server::RedisConnection& Line() {
        if (!line_) line_ = std::make_unique<server::RedisConnection>(server::RedisAddress{"127.0.0.1", port_});
        return *line_;
    }

private:
    ScratchDir dir_;
    int port_;
    ChildProcess process_;
    std::unique_ptr<server::RedisConnection> line_;
};

class RedisClusterProcesses {
public:
    RedisClusterProcesses() {
        for (auto& node : nodes_)
            if (!WaitFor([&] { return node.Up(); })) throw std::runtime_error("a cluster node did not start");
        std::vector<std::string> create{fw::test::RedisCliBinary(), "--cluster", "create"};
        for (auto& node : nodes_) create.push_back("127.0.0.1:" + std::to_string(node.Port()));
        for (const char* arg : {"--cluster-replicas", "1", "--cluster-yes"}) create.push_back(arg);
        ChildProcess cli;
        cli.Start(create, dir_.Path() + "/create.log");
        if (cli.Finish() != 0) throw std::runtime_error("redis-cli --cluster create failed: " + cli.Log());
        for (auto& node : nodes_)
            if (!WaitFor([&] { return node.Line().Command({"CLUSTER", "INFO"}).text.find("cluster_state:ok") != std::string::npos; },
                         std::chrono::seconds(15)))
                throw std::runtime_error("the cluster did not come up");
        // Posts wait for a replica, so every master needs its replica in sync before the test.
        for (auto& node : nodes_)
            if (!WaitFor([&] {
                    const std::string info = node.Line().Command({"INFO", "replication"}).text;
                    return info.find("connected_slaves:1") != std::string::npos || info.find("master_link_status:up") != std::string::npos;
                }, std::chrono::seconds(15)))
                throw std::runtime_error("a replica did not catch up");
    }

    std::string SeedUrl() { return "redis://127.0.0.1:" + std::to_string(nodes_[0].Port()); }
    // The node that serves `key` now, as a live node tells.
    ClusterNode& MasterOf(const std::string& key) {
        ClusterNode& live = *std::find_if(nodes_.begin(), nodes_.end(), [](ClusterNode& n) { return n.Up(); });
        const long long slot = live.Line().Command({"CLUSTER", "KEYSLOT", key}).integer;
        for (const auto& range : live.Line().Command({"CLUSTER", "SLOTS"}).elements)
            if (range.elements[0].integer <= slot && slot <= range.elements[1].integer) return Node(static_cast<int>(range.elements[2].elements[1].integer));
        throw std::runtime_error("no master for " + key);
    }
    ClusterNode& OtherMasterThan(ClusterNode& master) {
        for (const char* key : {"board:{Score}", "board:{God}", "board:{Power}", "a", "b", "c", "d", "e"})
            if (ClusterNode& other = MasterOf(key); &other != &master) return other;
        throw std::runtime_error("one master only");
    }
    ClusterNode& Node(int port) {
        return *std::find_if(nodes_.begin(), nodes_.end(), [&](ClusterNode& n) { return n.Port() == port; });
    }

private:
    ScratchDir dir_;
    std::array<ClusterNode, 6> nodes_;
};

class ServerClusterTest : public ::testing::Test {
protected:
    RedisClusterProcesses cluster;
    ServerProcess server{cluster.SeedUrl(), {"--redis-cluster", "--player-rate", "100000", "--address-rate", "100000"}};
    ApiClient api{server.Port()};

    double Redirects() {
        const std::string text = api.Call("GET", "/metrics").text;
        const auto at = text.find("\nforkway_redis_redirects_total ");
        return at == std::string::npos ? -1 : std::stod(text.substr(at + 31));
    }
};

TEST_F(ServerClusterTest, CallsReachTheirSlotsMasterAndAStaleMapIsMendedByMovedAndAsk) {
    const json first = api.NewPlayer("一号"), second = api.NewPlayer("二号");
    for (const char* board : {"Score", "God", "Power"}) {  // boards and sessions spread over the three masters
        ASSERT_EQ(api.Call("POST", std::string("/v1/boards/") + board + "/scores", json{{"value", 7}}, first["token"]).status, 200) << board;
        ASSERT_EQ(api.Call("POST", std::string("/v1/boards/") + board + "/scores", json{{"value", 9}}, second["token"]).status, 200) << board;
        const ApiAnswer top = api.Call("GET", std::string("/v1/boards/") + board + "/top", "", first["token"]);
        ASSERT_EQ(top.status, 200);
        EXPECT_EQ(top.body["entries"][0]["nickname"], "二号");
        EXPECT_EQ(api.Call("GET", std::string("/v1/boards/") + board + "/me", "", first["token"]).body["rank"], 2);
    }
    const json batch = {{"events", {{{"id", "e1"}, {"name", "#BasicGame"}, {"properties", json::object()}}}}};
    EXPECT_EQ(api.Call("POST", "/v1/events", batch, first["token"]).body["stored"], 1);
    EXPECT_EQ(Redirects(), 0);

    // A slot moved for good (MOVED) under a board, and a slot being migrated (ASK) under the
    // player's properties: a single-key write, since Redis answers TRYAGAIN to the multi-key post
    // script while its slot is half moved (the game then sends the post again).
    struct Move {
        std::string key;
        bool ask;
        std::string method, path;
        json body;
        std::vector<std::string> read;  // what then holds the value on the node the slot went to
        std::string expected;
    };
    const std::string playerId = first["player_id"];
    const std::vector<Move> moves = {
        {"board:{CampaignExam}", false, "POST", "/v1/boards/CampaignExam/scores", json{{"value", 3}},
         {"ZSCORE", "board:{CampaignExam}", ""}, "3"},
        {"properties:" + playerId, true, "PUT", "/v1/me/properties", json{{"properties", {{"level", 5}}}},
         {"HGET", "properties:" + playerId, "properties"}, "{\"level\":5}"},
    };
    for (Move move : moves) {
        SCOPED_TRACE(move.key);
        ClusterNode& from = cluster.MasterOf(move.key);
        ClusterNode& to = cluster.OtherMasterThan(from);
        const std::string slot = std::to_string(from.Line().Command({"CLUSTER", "KEYSLOT", move.key}).integer);
        const std::string fromId = from.Line().Command({"CLUSTER", "MYID"}).text, toId = to.Line().Command({"CLUSTER", "MYID"}).text;
        if (move.ask) {
            ASSERT_EQ(to.Line().Command({"CLUSTER", "SETSLOT", slot, "IMPORTING", fromId}).text, "OK");
            ASSERT_EQ(from.Line().Command({"CLUSTER", "SETSLOT", slot, "MIGRATING", toId}).text, "OK");
        } else {
            ASSERT_EQ(to.Line().Command({"CLUSTER", "SETSLOT", slot, "NODE", toId}).text, "OK");
            ASSERT_EQ(from.Line().Command({"CLUSTER", "SETSLOT", slot, "NODE", toId}).text, "OK");
        }
        const double before = Redirects();
        const ApiAnswer answer = api.Call(move.method, move.path, move.body, first["token"]);
        ASSERT_EQ(answer.status, 200) << answer.body;
        EXPECT_GT(Redirects(), before);
        if (move.read[0] == "ZSCORE")  // a board row is the player behind its order text
            move.read[2] = to.Line().Command({"HGET", "board:{CampaignExam}:members", playerId}).text;
        EXPECT_EQ(to.Line().Pipeline({{"ASKING"}, move.read})[1].text, move.expected);
    }
}

TEST_F(ServerClusterTest, AMasterKilledUnderLoadGives503OnlyDuringFailoverAndLosesNoAcknowledgedPost) {
    std::vector<std::string> tokens;
    for (int i = 0; i < 8; ++i) tokens.push_back(api.NewPlayer("玩家" + std::to_string(i))["token"]);
    std::atomic<bool> stop{false}, killed{false};
    std::atomic<int> okAfterKill{0}, unavailable{0}, unavailableBeforeKill{0};
    std::mutex mutex;
    std::map<std::string, double> bestAcknowledged;  // token → the best value answered 200
    std::vector<std::thread> posters;
    for (int p = 0; p < 2; ++p)
        posters.emplace_back([&, p] {
            ApiClient client(server.Port());
            std::mt19937 random(static_cast<unsigned>(p));
            for (int value = 1; !stop; ++value) {
                const std::string& token = tokens[random() % tokens.size()];
                const ApiAnswer answer = client.Call("POST", "/v1/boards/Score/scores", json{{"value", value * 2 + p}}, token);
                if (answer.status == 200) {
                    std::lock_guard lock(mutex);
                    bestAcknowledged[token] = std::max(bestAcknowledged[token], static_cast<double>(value * 2 + p));
                    if (killed) ++okAfterKill;
                } else if (answer.status == 503) {
                    ++unavailable;
                    if (!killed) ++unavailableBeforeKill;
                } else if (answer.status != 0) {
                    ADD_FAILURE() << "unexpected answer " << answer.status << ' ' << answer.body;
                }
            }
        });
    ASSERT_TRUE(WaitFor([&] { std::lock_guard lock(mutex); return bestAcknowledged.size() == tokens.size(); }));
    ClusterNode& master = cluster.MasterOf("board:{Score}");
    const auto killedAt = std::chrono::steady_clock::now();
    killed = true;
    master.Kill();
    // Its replica takes over within a few node timeouts. Posts wait for a replica of their own,
    // which the promoted one has once the old master is back (a supervisor restarts it) as its replica.
    ASSERT_TRUE(WaitFor([&] { return &cluster.MasterOf("board:{Score}") != &master; }, std::chrono::seconds(15)));
    master.Start();
    const bool recovered = WaitFor([&] { return unavailable > 0 && okAfterKill > 50; }, std::chrono::seconds(15));
    const auto failover = std::chrono::steady_clock::now() - killedAt;
    stop = true;
    for (auto& poster : posters) poster.join();
    std::printf("failover: %lld ms from the kill to 50 posts answered 200, %d answered 503 meanwhile\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(failover).count()), unavailable.load());
    ASSERT_TRUE(recovered) << unavailable << " answered 503, " << okAfterKill << " answered 200 after the kill";
    EXPECT_EQ(unavailableBeforeKill, 0);
    EXPECT_LT(failover, std::chrono::seconds(15));

    for (const auto& [token, best] : bestAcknowledged) {
        const ApiAnswer me = api.Call("GET", "/v1/boards/Score/me", "", token);
        ASSERT_EQ(me.status, 200) << me.body;
        EXPECT_GE(me.body["value"].get<double>(), best);  // nothing acknowledged was lost with the master
    }
}

}  // namespace
}  // namespace fw::test
