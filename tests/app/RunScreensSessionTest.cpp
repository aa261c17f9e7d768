// The run screens through the console: "再来一局" on the classic and god result panels loads
// the same run with what the run earned saved once (not again on the way in, nor on the new
// run's start), a start panel that starts on a tap anywhere, and "继续" that lets the time run
// only after three seconds of unscaled time, in all three runs.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/Console.h"
#include "god_run/GodAutoPlayer.h"
#include "platform/text/NumberText.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

struct Session {
    test::TestEngine env;
    std::ostringstream out;
    Console console{*env.engine, out};
    int failed = 0;

    Session() {
        // As the app's own command: the bot plays the loaded god run to its end.
        console.extensions.emplace_back("autoplay", [this](std::string_view args) {
            return Summary(RunGodAutoplay(*env.engine, SceneManager::ActiveSceneName(),
                                          static_cast<std::uint64_t>(NumberText::ParseInt64(args)), 1200));
        });
    }
    // The script's result lines.
    std::vector<std::string> Run(const std::string& script) {
        out.str("");
        std::istringstream in(script);
        failed += console.Run(in);
        std::vector<std::string> lines;
        std::istringstream result(out.str());
        for (std::string line; std::getline(result, line);) lines.push_back(line);
        return lines;
    }
    std::string Last(const std::string& script) {
        const auto lines = Run(script);
        return lines.empty() ? "" : lines.back();
    }
};

const char* const kSaves[] = {"ExpData", "BoxData", "BasicStat", "GodWeaponBag", "GodData"};

// Every save document a run's end writes, as the console shows them ("" for one not there).
std::string Saves(Session& s) {
    const int failed = s.failed;  // a run that writes no such document leaves it absent
    std::string all;
    for (const char* name : kSaves) {
        const auto lines = s.Run(std::string("data ") + name + "\n");
        const std::string text = lines.empty() ? "" : lines.back();
        all += name + std::string(": ") + (text.rfind("error:", 0) == 0 ? "" : text) + "\n";
    }
    s.failed = failed;
    return all;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

int Chances(const std::string& saves) {
    std::smatch m;
    return std::regex_search(saves, m, std::regex("Chances=\"([0-9]+)\"")) ? std::stoi(m[1]) : -1;
}

TEST(RunScreensSession, PlayingAgainAfterAClassicWinLoadsTheRunWithItsRewardsSavedOnce) {
    Session s;
    s.Run("load ClassicGame\nstep 2\n"
          "tap -500 1150\nstep\n"
          // Past every goal: the next frame wins the run.
          "set Canvas/Game GameControl.GoalStage 99\nset Canvas/Game GameControl.Score 1E+30\nstep\n"
          "expect Canvas/Game GameControl.GameStatus false\n");
    const std::string atEnd = Saves(s);
    EXPECT_EQ(Count(atEnd, "<OpenBox Id=\"6\""), 1) << atEnd;
    EXPECT_EQ(Count(atEnd, "<GameTimes Value=\"1\""), 1) << atEnd;

    EXPECT_EQ(s.Last("click Canvas/Game/Succeed/Panel/Again\nstep 3\nscene\n"), "scene ClassicGame");
    EXPECT_EQ(s.Last("expect Canvas/Game GameControl.GameStatus true\ntimescale\n"), "timescale 0")
        << "the new run waits behind its start panel";
    EXPECT_EQ(Saves(s), atEnd) << "nothing granted again on the way in";
    s.Run("tap 0 -600\nstep 60\nexpect Canvas/Game GameControl.GameStatus true\n");
    EXPECT_EQ(Saves(s), atEnd) << "nor when the new run starts";
    EXPECT_EQ(s.failed, 0);
}

TEST(RunScreensSession, PlayingAgainAfterAGodRunLoadsTheSameSceneWithItsRewardsSavedOnce) {
    for (const char* scene : {"GodGame", "GodGameExam"}) {
        SCOPED_TRACE(scene);
        Session s;
        s.Run(std::string("load ") + scene + "\nstep\n");
        const int before = Chances(Saves(s));
        const std::string summary = s.Last("autoplay 4\n");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(summary, m, std::regex("chances=([0-9]+)"))) << summary;
        const std::string atEnd = Saves(s);
        EXPECT_EQ(Chances(atEnd), before + std::stoi(m[1])) << summary;

        EXPECT_EQ(s.Last("click Canvas/GodFail/Panel/Again\nstep 3\nscene\n"), std::string("scene ") + scene);
        EXPECT_EQ(s.Last("expect Canvas GodGameControl.GameStatus true\ntimescale\n"), "timescale 0");
        EXPECT_EQ(Saves(s), atEnd);
        s.Run("tap 0 -600\nstep 60\nexpect Canvas GodGameControl.GameStatus true\n");
        EXPECT_EQ(Saves(s), atEnd);
        EXPECT_EQ(s.failed, 0);
    }
}

