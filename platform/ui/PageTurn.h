// Turning a list or a strip of cards by whole steps.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace fw {

// index + steps × stride, held in an int: turns come from the console too, with any int, and
// the caller clamps the result to its list.
inline int Turned(int index, int steps, int stride = 1) {
    const std::int64_t turned = std::int64_t{index} + std::int64_t{steps} * stride;
    return static_cast<int>(
        std::clamp<std::int64_t>(turned, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace fw
