// Analytics batches, the compliance state with its server-time play counter, and data objects.
#include <chrono>

#include "tests/server/ServerFixture.h"

namespace fw::test {
namespace {

using nlohmann::json;
using ServerPlayerDataTest = ServerTest;

long long Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

TEST_F(ServerPlayerDataTest, ARetriedBatchIsStoredOnce) {
    const std::string token = api.NewPlayer("统计")["token"];
    json batch = {{"events", {{{"id", "run-1"}, {"name", "#BasicGame"}, {"properties", {{"#Score", "12.5"}}}},
                              {{"id", "ads-1"}, {"name", "#Ads"}}}}};
    ApiAnswer first = api.Call("POST", "/v1/events", batch, token);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.body["stored"], 2);
    batch["events"].push_back({{"id", "run-2"}, {"name", "#GodGame"}, {"properties", {{"#Kill", "3"}}}});
    ApiAnswer retry = api.Call("POST", "/v1/events", batch, token);
    EXPECT_EQ(retry.body["stored"], 1);
    EXPECT_EQ(retry.body["duplicates"], 2);

    const auto entries = store.Command({"XRANGE", "{events}:stream", "-", "+"});
    ASSERT_EQ(entries.elements.size(), 3u);
    const auto& fields = entries.elements[0].elements[1].elements;  // player, id, name, properties, time
    EXPECT_EQ(fields[3].text, "run-1");
    EXPECT_EQ(fields[5].text, "#BasicGame");
    EXPECT_EQ(json::parse(fields[7].text)["#Score"], "12.5");