// A player who opened a run by mistake leaves it from its start panel: home again, nothing
// played and nothing saved.
TEST(RunScreensSession, EveryStartPanelGoesHomeWithoutPlaying) {
    for (const char* scene : {"ClassicGame", "GodGame", "GodGameExam", "GodGameChildren", "UltimateGame"}) {
        SCOPED_TRACE(scene);
        Session s;
        s.Run("load StartGameScene\nstep 3\n");
        const std::string before = Saves(s);
        EXPECT_EQ(s.Last(std::string("load ") + scene + "\nstep 2\nclick Canvas/StartPanel/Panel/Back\nstep 3\nscene\n"),
                  "scene StartGameScene");
        EXPECT_EQ(Saves(s), before);
        EXPECT_EQ(s.failed, 0);
    }
}

struct PausedRun {
    const char* scene;
    const char* pause;   // the pause button
    const char* resume;  // "继续" on the panel it opens
    const char* clock;   // a field that moves only while the game's time runs
};

void PrintTo(const PausedRun& r, std::ostream* os) { *os << r.scene; }

class ResumeCountdown : public ::testing::TestWithParam<PausedRun> {};

TEST_P(ResumeCountdown, ATapAnywhereStartsAndResumeWaitsThreeUnscaledSeconds) {
    const PausedRun r = GetParam();
    Session s;
    // A corner of the start panel, away from its buttons.
    EXPECT_EQ(s.Last(std::string("load ") + r.scene + "\nstep 2\ntap 500 -1150\nstep\ntimescale\n"), "timescale 1");
    s.Run(std::string("step 30\nclick ") + r.pause + "\nstep\nclick " + r.resume + "\nstep\n");
    const std::string clock = std::string("get ") + r.clock + "\n";
    const std::string held = s.Last(clock);
    EXPECT_EQ(s.Last("get Canvas/ResumeCountdown/Disc/Number Text.text\n"), "3");
    // 178 frames of 1/60 s after the click: 2.97 s counted, the game still stands.
    EXPECT_EQ(s.Last("step 177\ntimescale\n"), "timescale 0");
    EXPECT_EQ(s.Last("get Canvas/ResumeCountdown/Disc/Number Text.text\n"), "1");
    EXPECT_EQ(s.Last("tap 0 -600\nstep\ntimescale\n"), "timescale 0") << "a tap during the count does not end it";
    // The 180th frame: three seconds.
    EXPECT_EQ(s.Last(clock), held) << "the run did not move during the count";
    EXPECT_EQ(s.Last("step\ntimescale\n"), "timescale 1") << "the time runs";
    EXPECT_EQ(s.Last("step 2\nget Canvas/ResumeCountdown GameObject.active\n").rfind("error:", 0), 0u)
        << "the count is gone";
    EXPECT_NE(s.Last("step 30\n" + clock), held);
    EXPECT_EQ(s.failed, 1) << "only the look-up of the count that is gone fails";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ResumeCountdown,
    ::testing::Values(PausedRun{"ClassicGame", "Canvas/Game/Pause", "Canvas/Game/StopPic/Panel/Resume", "Player Transform.position"},
                      PausedRun{"GodGame", "Canvas/Hud/Pause", "Canvas/StopPic/Panel/Resume", "Player Transform.position"},
                      PausedRun{"UltimateGame", "Canvas/Pause", "Canvas/StopPic/Panel/Resume", "Player Transform.position"}),
    [](const auto& info) { return std::string(info.param.scene); });

// The keyboard's pause ("a") stops and restarts a running run, and is ignored under whatever
// holds the time itself: the start panel, the pause panel, the count, the result panel.
class PauseKey : public ::testing::TestWithParam<PausedRun> {};

TEST_P(PauseKey, PausesARunningRunButNeverSetsTheTimeGoingUnderAPanel) {
    const PausedRun r = GetParam();
    Session s;
    const std::string press = "key a\nstep 2\ntimescale\n";
    EXPECT_EQ(s.Last(std::string("load ") + r.scene + "\nstep 2\n" + press), "timescale 0") << "under the start panel";
    s.Run("tap 500 -1150\nstep 30\n");
    EXPECT_EQ(s.Last(press), "timescale 0") << "a press while running pauses";
    EXPECT_EQ(s.Last(press), "timescale 1") << "and the next one resumes";
    s.Run(std::string("click ") + r.pause + "\nstep\n");
    EXPECT_EQ(s.Last(press), "timescale 0") << "under the pause panel";
    s.Run(std::string("click ") + r.resume + "\nstep\n");
    EXPECT_EQ(s.Last(press), "timescale 0") << "during the count";
    EXPECT_EQ(s.Last("step 180\ntimescale\n"), "timescale 1") << "the count still ends the pause";
    // Paused by the key, then by the button: the key must not resume under that panel either.
    s.Run(std::string("key a\nstep\nclick ") + r.pause + "\nstep\n");
    EXPECT_EQ(s.Last(press), "timescale 0") << "under the pause panel opened while paused by the key";
    EXPECT_EQ(s.failed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PauseKey,
    ::testing::Values(PausedRun{"ClassicGame", "Canvas/Game/Pause", "Canvas/Game/StopPic/Panel/Resume", ""},
                      PausedRun{"UltimateGame", "Canvas/Pause", "Canvas/StopPic/Panel/Resume", ""}),
    [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace fw
