// What a player sees of the online services, driven through the console as docs/online.md
// shows it: a fresh data folder signs in, verifies, plays a classic run, and sees the run on
// the board; a minor is sent back when the allowed time ends.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Console.h"
#include "platform/services/LocalAnalyticsService.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

// Drives an engine with console scripts and checks the text that comes back, so the sign-in, the
// run, the rank board and the time limit are tested as one session. RunScript feeds a whole script
// to a Console, hands the count of failed commands back through its reference parameter and splits
// the output into lines. SignIn supplies the shared opening of both scripts. The tests then find
// results by line index, which works because each command here prints one line; adding a command
// to the opening shifts every index after it.
std::vector<std::string> RunScript(Engine& engine, const std::string& script, int& failed) {
    std::ostringstream out;
    Console console(engine, out);
    std::istringstream in(script);
    failed = console.Run(in);
    std::vector<std::string> lines;
    std::istringstream result(out.str());
    for (std::string line; std::getline(result, line);) lines.push_back(line);
    return lines;
}

const char* const kSignInAndVerify =
    "load Login\n"
    "step 2\n"
    "click Canvas/Login\n"
    "step 8\n"
    "set Canvas/RealNameForm/Panel/Name InputField.text 张三\n"
    "set Canvas/RealNameForm/Panel/Id InputField.text {ID}\n"
    "click Canvas/RealNameForm/Panel/Submit\n"
    "step 6\n";

std::string SignIn(const std::string& id) {
    std::string s = kSignInAndVerify;
    // Works on a copy, so the template keeps its mark for the next call. The mark has to be
    // present: without it find returns npos and replace throws.
    s.replace(s.find("{ID}"), 4, id);
    return s;
}

TEST(OnlineSession, AFreshPlayerSignsInPlaysAndFindsTheRunOnTheBoard) {
    test::TestEngine env;
    int failed = -1;
    // After the click on Start nothing steers the run. The 900 frames must be enough for it to end
    // by itself, which the expect on GameStatus confirms before the buttons of the fail panel are
    // clicked.
    const auto lines = RunScript(*env.engine,
                                 SignIn("110101199003071233") +
                                     "scene\n"
                                     "load ClassicGame\n"
                                     "step 2\n"
                                     "click Canvas/StartPanel/Panel/Start\n"
                                     "step 900\n"
                                     "expect Canvas/Game GameControl.GameStatus false\n"
                                     "click Canvas/Game/Fail/Panel/Rank\n"
                                     "step 30\n"
                                     "expect Canvas/RankShow/Panel/Title Text.text 未通关中的最高得分\n"
                                     "get Canvas/RankShow/Panel/Status Text.text\n"
                                     "expect Canvas/RankShow CreateRankModel.Rows 1\n"
                                     "click Canvas/RankShow/Panel/Close\n"
                                     "click Canvas/Game/Fail/Panel/Back\n"
                                     "step 5\n"
                                     "click Canvas/Menu/Account/LogOut\n"
                                     "step 5\n"
                                     "scene\n"
                                     "step 10\n",
                                 failed);
    // Covers the expect commands inside the script as well, and prints the whole output when one
    // of them fails.
    EXPECT_EQ(failed, 0) << testing::PrintToString(lines);
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[8], "scene StartGameScene");
    // Counted from the end: the last line answers "step 10", the one before it answers "scene"
    // after logging out.
    EXPECT_EQ(lines[lines.size() - 2], "scene Login");
    bool ranked = false;
    // rfind with position 0 matches only at the start of the line, so this is a prefix test.
    for (const auto& l : lines) ranked = ranked || l.rfind("我的排名:第1名", 0) == 0;
    EXPECT_TRUE(ranked) << testing::PrintToString(lines);
    std::ifstream events(LocalAnalyticsService::PathFor(env.data.Path()));
    int runs = 0;
    // Adds 1 for each event line that names the run, so a run reported twice gives 2 and fails.
    for (std::string line; std::getline(events, line);) runs += line.find("\"#BasicGame\"") != std::string::npos;
    EXPECT_EQ(runs, 1);
}

TEST(OnlineSession, AMinorIsRefusedThenSentBackWhenTheClockPassesTheLimit) {
    test::TestEngine env;
    int failed = -1;
    const auto lines = RunScript(*env.engine,
                                 SignIn("110101201405011233") +
                                     "scene\n"
                                     "get Canvas LoginIni.code\n"
                                     "now 2026/1/9 20:00:00\n"
                                     "click Canvas/Login\n"
                                     "step 8\n"
                                     "scene\n"
                                     "now +61m\n"
                                     "step 3\n"
                                     "scene\n"
                                     "get Canvas/Status Text.text\n"
                                     "step 10\n",
                                 failed);
    EXPECT_EQ(failed, 0) << testing::PrintToString(lines);
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[8], "scene Login");
    EXPECT_EQ(lines[9], "1030");
    EXPECT_EQ(lines[13], "scene StartGameScene");
    EXPECT_EQ(lines[16], "scene Login");
    EXPECT_EQ(lines[17].rfind("根据防沉迷规定，本次可游戏时间已结束", 0), 0u) << lines[17];
}

}  // namespace
}  // namespace fw
