// The verified top of the run boards against a real Redis, forkway-server and forkway-verifier
// workers: forged values are refused, real runs admitted once and their replays served, and a
// verifier killed holding a post loses nothing.
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/server/ServerFixture.h"

namespace fw::test {
namespace {

using nlohmann::json;

// Drives the whole posting path with real processes: a headless game records a run and saves its
// replay, the test posts that replay in Base64 through the API, a verifier worker takes the post,
// and the verdict is polled from the server. The fixture owns the server and its Redis, while each
// test starts its own workers, because how many run and when they die is part of what is tested.
// The key below has to be in the environment before the server or a worker starts. Redis is also
// read and written directly, to set up boards and to count what was stored.
const char* const kVerifierKey = "verified-board-test-key";

std::string Resources() { return std::string(SourceDir()) + "/resources"; }

// Binary mode keeps the replay's bytes untouched. The extra parentheses around the first iterator
// stop the line from being parsed as a function declaration. A file that cannot be opened gives an
// empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Base64(const std::string& bytes) {
    // Four characters for each started group of three bytes: 4 bytes give 4 * ((4 + 2) / 3) = 8.
    // EVP_EncodeBlock also writes a terminating zero after the text, which lands on the string's
    // own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    out.resize(static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                                   reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()))));
    return out;
}

class VerifiedBoardTest : public ServerTest {
protected:
    // The argument is evaluated before the base class is built, so the key is in the environment
    // by the time ServerTest starts the server process. The helper is static because no object
    // exists yet at that point.
    VerifiedBoardTest() : ServerTest(WithVerifierKey()) {}
    static std::vector<std::string> WithVerifierKey() {
        setenv("FORKWAY_VERIFIER_KEY", kVerifierKey, 1);  // the server and the verifiers read it
        // A verified top of 100 is what the tests count on: the board filled with 100 rows below
        // is exactly full.
        return {"--player-rate", "100000", "--address-rate", "100000", "--verified-top", "100"};
    }

    ScratchDir scratch;

    // Returns once the worker's log says it is taking posts, so a test can post straight after.
    // The name also names the log file, so workers of one test need different names. The ASSERT
    // leaves only this helper; the calling test goes on.
    void StartVerifier(ChildProcess& worker, const std::string& name, bool stopAfterTake = false) {
        std::vector<std::string> argv = {VerifierBinary(), "--redis", redis.Url(), "--server", server.Address(), "--name", name,
                                         "--resources", Resources(), "--claim-after-ms", "300", "--block-ms", "100"};
        if (stopAfterTake) argv.push_back("--stop-after-take");
        worker.Start(argv, scratch.Path() + "/" + name + ".log");
        ASSERT_TRUE(WaitFor([&] { return worker.Log().find("taking posts") != std::string::npos; })) << worker.Log();
    }

    // The game plays a god-slaying run headless (no server) and saves its replay; its kills.
    int RecordGodRun(const std::string& path, int seed) {
        ChildProcess game;
        ScratchDir device;
        game.Start({GameBinary(), "--headless", "--script", "-", "--data-dir", device.Path(), "--resources", Resources()},
                   device.Path() + "/console.txt", true);
        // The whole script is sent at once and runs in order: the replay can be saved only after
        // autoplay has played the run. The seed picks the run.
        game.Send("load GodGame\nautoplay " + std::to_string(seed) + "\nreplay save " + path + "\n");
        EXPECT_EQ(game.Finish(), 0) << game.Log();
        std::smatch kills;
        // The match holds iterators into the searched string, so the log is kept in a named
        // variable that outlives it.
        const std::string log = game.Log();
        EXPECT_TRUE(std::regex_search(log, kills, std::regex("kills=(\\d+)/"))) << log;
        // With no match the result is -1, which the callers' ASSERT_GT(kills, 0) turns into a
        // stop. An ASSERT cannot be used here because the function returns a value.
        return kills.empty() ? -1 : std::stoi(kills[1]);
    }

    // forkway --headless --replay FILE --verify: its exit status and output.
    std::pair<int, std::string> VerifyInGame(const std::string& path) {
        ChildProcess game;
        game.Start({GameBinary(), "--headless", "--replay", path, "--verify", "--resources", Resources()},
                   path + ".verify.txt");
        // Finish comes before Log, so the output is read after the game has ended.
        const int rc = game.Finish();
        return {rc, game.Log()};
    }

