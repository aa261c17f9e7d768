// Turning a list or a strip of cards by whole steps, and its turn buttons at the list's ends.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace fw {

class Button;

// index + steps × stride, held in an int: turns come from the console too, with any int, and
// the caller clamps the result to its list.
inline int Turned(int index, int steps, int stride = 1) {
    const std::int64_t turned = std::int64_t{index} + std::int64_t{steps} * stride;
    return static_cast<int>(
        std::clamp<std::int64_t>(turned, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The turn button that would go past an end of a list (or a stepper, such as a volume) is off
// there, so a tap on it says the refusal its template gives it ("已经是第一页") instead of doing
// nothing; either may be absent.
void ShowTurnButtons(Button* previous, Button* next, bool atFirst, bool atLast);

}  // namespace fw
