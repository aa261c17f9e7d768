// Breaking a text into lines no wider than a width, by the usual rules for Chinese text: a line
// may break between any two Chinese characters, Latin words and numbers stay whole, no line
// starts with closing punctuation (，。、！？）」 and the like) and none ends with an opening one
// (（「《 and the like), and a line that must break ends after its last clause punctuation
// (，。？ and the like) when that leaves it at least a third full. Explicit line breaks ("\n") are
// kept.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// `width` measures a piece of text (in any unit, the same as maxWidth). A piece that cannot fit
// even alone (one long word) gets a line of its own.
std::vector<std::string> BreakLines(std::string_view text, int maxWidth, const std::function<int(std::string_view)>& width);

bool CannotStartLine(char32_t c);  // closing punctuation
bool CannotEndLine(char32_t c);    // opening punctuation

}  // namespace fw