    ApiAnswer Post(const json& player, double value, const std::string& replay) {
        json body = {{"value", value}};
        // Without a replay the field is left out altogether, not sent empty; the tests use this to
        // provoke replay_required.
        if (!replay.empty()) body["replay"] = replay;
        return api.Call("POST", "/v1/boards/God/scores", body, player["token"].get<std::string>());
    }

    // The post's verdict once a verifier decided it ("" when none came in time).
    json Verdict(const json& player, const std::string& post) {
        json verdict;
        // Polls until the status is something other than "pending"; an answer without a status
        // ends the wait too. The wait's own result is dropped: after 20 seconds the last answer is
        // returned as it is, and the caller's comparison fails and prints it.
        WaitFor([&] {
            verdict = api.Call("GET", "/v1/boards/God/posts/" + post, "", player["token"].get<std::string>()).body;
            return verdict.value("status", "") != "pending";
        }, std::chrono::seconds(20));
        return verdict;
    }
};

TEST_F(VerifiedBoardTest, AForgedTopValueIsRefusedARealOneAdmittedAndItsServedReplayPlaysToTheSameSummary) {
    const std::string file = scratch.Path() + "/god.fwr";
    const int kills = RecordGodRun(file, 1);
    ASSERT_GT(kills, 0);
    const std::string replay = Base64(ReadFile(file));
    ChildProcess first, second;
    StartVerifier(first, "first");
    StartVerifier(second, "second");
    const json cheat = api.NewPlayer("作弊者"), honest = api.NewPlayer("老实人");

    // The board is still empty, so this value would enter the top and is turned away at once for
    // want of a replay, before any worker is involved.
    const ApiAnswer noReplay = Post(cheat, kills + 5, "");
    EXPECT_EQ(noReplay.status, 422);
    EXPECT_EQ(noReplay.ErrorCode(), "replay_required");

    const ApiAnswer forged = Post(cheat, kills + 5, replay);  // a real replay under a value it does not reach
    // 202 only says that the post was taken in; the decision comes later. These are ASSERTs
    // because the post ids in the bodies are needed below.
    ASSERT_EQ(forged.status, 202) << forged.body;
    const ApiAnswer real = Post(honest, kills, replay);
    ASSERT_EQ(real.status, 202) << real.body;

    const json refused = Verdict(cheat, forged.body["post"]);
    EXPECT_EQ(refused.value("status", ""), "refused") << refused;
    EXPECT_EQ(refused.value("code", ""), "value_mismatch") << refused;
    const json admitted = Verdict(honest, real.body["post"]);
    EXPECT_EQ(admitted.value("status", ""), "admitted") << admitted;
    EXPECT_EQ(admitted.value("rank", 0), 1);
    // Either worker may have taken the forged post, so both logs are searched together.
    EXPECT_NE((first.Log() + second.Log()).find("refused God post"), std::string::npos) << "refusals are logged";
    // Another player never learns the fate of someone's post.
    EXPECT_EQ(api.Call("GET", "/v1/boards/God/posts/" + real.body["post"].get<std::string>(), "", cheat["token"].get<std::string>()).status, 404);

    const ApiAnswer top = api.Call("GET", "/v1/boards/God/top", "", honest["token"].get<std::string>());
    // The size is asserted before the first entry is read. One row means that only the honest
    // player's value was stored.
    ASSERT_EQ(top.body["entries"].size(), 1u) << top.body << " (the forged value never reached the board)";
    EXPECT_EQ(top.body["entries"][0]["verified"], true);
    EXPECT_EQ(top.body["entries"][0]["value"], kills);

    const ApiAnswer served = api.Call("GET", "/v1/boards/God/replays/" + honest["player_id"].get<std::string>(), "", cheat["token"].get<std::string>());
    ASSERT_EQ(served.status, 200) << served.body;
    // The served text equals the posted text, so decoding `replay` below is the same as decoding
    // the served copy.
    EXPECT_EQ(served.body["replay"], replay);
    EXPECT_EQ(api.Call("GET", "/v1/boards/God/replays/" + cheat["player_id"].get<std::string>(), "", cheat["token"].get<std::string>()).status, 404);

    // The served replay, back in the game, replays to its summary.
    std::vector<unsigned char> bytes(replay.size());
    // The buffer is larger than needed, since decoding yields three bytes for four characters. The
    // returned count includes the zero bytes that padding decodes to, and malformed input returns
    // -1.
    const int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(replay.data()), static_cast<int>(replay.size()));
    ASSERT_GT(n, 0);
    size_t pad = 0;
    // Counts the trailing '=' so that their bytes can be cut off: a 4-byte file is 8 characters
    // ending in "==", decodes to 6 bytes, and 6 - 2 gives back 4.
    for (auto it = replay.rbegin(); it != replay.rend() && *it == '=' && pad < 2; ++it) ++pad;
    const std::string servedFile = scratch.Path() + "/served.fwr";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the game opens it.
    std::ofstream(servedFile, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), n - static_cast<int>(pad));
    const auto [rc, output] = VerifyInGame(servedFile);
    EXPECT_EQ(rc, 0) << output;
    EXPECT_NE(output.find("kills=" + std::to_string(kills)), std::string::npos) << output;
}

