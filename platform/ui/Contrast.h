// Text against its background: the contrast ratio of two colours and a plate colour that keeps
// a text of any colour readable (at least 4.5:1, the common bar for body text).
#pragma once

#include "platform/engine/Math.h"

namespace fw {

inline constexpr float kReadableContrast = 4.5f;

float RelativeLuminance(Color c);            // 0 (black) to 1 (white), sRGB components
float ContrastRatio(Color a, Color b);       // 1 to 21, either order
// A dark navy plate for light texts, a pale one for dark texts.
Color PlateFor(Color text);

}  // namespace fw
