// Line breaking for Chinese text, with every code point one unit wide and a Latin letter half.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/LineBreak.h"

namespace fw {
namespace {

int Width(std::string_view s) {
    int w = 0;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
        w += n == 1 ? 1 : 2;
        i += n;
    }
    return w;
}

using Lines = std::vector<std::string>;

TEST(LineBreak, ChineseTextBreaksBetweenCharactersButNeverBeforeClosingOrAfterOpeningPunctuation) {
    struct Case {
        const char* text;
        int width;
        Lines lines;
    } cases[] = {
        {"每次抽奖获得一枚神器碎片", 12, {"每次抽奖获得", "一枚神器碎片"}},
        // "。" would open the second line alone: the character before it comes along.
        {"她的目光能冻住奔流的瀑布。", 24, {"她的目光能冻住奔流的瀑", "布。"}},
        // A clause that ends a third of the way or more ends the line, rather than a word
        // being cut at its edge; one that ends sooner leaves the line full.
        {"来去无踪，偶尔也会刮你一下。", 26, {"来去无踪，", "偶尔也会刮你一下。"}},
        {"好，这条路很长很长很长", 20, {"好，这条路很长很长很", "长"}},
        {"小球从斜面滚下，你能算出它的速度吗？", 24, {"小球从斜面滚下，", "你能算出它的速度吗？"}},
        {"沉睡千年的石像，醒来只为守住路口。", 14, {"沉睡千年的石", "像，醒来只为守", "住路口。"}},
        // "（" would close the first line, "）" open the last.
        {"弑神模式（敬请期待）", 10, {"弑神模式", "（敬请期", "待）"}},
        // Latin words and numbers stay whole; spaces at a break are dropped.
        {"VIP level 10000000 分", 12, {"VIP level", "10000000 分"}},
        {"第一行\n第二行很长很长", 8, {"第一行", "第二行很", "长很长"}},
        {"", 10, {""}},
    };
    for (const Case& c : cases) {
        const Lines lines = BreakLines(c.text, c.width, Width);
        EXPECT_EQ(lines, c.lines) << c.text;
        for (const std::string& line : lines) EXPECT_LE(Width(line), c.width) << line;
    }
}

TEST(LineBreak, APieceWiderThanTheLineGetsALineOfItsOwn) {
    EXPECT_EQ(BreakLines("ab Supercalifragilistic cd", 6, Width), (Lines{"ab", "Supercalifragilistic", "cd"}));
}

}  // namespace
}  // namespace fw
