/*
 * Exercises player accounts through the HTTP API and looks straight into Redis to check or change
 * what is stored. Each test first makes a player, whose token then goes along as the last argument
 * of the API calls. A session's Redis key joins the player id and the SHA-256 of the token's
 * secret part, so a test can work out that key from a token alone.
 */
#include <set>
#include <tuple>

#include "server/Secrets.h"
#include "tests/server/ServerFixture.h"

namespace fw::test {
namespace {

using nlohmann::json;
using ServerAccountTest = ServerTest;

TEST_F(ServerAccountTest, SignInGivesANewTokenAndSignOutRevokesOnlyThatOne) {
    json player = api.NewPlayer("小明");
    const std::string first = player["token"];
    EXPECT_EQ(first.size(), 32u + 1 + 64);  // the player id and 256 bits of secret
    EXPECT_EQ(first.substr(0, 32), player["player_id"]);
    EXPECT_EQ(player["expires_in"], 30 * 86400);

    ApiAnswer signIn = api.Call("POST", "/v1/sessions", json{{"player_id", player["player_id"]}, {"secret", player["secret"]}});
    ASSERT_EQ(signIn.status, 201) << signIn.body;
    const std::string second = signIn.body["token"];
    EXPECT_NE(second, first);
    EXPECT_EQ(signIn.body["nickname"], "小明");

    ApiAnswer me = api.Call("GET", "/v1/me", "", second);
    EXPECT_EQ(me.status, 200);
    EXPECT_EQ(me.body["player_id"], player["player_id"]);

    // Both tokens are live at this point, so the calls below show that sign-out ends one session
    // and not the player's others.
    EXPECT_EQ(api.Call("DELETE", "/v1/sessions/current", "", first).status, 200);
    EXPECT_EQ(api.Call("GET", "/v1/me", "", first).ErrorCode(), "invalid_token");
    EXPECT_EQ(api.Call("GET", "/v1/me", "", second).status, 200);
}

TEST_F(ServerAccountTest, WrongSecretsAndUnknownPlayersAreRefusedAlike) {
    json player = api.NewPlayer("甲");
    const std::string otherSecret = std::string(64, 'a');
    // In turn: a real player with a wrong secret of full length, an unknown id with a real secret,
    // and a malformed secret. One shared answer keeps a caller from learning which ids exist.
    for (const json& body : {json{{"player_id", player["player_id"]}, {"secret", otherSecret}},
                             json{{"player_id", std::string(32, 'b')}, {"secret", player["secret"]}},
                             json{{"player_id", player["player_id"]}, {"secret", "short"}}}) {
        ApiAnswer answer = api.Call("POST", "/v1/sessions", body);
        EXPECT_EQ(answer.status, 401) << body;
        EXPECT_EQ(answer.ErrorCode(), "wrong_credentials");
    }
}

TEST_F(ServerAccountTest, RedisHoldsNoTokenOrSecretInTheClear) {
    json player = api.NewPlayer("乙");
    const std::string token = player["token"], secret = player["secret"];
    // Skips the 32-character id and the separator; searching for the whole token would miss its
    // secret stored alone.
    const std::string tokenSecret = token.substr(33);
    std::set<std::string> seen;
    server::RedisReply keysReply = store.Command({"KEYS", "*"});
    for (const auto& key : keysReply.elements) {
        seen.insert(key.text);
        server::RedisReply type = store.Command({"TYPE", key.text});
        if (type.text != "hash") continue;
        // HGETALL lists field names and values alike, so both are searched.
        for (const auto& field : store.Command({"HGETALL", key.text}).elements) seen.insert(field.text);
    }
    for (const auto& text : seen) {
        EXPECT_EQ(text.find(tokenSecret), std::string::npos) << text;
        EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
    // Proves the scan saw the live session; with no keys listed, the loop above would pass without
    // checking anything.
    EXPECT_TRUE(seen.count("session:{" + player["player_id"].get<std::string>() + "}:" + server::Sha256Hex(tokenSecret)));
}

// An account removed from storage takes its sessions with it: its old token neither reads nor posts.
TEST_F(ServerAccountTest, ASessionWhoseAccountIsGoneIsRefused) {
    const json player = api.NewPlayer("注销");
    const std::string token = player["token"];
    ASSERT_EQ(api.Call("GET", "/v1/me", "", token).status, 200);
    // The session's own key is not deleted here, so the refusals must come from the missing
    // account.
    store.Command({"DEL", "account:" + player["player_id"].get<std::string>()});
    for (const auto& [method, path, body] : {std::tuple{"GET", "/v1/me", ""}, std::tuple{"POST", "/v1/boards/Score/scores", R"({"value":5})"},
                                            std::tuple{"GET", "/v1/boards/Score/top", ""}}) {
        ApiAnswer answer = api.Call(method, path, body, token);
        EXPECT_EQ(answer.status, 401) << method << ' ' << path;
        EXPECT_EQ(answer.ErrorCode(), "invalid_token") << method << ' ' << path;
    }
    // The refused POST left no score behind.
    EXPECT_TRUE(StoredBest("Score", player["player_id"]).IsNil());
}

TEST_F(ServerAccountTest, AnExpiredSessionIsRefused) {
    json player = api.NewPlayer("丙");
    const std::string token = player["token"];
    const std::string key = "session:{" + player["player_id"].get<std::string>() + "}:" + server::Sha256Hex(token.substr(33));
    const auto ttl = store.Command({"TTL", key});
    // TTL is negative for a missing key or one without expiry, so this also proves the session
    // exists and will end.
    EXPECT_GT(ttl.integer, 29 * 86400);
    // One millisecond after the epoch is long past, so Redis drops the key at once and the test
    // needs no waiting.
    store.Command({"PEXPIREAT", key, "1"});  // its life ran out
    ApiAnswer answer = api.Call("GET", "/v1/me", "", token);
    EXPECT_EQ(answer.status, 401);
    EXPECT_EQ(answer.ErrorCode(), "invalid_token");
}

}  // namespace
}  // namespace fw::test
