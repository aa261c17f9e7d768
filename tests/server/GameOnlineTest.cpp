// The game against a real forkway-server: two data folders (two players' devices) play through
// the console with --server, the way a player's client reaches the server.
#include <ctime>
#include <map>
#include <regex>
#include <set>

#include "tests/server/ServerFixture.h"
#include "tests/support/BuildPaths.h"

namespace fw::test {
namespace {

using nlohmann::json;

const char* const kNoticeId = "6162636465663031323334aa";  // the build's notice (Config/Online)

// Sign in from the Login scene (the sign-in, then the compliance state from the server); a first
// sign-in passes the real-name form as an adult.
const std::string kSignIn = R"(load Login
online wait
get Canvas/Notice/Text Text.text
click Canvas/Login
online wait
step 2
online wait
step 2
)";
const std::string kRealName = R"(set Canvas/RealNameForm/Panel/Name InputField.text 张三
set Canvas/RealNameForm/Panel/Id InputField.text 110105198001010016
click Canvas/RealNameForm/Panel/Submit
online wait
step 5
)";
// The god weapon screen's leaderboard posts the weapon's power and shows the board.
const std::string kPowerBoard = R"(online wait
step 5
scene
load GodWeapon
step 3
click Canvas/Rank
online wait
step 3
online wait
step 3
online board
online pending
)";

// A minor's real-name form (born June 2015) with the device clock on a Friday at 20:10, when the
// device alone would let a minor in.
const std::string kMinorOnAnAllowedEvening = R"(now 2026/12/25 20:10:00
set Canvas/RealNameForm/Panel/Name InputField.text 李四
set Canvas/RealNameForm/Panel/Id InputField.text 110105201506010024
click Canvas/RealNameForm/Panel/Submit
online wait
step 5
get Canvas/Status Text.text
scene
)";

