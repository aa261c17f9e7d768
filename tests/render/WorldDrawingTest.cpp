// The world through the main camera: perspective, shading, painter's order and what is left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Rendering.h"
#include "tests/render/RenderFixture.h"

namespace fw::test {
namespace {

// Red, green and blue each have a different strongest channel, which keeps shaded faces apart when
// pixels are counted. kSky repeats the background written in kCamera, and kGreen the colour of the
// quads below; the pairs must be changed together.
constexpr Color kRed{0.9f, 0.2f, 0.2f, 1};
constexpr Color kGreen{0.2f, 0.8f, 0.3f, 1};
constexpr Color kBlue{0.2f, 0.3f, 0.9f, 1};
constexpr Color kSky{0.53f, 0.75f, 0.93f, 1};

// Behind and above the origin, looking down at it along +z.
const std::string kCamera = R"(<Object name="Camera" position="0,5,-7" rotation="35,0,0">
  <Camera fieldOfView="60" background="0.53,0.75,0.93,1"/></Object>)";

// The attributes go on the object and the renderer text on its MeshRenderer, so active="false" and
// visible="false" reach different places. Alpha is written as 1 whatever c holds.
std::string Cube(const std::string& attributes, Color c, const std::string& renderer = "") {
    return "<Object name=\"Cube\" " + attributes + "><MeshRenderer mesh=\"Cube\" color=\"" + std::to_string(c.r) + "," +
           std::to_string(c.g) + "," + std::to_string(c.b) + ",1\" " + renderer + "/></Object>";
}

int CountLit(const Picture& p, Color c) {
    return Count(p, Whole(p), [&](Rgb px) { return Lit(px, c); });
}

using WorldDrawing = RenderFixture;

TEST_F(WorldDrawing, ACubeShowsItsMaterialColourLitFromAboveInTheMiddleOfTheSky) {
    t.Spawn(kCamera);
    t.Spawn(Cube("", kRed));
    const Picture p = Draw();

    EXPECT_EQ(p.At(2, 2), Bytes(kSky.r, kSky.g, kSky.b));
    const Area middle{kWidth / 4, kHeight / 4, kWidth / 2, kHeight / 2};
    const int inMiddle = Count(p, middle, [](Rgb px) { return Lit(px, kRed); });
    EXPECT_GT(inMiddle, 500);
    // Equal counts in the middle area and in the whole picture mean that no red pixel lies outside
    // it.
    EXPECT_EQ(inMiddle, CountLit(p, kRed)) << "the cube strays from the screen's middle";

    // The top face is nearer the light than the front face below it on screen.
    int top = kHeight, bottom = -1;
    for (int y = 0; y < kHeight; ++y)
        if (Lit(p.At(kWidth / 2, y), kRed)) top = std::min(top, y), bottom = std::max(bottom, y);
    // At least nine rows must separate the two ends, so the samples taken two rows inside each end
    // stay apart and clear of the edges.
    ASSERT_LT(top + 4, bottom - 4);
    EXPECT_GT(p.At(kWidth / 2, top + 2).r, p.At(kWidth / 2, bottom - 2).r + 10);
}

// The green cube stands nearer the camera but is made first. Drawing in creation order would paint
// the later blue one over it and lower the green count.
TEST_F(WorldDrawing, NearerFacesCoverFartherOnesWhateverTheCreationOrder) {
    t.Spawn(kCamera);
    t.Spawn(Cube("position=\"0,0,-2\"", kGreen));
    const int alone = CountLit(Draw(), kGreen);
    t.Spawn(Cube("position=\"0,0,1\" scale=\"3,3,3\"", kBlue));
    const Picture both = Draw();
    EXPECT_EQ(CountLit(both, kGreen), alone);
    EXPECT_GT(CountLit(both, kBlue), alone);
}

// Each case differs from a plainly visible cube in one respect. The far one sits almost on the
// camera's line of sight, about 372 units away, so its distance has to rule it out and not its
// direction.
TEST_F(WorldDrawing, WhatIsHiddenBehindOrOutsideTheCameraIsNotDrawn) {
    const struct {
        const char* what;
        std::string xml;
    } cases[] = {
        {"inactive", Cube("active=\"false\"", kRed)},
        {"under an inactive parent", "<Object name=\"P\" active=\"false\">" + Cube("", kRed) + "</Object>"},
        {"not visible", Cube("", kRed, "visible=\"false\"")},
        {"behind the camera", Cube("position=\"0,5,-12\" scale=\"3,3,3\"", kRed)},
        {"beyond the far clip", Cube("position=\"0,-205,300\" scale=\"50,50,50\"", kRed)},
        {"squashed flat", Cube("scale=\"1,0,1\"", kRed)},
    };
    for (const auto& c : cases) {
        // A fresh engine and view for each case keep one case's objects out of the next one's
        // picture.
        TestEngine engine;
        OffscreenView view(kWidth, kHeight);
        engine.Spawn(kCamera);
        engine.Spawn(c.xml);
        view.Draw(*engine.engine);
        EXPECT_EQ(CountLit(view.Read(), kRed), 0) << c.what;
    }
}

TEST_F(WorldDrawing, OneViewFollowsWhatIsMadeDestroyedAndMovedFromFrameToFrame) {
    t.Spawn(kCamera);
    GameObject* red = t.Spawn(Cube("", kRed));
    EXPECT_GT(CountLit(Draw(), kRed), 500);
    Destroy(red);
    t.Step();
    GameObject* green = t.Spawn(Cube("", kGreen));
    Picture p = Draw();
    EXPECT_EQ(CountLit(p, kRed), 0);
    const int green0 = CountLit(p, kGreen);
    EXPECT_GT(green0, 500);
    // Moving out of sight and back must restore the exact count, so an object skipped in one frame
    // has to be considered again in the next.
    green->transform().localPosition.x = 100;
    EXPECT_EQ(CountLit(Draw(), kGreen), 0);
    green->transform().localPosition.x = 0;
    EXPECT_EQ(CountLit(Draw(), kGreen), green0);
    // Far to the side by its centre, yet big enough to reach over the right half of the view.
    green->transform().localPosition.x = 19.5f;
    // With its centre at 19.5 and a width of 40, the cube spans x from -0.5 to 39.5. A visibility
    // test on the centre alone would drop it.
    green->transform().localScale = {40, 1, 40};
    p = Draw();
    EXPECT_GT(Count(p, {kWidth * 3 / 4, 0, kWidth / 4, kHeight}, [](Rgb px) { return Lit(px, kGreen); }), 1000);
}

TEST_F(WorldDrawing, ASlabFromBehindTheCameraToFarAheadIsCutAtTheNearPlane) {
    // Its corners behind the camera would project mirrored across the screen if not cut.
    t.Spawn(kCamera);
    // The slab runs from z = -20 to 20 while the camera stands at z = -7, so 13 units of it lie
    // behind the camera.
    t.Spawn(Cube("scale=\"2,1,40\"", kRed));
    const Picture p = Draw();
    EXPECT_TRUE(Lit(p.At(kWidth / 2, kHeight - 3), kRed));
    EXPECT_EQ(p.At(kWidth / 2, 2), Bytes(kSky.r, kSky.g, kSky.b));
    EXPECT_EQ(p.At(2, kHeight / 2), Bytes(kSky.r, kSky.g, kSky.b));
}

TEST_F(WorldDrawing, AQuadLiesFlatFacingUpAndShowsFromBothSides) {
    t.Spawn(R"(<Object name="Mark" scale="3,1,3"><MeshRenderer mesh="Quad" color="0.2,0.8,0.3,1"/></Object>)");
    GameObject* camera = t.Spawn(kCamera);
    const int fromAbove = CountLit(Draw(), kGreen);
    EXPECT_GT(fromAbove, 1000);

    // The camera is mirrored below the quad and looks up, so the face seen now is the one turned
    // away before.
    camera->transform().localPosition = {0, -5, -7};
    camera->transform().SetLocalEulerAngles({-35, 0, 0});
    EXPECT_GT(CountLit(Draw(), kGreen), 1000);

    // Seen edge-on, level with it, a flat square is a line at most.
    camera->transform().localPosition = {0, 0, -7};
    camera->transform().SetLocalEulerAngles({0, 0, 0});
    // The eye lies in the quad's own plane; the limit leaves room for two full rows of pixels.
    EXPECT_LT(CountLit(Draw(), kGreen), kWidth * 2);
}

TEST_F(WorldDrawing, AMarkAcrossTwoCellsLiesOnBothAndUnderWhatStandsOnIt) {
    const std::string mark = R"(<Object name="Mark" position="0.5,0.51,0" scale="0.8,1,0.8">
      <MeshRenderer mesh="Quad" color="0.2,0.8,0.3,1"/></Object>)";
    // The parts are spawned in list order into a new engine, and the green pixels left showing
    // tell how much of the mark stays uncovered.
    auto marked = [&](const std::vector<std::string>& parts) {
        TestEngine engine;
        OffscreenView v(kWidth, kHeight);
        engine.Spawn(kCamera);
        for (const std::string& part : parts) engine.Spawn(part);
        v.Draw(*engine.engine);
        return CountLit(v.Read(), kGreen);
    };
    // The slab spans x from -0.5 to 1.5, just as the two unit cells do together, so its count is
    // the reference for them. The mark floats 0.01 above the top at 0.5.
    const int onOneSlab = marked({Cube("position=\"0.5,0,0\" scale=\"2,1,1\"", kBlue), mark});
    EXPECT_GT(onOneSlab, 300);
    // The nearer cell's centre is nearer than the mark's: by centres alone it would cover half.
    EXPECT_EQ(marked({Cube("", kBlue), Cube("position=\"1,0,0\"", kBlue), mark}), onOneSlab);
    // The post stands on the middle of the mark and must hide part of it, so a mark simply drawn
    // last would fail here.
    const int underAPost = marked({Cube("", kBlue), Cube("position=\"1,0,0\"", kBlue), mark,
                                   Cube("position=\"0.5,1,0\" scale=\"0.3,1,0.3\"", kRed)});
    EXPECT_LT(underAPost, onOneSlab * 9 / 10);
}

TEST_F(WorldDrawing, AMaterialSpriteCoversTheFacesTintedByTheColour) {
    t.Spawn(kCamera);
    GameObject* cube = t.Spawn(Cube("scale=\"2,2,2\"", kGreen));
    const int solid = CountLit(Draw(), kGreen);
    // The sprite is set on the cube already drawn, so size and pose stay equal and the two counts
    // differ by the sprite alone.
    cube->GetComponent<MeshRenderer>()->material.sprite = "Pic/UI/Ring";
    const int ring = CountLit(Draw(), kGreen);
    // The lower bound shows that the ring is still drawn in the material's green, not left out or
    // shown untinted.
    EXPECT_GT(ring, solid / 8);
    EXPECT_LT(ring, solid * 9 / 10) << "the ring's hole should show what is behind";
}

}  // namespace
}  // namespace fw::test
