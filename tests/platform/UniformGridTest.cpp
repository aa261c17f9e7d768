// The bins behind physics and the world painter: a query meets every item whose rectangle
// touches it, once, whatever its size or place, and never one removed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/UniformGrid.h"

namespace fw {
namespace {

using ::testing::UnorderedElementsAre;

std::vector<int> Query(UniformGrid& grid, GridRect r) {
    std::vector<int> out;
    grid.Query(r, out);
    return out;
}

TEST(UniformGrid, AQueryMeetsWhatTouchesItOnceAndNothingRemoved) {
    UniformGrid grid(4, 16);
    grid.Insert(0, {0, 0, 1, 1});           // one bin
    grid.Insert(1, {-10, -10, 10, 10});      // 36 bins: too many, kept aside
    grid.Insert(2, {3.5f, 3.5f, 4.5f, 4.5f});  // four bins
    grid.Insert(3, {NAN, 0, 1, 1});          // not finite: aside
    grid.Insert(4, {100, 100, 101, 101});
    EXPECT_THAT(Query(grid, {0.5f, 0.5f, 4, 4}), UnorderedElementsAre(0, 1, 2, 3));
    EXPECT_THAT(Query(grid, {100.5f, 100.5f, 100.6f, 100.6f}), UnorderedElementsAre(1, 3, 4));
    EXPECT_THAT(Query(grid, {-1e30f, -1e30f, 1e30f, 1e30f}), UnorderedElementsAre(0, 1, 2, 3, 4));

    grid.Insert(0, {100, 100, 100, 100});  // moved
    grid.Remove(2);
    grid.Remove(3);
    grid.Remove(7);  // never in
    EXPECT_THAT(Query(grid, {0.5f, 0.5f, 4, 4}), UnorderedElementsAre(1));
    EXPECT_THAT(Query(grid, {99, 99, 101, 101}), UnorderedElementsAre(0, 1, 4));
    grid.Clear();
    EXPECT_TRUE(Query(grid, {-1e30f, -1e30f, 1e30f, 1e30f}).empty());
    EXPECT_FALSE(grid.Contains(4));
}

}  // namespace
}  // namespace fw