TEST_F(VerifiedBoardTest, BelowTheTopPostsAreTakenAsBeforeAndABetterOneWaitsForItsVerifier) {
    // A full top: 100 players with 10 to 109 kills.
    for (int i = 0; i < 100; ++i) store.Command({"ZADD", "board:{God}", std::to_string(10 + i), "filler" + std::to_string(i)});
    const json player = api.NewPlayer("新手");
    const ApiAnswer below = Post(player, 5, "");
    EXPECT_EQ(below.status, 200) << below.body;
    EXPECT_EQ(below.body["rank"], 101) << "the player's own best counts for their own rank";
    const ApiAnswer tie = Post(player, 10, "");
    EXPECT_EQ(tie.status, 200) << "equal to the last place ranks after it: still below the top";
    // 99 fillers hold 11 to 109, so 11 would take place 100 and needs a replay. With 10, all 100
    // fillers are equal or better, which leaves the player at 101.
    const ApiAnswer above = Post(player, 11, "");
    EXPECT_EQ(above.status, 422);
    EXPECT_EQ(above.ErrorCode(), "replay_required");
    // The best is still the 10 from the tie: the refused 11 left no trace.
    EXPECT_EQ(api.Call("GET", "/v1/boards/God/me", "", player["token"].get<std::string>()).body["value"], 10);
}

TEST_F(VerifiedBoardTest, AVerifierKilledHoldingAPostLosesNothingAndNothingIsAdmittedTwice) {
    const std::string file = scratch.Path() + "/god.fwr";
    const int kills = RecordGodRun(file, 1);
    ASSERT_GT(kills, 0);
    const std::string replay = Base64(ReadFile(file));
    const json player = api.NewPlayer("坚持者");

    ChildProcess crashing;
    StartVerifier(crashing, "crashing", /*stopAfterTake=*/true);
    const ApiAnswer posted = Post(player, kills, replay);
    ASSERT_EQ(posted.status, 202) << posted.body;
    const std::string post = posted.body["post"];
    ASSERT_TRUE(WaitFor([&] {
        // The summary form of XPENDING answers with four elements, the first being the number of
        // entries delivered but not acknowledged. The size is checked first so that a reply of
        // another shape is not indexed.
        const auto pending = store.Command({"XPENDING", "{verify}:stream", "verifiers"});
        return pending.elements.size() == 4 && pending.elements[0].integer == 1;
    })) << "the worker took the post";
    // SIGKILL cannot be caught, so the worker has no chance to acknowledge, and the entry stays
    // pending in the consumer group for another worker to claim.
    crashing.Stop(SIGKILL);  // dies holding it, before any verdict
    EXPECT_EQ(api.Call("GET", "/v1/boards/God/posts/" + post, "", player["token"].get<std::string>()).body["status"], "pending");

    ChildProcess taker;
    StartVerifier(taker, "taker");
    const json verdict = Verdict(player, post);
    EXPECT_EQ(verdict.value("status", ""), "admitted") << verdict << taker.Log();

    // The same post once more, as a worker that reported but died before acknowledging would
    // leave it; and the same verdict reported twice.
    store.Command({"XADD", "{verify}:stream", "*", "board", "God", "post", post});
    // XLEN also counts entries already delivered, so zero means that the entries were removed from
    // the stream, the repeat included. Only then are the counts below final.
    ASSERT_TRUE(WaitFor([&] { return store.Command({"XLEN", "{verify}:stream"}).integer == 0; })) << taker.Log();
    // The test plays the worker here, reporting straight to the server with the verifier key as
    // its token.
    const ApiAnswer again = api.Call("POST", "/v1/boards/God/posts/" + post + "/verdict", json{{"verdict", "admitted"}}, kVerifierKey);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["status"], "admitted");
    const ApiAnswer refusedLate = api.Call("POST", "/v1/boards/God/posts/" + post + "/verdict", json{{"verdict", "refused"}, {"code", "x"}}, kVerifierKey);
    EXPECT_EQ(refusedLate.body["status"], "admitted") << "a decision stands";
    EXPECT_EQ(store.Command({"ZCARD", "board:{God}"}).integer, 1);
    EXPECT_EQ(store.Command({"HLEN", "board:{God}:replays"}).integer, 1);
    const std::string log = taker.Log();
    // The log's first line is the one StartVerifier waited for. Two line ends minus that one leave
    // a single verdict.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n') - 1, 1) << "one verdict reported, the repeat skipped: " << log;

    EXPECT_EQ(api.Call("POST", "/v1/boards/God/posts/" + post + "/verdict", json{{"verdict", "admitted"}}, "wrong-key").status, 403);
}

