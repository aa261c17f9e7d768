// A short classic run driven through the console exactly as docs/console.md shows it.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Console.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

// Feeds the whole script to a fresh Console on the given engine and splits what it printed into
// lines, so a test can match an answer to its command by index. The number of failed commands
// comes back through failed.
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

// The script has 22 commands and each prints one line, so lines[i] answers command i counted from
// 0: lines[3] is the first timescale, lines[21] the closing data. Adding or removing a command
// shifts the indexes after it and the expected size.
TEST(ClassicSession, StartTapPauseResumeAndFallThroughTheConsole) {
    test::TestEngine env;
    Log::Capture log;
    // Starts at -1 so that the 0 expected later can only come from the console's own count.
    int failed = -1;
    const auto lines = RunScript(*env.engine,
                                 "load ClassicGame\n"
                                 "step 2\n"
                                 "expect Canvas/Game GameControl.GameStatus true\n"
                                 "timescale\n"
                                 "click Canvas/StartPanel/Panel/Start\n"
                                 "step 60\n"
                                 "timescale\n"
                                 "expect Canvas/Game/Hud/Countdown Text.text 倒计时:39.00\n"
                                 "expect Player AutoMove.Direction 0,0,-1\n"
                                 "tap 0 -600\n"
                                 "step\n"
                                 "expect Player AutoMove.Direction -1,0,0\n"
                                 "click Canvas/Game/Pause\n"
                                 "step\n"
                                 "timescale\n"
                                 "click Canvas/Game/StopPic/Panel/Resume\n"
                                 "step 180\n"
                                 "timescale\n"
                                 "step 600\n"
                                 "expect Canvas/Game GameControl.GameStatus false\n"
                                 "expect Canvas/Game/Fail GameObject.active true\n"
                                 "data BasicStat\n",
                                 failed);
    EXPECT_EQ(failed, 0) << testing::PrintToString(lines);
    // Fatal, because the checks below index up to lines[21] and would read past the end of a
    // shorter vector.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[3], "timescale 0") << "the run opens paused behind its start panel";
    EXPECT_EQ(lines[6], "timescale 1");
    EXPECT_EQ(lines[9], "tap queued at 0,-600 for the next frame (reaches Canvas/TapArea)");
    EXPECT_EQ(lines[14], "timescale 0") << "the pause button stops time";
    EXPECT_EQ(lines[17], "timescale 1") << "after the count of 3, 2, 1";
    // The fall ended the run, and the statistics already count it without a return to the start
    // scene.
    EXPECT_NE(lines[21].find("<GameTimes Value=\"1\" />"), std::string::npos) << lines[21];
}

}  // namespace
}  // namespace fw
