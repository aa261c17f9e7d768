// Engine colours (RGBA 0–1) as the 8-bit colours SDL draws with.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Math.h"

namespace fw {

inline Uint8 ColorByte(float component) {
    // NaN from a broken field reads as 0 rather than whatever the cast would make of it.
    if (!(component > 0)) return 0;
    return static_cast<Uint8>(std::lround(std::min(component, 1.f) * 255.f));
}

inline SDL_Color ToBytes(const Color& c) { return {ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a)}; }

}  // namespace fw
