// The result panel: statistics, the names of the gods defeated, achievements, the way back.
#include <gtest/gtest.h>

#include "foundation/Achievement.h"
#include "god_run/GodFail.h"
#include "platform/ui/Widgets.h"
#include "tests/god_run/GodFixture.h"

namespace fw {
namespace {

using test::kGodFrame;

// The tests put a result panel over the loaded god scene, hand it a GodResult they wrote
// themselves, and read the finished texts back by scene path. ShowResult does the setup, and
// TextAt reads one line, so its path must name an existing object with a Text. One test steps
// frames to watch the names change. The achievement test checks the kill thresholds as a plain
// function first and then through a live panel.
std::string TextAt(const std::string& path) {
    return Find(path)->GetComponent<Text>()->text;
}

// The shipped scene with its panel made for a result the test writes.
GodFail& ShowResult(test::TestEngine& t, const GodResult& r) {
    // A helper that returns a reference can't use ASSERT_TRUE, which needs a void function, so a
    // failed load is only recorded here.
    EXPECT_TRUE(t.Load("GodGame"));
    t.Step(1, kGodFrame);
    GameObject* panel = Instantiate(Resources::LoadTemplate("Prefabs/GodFail"), Find("Canvas")->transform());
    GodFail& fail = *panel->GetComponent<GodFail>();
    // The panel gets its own copy of the result, so changing r afterwards does not reach it.
    fail.Ini(std::make_shared<GodResult>(r));
    return fail;
}

TEST(GodFail, StatisticsLinesAndAZeroSecondRunShowsNoNaN) {
    test::TestEngine t;
    GodResult r;
    // A live time of zero is the edge case: 125.5 / 0 and 7 / 0 would be infinite, yet both rates
    // must print as 0.00.
    r.Damage = 125.5f, r.LiveTime = 0, r.Click = 7, r.Attack = 5, r.God = 3, r.Double = 1, r.AC = 2,
    r.Exp = 30;
    ShowResult(t, r);
    const std::string stats = "Canvas/GodFail/Panel/Stats/";
    EXPECT_EQ(TextAt(stats + "Damage"), "总伤害:125.50");
    EXPECT_EQ(TextAt(stats + "LiveTime"), "存活时长:0.00");
    EXPECT_EQ(TextAt(stats + "DamageRate"), "平均每秒伤害:0.00");
    EXPECT_EQ(TextAt(stats + "Clicks"), "总点击次数:7");
    EXPECT_EQ(TextAt(stats + "ClickRate"), "平均每秒点击:0.00");
    EXPECT_EQ(TextAt(stats + "Attacks"), "攻击次数:5次");
    EXPECT_EQ(TextAt(stats + "Hits"), "受击次数:3次");
    EXPECT_EQ(TextAt(stats + "Criticals"), "暴击次数:1次");
    EXPECT_EQ(TextAt(stats + "Kills"), "击杀神族:0个");
    EXPECT_EQ(TextAt("Canvas/GodFail/Panel/Rewards/Chances/Value"), "2");
    EXPECT_EQ(TextAt("Canvas/GodFail/Panel/Rewards/Exp/Value"), "30");
    EXPECT_EQ(TextAt("Canvas/GodFail/Panel/Names/Value"), "一个没杀啊~");
    // 300 frames at 1/60 are five seconds, longer than the ShowTime of 2, so a turnover with no
    // names to show would have replaced the line by now.
    t.Step(300, kGodFrame);
    EXPECT_EQ(TextAt("Canvas/GodFail/Panel/Names/Value"), "一个没杀啊~");
}

TEST(GodFail, TheNamesTurnOverInShowTimeWhileTheGameTimeStandsStill) {
    test::TestEngine t;
    GodResult r;
    r.Kill = 4, r.LiveTime = 40;
    // Names are filled from index 1, the number of the kill, and index 0 stays untouched.
    for (int k = 1; k <= 4; ++k) r.GodName[static_cast<size_t>(k)] = "神" + std::to_string(k);
    GodFail& fail = ShowResult(t, r);
    ASSERT_FLOAT_EQ(fail.ShowTime, 2);
    Time::SetTimeScale(0);
    const std::string line = "Canvas/GodFail/Panel/Names/Value";
    std::vector<std::string> seen{TextAt(line)};
    // 240 frames of 0.05 add up to 12 seconds. Only changes are collected, so a wrap back to the
    // first name would add a fifth entry and fail the comparison.
    for (int frame = 0; frame < 240; ++frame) {
        t.Step(1, 0.05f);
        if (TextAt(line) != seen.back()) seen.push_back(TextAt(line));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"神1", "神2", "神3", "神4"}));
    EXPECT_EQ(TextAt("Canvas/GodFail/Panel/Stats/ClickRate"), "平均每秒点击:0.00");
}

TEST(GodFail, AchievementsByKillsAndCampaign) {
    struct Case {
        int kills;
        const char* campaign;
        std::vector<std::string> keys;
    };
    // Exam has its own keys and lower thresholds, and even ten kills there give no TuShen key,
    // while Children shares the ordinary list.
    const Case cases[] = {{4, "", {}},
                          {5, "", {"TuShen001"}},
                          {20, "", {"TuShen001", "TuShen002", "TuShen003", "TuShen004"}},
                          {12, "Children", {"TuShen001", "TuShen002"}},
                          {2, "Exam", {}},
                          {3, "Exam", {"CampaignExam001"}},
                          {10, "Exam", {"CampaignExam001", "CampaignExam002"}}};
    for (const Case& c : cases)
        EXPECT_EQ(GodFail::AchievementsFor(c.kills, c.campaign), c.keys) << c.kills << c.campaign;

    test::TestEngine t;
    GodResult r;
    r.Kill = 3, r.Campaign = "Exam";
    ShowResult(t, r);
    t.Step(10, kGodFrame);
    const Achievement* ac = SceneLookup<Achievement>("Canvas");
    // The report may still be under way after ten frames, so either state proves that the panel
    // sent it.
    EXPECT_TRUE(ac->Recorded("CampaignExam001") || ac->Reporting("CampaignExam001"));
    EXPECT_FALSE(ac->Recorded("TuShen001") || ac->Reporting("TuShen001"));
}

}  // namespace
}  // namespace fw
