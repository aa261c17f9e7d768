/*
 * Fits the canvas into the output as a viewport, which the conversions both ways then share,
 * between canvas units (origin at the centre, y up) and output pixels (y down).
 */
#include "platform/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace fw {

Letterbox Letterbox::Fit(int outputWidth, int outputHeight) {
    Letterbox box;
    box.outputWidth_ = std::max(outputWidth, 0);
    box.outputHeight_ = std::max(outputHeight, 0);
    // The tighter side decides: 1080 × 1920 gives min(1, 0.8), so the viewport is 864 × 1920 at x
    // = 108, y = 0.
    const float scale = std::min(box.outputWidth_ / Canvas::kWidth, box.outputHeight_ / Canvas::kHeight);
    // Whole pixels, so the bars never bleed a half-covered column into the picture.
    const float w = std::round(Canvas::kWidth * scale), h = std::round(Canvas::kHeight * scale);
    box.viewport_ = {std::floor((box.outputWidth_ - w) / 2), std::floor((box.outputHeight_ - h) / 2), w, h};
    return box;
}

Vector2 Letterbox::ToPixels(Vector2 p) const {
    return {viewport_.x + (p.x / Canvas::kWidth + 0.5f) * viewport_.w,
            viewport_.y + (0.5f - p.y / Canvas::kHeight) * viewport_.h};
}

PixelRect Letterbox::ToPixels(Vector2 centre, Vector2 size) const {
    const Vector2 c = ToPixels(centre);
    const float w = size.x / Canvas::kWidth * viewport_.w, h = size.y / Canvas::kHeight * viewport_.h;
    return {c.x - w / 2, c.y - h / 2, w, h};
}

std::optional<Vector2> Letterbox::ToCanvas(Vector2 pixel) const {
    // An output of zero size has an empty viewport, and the divisions below would be by zero.
    if (viewport_.w <= 0 || viewport_.h <= 0) return std::nullopt;
    const float u = (pixel.x - viewport_.x) / viewport_.w, v = (pixel.y - viewport_.y) / viewport_.h;
    // The far edges are excluded: with a viewport from 108 to 972, x = 972 gives u = 1 and is
    // already the bar.
    if (u < 0 || u >= 1 || v < 0 || v >= 1) return std::nullopt;
    return Vector2{(u - 0.5f) * Canvas::kWidth, (0.5f - v) * Canvas::kHeight};
}

}  // namespace fw
