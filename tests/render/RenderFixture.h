// Pictures of small fixture scenes: a fresh engine with the real resources, drawn by the
// offscreen software view, and the pixel questions the render tests ask of them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/render/OffscreenView.h"
#include "tests/support/TestEngine.h"

namespace fw {
inline void PrintTo(Rgb c, std::ostream* os) { *os << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")"; }
}  // namespace fw

namespace fw::test {

// A rectangle of a picture, in pixels from the top-left corner.
struct Area {
    int x = 0, y = 0, w = 0, h = 0;
};

inline Rgb Bytes(float r, float g, float b) {
    auto c = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return {c(r), c(g), c(b)};
}

inline int Distance(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Whether a pixel is the colour lit by some light between `darkest` and 1: faces are shaded,
// so a mesh's pixels are its material colour times a brightness.
inline bool Lit(Rgb pixel, Color material, float darkest = 0.3f, int tolerance = 3) {
    const float m[3] = {material.r * 255, material.g * 255, material.b * 255};
    const float p[3] = {float(pixel.r), float(pixel.g), float(pixel.b)};
    const float k = std::clamp((p[0] * m[0] + p[1] * m[1] + p[2] * m[2]) / (m[0] * m[0] + m[1] * m[1] + m[2] * m[2]),
                               darkest, 1.f);
    for (int i = 0; i < 3; ++i)
        if (std::fabs(p[i] - m[i] * k) > tolerance + 0.5f) return false;
    return true;
}

inline int Count(const Picture& p, Area a, const std::function<bool(Rgb)>& match) {
    int n = 0;
    for (int y = std::max(a.y, 0); y < std::min(a.y + a.h, p.height); ++y)
        for (int x = std::max(a.x, 0); x < std::min(a.x + a.w, p.width); ++x)
            if (match(p.At(x, y))) ++n;
    return n;
}

inline Area Whole(const Picture& p) { return {0, 0, p.width, p.height}; }

// While it lives, the sanitizer build's leak checker ignores new allocations: SDL loads and
// unloads the X libraries itself, so what they keep cannot even be named in a suppression.
class SystemLibraryAllocations {
public:
#if defined(__SANITIZE_ADDRESS__)
    SystemLibraryAllocations() { __lsan_disable(); }
    ~SystemLibraryAllocations() { __lsan_enable(); }
#else
    SystemLibraryAllocations() = default;
#endif
    SystemLibraryAllocations(const SystemLibraryAllocations&) = delete;
    SystemLibraryAllocations& operator=(const SystemLibraryAllocations&) = delete;
};

class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 270, kHeight = 600;  // half the window: fast, same aspect

    Picture Draw(OffscreenView& view) {
        view.Draw(*t.engine);
        return view.Read();
    }
    Picture Draw() { return Draw(view); }

    TestEngine t;
    OffscreenView view{kWidth, kHeight};
};

}  // namespace fw::test
