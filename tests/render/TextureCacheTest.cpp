// The texture cache's bounds: the keep time, and the pixel budget that holds when every frame
// brings new sizes, as while a window edge is dragged.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/TextureCache.h"

namespace fw {
namespace {

// Entries without a texture still count their size, so no renderer is needed here.
constexpr int kSide = 100;
constexpr std::size_t kSquare = kSide * kSide;

TEST(TextureCache, OverItsBudgetTheEntriesDrawnLongestAgoGoFirstAndThoseOfThisFrameStay) {
    TextureCache<std::string> cache(5, 3 * kSquare);
    cache.Insert("a", nullptr, kSide, kSide, 0);
    cache.Insert("b", nullptr, kSide, kSide, 1);
    cache.Insert("c", nullptr, kSide, kSide, 2);
    EXPECT_EQ(cache.Pixels(), 3 * kSquare);
    ASSERT_TRUE(cache.Find("a", 3));  // drawn again: now newer than b
    cache.Insert("d", nullptr, kSide, kSide, 3);
    EXPECT_EQ(cache.Size(), 3u);
    EXPECT_FALSE(cache.Find("b", 3));
    EXPECT_TRUE(cache.Find("c", 3) && cache.Find("a", 3) && cache.Find("d", 3));

    // One frame needing more than the budget keeps all it draws, and only that.
    for (const char* key : {"e", "f", "g", "h"}) cache.Insert(key, nullptr, kSide, kSide, 4);
    EXPECT_EQ(cache.Size(), 4u);
    EXPECT_EQ(cache.Pixels(), 4 * kSquare);
    for (const char* key : {"e", "f", "g", "h"}) EXPECT_TRUE(cache.Find(key, 4)) << key;

    cache.Evict(100);
    EXPECT_EQ(cache.Size(), 0u);
    EXPECT_EQ(cache.Pixels(), 0u);
}

TEST(TextureCache, ANewSizeEveryFrameStaysWithinTheBudgetLongBeforeTheKeepTimeFreesAnything) {
    constexpr std::size_t kBudget = 24 * kSquare;
    TextureCache<int> cache(5, kBudget);
    for (int frame = 0; frame < 300; ++frame) {  // five seconds at 60 frames a second
        const double now = frame / 60.0;
        cache.Insert(frame, nullptr, kSide + frame, kSide + frame, now);
        cache.Evict(now);
        ASSERT_LE(cache.Pixels(), kBudget) << "frame " << frame;
    }
    EXPECT_TRUE(cache.Find(299, 299 / 60.0));
}

}  // namespace
}  // namespace fw
