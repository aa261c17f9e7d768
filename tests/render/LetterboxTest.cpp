// Placing the 1080 × 2400 canvas on outputs of any shape, and reading taps back from pixels.
#include <gtest/gtest.h>

#include "platform/render/Letterbox.h"

namespace fw {
namespace {

struct FitCase {
    int w, h;
    PixelRect viewport;
};

TEST(Letterbox, FitsTheCanvasCentredWithBarsOnTheSidesThatDoNotMatch) {
    const FitCase cases[] = {
        {540, 1200, {0, 0, 540, 1200}},     // the window's own aspect: no bars
        {1080, 1200, {270, 0, 540, 1200}},  // too wide: bars left and right
        {540, 1500, {0, 150, 540, 1200}},   // too tall: bars above and below
        {1000, 1000, {275, 0, 450, 1000}},
        {0, 0, {0, 0, 0, 0}},               // a minimised window
    };
    for (const FitCase& c : cases) {
        const PixelRect v = Letterbox::Fit(c.w, c.h).Viewport();
        EXPECT_EQ(v.x, c.viewport.x) << c.w << "x" << c.h;
        EXPECT_EQ(v.y, c.viewport.y) << c.w << "x" << c.h;
        EXPECT_EQ(v.w, c.viewport.w) << c.w << "x" << c.h;
        EXPECT_EQ(v.h, c.viewport.h) << c.w << "x" << c.h;
    }
}

TEST(Letterbox, MapsCanvasUnitsWithYUpAndReadsTapsBackOnlyInsideTheCanvas) {
    const Letterbox box = Letterbox::Fit(1080, 1200);  // viewport x 270..810, scale 0.5
    EXPECT_FLOAT_EQ(box.Scale(), 0.5f);
    const Vector2 topLeft = box.ToPixels({-540, 1200});
    EXPECT_FLOAT_EQ(topLeft.x, 270);
    EXPECT_FLOAT_EQ(topLeft.y, 0);
    const Vector2 centre = box.ToPixels({0, 0});
    EXPECT_FLOAT_EQ(centre.x, 540);
    EXPECT_FLOAT_EQ(centre.y, 600);

    const PixelRect r = box.ToPixels({100, 200}, {200, 100});
    EXPECT_FLOAT_EQ(r.x, 540);
    EXPECT_FLOAT_EQ(r.y, 475);
    EXPECT_FLOAT_EQ(r.w, 100);
    EXPECT_FLOAT_EQ(r.h, 50);

    const auto back = box.ToCanvas({590, 500});
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->x, 100);
    EXPECT_FLOAT_EQ(back->y, 200);
    EXPECT_FALSE(box.ToCanvas({100, 600}));   // the left bar
    EXPECT_FALSE(box.ToCanvas({810, 600}));   // just past the right edge
    EXPECT_TRUE(box.ToCanvas({270, 0}));
    EXPECT_FALSE(Letterbox::Fit(0, 0).ToCanvas({0, 0}));
}

}  // namespace
}  // namespace fw
