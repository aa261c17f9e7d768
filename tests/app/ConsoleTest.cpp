/*
 * Drives the console with small scripts, most of them on a fixture scene, and checks the lines
 * printed and the number of commands that failed. Each script goes through the fixture's Run,
 * which returns the output split into lines, so an answer is found by its command's position,
 * counted from 0. A counter component in the scene makes clicks, frames and field writes visible
 * to get and expect. One engine and one console serve a whole test, so later commands see what
 * earlier ones changed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <sys/stat.h>

#include "app/Console.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "tests/support/TestEngine.h"
#include "tests/support/BuildPaths.h"

namespace fw {

// Counts clicks and frames, so the console's effects show in fields.
class ConsoleCounter : public Component {
public:
    int Step = 1;
    int Clicks = 0;
    int Frames = 0;
    void Update() override { ++Frames; }
    void Add() { Clicks += Step; }
    // Step and Clicks can be set from the console, while Frames is Derived: get reads it but set
    // is refused, which the test of bad commands relies on.
    static void Describe(Fields<ConsoleCounter>& f) {
        f.Field("Step", &ConsoleCounter::Step).Field("Clicks", &ConsoleCounter::Clicks).Derived("Frames", &ConsoleCounter::Frames);
        f.Method("Add", &ConsoleCounter::Add);
    }
};

namespace {

// Member order matters: console is built from env's engine and out, so both are declared before it
// and outlive it. The constructor registers the component before a script can load the scene that
// uses it.
class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest() : env(1, std::string(fw::test::SourceDir()) + "/tests/fixtures/resources"), console(*env.engine, out) {
        ComponentRegistry::Global().Register<ConsoleCounter>("ConsoleCounter");
    }
    // Runs a script and returns its output lines.
    std::vector<std::string> Run(const std::string& script, int* failed = nullptr) {
        // The console was built on this same stream, so it is emptied first; otherwise a second
        // Run in one test would return the earlier lines too.
        out.str("");
        std::istringstream in(script);
        const int f = console.Run(in);
        if (failed) *failed = f;
        std::vector<std::string> lines;
        std::string line;
        std::istringstream result(out.str());
        while (std::getline(result, line)) lines.push_back(line);
        return lines;
    }
    test::TestEngine env;
    std::ostringstream out;
    Console console;
    Log::Capture log;
};

// Clicks traces as 2 + 5: the scene gives the counter a Step of 2, so the click makes it 2; then
// Step becomes 5 and the queued tap, delivered by the next step, makes it 7. The comment line
// prints nothing, so eleven script lines give ten answers.
TEST_F(ConsoleTest, LoadsStepsClicksAndReadsFields) {
    int failed = -1;
    const auto lines = Run(
        "# a comment is skipped\n"
        "load ConsoleFixture\n"
        "step 3\n"
        "click Canvas/Menu\n"
        "get Counter ConsoleCounter.Clicks\n"
        "get Counter ConsoleCounter.Frames\n"
        "set Counter ConsoleCounter.Step 5\n"
        "tap 0 -300\n"
        "step\n"
        "expect Counter ConsoleCounter.Clicks 7\n"
        "get Canvas/Menu Text.text\n",
        &failed);
    EXPECT_EQ(failed, 0);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "loaded ConsoleFixture (5 objects)");
    EXPECT_EQ(lines[3], "2");
    EXPECT_EQ(lines[4], "3");
    EXPECT_EQ(lines[5], "set Counter ConsoleCounter.Step 5");
    EXPECT_EQ(lines[6], "tap queued at 0,-300 for the next frame (reaches Canvas/Menu)");
    EXPECT_EQ(lines[8], "ok 7");
    EXPECT_EQ(lines[9], "加一");
}

TEST_F(ConsoleTest, BadCommandsReportAnErrorAndTheScriptGoesOn) {
    int failed = 0;
    const auto lines = Run(
        "load NoSuchScene\n"
        "load ConsoleFixture\n"
        "frobnicate\n"
        "get Nowhere ConsoleCounter.Clicks\n"
        "get Counter ConsoleCounter.Nothing\n"
        "get Counter NoClass.Clicks\n"
        "set Counter ConsoleCounter.Step lots\n"
        "click Canvas/Hidden\n"
        "step -1\n"
        "expect Counter ConsoleCounter.Clicks 99\n"
        "set Counter ConsoleCounter.Frames 5\n"
        "get Counter ConsoleCounter.Step\n",
        &failed);
    // Command 0 and commands 2 to 10 fail; only the second load and the last get succeed.
    EXPECT_EQ(failed, 10);
    ASSERT_EQ(lines.size(), 12u);
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(lines[0].rfind("error: load: Scenes/NoSuchScene.xml: no such scene", 0), 0u) << lines[0];
    for (size_t i = 2; i <= 10; ++i) EXPECT_EQ(lines[i].rfind("error: ", 0), 0u) << lines[i];
    EXPECT_NE(lines[6].find("\"lots\" is not a number"), std::string::npos) << lines[6];
    EXPECT_NE(lines[10].find("cannot be set"), std::string::npos) << "a count the component keeps: " << lines[10];
    EXPECT_EQ(lines[11], "2") << "a failed set leaves the field as it was";
}

TEST_F(ConsoleTest, QuotedPathsReachObjectsWhoseNamesHaveSpaces) {
    int failed = 0;
    const auto lines = Run(
        "load ConsoleFixture\n"
        "get \"Spare Counter\" ConsoleCounter.Step\n"
        "set \"Spare Counter\" ConsoleCounter.Step 3\n"
        "expect \"Spare Counter\" ConsoleCounter.Step 3\n"
        "get \"Spare Counter ConsoleCounter.Step\n"
        "get \"Spare Counter\"x ConsoleCounter.Step\n",
        &failed);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "7");
    EXPECT_EQ(lines[3], "ok 3");
    // The two failures are the quote left open and the x stuck to a closing quote.
    EXPECT_EQ(failed, 2);
    EXPECT_NE(lines[4].find("error: "), std::string::npos) << lines[4];
    EXPECT_NE(lines[4].find("not closed"), std::string::npos) << lines[4];
    EXPECT_NE(lines[5].find("error: "), std::string::npos) << lines[5];
}

// Opening a fifo for reading normally blocks until a writer opens it, and none does here, so the
// console has to refuse the file by its kind. The echo shows that the script goes on.
TEST_F(ConsoleTest, ASaveDocumentThatIsAFifoIsAnErrorNotAHang) {
    std::filesystem::create_directories(env.data.Path() + "/Data");
    ASSERT_EQ(::mkfifo(env.DataFile("BasicStat").c_str(), 0644), 0);
    int failed = 0;
    const auto lines = Run("data BasicStat\necho after\n", &failed);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(failed, 1);
    EXPECT_NE(lines[0].find("not a regular file"), std::string::npos) << lines[0];
}

TEST_F(ConsoleTest, ABadQuoteInTheCommandWordIsOneErrorAndTheScriptGoesOn) {
    int failed = 0;
    const auto lines = Run(
        "\"\n"
        "\"a\"b\n"
        "\"load ConsoleFixture\n"
        "echo still here\n",
        &failed);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(failed, 3);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(lines[i].rfind("error: ", 0), 0u) << lines[i];
    EXPECT_NE(lines[0].find("not closed"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("must end its word"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[3], "still here");
}

// One command may not take hours: a step over the bound is refused at once with the bound in
// its message, and runs not a single frame.
TEST_F(ConsoleTest, AStepOfMoreFramesThanTheBoundIsAClearErrorAndStepsNothing) {
    int failed = 0;
    const auto lines = Run(
        "load ConsoleFixture\n"
        "step 2147483647\n"
        "step 100001 0\n"
        "get Counter ConsoleCounter.Frames\n"
        "step 100000 0\n",
        &failed);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(lines[1], "error: step: at most 100000 frames a step, not 2147483647 (step again, or give each frame a longer time)");
    EXPECT_EQ(lines[2].rfind("error: step: at most 100000 frames", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "0");
    // Exactly 100000 frames is still allowed, and with 0 s a frame the scene time does not move.
    EXPECT_EQ(lines[4], "stepped 100000 frames of 0 s, scene time 0.000 s");
}

// At time scale 0, ten frames of 0.5 s add nothing to the scene time. The clock moves apart from
// it: one minute after 23:59:30 on 28 February 2026, not a leap year, is 0:00:30 on 1 March, and
// 30 February is refused as a date.
TEST_F(ConsoleTest, TimeScaleSeedAndClock) {
    const auto lines = Run(
        "load ConsoleFixture\n"
        "timescale 0\n"
        "step 10 0.5\n"
        "now 2026/2/28 23:59:30\n"
        "now +1m\n"
        "now 2026/2/30 1:00:00\n");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], "stepped 10 frames of 0.5 s, scene time 0.000 s");
    EXPECT_EQ(lines[4], "now 2026/3/1 0:00:30");
    EXPECT_EQ(lines[5].rfind("error: now:", 0), 0u);
}

TEST_F(ConsoleTest, TheClockNeverMovesPastTheLastDateASaveCanHold) {
    int failed = 0;
    const auto lines = Run(
        "now 9999/12/31 23:59:00\n"
        "now +59s\n"
        "now +1s\n"
        "now +1d\n"
        "now +9223372036854775807d\n"
        "now +-5s\n"
        "now\n",
        &failed);
    // The four refusals are one second past 23:59:59 on the last day, one day past it, a day count
    // at the signed 64-bit maximum, which would overflow in any smaller unit, and a minus sign
    // after the plus.
    EXPECT_EQ(failed, 4);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "now 9999/12/31 23:59:59");
    for (size_t i = 2; i <= 5; ++i) EXPECT_EQ(lines[i].rfind("error: now:", 0), 0u) << lines[i];
    EXPECT_EQ(lines[6], "now 9999/12/31 23:59:59") << "a refused advance leaves the clock where it was";
}

}  // namespace
}  // namespace fw