// A player's game posts its run with the replay; once verified, the board shows the row's mark
// and 观看, which fetches the run into the data folder, where it replays to the same summary.
TEST_F(VerifiedBoardTest, TheGamePostsItsReplayAndItsVerifiedRowShowsTheMarkAndWatchFetchesTheRun) {
    ChildProcess worker;
    StartVerifier(worker, "worker");
    ScratchDir device;
    // Each call is a new game process on the same data folder, so what the first run saved is
    // there for the second, which signs in without the real-name form.
    auto play = [&](const std::string& script) {
        ChildProcess game;
        game.Start({GameBinary(), "--headless", "--script", "-", "--data-dir", device.Path(), "--server", server.Address(),
                    "--resources", Resources()},
                   device.Path() + "/console.txt", true);
        game.Send(script);
        EXPECT_EQ(game.Finish(), 0) << game.Log();
        return game.Log();
    };
    const std::string signIn = "load Login\nonline wait\nclick Canvas/Login\nonline wait\nstep 2\nonline wait\nstep 2\n";
    const std::string realName =
        "set Canvas/RealNameForm/Panel/Name InputField.text 张三\nset Canvas/RealNameForm/Panel/Id InputField.text 110105198001010016\n"
        "click Canvas/RealNameForm/Panel/Submit\nonline wait\nstep 5\n";
    const std::string runAndBoard = "load GodGame\nautoplay 1\nstep 2\nclick Canvas/GodFail/Panel/Rank\nonline wait\nstep 3\nonline wait\nstep 3\nonline board\n";

    const std::string first = play(signIn + realName + runAndBoard);
    // The second game reads the board, so it must not start before the first run is verified;
    // otherwise the mark would not be there yet.
    ASSERT_TRUE(WaitFor([&] { return store.Command({"HLEN", "board:{God}:verified"}).integer == 1; }, std::chrono::seconds(20)))
        << first << worker.Log();

    const std::string second = play(signIn + runAndBoard + "get Canvas/RankShow/Panel/Verdict Text.text\n" +
                                    "click Canvas/RankShow/Panel/List/RankModel/Watch\nonline wait\nstep 3\nget Canvas/RankShow/Panel/Status Text.text\n");
    EXPECT_NE(second.find("✓ 已验证 观看"), std::string::npos) << second;
    EXPECT_NE(second.find("回放校验通过，你的成绩已进入前100名"), std::string::npos) << second;
    EXPECT_NE(second.find("回放已下载"), std::string::npos) << second;

    std::string watched;
    // The directory is listed in no fixed order and may hold other replays, so the downloaded one
    // is found by its prefix.
    for (const auto& f : std::filesystem::directory_iterator(device.Path() + "/replays"))
        if (f.path().filename().string().starts_with("watched-God-")) watched = f.path().string();
    ASSERT_FALSE(watched.empty()) << second;
    const auto [rc, output] = VerifyInGame(watched);
    EXPECT_EQ(rc, 0) << output;
}

}  // namespace
}  // namespace fw::test
