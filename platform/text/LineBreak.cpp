#include "platform/text/LineBreak.h"

#include <algorithm>
#include <cstdint>

namespace fw {
namespace {

constexpr std::u32string_view kClosing =
    U"，。、；：？！）」』】》〉〕｝”’…‥·・%％,.;:?!)]}>~～-—ー々ぁぃぅぇぉっゃゅょ";
constexpr std::u32string_view kOpening = U"（「『【《〈〔｛“‘([{<$￥";
// Where a clause ends: a line that must break ends after the last of these when it is at least a
// third full, so a phrase stays whole rather than a word being cut at the edge ("刮你一/下。").
constexpr std::u32string_view kClauseEnd = U"，。、；：？！,;:?!";
constexpr int kClauseBreakShare = 3;  // the line up to the clause's end fills at least 1/this

// One piece of text that breaks as a whole: a code point, a run of Latin letters and digits,
// or a run of spaces.
struct Unit {
    std::string_view text;
    char32_t first = 0, last = 0;
    bool space = false;
};

std::size_t CodePointLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;  // a stray byte stands for itself
}

char32_t Decode(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
    switch (s.size()) {
        case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        case 4: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
        default: return b(0);
    }
}

bool WordChar(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'_'; }

std::vector<Unit> Units(std::string_view text) {
    std::vector<Unit> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t n = std::min(CodePointLength(static_cast<unsigned char>(text[i])), text.size() - i);
        const char32_t c = Decode(text.substr(i, n));
        std::size_t end = i + n;
        const bool space = c == U' ';
        if (WordChar(c) || space) {
            while (end < text.size()) {
                const char32_t next = static_cast<unsigned char>(text[end]);
                if (space ? next != U' ' : !WordChar(next)) break;
                ++end;
            }
        }
        // A run is ASCII throughout, so its last byte is its last character.
        const char32_t last = end - i > n ? static_cast<unsigned char>(text[end - 1]) : c;
        out.push_back({text.substr(i, end - i), c, last, space});
        i = end;
    }
    return out;
}

std::string Joined(const std::vector<Unit>& units, std::size_t from, std::size_t to) {
    // Spaces at either end of a line are dropped: they would only push its text off centre.
    while (from < to && units[from].space) ++from;
    while (to > from && units[to - 1].space) --to;
    std::string out;
    for (std::size_t i = from; i < to; ++i) out += units[i].text;
    return out;
}

void BreakParagraph(std::string_view text, int maxWidth, const std::function<int(std::string_view)>& width,
                    std::vector<std::string>& lines) {
    const std::vector<Unit> units = Units(text);
    std::size_t start = 0;
    while (start < units.size()) {
        std::size_t end = start + 1;  // a line holds at least one unit
        while (end < units.size() && width(Joined(units, start, end + 1)) <= maxWidth) ++end;
        if (end < units.size()) {
            // Pull characters down to the next line while it would start with closing
            // punctuation or this one would end with opening punctuation.
            std::size_t cut = end;
            while (cut > start + 1 && (CannotStartLine(units[cut].first) || CannotEndLine(units[cut - 1].last))) --cut;
            if (!CannotStartLine(units[cut].first) && !CannotEndLine(units[cut - 1].last)) end = cut;
            for (std::size_t after = end - 1; after > start; --after) {
                if (kClauseEnd.find(units[after - 1].last) == std::u32string_view::npos) continue;
                if (CannotStartLine(units[after].first)) continue;
                if (width(Joined(units, start, after)) * kClauseBreakShare >= maxWidth) end = after;
                break;
            }
        }
        lines.push_back(Joined(units, start, end));
        start = end;
        while (start < units.size() && units[start].space) ++start;
    }
    if (units.empty()) lines.emplace_back();
}

}  // namespace

bool CannotStartLine(char32_t c) { return kClosing.find(c) != std::u32string_view::npos; }
bool CannotEndLine(char32_t c) { return kOpening.find(c) != std::u32string_view::npos; }

std::vector<std::string> BreakLines(std::string_view text, int maxWidth, const std::function<int(std::string_view)>& width) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (true) {
        const std::size_t nl = text.find('\n', from);
        BreakParagraph(text.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from), maxWidth,
                       width, lines);
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }
    return lines;
}

}  // namespace fw
