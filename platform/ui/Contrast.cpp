/*
 * Decodes sRGB channels to linear light, weighs them into a luminance, and picks whichever of two
 * fixed plates contrasts more with a text.
 */
#include "platform/ui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace fw {
namespace {

const Color kDarkPlate{0.05f, 0.06f, 0.12f, 1};
const Color kLightPlate{0.9f, 0.92f, 0.97f, 1};

float Linear(float channel) {
    const float c = std::clamp(channel, 0.f, 1.f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

float RelativeLuminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }

float ContrastRatio(Color a, Color b) {
    const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The 0.05 terms keep the divisor above zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color PlateFor(Color text) {
    return ContrastRatio(text, kDarkPlate) >= ContrastRatio(text, kLightPlate) ? kDarkPlate : kLightPlate;
}

}  // namespace fw
