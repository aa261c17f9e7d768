// The simulator drives the real scenes and managers, so a short run of it shows the loop closes:
// runs grant experience and boxes, boxes open, advertisements count toward VIP.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Simulator.h"
#include "foundation/SaveStore.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

// Real files without the waits for durability, which a test's temporary folder does not need.
class UnsyncedFiles : public PosixFileOps {
  public:
    FileStatus SyncFile(int, const std::string&) override { return FileStatus::Ok(); }
    FileStatus SyncDirectory(const std::string&) override { return FileStatus::Ok(); }
};

TEST(Simulator, TwoDaysOfPlayRaiseTheLevelOpenBoxesAndCountAdvertisements) {
    test::TestEngine env;
    SaveStore::Current().UseFiles(std::make_shared<UnsyncedFiles>());  // the gifts' lottery draws save often
    Log::Capture log;
    std::ostringstream out;
    SimulationPlan plan;
    plan.days = 2;
    plan.runsPerDay = 3;
    plan.boxAdsPerDay = 1;
    ASSERT_EQ(RunSimulation(*env.engine, plan, out), 0);

    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
        std::vector<std::string> cells;
        std::istringstream cellStream(line);
        for (std::string cell; std::getline(cellStream, cell, '|');)
            cells.push_back(cell.substr(cell.find_first_not_of(' '), cell.find_last_not_of(' ') - cell.find_first_not_of(' ') + 1));
        rows.push_back(cells);
    }
    ASSERT_EQ(rows.size(), 2u) << out.str();
    const auto level = [&](int day) { return std::stoi(rows[day][2]); };
    EXPECT_GT(level(0), 1) << out.str();
    EXPECT_GE(level(1), level(0));
    EXPECT_GT(std::stoi(rows[1][7]), 0) << "boxes won on day 1 open by day 2\n" << out.str();
    // Runs and box screens watch these; the gift cards watch their own on top.
    ASSERT_EQ(rows[1].size(), 17u) << out.str();
    // The god runs' chances are spent in the lottery, so the bag's stars never fall and the
    // first day's runs already buy some.
    EXPECT_GT(std::stoi(rows[0][10]), 0) << out.str();
    EXPECT_GE(std::stoi(rows[1][10]), std::stoi(rows[0][10])) << out.str();
    EXPECT_GE(std::stoi(rows[1][8]), 2 * (plan.runsPerDay + plan.boxAdsPerDay)) << out.str();
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

// Sixty days of gifts, shop and the launch code, with the clock set back once a week: clovers
// come in and go out, and no gift is ever granted twice inside its cooldown.
TEST(Simulator, SixtyDaysOfGiftsAndShoppingNeverGrantAGiftTwice) {
    test::TestEngine env;
    // Sixty days write thousands of saves; waiting for the disk each time would take minutes.
    SaveStore::Current().UseFiles(std::make_shared<UnsyncedFiles>());
    Log::Capture log;
    std::ostringstream out;
    SimulationPlan plan;
    plan.days = 60;
    plan.runsPerDay = 0;
    plan.boxAdsPerDay = 0;
    plan.godRunsPerDay = 0;
    plan.endlessRunsPerDay = 0;
    plan.spendOnProgress = false;  // thousands of lottery draws would only slow the test
    ASSERT_EQ(RunSimulation(*env.engine, plan, out), 0);
    const std::string text = out.str();
    EXPECT_NE(text.find("gifts granted again inside their cooldown: 0\n"), std::string::npos) << text;
    std::string last;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("60 |")) last = line;
    ASSERT_FALSE(last.empty()) << text;
    std::vector<std::string> cells;
    std::istringstream cellStream(last);
    for (std::string cell; std::getline(cellStream, cell, '|');) cells.push_back(cell);
    ASSERT_EQ(cells.size(), 17u) << last;
    EXPECT_GT(std::stoll(cells[14]), 100) << "the code and the gifts bring clovers\n" << last;
    EXPECT_GT(std::stoll(cells[15]), 0) << "the shop takes them\n" << last;
    EXPECT_LE(std::stoll(cells[15]), std::stoll(cells[14]));
    EXPECT_GT(std::stoi(cells[16]), 60) << last;
}

}  // namespace
}  // namespace fw
