// The simulator drives the real scenes and managers with the bots, so a short run of each player
// profile shows the loop's shape: a first day that does not run away, and something gained
// every day.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Simulator.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

void ExpectSlowStartAndDailyGains(const char* profile) {
    test::TestEngine env;
    Log::Capture log;
    std::ostringstream out;
    SimulationPlan plan;
    plan.days = 3;
    plan.profile = *ProfileNamed(profile);
    const SimulationReport report = RunSimulation(*env.engine, plan, out);
    ASSERT_EQ(report.Days.size(), 3u) << out.str();
    const SimulatedDay& first = report.Days.front();
    // A first day that hands out the game: dozens of levels, the decorations, the bag, a list.
    EXPECT_LE(first.Level, 12) << out.str();
    EXPECT_LE(first.Decorations, 9) << out.str();
    EXPECT_LE(first.BagStars, 12) << out.str();
    EXPECT_LT(first.GodsBeaten[0], 20) << out.str();
    EXPECT_LE(report.MostLevelsFromOneClaim, 5) << out.str();
    for (const SimulatedDay& day : report.Days) {
        EXPECT_NE(day.Gained, "-") << "day " << day.Day << "\n" << out.str();
        EXPECT_EQ(day.EndlessRunsWithoutTap, 0) << "day " << day.Day << "\n" << out.str();
    }
}

// One test a profile, so the two run side by side.
TEST(Simulator, ANewPlayerStartsSlowlyAndGainsSomethingEveryDay) { ExpectSlowStartAndDailyGains("new"); }
TEST(Simulator, AKeenPlayerStartsSlowlyAndGainsSomethingEveryDay) { ExpectSlowStartAndDailyGains("keen"); }

// Sixty days of gifts, shop and the launch code, with the clock set back once a week: clovers
// go out, and no gift is ever granted twice inside its cooldown.
TEST(Simulator, SixtyDaysOfGiftsAndShoppingNeverGrantAGiftTwice) {
    test::TestEngine env;
    Log::Capture log;
    std::ostringstream out;
    SimulationPlan plan;
    plan.days = 60;
    plan.profile = *ProfileNamed("keen");
    plan.profile.ClassicRuns = plan.profile.GodRunsEach = plan.profile.EndlessRuns = plan.profile.BoxAds = 0;
    plan.spendOnProgress = false;  // thousands of lottery draws would only slow the test
    const SimulationReport report = RunSimulation(*env.engine, plan, out);
    EXPECT_EQ(report.ClaimedTooSoon, 0) << out.str();
    EXPECT_GT(report.GiftsClaimed, 60) << out.str();
    EXPECT_GT(report.CloversSpent, 0) << "the shop takes the code's and the gifts' clovers\n" << out.str();
    EXPECT_LE(report.MostLevelsFromOneClaim, 5) << out.str();
}

}  // namespace
}  // namespace fw
