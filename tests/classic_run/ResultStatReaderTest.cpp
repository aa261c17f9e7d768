// The start scene's classic statistics: the best score and the number of runs from
// BasicStat.xml, in their short forms, and a damaged file that is shown as far as it reads.
#include <gtest/gtest.h>

#include <string>

#include "classic_run/StatReader.h"
#include "platform/engine/Log.h"
#include "platform/ui/Widgets.h"
#include "tests/classic_run/RunFixture.h"

namespace fw {
namespace {

std::string Stats(const std::string& highest, const std::string& times) {
    return R"(<BasicStat><HighestScore Value=")" + highest + R"("/><GameTimes Value=")" + times + R"("/></BasicStat>)";
}

std::string Shown(const char* path) { return Find(path)->GetComponent<Text>()->text; }

TEST(ResultStatReader, TheStartSceneShowsTheBestScoreAndTheRuns) {
    struct Case {
        const char* highest;
        const char* times;
        const char* score;
        const char* runs;
    };
    // Above 100000 the score is shown in units of ten thousand; the count is 64-bit on disk.
    for (const Case c : {Case{"123456", "7", "12.35W", "7"}, Case{"100000", "12", "100000.00", "12"},
                         Case{"99.5", "0", "99.50", "0"}, Case{"4.6e7", "3000000000", "4600.00W", "3000000000"}}) {
        test::TestEngine t;
        test::WriteFile(t.DataFile("BasicStat"), Stats(c.highest, c.times));
        ASSERT_TRUE(t.Load("StartGameScene"));
        t.Step(1);
        EXPECT_EQ(Shown("Canvas/Menu/Header/Stats/HighestScore"), c.score) << c.highest;
        EXPECT_EQ(Shown("Canvas/Menu/Header/Stats/GameTimes"), c.runs) << c.times;
    }
}

TEST(ResultStatReader, ADamagedCountShowsWhatCameBeforeItAndIsKept) {
    test::TestEngine t;
    const std::string damaged = Stats("500", "many");
    test::WriteFile(t.DataFile("BasicStat"), damaged);
    Log::Capture log;
    ASSERT_TRUE(t.Load("StartGameScene"));
    t.Step(3);
    EXPECT_EQ(Shown("Canvas/Menu/Header/Stats/HighestScore"), "500.00");
    EXPECT_EQ(Shown("Canvas/Menu/Header/Stats/GameTimes"), "0");
    EXPECT_TRUE(log.Contains("GameTimes")) << testing::PrintToString(log.Lines());
    ASSERT_EQ(t.SetAsideCopies("BasicStat").size(), 1u);
    EXPECT_EQ(t.SetAsideCopies("BasicStat")[0], damaged) << "kept byte for byte beside it";
}

}  // namespace
}  // namespace fw