// The server's play-time day ("2026-12-25"), mainland China time as the server counts it.
std::string ServerDay() {
    const std::time_t shifted = std::time(nullptr) + 480 * 60;
    std::tm parts{};
    gmtime_r(&shifted, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

class GameOnlineTest : public ServerTest {
protected:
    GameOnlineTest() : ServerTest(WithAdminKey()) { unsetenv("FORKWAY_SERVER_ADMIN_KEY"); }
    static std::vector<std::string> WithAdminKey() {
        setenv("FORKWAY_SERVER_ADMIN_KEY", "game-test-admin", 1);
        return {"--player-rate", "100000", "--address-rate", "100000"};
    }

    ScratchDir deviceA, deviceB;

    std::vector<std::string> GameArgs(const ScratchDir& device) const {
        return {fw::test::GameBinary(), "--headless", "--script", "-", "--data-dir", device.Path(), "--server", server.Address(),
                "--resources", std::string(fw::test::SourceDir()) + "/resources"};
    }

    // Runs the console script in a game with that data folder; its whole output. `failures`
    // commands of it are meant to fail.
    std::string Play(const ScratchDir& device, const std::string& script, int failures = 0) {
        ChildProcess game;
        game.Start(GameArgs(device), device.Path() + "/console.txt", true);
        game.Send(script);
        EXPECT_EQ(game.Finish(), failures) << game.Log();
        return game.Log();
    }

    void SetNotice(const std::string& text) {
        ASSERT_EQ(api.Call("PUT", std::string("/v1/objects/Notification/") + kNoticeId, json{{"fields", {{"Content", text}}}}, "game-test-admin").status, 200);
    }

    // Starts the game and signs in; true once the sign-in's output is there.
    bool SignedIn(ChildProcess& game, const ScratchDir& device) {
        game.Start(GameArgs(device), device.Path() + "/console.txt", true);
        game.Send(kSignIn + "echo signed-in\n");
        return WaitFor([&] { return game.Log().find("signed-in\n") != std::string::npos; });
    }

    std::string OnlyPlayerId() {
        const auto accounts = store.Command({"KEYS", "account:*"});
        return accounts.elements.size() == 1 ? accounts.elements[0].text.substr(std::string("account:").size()) : "";
    }

    static std::set<std::string> Nicknames(const std::string& output) {
        std::set<std::string> names;
        static const std::regex nickname("玩家[0-9A-F]{6}");
        for (auto it = std::sregex_iterator(output.begin(), output.end(), nickname); it != std::sregex_iterator(); ++it)
            names.insert(it->str());
        return names;
    }
};

TEST_F(GameOnlineTest, TwoDevicesSeeEachOthersRowsAndTheNoticeTheServerHolds) {
    SetNotice("第一行\\n第二行");
    const std::string first = Play(deviceA, kSignIn + kRealName + kPowerBoard);
    EXPECT_NE(first.find("第一行\n第二行"), std::string::npos) << first;
    EXPECT_NE(first.find("scene StartGameScene"), std::string::npos) << first;
    const auto playerA = Nicknames(first);
    ASSERT_EQ(playerA.size(), 1u) << first;

    SetNotice("今晚八点维护");
    const std::string second = Play(deviceB, kSignIn + kRealName + kPowerBoard);
    EXPECT_NE(second.find("今晚八点维护"), std::string::npos) << second;
    const auto both = Nicknames(second);
    ASSERT_EQ(both.size(), 2u) << second;  // B's row and A's
    EXPECT_TRUE(both.count(*playerA.begin()));

    // A comes back (signed in with its device account, verified already) and sees B too.
    const std::string again = Play(deviceA, kSignIn + kPowerBoard + "online wait 3600\n", 1);
    EXPECT_NE(again.find("今晚八点维护"), std::string::npos) << again;
    EXPECT_NE(again.find("error: online: online wait takes more than 0 and at most 60 seconds, not 3600"), std::string::npos) << again;
    EXPECT_EQ(Nicknames(again), both);
    EXPECT_NE(again.find("0 waiting in the outbox"), std::string::npos);
}

TEST_F(GameOnlineTest, ADeviceWhoseAccountTheServerLostSignsInWithANewOne) {
    const auto before = Nicknames(Play(deviceA, kSignIn + kRealName + kPowerBoard));
    ASSERT_EQ(before.size(), 1u);
    store.Command({"FLUSHALL"});  // the server's storage was reset
    const std::string after = Play(deviceA, kSignIn + kRealName + kPowerBoard);  // a new player to the kit too
    EXPECT_NE(after.find("scene StartGameScene"), std::string::npos) << after;
    const auto now = Nicknames(after);
    ASSERT_EQ(now.size(), 1u) << after;
    EXPECT_NE(*now.begin(), *before.begin());
}

TEST_F(GameOnlineTest, APostMadeWhileRedisIsDownWaitsInTheOutboxPastClosingTheGameAndArrivesLater) {
    ChildProcess game;
    game.Start(GameArgs(deviceA), deviceA.Path() + "/console.txt", true);
    game.Send(kSignIn + kRealName + "online wait\nstep 5\nscene\necho signed-in\n");
    ASSERT_TRUE(WaitFor([&] { return game.Log().find("signed-in\n") != std::string::npos; })) << game.Log();
    ASSERT_NE(game.Log().find("scene StartGameScene"), std::string::npos) << game.Log();

    redis.Stop();  // the server answers 503 from now on
    game.Send("load GodWeapon\nstep 3\nclick Canvas/Rank\nonline wait\nstep 3\nonline wait\nonline pending\n");
    ASSERT_EQ(game.Finish(), 0) << game.Log();
    const std::string offline = game.Log();
    const std::smatch pending = [&] {
        std::smatch m;
        std::regex_search(offline, m, std::regex("\\n([0-9]+) waiting in the outbox\\n"));
        return m;
    }();
    ASSERT_FALSE(pending.empty()) << offline;
    EXPECT_GE(std::stoi(pending[1].str()), 1) << offline;  // the post (and the run's events)

    redis.Restart();
    ASSERT_TRUE(WaitFor([&] { return api.Call("GET", "/v1/health").status == 200; }));
    const std::string later = Play(deviceA, kSignIn + "online wait\nstep 3\nonline wait\nonline pending\n");
    EXPECT_NE(later.find("\n0 waiting in the outbox\n"), std::string::npos) << later;
    const auto board = store.Command({"ZRANGE", "board:{Power}", "0", "-1", "WITHSCORES"});
    ASSERT_EQ(board.elements.size(), 2u);
    EXPECT_GT(std::stod(board.elements[1].text), 0);
}

TEST_F(GameOnlineTest, AMinorIsRefusedByTheServersClockAndCounterWhateverTheDeviceClockSays) {
    ChildProcess game;
    ASSERT_TRUE(SignedIn(game, deviceA)) << game.Log();
    const std::string player = OnlyPlayerId();
    ASSERT_FALSE(player.empty());
    // The server counted today's hour already (on another device, say).
    store.Command({"SET", "play:{" + player + "}:" + ServerDay(), "3600"});

    game.Send(kMinorOnAnAllowedEvening + "now +7d\nclick Canvas/Login\nonline wait\nstep 2\nonline wait\nstep 5\nget Canvas/Status Text.text\nscene\n");
    ASSERT_EQ(game.Finish(), 0) << game.Log();
    const std::string output = game.Log();
    // Outside the server's allowed hours it is those; inside them, the hour the server counted.
    static const std::regex refused("根据防沉迷规定，(当前不是未成年人可以游戏的时段|你今天的游戏时间已用完，请明天再来)。未成年人可游戏时间:");
    EXPECT_EQ(std::distance(std::sregex_iterator(output.begin(), output.end(), refused), std::sregex_iterator()), 2) << output;
    EXPECT_EQ(output.find("scene StartGameScene"), std::string::npos) << output;

    // The server holds the verification and the birth month only, never the number or the name.
    const auto kept = store.Command({"HGETALL", "compliance:" + player});
    std::map<std::string, std::string> fields;
    for (std::size_t i = 0; i + 1 < kept.elements.size(); i += 2) fields[kept.elements[i].text] = kept.elements[i + 1].text;
    EXPECT_EQ(fields, (std::map<std::string, std::string>{{"verified", "1"}, {"birth_year", "2015"}, {"birth_month", "6"}}));
}

TEST_F(GameOnlineTest, ARealNameThatCannotReachTheServerIsRefusedWithAMessageAndGoesThroughOnRetry) {
    ChildProcess game;
    ASSERT_TRUE(SignedIn(game, deviceA)) << game.Log();
    server.Stop();  // unreachable from now on
    game.Send(kRealName + "get Canvas/RealNameForm/Panel/Problem Text.text\nscene\necho offline\n");
    ASSERT_TRUE(WaitFor([&] { return game.Log().find("offline\n") != std::string::npos; })) << game.Log();
    EXPECT_NE(game.Log().find("认证结果未能提交：无法连接服务器，请重试"), std::string::npos) << game.Log();
    EXPECT_EQ(game.Log().find("scene StartGameScene"), std::string::npos) << game.Log();

    server.Restart();
    ASSERT_TRUE(WaitFor([&] { return api.Call("GET", "/v1/health").status == 200; }));
    game.Send("click Canvas/RealNameForm/Panel/Submit\nonline wait\nstep 5\nscene\n");
    ASSERT_EQ(game.Finish(), 0) << game.Log();
    EXPECT_NE(game.Log().find("scene StartGameScene"), std::string::npos) << game.Log();
}

}  // namespace
}  // namespace fw::test
