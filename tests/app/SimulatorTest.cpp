// The simulator drives the real scenes and managers, so a short run of it shows the loop closes:
// runs grant experience and boxes, boxes open, advertisements count toward VIP.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Simulator.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

TEST(Simulator, TwoDaysOfPlayRaiseTheLevelOpenBoxesAndCountAdvertisements) {
    test::TestEngine env;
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
    EXPECT_EQ(std::stoi(rows[1][8]), 2 * (plan.runsPerDay + plan.boxAdsPerDay)) << out.str();
    // The god runs' chances are spent in the lottery, so the bag's stars never fall and the
    // first day's runs already buy some.
    ASSERT_EQ(rows[1].size(), 14u) << out.str();
    EXPECT_GT(std::stoi(rows[0][10]), 0) << out.str();
    EXPECT_GE(std::stoi(rows[1][10]), std::stoi(rows[0][10])) << out.str();
}

}  // namespace
}  // namespace fw
