// The engine's one generator: ranges, reachable ends and replay by seed.
#include "platform/engine/Random.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

#include "tests/platform/EngineFixture.h"

namespace fw {
namespace {

// Draws scale with the width of the range, so a fair generator gives about 2000 of each value: [3,
// 7) takes 8000 draws, and each of 3, 4, 5 and 6 must come up 1800 to 2200 times. The fixed seed
// makes the counts repeatable, but one generator serves all cases, so adding or reordering cases
// changes the draws the later ones see.
TEST(Random, IntRangeIsHalfOpenAndHitsEveryValueEvenly) {
    const struct {
        int a, b;
    } cases[] = {{0, 2}, {3, 7}, {-5, -2}, {-3, 3}, {0, 10}};
    RandomSource random(42);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.a << ", " << c.b << ")");
        std::map<int, int> seen;
        const int draws = 2000 * (c.b - c.a);
        for (int i = 0; i < draws; ++i) {
            const int v = random.Range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            ++seen[v];
        }
        // The bounds were checked per draw, so a matching number of distinct values means none in
        // the range was missed.
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.b - c.a));
        for (const auto& [value, count] : seen) EXPECT_NEAR(count, 2000, 200) << value;
    }
}

TEST(Random, IntRangeEdgeCases) {
    RandomSource random(7);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(random.Range(4, 5), 4);
        // An empty or reversed range gives back its first argument.
        EXPECT_EQ(random.Range(5, 5), 5);
        EXPECT_EQ(random.Range(9, 3), 9);
        // The width of this range, 2^32 - 1, does not fit in an int, so Range cannot work it out
        // with plain int subtraction.
        const int wide = random.Range(INT_MIN, INT_MAX);
        EXPECT_LT(wide, INT_MAX);
    }
}

TEST(Random, UnitMappingReachesBothEnds) {
    EXPECT_EQ(RandomSource::UnitFromBits(0), 0.f);
    EXPECT_EQ(RandomSource::UnitFromBits(0xFFu), 0.f);  // below the bits that count
    EXPECT_GT(RandomSource::UnitFromBits(0x100u), 0.f);
    EXPECT_EQ(RandomSource::UnitFromBits(0xFFFFFFFFu), 1.f);
    // Dropping the low eight bits leaves 0xFFFFFE, one step below the top value 0xFFFFFF, so only
    // the last step may map to 1.
    EXPECT_LT(RandomSource::UnitFromBits(0xFFFFFEFFu), 1.f);
    float previous = -1;
    // The counter is 64 bits wide because a 32-bit one would wrap and never exceed the limit. The
    // stride gives 256 samples and changes the low bits as well as the high ones.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 0x01000193u) {
        const float v = RandomSource::UnitFromBits(static_cast<std::uint32_t>(bits));
        ASSERT_GE(v, previous);
        ASSERT_LE(v, 1.f);
        previous = v;
    }
}

TEST(Random, FloatRangeMappingKeepsInsideAndReachesBothEnds) {
    const float justBelowOne = RandomSource::UnitFromBits(0xFFFFFEFFu);
    const struct {
        // The last two pairs are hard on the plain formula a + (b - a) * t: with mixed magnitudes
        // rounding can miss b, and for -FLT_MAX to FLT_MAX the difference overflows to infinity,
        // which times 0 is NaN.
        float a, b;
    } cases[] = {{0, 1}, {0.1f, 0.7f}, {-3, 5}, {5, -3}, {2.5f, 2.5f}, {-1e6f, 1e-3f}, {-FLT_MAX, FLT_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.a << ", " << c.b << "]");
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        EXPECT_EQ(RandomSource::RangeFromUnit(c.a, c.b, 0), c.a);
        EXPECT_EQ(RandomSource::RangeFromUnit(c.a, c.b, 1), c.b);
        for (float t : {justBelowOne, 0.5f, 1e-7f, 0.999f}) {
            const float v = RandomSource::RangeFromUnit(c.a, c.b, t);
            EXPECT_FALSE(std::isnan(v)) << t;
            EXPECT_GE(v, lo) << t;
            EXPECT_LE(v, hi) << t;
        }
    }

    RandomSource random(3);
    // Both start on the wrong side of the range, so the first draw replaces them.
    float low = 1, high = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = random.Range(0.25f, 0.75f);
        ASSERT_GE(v, 0.25f);
        ASSERT_LE(v, 0.75f);
        const float u = random.Value();
        ASSERT_GE(u, 0.f);
        ASSERT_LE(u, 1.f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // A strip of 0.001 is 1/500 of the range, so about 40 of the 20000 draws should fall in it at
    // each end.
    EXPECT_LT(low, 0.251f);
    EXPECT_GT(high, 0.749f);
}

TEST(Random, TheSameSeedReplaysTheSameSequence) {
    // The generator is taken by reference so that its state advances, and the three kinds of draw
    // are interleaved to show that replay holds across them.
    auto draws = [](RandomSource& r) {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(r.Range(0, 1000)));
            out.push_back(r.Range(-1.f, 1.f));
            out.push_back(r.Value());
        }
        return out;
    };
    RandomSource a(123), b(123), c(124);
    const auto first = draws(a);
    EXPECT_EQ(first, draws(b));
    EXPECT_NE(first, draws(c));
    a.Seed(123);
    EXPECT_EQ(a.CurrentSeed(), 123u);
    EXPECT_EQ(first, draws(a));

    // The engine's generator follows its configured seed, and reseeding restarts it.
    test::EngineFixture engine(123);
    std::vector<int> fromEngine;
    for (int i = 0; i < 20; ++i) fromEngine.push_back(Random::Range(0, 1000));
    Random::Seed(123);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), fromEngine[i]);
    // A separate source with the same seed must match too, which also shows that starting the
    // engine used up no draws.
    RandomSource same(123);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(same.Range(0, 1000), fromEngine[i]);
}

}  // namespace
}  // namespace fw
