// The canvas over the world: rectangles where their RectTransforms put them, hierarchy order,
// Chinese text with real glyphs, UI shapes and the caches behind them.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <string>

#include "platform/engine/Log.h"
#include "platform/render/Window.h"
#include "platform/ui/Widgets.h"
#include "tests/render/RenderFixture.h"

namespace fw::test {
namespace {

// The backdrop of a scene without a camera.
const Rgb kBackdrop = Bytes(0.06f, 0.08f, 0.16f);

// Glyph edges blend into the backdrop, so an exact match would miss most of a letter. The largest
// channel difference must be over 60 from the backdrop and under 100 from the tint. Red at 70%
// over the backdrop has a red channel near 183, 72 short of full, and counts; at 50% it is about
// 120 short and does not.
bool Tinted(Rgb px, Rgb tint) { return Distance(px, kBackdrop) > 60 && Distance(px, tint) < 100; }

using CanvasDrawing = RenderFixture;

TEST_F(CanvasDrawing, AnImageFillsItsRectInItsColourWithTheCanvasYAxisUp) {
    t.Spawn(R"(<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/>
      <Object name="Bar" position="0,900,0"><RectTransform size="400,200"/><Image color="0.26,0.55,0.96,1"/></Object>
    </Object>)");
    const Picture p = Draw();
    const Rgb blue = Bytes(0.26f, 0.55f, 0.96f);
    // 0.25 pixels per unit: 100 × 50 pixels centred 225 pixels above the middle.
    const Area rect{85, 50, 100, 50};
    EXPECT_EQ(Count(p, rect, [&](Rgb px) { return px == blue; }), 100 * 50);
    // The same total over the whole picture means no blue pixel lies outside the rect.
    EXPECT_EQ(Count(p, Whole(p), [&](Rgb px) { return px == blue; }), 100 * 50);
    // The bar's mirror image below the middle, 300 + 225: blue would be here if canvas y ran
    // downwards.
    EXPECT_EQ(p.At(135, 525), kBackdrop);
}

TEST_F(CanvasDrawing, LaterSiblingsChildrenAndLaterCanvasesDrawOnTopAndInactiveOnesNot) {
    t.Spawn(R"(<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/>
      <Object name="Back"><RectTransform size="400,400"/><Image color="1,0,0,1"/>
        <Object name="Child"><RectTransform size="200,200"/><Image color="0,1,0,1"/></Object>
      </Object>
      <Object name="Front"><RectTransform size="100,100"/><Image color="0,0,1,1"/></Object>
      <Object name="Hidden" active="false"><RectTransform size="600,600"/><Image color="1,1,0,1"/></Object>
      <Object name="Off"><RectTransform size="600,600"/><Image color="1,1,0,1"/></Object>
    </Object>)");
    // Hidden is switched off as an object, Off only by its Image. Both come after Front and would
    // cover the middle with a 150-pixel yellow square if they were drawn.
    t.ActiveScene().FindPath("Canvas/Off")->GetComponent<Image>()->enabled = false;
    // It has no Canvas above it, so even a full-screen Image must leave no yellow.
    t.Spawn(R"(<Object name="NotACanvas"><RectTransform size="1080,2400"/><Image color="1,1,0,1"/></Object>)");
    t.Spawn(R"(<Object name="Popup"><Canvas/><RectTransform size="1080,2400"/>
      <Object name="Dot" position="0,160,0"><RectTransform size="40,40"/><Image color="1,0,1,1"/></Object>
    </Object>)");
    const Picture p = Draw();
    // At 0.25 pixels per unit Front reaches 12 pixels from the middle, Child 25 and Back 50. So 18
    // pixels out shows Child over Back, and 40 pixels out shows Back alone. Popup's Dot sits 40
    // pixels up, still over Back, which proves the later canvas is on top.
    const int cx = kWidth / 2, cy = kHeight / 2;
    EXPECT_EQ(p.At(cx, cy), Bytes(0, 0, 1));
    EXPECT_EQ(p.At(cx + 18, cy), Bytes(0, 1, 0));
    EXPECT_EQ(p.At(cx + 40, cy), Bytes(1, 0, 0));
    EXPECT_EQ(p.At(cx, cy - 40), Bytes(1, 0, 1));
    EXPECT_EQ(Count(p, Whole(p), [](Rgb px) { return px == Bytes(1, 1, 0); }), 0);
}

TEST_F(CanvasDrawing, ChineseTextHasRealGlyphsInItsColourPlacedByItsAlignment) {
    Draw();
    ASSERT_TRUE(view.FontReady());
    EXPECT_TRUE(view.FontProvides("开始游戏 分数：123"));
    EXPECT_FALSE(view.FontProvides("\xEF\xBF\xBF"));  // U+FFFF: a tofu box if anything

    const Rgb red = Bytes(1, 0, 0);
    const struct {
        const char* alignment;
        bool left, right;
    } cases[] = {{"Left", true, false}, {"Center", true, true}, {"Right", false, true}};
    for (const auto& c : cases) {
        // A fresh engine and view for each alignment, so no earlier label adds its pixels to the
        // counts.
        TestEngine engine;
        OffscreenView v(kWidth, kHeight);
        engine.Spawn(std::string(R"(<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/>
          <Object name="Label"><RectTransform size="800,200"/>
            <Text text="开始游戏" fontSize="64" color="1,0,0,1" alignment=")") + c.alignment + R"("/></Object>
        </Object>)");
        v.Draw(*engine.engine);
        const Picture p = v.Read();
        // The rect is 200 × 50 pixels around the middle; the text is much narrower than half.
        const Area left{kWidth / 2 - 100, kHeight / 2 - 25, 100, 50}, right{kWidth / 2, kHeight / 2 - 25, 100, 50};
        auto glyph = [&](Rgb px) { return Tinted(px, red); };
        // Comparing the two booleans checks absence as well as presence. Four letters of about 16
        // pixels make 64, which fits in one 100-pixel half when aligned to a side and gives each
        // half about 32 when centred.
        EXPECT_EQ(Count(p, left, glyph) > 20, c.left) << c.alignment;
        EXPECT_EQ(Count(p, right, glyph) > 20, c.right) << c.alignment;
        // No glyph pixel may fall outside the label's rect.
        EXPECT_EQ(Count(p, Whole(p), glyph), Count(p, {left.x, left.y, 200, 50}, glyph)) << c.alignment;
    }

    // Not tofu: a glyph the font lacks would come out the same as any other missing one.
    auto picture = [&](const std::string& text) {
        // Everything but the text is the same in each picture, so two pictures differ only if
        // their glyphs do.
        TestEngine engine;
        OffscreenView v(kWidth, kHeight);
        engine.Spawn(R"(<Object name="Canvas"><Canvas/><Object name="L"><RectTransform size="400,200"/><Text text=")" + text +
                     R"(" fontSize="96"/></Object></Object>)");
        v.Draw(*engine.engine);
        return v.Read().pixels;
    };
    EXPECT_NE(picture("中"), picture("\xEF\xBF\xBF"));
    // Two characters the font lacked would both come out as the same missing glyph.
    EXPECT_NE(picture("中"), picture("文"));
}

TEST_F(CanvasDrawing, LongTextWrapsInsideItsRectAndNewlinesBreakLines) {
    GameObject* canvas = t.Spawn(R"(<Object name="Canvas"><Canvas/>
      <Object name="Help"><RectTransform size="400,1200"/>
        <Text text="每走一格得分，在路口点击屏幕转弯，碰到加成道具分数翻倍" fontSize="52" alignment="Left"/></Object>
    </Object>)");
    const Rgb white = Bytes(1, 1, 1);
    // The height from the first row with a glyph pixel to the last, gaps between lines included. A
    // picture without any glyph gives 1, as both ends stay at -1.
    auto rows = [&](const Picture& p) {
        int first = -1, last = -1;
        for (int y = 0; y < p.height; ++y)
            if (Count(p, {0, y, p.width, 1}, [&](Rgb px) { return Tinted(px, white); }) > 0) {
                if (first < 0) first = y;
                last = y;
            }
        return last - first + 1;
    };
    const Picture wrapped = Draw();
    // 100 pixels wide at 13 pixels a letter: the 27 letters take several lines.
    const Area inside{kWidth / 2 - 50, 0, 100, kHeight};
    auto glyph = [&](Rgb px) { return Tinted(px, white); };
    EXPECT_EQ(Count(wrapped, Whole(wrapped), glyph), Count(wrapped, inside, glyph));
    // 100 / 13 leaves room for 7 letters a line, so 27 letters need at least 4 lines, more than
    // three letter heights.
    EXPECT_GT(rows(wrapped), 13 * 3);

    Text* text = canvas->transform().Find("Help")->gameObject().GetComponent<Text>();
    text->text = "一\n二";
    const int twoLines = rows(Draw());
    text->text = "一二";
    const int oneLine = rows(Draw());
    // Both texts hold the same two letters, so were the newline ignored the heights would be about
    // equal.
    EXPECT_GT(twoLines, oneLine * 3 / 2);
}

TEST_F(CanvasDrawing, TextTexturesAreKeptWhileShownAndFreedOnceUnused) {
    GameObject* canvas = t.Spawn(R"(<Object name="Canvas"><Canvas/>
      <Object name="Score"><RectTransform size="600,100"/><Text text="0"/></Object></Object>)");
    Text* score = canvas->transform().Find("Score")->gameObject().GetComponent<Text>();
    for (int frame = 0; frame < 30; ++frame) {
        t.Step();
        view.Draw(*t.engine);
    }
    // Thirty frames of the same text share one texture instead of adding one each.
    EXPECT_EQ(view.CachedTextures(), 1u);

    // A score that changes every frame for ten seconds, like a run's.
    for (int frame = 0; frame < 600; ++frame) {
        score->text = std::to_string(frame);
        t.Step();
        view.Draw(*t.engine);
    }
    // 600 different texts were shown, but fewer than 240 textures may remain: old ones must go
    // while new ones keep coming.
    EXPECT_LT(view.CachedTextures(), 60u * 4);
    for (int frame = 0; frame < 300; ++frame) {
        t.Step();
        view.Draw(*t.engine);
    }
    // After 300 frames without a change, only the texture of the text still shown is left.
    EXPECT_EQ(view.CachedTextures(), 1u);
}

TEST_F(CanvasDrawing, UiShapesKeepTheirRoundEndsAtAnyWidthAndOtherSpritesStretch) {
    t.Spawn(R"(<Object name="Canvas"><Canvas/>
      <Object name="Go"><RectTransform size="800,160"/><Image sprite="Pic/UI/Button" color="1,0.6,0.16,1"/></Object>
    </Object>)");
    const Picture p = Draw();
    const Rgb orange = Bytes(1, 0.6f, 0.16f);
    // 200 × 40 pixels around the middle; the pill's ends are half-circles about 20 pixels across.
    const int left = kWidth / 2 - 100, top = kHeight / 2 - 20;
    EXPECT_EQ(p.At(kWidth / 2, kHeight / 2), orange);
    EXPECT_EQ(p.At(left + 1, top + 1), kBackdrop) << "a square corner";
    EXPECT_EQ(p.At(left + 4, top + 19), orange) << "the round end is there";
    // This point is about 17 pixels from the centre of a round end of radius 20, so it is inside.
    // In an oval stretched over all 200 pixels it would be outside.
    EXPECT_EQ(p.At(left + 12, top + 4), orange) << "the end is a half-circle, not a stretched oval";
    EXPECT_EQ(p.At(kWidth / 2 + 60, top + 2), orange) << "the middle is stretched straight";
}

TEST_F(CanvasDrawing, AShapeAtAFractionalSizeShowsNoSeamBetweenItsBands) {
    // Progress bars' fills at widths that end on fractions of a pixel (0.25 pixels per unit).
    const Rgb orange = Bytes(1, 0.6f, 0.16f);
    for (int width = 600; width < 616; ++width) {
        SCOPED_TRACE(width);
        GameObject* canvas = t.Spawn(R"(<Object name="Canvas"><Canvas/>
          <Object name="Fill"><RectTransform size=")" + std::to_string(width) +
                                     R"(,100"/><Image sprite="Pic/UI/Panel" color="1,0.6,0.16,1"/></Object>
        </Object>)");
        // Shifts the shape by 0 to 0.7 pixels, so its left edge, not just its width, falls on
        // different fractions.
        canvas->transform().localPosition.x = 0.7f * static_cast<float>(width % 5);
        const Picture p = Draw();
        // An eighth of the width in units is half the width in pixels: 600 units are 150 pixels,
        // 75 on each side.
        const int row = kHeight / 2, half = width / 8;
        int seams = 0;
        // Stays 8 pixels clear of both ends, where rounding and soft edges may rightly show the
        // backdrop.
        for (int x = kWidth / 2 - half + 8; x <= kWidth / 2 + half - 8; ++x)
            if (Distance(p.At(x, row), orange) > 40) ++seams;
        EXPECT_EQ(seams, 0) << "a hairline of the backdrop between the shape's bands";
        // The old shape must be gone before the next is drawn; left underneath, its orange would
        // hide a seam.
        Destroy(canvas);
        t.Step();
    }
}

TEST_F(CanvasDrawing, TheCanvasIsLetterboxedOnAnOutputOfAnotherShape) {
    t.Spawn(R"(<Object name="Canvas"><Canvas/>
      <Object name="All"><RectTransform size="1080,2400"/><Image color="1,1,1,1"/></Object></Object>)");
    OffscreenView square(600, 600);
    const Picture p = Draw(square);
    // 270 pixels wide, from x = 165.
    EXPECT_EQ(p.At(165, 300), Bytes(1, 1, 1));
    // The last column inside: 165 + 270 - 1. The columns on either side, 164 and 435, already
    // belong to the bars.
    EXPECT_EQ(p.At(434, 300), Bytes(1, 1, 1));
    EXPECT_NE(p.At(164, 300), Bytes(1, 1, 1));
    EXPECT_NE(p.At(435, 300), Bytes(1, 1, 1));
    // One point in each bar: both have the same colour.
    EXPECT_EQ(p.At(10, 10), p.At(590, 590));
}

TEST_F(CanvasDrawing, AScreenshotIsAPngOfThePictureAndAnUnwritablePathIsReported) {
    t.Spawn(R"(<Object name="Canvas"><Canvas/>
      <Object name="Dot"><RectTransform size="540,1200"/><Image color="1,0.6,0.16,1"/></Object></Object>)");
    const std::string file = t.data.Path() + "/shot.png";
    // The size is the screenshot's own, not the fixture view's. 180 × 400 has the canvas's aspect,
    // so there are no bars.
    ASSERT_TRUE(RenderScreenshot(*t.engine, file, 180, 400));
    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_NE(png, nullptr);
    // Converted to 32 bits a pixel, whatever the file holds, so that the pixel can be read below
    // as one Uint32.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGB888, 0);
    EXPECT_EQ(rgb->w, 180);
    EXPECT_EQ(rgb->h, 400);
    Uint8 r, g, b;
    // The pitch is in bytes, so a quarter of it is the pixels in a row; this is row 200, column
    // 90, the middle of the picture and inside the dot.
    SDL_GetRGB(static_cast<const Uint32*>(rgb->pixels)[200 * rgb->pitch / 4 + 90], rgb->format, &r, &g, &b);
    EXPECT_EQ((Rgb{r, g, b}), Bytes(1, 0.6f, 0.16f));
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(png);

    Log::Capture log;
    // The folder does not exist, and the call must return false and log it rather than fail
    // silently.
    EXPECT_FALSE(RenderScreenshot(*t.engine, t.data.Path() + "/no/such/folder/shot.png", 180, 400));
    EXPECT_TRUE(log.Contains("screenshot not saved"));
}

}  // namespace
}  // namespace fw::test
