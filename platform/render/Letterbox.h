// Where the 1080 × 2400 canvas sits on an output of any size: scaled to fit, centred, with bars
// along the sides whose aspect does not match. Both the world and the canvas draw inside it.
#pragma once

#include <optional>

#include "platform/engine/Math.h"
#include "platform/ui/Widgets.h"

namespace fw {

struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;  // top-left corner and size, in output pixels, y down
};

class Letterbox {
public:
    static Letterbox Fit(int outputWidth, int outputHeight);

    int OutputWidth() const { return outputWidth_; }
    int OutputHeight() const { return outputHeight_; }
    const PixelRect& Viewport() const { return viewport_; }  // the canvas's area, whole pixels
    float Scale() const { return viewport_.h / Canvas::kHeight; }  // pixels per canvas unit

    Vector2 ToPixels(Vector2 canvasPoint) const;
    PixelRect ToPixels(Vector2 canvasCentre, Vector2 canvasSize) const;
    // The canvas point under an output pixel; absent in the bars, where a tap means nothing.
    std::optional<Vector2> ToCanvas(Vector2 pixel) const;

private:
    int outputWidth_ = 0, outputHeight_ = 0;
    PixelRect viewport_;
};

}  // namespace fw
