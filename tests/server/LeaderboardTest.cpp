#include "tests/server/ServerFixture.h"

namespace fw::test {
namespace {

using nlohmann::json;
using ServerBoardTest = ServerTest;

TEST_F(ServerBoardTest, EachBoardKeepsThePlayersBestInItsOwnDirection) {
    const std::string token = api.NewPlayer("玩家")["token"];
    struct Case {
        const char* board;
        std::vector<double> posts;
        double best;
    };
    // Each list ends with a worse value than its best, so a board that simply kept the latest post
    // would fail. 9007199254740993 is 2^53 + 1, which a double cannot hold; the literal already
    // rounds to 9007199254740992, the value expected back.
    const Case cases[] = {
        {"Score", {100.5, 80, 250, 249.9}, 250},
        {"PassTime", {63.7, 70, 41.25, 55}, 41.25},  // a clear time: lower is better
        {"UltimateScore", {9007199254740993.0, 12}, 9007199254740992.0},
    };
    for (const auto& c : cases) {
        for (double value : c.posts) {
            ApiAnswer answer = api.Call("POST", std::string("/v1/boards/") + c.board + "/scores", json{{"value", value}}, token);
            ASSERT_EQ(answer.status, 200) << c.board << ' ' << answer.body;
        }
        ApiAnswer me = api.Call("GET", std::string("/v1/boards/") + c.board + "/me", "", token);
        EXPECT_EQ(me.body["value"].get<double>(), c.best) << c.board;
        EXPECT_EQ(me.body["rank"], 1) << c.board;
    }
}

TEST_F(ServerBoardTest, TopListsRankPlayersWithNicknamesAndOwnRankCountsFromOne) {
    // Sign-up order differs from score order, so the list must be sorted by value: 50, 40, 30.
    const std::vector<std::pair<std::string, double>> players = {{"一", 30}, {"二", 50}, {"三", 10}, {"四", 40}};
    std::vector<std::string> tokens;
    for (const auto& [nickname, value] : players) {
        tokens.push_back(api.NewPlayer(nickname)["token"]);
        ASSERT_EQ(api.Call("POST", "/v1/boards/God/scores", json{{"value", value}}, tokens.back()).status, 200);
    }
    ApiAnswer top = api.Call("GET", "/v1/boards/God/top?limit=3", "", tokens[0]);
    ASSERT_EQ(top.status, 200);
    ASSERT_EQ(top.body["entries"].size(), 3u);
    const char* order[] = {"二", "四", "一"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(top.body["entries"][i]["rank"], i + 1);
        EXPECT_EQ(top.body["entries"][i]["nickname"], order[i]);
    }
    EXPECT_EQ(top.body["entries"][0]["value"], 50);

    // tokens follows the order of players, so index 2 is the player with 10, who is ranked fourth
    // although the list above stopped at three.
    EXPECT_EQ(api.Call("GET", "/v1/boards/God/me", "", tokens[2]).body["rank"], 4);
    // A player with no post has no rank, and an empty board answers an empty list.
    const std::string newcomer = api.NewPlayer("五")["token"];
    EXPECT_TRUE(api.Call("GET", "/v1/boards/God/me", "", newcomer).body["rank"].is_null());
    EXPECT_TRUE(api.Call("GET", "/v1/boards/Power/top", "", newcomer).body["entries"].empty());
}

// Equal values rank by who reached them first, in both directions, whatever the players' ids; a
// repeated post of the same best keeps its place, and a best reached later queues behind.
TEST_F(ServerBoardTest, EqualValuesRankByWhoReachedThemFirst) {
    for (const char* board : {"God", "PassTime"}) {
        const std::string path = std::string("/v1/boards/") + board;
        std::vector<std::string> tokens, ids;
        for (int i = 0; i < 6; ++i) {
            const json player = api.NewPlayer("同分" + std::to_string(i));
            tokens.push_back(player["token"]);
            ids.push_back(player["player_id"]);
        }
        // The last player reaches 30 from a worse value; the first one posts 30 again.
        ASSERT_EQ(api.Call("POST", path + "/scores", json{{"value", std::string(board) == "God" ? 3 : 90}}, tokens[5]).status, 200);
        for (int i = 0; i < 6; ++i) ASSERT_EQ(api.Call("POST", path + "/scores", json{{"value", 30}}, tokens[i]).status, 200);
        ApiAnswer again = api.Call("POST", path + "/scores", json{{"value", 30}}, tokens[0]);
        EXPECT_EQ(again.body["improved"], false);
        EXPECT_EQ(again.body["rank"], 1) << board;
        const json entries = api.Call("GET", path + "/top", "", tokens[0]).body["entries"];
        ASSERT_EQ(entries.size(), 6u) << board;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(entries[i]["player_id"], ids[i]) << board << " place " << i + 1;
            EXPECT_EQ(entries[i]["value"], 30);
            EXPECT_EQ(api.Call("GET", path + "/me", "", tokens[i]).body["rank"], i + 1) << board;
        }
    }
}

TEST_F(ServerBoardTest, ARowStoredBeforeTiesWereOrderedKeepsItsValueAndIsReplacedByABetterOne) {
    const json player = api.NewPlayer("老玩家");
    const std::string token = player["token"], id = player["player_id"];
    store.Command({"ZADD", "board:{Score}", "500", id});  // the member an earlier server wrote: the bare id
    store.Command({"HSET", "board:{Score}:names", id, "老玩家"});
    EXPECT_EQ(api.Call("GET", "/v1/boards/Score/me", "", token).body["value"], 500);
    EXPECT_EQ(api.Call("POST", "/v1/boards/Score/scores", json{{"value", 400}}, token).body["value"], 500);
    EXPECT_EQ(api.Call("GET", "/v1/boards/Score/top", "", token).body["entries"][0]["player_id"], id);
    EXPECT_EQ(api.Call("POST", "/v1/boards/Score/scores", json{{"value", 600}}, token).body["improved"], true);
    EXPECT_EQ(store.Command({"ZCARD", "board:{Score}"}).integer, 1);  // one row per player
    EXPECT_EQ(StoredBest("Score", id).text, "600");
}

// Rows an earlier server wrote (the member as order text and player id, the value only in the
// score) keep their values and their order among equal values through an upgrade: the first top
// list reads them with scores and gives them their value, after which they read like new rows.
TEST_F(ServerBoardTest, RowsWrittenBeforeValuesRodeInTheMemberKeepTheirValuesAndTies) {
    std::vector<std::string> tokens, ids;
    for (int i = 0; i < 3; ++i) {
        const json player = api.NewPlayer("升级" + std::to_string(i));
        tokens.push_back(player["token"]);
        ids.push_back(player["player_id"]);
    }
    // Two old rows tie at 12.5 (on a board read highest first the order texts count down).
    const std::vector<std::pair<std::string, std::string>> old = {{"999999999999998:" + ids[0], "12.5"}, {"999999999999997:" + ids[1], "12.5"}};
    for (size_t i = 0; i < old.size(); ++i) {
        store.Command({"ZADD", "board:{Power}", old[i].second, old[i].first});
        store.Command({"HSET", "board:{Power}:members", ids[i], old[i].first});
        store.Command({"HSET", "board:{Power}:names", ids[i], "升级" + std::to_string(i)});
    }
    store.Command({"SET", "board:{Power}:order", "2"});
    ASSERT_EQ(api.Call("POST", "/v1/boards/Power/scores", json{{"value", 12.5}}, tokens[2]).body["rank"], 3);  // reached last
    auto expectOwnRank = [&](int rank) {
        ApiAnswer me = api.Call("GET", "/v1/boards/Power/me", "", tokens[0]);
        EXPECT_EQ(me.body["rank"], rank) << me.body;
        EXPECT_EQ(me.body["value"], 12.5) << me.body;
    };
    expectOwnRank(1);  // found by the script, then by the old member the server now knows
    expectOwnRank(1);
    for (int pass = 0; pass < 2; ++pass) {  // as found, then as upgraded
        const json entries = api.Call("GET", "/v1/boards/Power/top", "", tokens[0]).body["entries"];
        ASSERT_EQ(entries.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(entries[i]["player_id"], ids[i]) << "pass " << pass;
            EXPECT_EQ(entries[i]["nickname"], "升级" + std::to_string(i));
            EXPECT_EQ(entries[i]["value"], 12.5);
        }
    }
    const auto member = store.Command({"HGET", "board:{Power}:members", ids[0]});
    EXPECT_EQ(member.text, "999999999999998=12.5:" + ids[0]);
    EXPECT_FALSE(store.Command({"ZSCORE", "board:{Power}", member.text}).IsNil());
    EXPECT_EQ(store.Command({"ZCARD", "board:{Power}"}).integer, 3);
    expectOwnRank(1);  // the old member is gone: found anew
    ApiAnswer me = api.Call("GET", "/v1/boards/Power/me", "", tokens[1]);
    EXPECT_EQ(me.body["rank"], 2);
    EXPECT_EQ(me.body["value"], 12.5);
    EXPECT_EQ(api.Call("POST", "/v1/boards/Power/scores", json{{"value", 12}}, tokens[1]).body["value"], 12.5);
    EXPECT_EQ(api.Call("POST", "/v1/boards/Power/scores", json{{"value", 13}}, tokens[1]).body["rank"], 1);
}

TEST_F(ServerBoardTest, ThePostingPlayerComesFromTheTokenNeverTheBody) {
    json victim = api.NewPlayer("受害者");
    json poster = api.NewPlayer("发帖者");
    ApiAnswer answer = api.Call("POST", "/v1/boards/Score/scores",
                                json{{"value", 999}, {"player_id", victim["player_id"]}, {"nickname", "受害者"}},
                                poster["token"].get<std::string>());
    ASSERT_EQ(answer.status, 200);
    EXPECT_TRUE(StoredBest("Score", victim["player_id"]).IsNil());
    EXPECT_EQ(StoredBest("Score", poster["player_id"]).text, "999");
    EXPECT_EQ(api.Call("GET", "/v1/boards/Score/top", "", victim["token"].get<std::string>()).body["entries"][0]["nickname"], "发帖者");
}

}  // namespace
}  // namespace fw::test