    // Another player may use the same client id: ids are per player.
    const std::string other = api.NewPlayer("别人")["token"];
    EXPECT_EQ(api.Call("POST", "/v1/events", json{{"events", {{{"id", "run-1"}, {"name", "#BasicGame"}}}}}, other).body["stored"], 1);
}

TEST_F(ServerPlayerDataTest, ComplianceKeepsOnlyBirthYearAndMonthAndCountsPlayOnServerTime) {
    json player = api.NewPlayer("少年");
    const std::string token = player["token"], id = player["player_id"];
    ApiAnswer fresh = api.Call("GET", "/v1/me/compliance", "", token);
    EXPECT_TRUE(fresh.body["verified"].is_null());
    EXPECT_EQ(fresh.body["played_today_seconds"], 0);

    ApiAnswer put = api.Call("PUT", "/v1/me/compliance", json{{"verified", true}, {"birth_year", 2012}, {"birth_month", 6}}, token);
    ASSERT_EQ(put.status, 200) << put.body;
    EXPECT_EQ(put.body["birth_year"], 2012);
    EXPECT_EQ(put.body["verified"], true);

    // The first report only starts the count; the next credits the time the server saw pass,
    // whatever the device claims, and a gap longer than two minutes (the game was closed) counts nothing.
    EXPECT_EQ(api.Call("POST", "/v1/me/playtime", json{{"seconds", 99999}}, token).body["credited_seconds"], 0);
    store.Command({"SET", "play:{" + id + "}:last", std::to_string(Now() - 30)});
    ApiAnswer counted = api.Call("POST", "/v1/me/playtime", "", token);
    EXPECT_GE(counted.body["credited_seconds"].get<int>(), 30);
    EXPECT_LE(counted.body["credited_seconds"].get<int>(), 32);
    store.Command({"SET", "play:{" + id + "}:last", std::to_string(Now() - 600)});
    EXPECT_EQ(api.Call("POST", "/v1/me/playtime", "", token).body["credited_seconds"], 0);
    store.Command({"SET", "play:{" + id + "}:last", std::to_string(Now() + 3600)});  // a clock that ran ahead gains nothing
    EXPECT_EQ(api.Call("POST", "/v1/me/playtime", "", token).body["credited_seconds"], 0);
    EXPECT_EQ(api.Call("GET", "/v1/me/compliance", "", token).body["played_today_seconds"], counted.body["played_today_seconds"]);
}

class ServerAdminTest : public ServerTest {
protected:
    ServerAdminTest() : ServerTest(WithAdminKey()) { unsetenv("FORKWAY_SERVER_ADMIN_KEY"); }  // the server has read it
    static std::vector<std::string> WithAdminKey() {
        setenv("FORKWAY_SERVER_ADMIN_KEY", "test-admin-key", 1);
        return {};
    }
};

TEST_F(ServerAdminTest, TheAdminWritesTheNoticeAndPlayersReadIt) {
    const std::string token = api.NewPlayer("读者")["token"];
    EXPECT_EQ(api.Call("GET", "/v1/objects/Notification/n1", "", token).status, 404);
    const json notice = {{"fields", {{"Content", "第一行\\n第二行"}}}};
    EXPECT_EQ(api.Call("PUT", "/v1/objects/Notification/n1", notice, "wrong-key").status, 403);
    EXPECT_EQ(api.Call("PUT", "/v1/objects/Notification/n1", notice, token).status, 403);  // a player is no admin
    ASSERT_EQ(api.Call("PUT", "/v1/objects/Notification/n1", notice, "test-admin-key").status, 200);
    ApiAnswer read = api.Call("GET", "/v1/objects/Notification/n1", "", token);
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(read.body["fields"]["Content"], "第一行\\n第二行");
    EXPECT_EQ(api.Call("GET", "/v1/objects/Notification/n1").body, read.body);  // shown before anyone signs in
    // A new notice shows at once on the instance that took it, though the old one was cached.
    ASSERT_EQ(api.Call("PUT", "/v1/objects/Notification/n1", json{{"fields", {{"Content", "新公告"}}}}, "test-admin-key").status, 200);
    EXPECT_EQ(api.Call("GET", "/v1/objects/Notification/n1").body["fields"]["Content"], "新公告");
}

// Removing an account takes its sessions and its rows with it; the other players keep theirs.
TEST_F(ServerAdminTest, TheAdminRemovesAnAccountWithItsSessionsAndBoardRows) {
    const json gone = api.NewPlayer("离开"), stays = api.NewPlayer("留下");
    const std::string token = gone["token"], id = gone["player_id"], other = stays["token"];
    for (const char* board : {"Score", "God"}) {
        ASSERT_EQ(api.Call("POST", std::string("/v1/boards/") + board + "/scores", json{{"value", 9}}, token).status, 200);
        ASSERT_EQ(api.Call("POST", std::string("/v1/boards/") + board + "/scores", json{{"value", 5}}, other).status, 200);
    }
    // As a verifier's admission leaves them: the verified value and the replay served for it.
    store.Command({"HSET", "board:{God}:verified", id, "9"});
    store.Command({"HSET", "board:{God}:replays", id, "AAAA"});
    ASSERT_EQ(api.Call("GET", "/v1/boards/God/replays/" + id, "", other).status, 200);
    EXPECT_EQ(api.Call("DELETE", "/v1/players/" + id, "", token).status, 403);  // a player is no admin
    ApiAnswer removed = api.Call("DELETE", "/v1/players/" + id, "", "test-admin-key");
    ASSERT_EQ(removed.status, 200) << removed.body;
    EXPECT_EQ(removed.body["removed"], true);
    EXPECT_EQ(api.Call("GET", "/v1/me", "", token).status, 401);
    EXPECT_EQ(api.Call("POST", "/v1/sessions", json{{"player_id", id}, {"secret", gone["secret"]}}).status, 401);
    for (const char* board : {"Score", "God"}) {
        const json entries = api.Call("GET", std::string("/v1/boards/") + board + "/top", "", other).body["entries"];
        ASSERT_EQ(entries.size(), 1u) << board;
        EXPECT_EQ(entries[0]["nickname"], "留下");
        EXPECT_EQ(api.Call("GET", std::string("/v1/boards/") + board + "/me", "", other).body["rank"], 1);
    }
    EXPECT_EQ(api.Call("GET", "/v1/boards/God/replays/" + id, "", other).status, 404);
    EXPECT_EQ(store.Command({"HEXISTS", "board:{God}:verified", id}).integer, 0);
    EXPECT_EQ(api.Call("DELETE", "/v1/players/" + id, "", "test-admin-key").body["removed"], false);
}

// A verified real-name record is written once: the player's own token (which anyone holding the
// device's account secret can get) may only repeat it; a correction takes the admin key.
TEST_F(ServerAdminTest, AVerifiedRealNameRecordChangesOnlyWithTheAdminKey) {
    const json player = api.NewPlayer("未成年");
    const std::string token = player["token"], id = player["player_id"];
    const json minor = {{"verified", true}, {"birth_year", 2014}, {"birth_month", 5}};
    ASSERT_EQ(api.Call("PUT", "/v1/me/compliance", json{{"verified", false}}, token).status, 200);  // not yet verified: free
    ASSERT_EQ(api.Call("PUT", "/v1/me/compliance", minor, token).status, 200);
    EXPECT_EQ(api.Call("PUT", "/v1/me/compliance", minor, token).status, 200);  // a retry after a lost answer

    for (const json& change : {json{{"verified", true}, {"birth_year", 1990}, {"birth_month", 1}},
                               json{{"verified", false}}, json{{"verified", true}}}) {
        ApiAnswer refused = api.Call("PUT", "/v1/me/compliance", change, token);
        EXPECT_EQ(refused.status, 409) << change;
        EXPECT_EQ(refused.ErrorCode(), "already_verified") << change;
    }
    ApiAnswer kept = api.Call("GET", "/v1/me/compliance", "", token);
    EXPECT_EQ(kept.body["verified"], true);
    EXPECT_EQ(kept.body["birth_year"], 2014);
    EXPECT_EQ(kept.body["birth_month"], 5);

    const std::string path = "/v1/players/" + id + "/compliance";
    const json corrected = {{"verified", true}, {"birth_year", 2013}, {"birth_month", 12}};
    EXPECT_EQ(api.Call("PUT", path, corrected, token).status, 403);  // a player is no admin
    EXPECT_EQ(api.Call("PUT", path, corrected, "wrong-key").status, 403);
    EXPECT_EQ(api.Call("PUT", "/v1/players/nobody/compliance", corrected, "test-admin-key").status, 400);
    ApiAnswer admin = api.Call("PUT", path, corrected, "test-admin-key");
    ASSERT_EQ(admin.status, 200) << admin.body;
    EXPECT_EQ(admin.body["birth_year"], 2013);
    EXPECT_EQ(api.Call("GET", "/v1/me/compliance", "", token).body["birth_month"], 12);
}

}  // namespace
}  // namespace fw::test
