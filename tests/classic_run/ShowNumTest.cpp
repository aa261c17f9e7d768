/*
 * Checks a formatter that writes a float as a mantissa and a power of ten, from a table of inputs
 * and expected texts.
 */
#include "classic_run/ShowNum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fw {
namespace {

struct ShowNumCase {
    float x;
    // In the table 1, 10 and 100 give no, one and two decimals.
    int t;
    const char* shown;
};

TEST(ShowNum, ScalesBelowTenThenRounds) {
    const float inf = std::numeric_limits<float>::infinity();
    // 99999 at 100 scales to 9.9999, then rounds to 10.00, still with E4.
    const ShowNumCase cases[] = {
        {12345.6f, 10, "1.2E4"},
        {7.5f, 100, "7.50E0"},
        {9.96f, 10, "10.0E0"},  // rounded after scaling, not rescaled
        {0, 1, "0E0"},
        {-50, 10, "-50.0E0"},   // negatives are not scaled
        {10, 1, "1E1"},
        {99999, 100, "10.00E4"},
        {std::numeric_limits<float>::max(), 100, "3.40E38"},
        {inf, 10, "∞"},
        {-inf, 10, "-∞"},
        {std::nanf(""), 10, "NaN"},
    };
    for (const ShowNumCase& c : cases) EXPECT_EQ(ShowNum(c.x, c.t), c.shown) << c.x << ", " << c.t;
}

}  // namespace
}  // namespace fw
