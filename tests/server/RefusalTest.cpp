#include "tests/server/ServerFixture.h"

namespace fw::test {
namespace {

using nlohmann::json;
using ServerRefusalTest = ServerTest;

TEST_F(ServerRefusalTest, BadCallsGetAClearStatusStoreNothingAndTheServerServesOn) {
    json player = api.NewPlayer("测试");
    const std::string token = player["token"];
    const std::string revoked = api.NewPlayer("退出")["token"];
    ASSERT_EQ(api.Call("DELETE", "/v1/sessions/current", "", revoked).status, 200);

    struct Case {
        const char* method;
        const char* path;
        std::string body;
        std::string token;
        int status;
        const char* code;
        std::string contentType = "application/json";
    };
    const std::string value = R"({"value":5})";
    const Case cases[] = {
        {"POST", "/v1/boards/Nope/scores", value, token, 404, "unknown_board"},
        {"POST", "/v1/boards/Score/scores", R"({"value":1e999})", token, 400, "malformed_json"},  // JSON holds no infinity
        {"POST", "/v1/boards/Score/scores", R"({"value":-1})", token, 422, "invalid_value"},
        {"POST", "/v1/boards/Score/scores", R"({"value":"NaN"})", token, 400, "invalid_field"},
        {"POST", "/v1/boards/Score/scores", R"({"value":1e300})", token, 422, "invalid_value"},
        {"POST", "/v1/boards/God/scores", R"({"value":2.5})", token, 422, "invalid_value"},
        {"POST", "/v1/boards/PassTime/scores", R"({"value":0})", token, 422, "invalid_value"},
        {"POST", "/v1/boards/PassTime/scores", R"({"value":4.9e-324})", token, 422, "invalid_value"},  // faster than any clear
        {"POST", "/v1/boards/PassTime/scores", R"({"value":9.99})", token, 422, "invalid_value"},
        {"POST", "/v1/boards/Score/scores", value, token, 415, "unsupported_media_type", "text/plain"},
        {"POST", "/v1/boards/Score/scores", value, token, 415, "unsupported_media_type", ""},
        {"POST", "/v1/accounts", R"({"nickname":"甲"})", "", 415, "unsupported_media_type", "application/x-www-form-urlencoded"},
        {"POST", "/v1/boards/Score/scores", R"({"value":5)", token, 400, "malformed_json"},
        {"POST", "/v1/boards/Score/scores", R"([5])", token, 400, "malformed_json"},
        {"POST", "/v1/boards/Score/scores", std::string(70 * 1024, ' '), token, 413, "body_too_large"},
        {"POST", "/v1/boards/Score/scores", value, "", 401, "missing_token"},
        {"POST", "/v1/boards/Score/scores", value, "not-a-token", 401, "invalid_token"},
        {"POST", "/v1/boards/Score/scores", value, std::string(64, 'f'), 401, "invalid_token"},
        {"POST", "/v1/boards/Score/scores", value, player["player_id"].get<std::string>() + "." + std::string(64, 'f'), 401, "invalid_token"},
        {"POST", "/v1/boards/Score/scores", value, revoked, 401, "invalid_token"},
        {"GET", "/v1/boards/Score/top?limit=500", "", token, 400, "invalid_limit"},
        {"GET", "/v1/nowhere", "", token, 404, "not_found"},
        {"DELETE", "/v1/boards/Score/scores", "", token, 405, "method_not_allowed"},
        {"POST", "/v1/accounts", R"({"nickname":""})", "", 422, "invalid_nickname"},
        {"POST", "/v1/accounts", R"({"nickname":"a\u0007b"})", "", 422, "invalid_nickname"},
        {"POST", "/v1/accounts", R"({"nickname":"玩家\u202e板行排"})", "", 422, "invalid_nickname"},  // right-to-left override
        {"POST", "/v1/accounts", R"({"nickname":"玩\u200b家"})", "", 422, "invalid_nickname"},         // zero-width space
        {"POST", "/v1/accounts", R"({"nickname":"\ufeff玩家"})", "", 422, "invalid_nickname"},
        {"POST", "/v1/accounts", R"({"nickname":"玩家\u2066"})", "", 422, "invalid_nickname"},
        {"PUT", "/v1/me/compliance", R"({"verified":true,"birth_year":2010,"birth_month":4,"id_number":"110101201004010011"})", token, 400, "unknown_field"},
        {"PUT", "/v1/me/compliance", R"({"verified":true,"birth_year":2010,"birth_month":13})", token, 422, "invalid_value"},
        {"POST", "/v1/events", R"({"events":[{"id":"a b","name":"#Ads"}]})", token, 422, "invalid_event"},
        {"POST", "/v1/events", R"({"events":[{"id":"x","name":"#Ads","properties":[1]}]})", token, 422, "invalid_event"},
        {"GET", "/v1/objects/Notification/a%20b", "", token, 400, "invalid_name"},
        {"PUT", "/v1/objects/Notification/n1", R"({"fields":{"Content":"x"}})", token, 403, "admin_disabled"},
    };
    for (const auto& c : cases) {
        ApiAnswer answer = api.Call(c.method, c.path, c.body, c.token, c.contentType);
        EXPECT_EQ(answer.status, c.status) << c.method << ' ' << c.path << ' ' << c.body.substr(0, 80);
        EXPECT_EQ(answer.ErrorCode(), c.code) << c.method << ' ' << c.path << ' ' << c.body.substr(0, 80);
        EXPECT_FALSE(answer.body["error"].value("message", "").empty());
    }
    // A batch one event too long is refused whole.
    json batch = {{"events", json::array()}};
    for (int i = 0; i < 101; ++i) batch["events"].push_back({{"id", "e" + std::to_string(i)}, {"name", "#Ads"}});
    EXPECT_EQ(api.Call("POST", "/v1/events", batch, token).status, 413);

    for (const char* board : {"Score", "God", "PassTime"})
        EXPECT_TRUE(StoredBest(board, player["player_id"]).IsNil()) << board;
    EXPECT_EQ(store.Command({"XLEN", "{events}:stream"}).integer, 0);
    EXPECT_EQ(store.Command({"EXISTS", "compliance:" + player["player_id"].get<std::string>()}).integer, 0);
    EXPECT_EQ(api.Call("GET", "/v1/health").status, 200);
    EXPECT_EQ(api.Call("POST", "/v1/boards/Score/scores", value, token).status, 200);
    // Parameters and case of the media type are the sender's choice; 10 s is a clear.
    EXPECT_EQ(api.Call("POST", "/v1/boards/PassTime/scores", R"({"value":10})", token, "Application/JSON; charset=utf-8").status, 200);
    EXPECT_EQ(api.Call("POST", "/v1/accounts", R"({"nickname":"玩家·小明"})").status, 201);
}

class ServerRateLimitTest : public ServerTest {
protected:
    // The window of an hour is far longer than the test needs, so the counts are not expected to
    // start afresh midway.
    ServerRateLimitTest() : ServerTest({"--player-rate", "5", "--address-rate", "3", "--rate-window", "3600"}) {}
};

TEST_F(ServerRateLimitTest, APlayerOverTheLimitIsRefusedWhileOthersPlayOn) {
    const std::string busy = api.NewPlayer("忙")["token"];
    const std::string calm = api.NewPlayer("闲")["token"];
    for (int i = 0; i < 5; ++i) ASSERT_EQ(api.Call("POST", "/v1/boards/Score/scores", json{{"value", i + 1}}, busy).status, 200);
    ApiAnswer refused = api.Call("POST", "/v1/boards/Score/scores", json{{"value", 1000}}, busy);
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.ErrorCode(), "too_many_requests");
    EXPECT_EQ(api.Call("GET", "/v1/boards/Score/me", "", calm).body["value"].is_null(), true);
    EXPECT_EQ(StoredBest("Score", api.Call("GET", "/v1/me", "", calm).body["player_id"]).IsNil(), true);
    // The refused post stored nothing: the best is still the fifth.
    const auto top = api.Call("GET", "/v1/boards/Score/top", "", calm);
    EXPECT_EQ(top.body["entries"][0]["value"], 5);

    // Two accounts were made from this address; the third sign-up fills the window, the fourth is refused.
    EXPECT_EQ(api.Call("POST", "/v1/accounts", json{{"nickname", "三"}}).status, 201);
    EXPECT_EQ(api.Call("POST", "/v1/accounts", json{{"nickname", "四"}}).status, 429);
}

// Only the holder of a live token spends its player's allowance: forged tokens naming the player
// count nothing, and a token signed out counts at most once more per event loop before it is
// refused.
TEST_F(ServerRateLimitTest, ForgedAndSignedOutTokensSpendNoneOfThePlayersAllowance) {
    const json player = api.NewPlayer("主人");
    const std::string old = player["token"];
    ASSERT_EQ(api.Call("DELETE", "/v1/sessions/current", "", old).status, 200);  // one call of five
    const std::string forged = old.substr(0, 33) + std::string(64, 'f');
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(api.Call("GET", "/v1/me", "", forged).status, 401);
        ASSERT_EQ(api.Call("GET", "/v1/me", "", old).status, 401);
    }
    ApiAnswer signIn = api.Call("POST", "/v1/sessions", json{{"player_id", player["player_id"]}, {"secret", player["secret"]}});
    ASSERT_EQ(signIn.status, 201) << signIn.body;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(api.Call("GET", "/v1/me", "", signIn.body["token"]).status, 200) << i;
}

// A known session's calls give the window's counter its life once, so a counter lost inside the
// window (flushed, evicted) is made again with its life, never as a key that stays for good.
TEST_F(ServerRateLimitTest, ARateCounterMadeAgainInsideItsWindowStillExpires) {
    const json player = api.NewPlayer("计数");
    const std::string token = player["token"], pattern = "rate:{" + player["player_id"].get<std::string>() + "}:[0-9]*";
    for (int i = 0; i < 2; ++i) ASSERT_EQ(api.Call("GET", "/v1/me", "", token).status, 200);
    for (int lost = 0; lost < 2; ++lost) {
        const auto counters = store.Command({"KEYS", pattern});
        ASSERT_EQ(counters.elements.size(), 1u);
        const std::string counter = counters.elements[0].text;
        EXPECT_GT(store.Command({"TTL", counter}).integer, 0);
        store.Command({"DEL", counter});
        ASSERT_EQ(api.Call("GET", "/v1/me", "", token).status, 200);
    }
}

class ServerSharedAddressTest : public ServerTest {
protected:
    ServerSharedAddressTest() : ServerTest({"--address-rate", "5", "--sign-in-rate", "2", "--rate-window", "3600"}) {}
};

// Many players behind one carrier address all read the notice and sign in: the notice is the
// same for everyone and comes from the cache without counting, and each account's sign-ins
// are limited on their own. The client's one kept-alive connection stays on one event loop, so
// every read meets the same cache.
TEST_F(ServerSharedAddressTest, TheNoticeIsServedFromTheCacheAndSignInsAreLimitedPerAccount) {
    store.Command({"HSET", "object:Notification:n1", "Content", "公告"});
    const json player = api.NewPlayer("甲");  // the address's first call
    for (int i = 0; i < 20; ++i) {
        ApiAnswer notice = api.Call("GET", "/v1/objects/Notification/n1");
        ASSERT_EQ(notice.status, 200) << i;  // only the first read reached Redis and counted
        EXPECT_EQ(notice.body["fields"]["Content"], "公告");
        EXPECT_EQ(notice.cacheControl, "public, max-age=30");
    }
    const json credentials = {{"player_id", player["player_id"]}, {"secret", player["secret"]}};
    EXPECT_EQ(api.Call("POST", "/v1/sessions", credentials).status, 201);
    EXPECT_EQ(api.Call("POST", "/v1/sessions", credentials).status, 201);
    ApiAnswer third = api.Call("POST", "/v1/sessions", credentials);  // the address has room for one more
    EXPECT_EQ(third.status, 429);
    EXPECT_EQ(third.ErrorCode(), "too_many_requests");
    EXPECT_EQ(api.Call("POST", "/v1/accounts", json{{"nickname", "乙"}}).status, 429);  // now the address is full
    EXPECT_EQ(api.Call("GET", "/v1/objects/Notification/n1").status, 200);           // and the notice still shows
}

}  // namespace
}  // namespace fw::test
