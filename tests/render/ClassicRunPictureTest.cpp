// The real classic run scene on screen: the road in its material's colour, the HUD's Chinese
// text drawn with real glyphs, and a picture that moves as the run goes on. Keeps a picture of
// a started and of a finished run in the build folder (screenshots/); with
// FORKWAY_WRITE_SCREENSHOTS set they refresh docs/screenshots/ instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "classic_run/AutoPlayer.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Rendering.h"
#include "platform/render/Letterbox.h"
#include "platform/ui/Widgets.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/BuildPaths.h"

namespace fw {
void RegisterBoxes(ComponentRegistry& registry);  // the result screens' box manager
}

namespace fw::test {
namespace {

constexpr int kWidth = 540, kHeight = 1200;  // the window's size

double Brightness(const Picture& p) {
    double sum = 0;
    for (const Rgb& px : p.pixels) sum += px.r + px.g + px.b;
    return sum / (3.0 * static_cast<double>(p.pixels.size()));
}

class ClassicRunPicture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(SourceResources() + "/Scenes/ClassicGame.xml")) GTEST_SKIP() << "no classic run scene yet";
        RegisterBoxes(ComponentRegistry::Global());  // until the game's registry lists them
        ASSERT_TRUE(t.Load("ClassicGame"));
        std::filesystem::create_directories(shots);
    }
    Picture Draw() {
        view.Draw(*t.engine);
        return view.Read();
    }

    TestEngine t;
    OffscreenView view{kWidth, kHeight};
    const std::string shots = std::string(std::getenv("FORKWAY_WRITE_SCREENSHOTS") ? std::string(fw::test::SourceDir()) + "/docs" : std::string(fw::test::BinaryDir())) +
                              "/screenshots";
};

TEST_F(ClassicRunPicture, AStartedRunShowsTheRoadTheWalkerAndTheHudAndMovesOn) {
    t.ActiveScene().CreateObject("Bot")->AddComponent<AutoPlayer>();
    t.Step(240);
    ASSERT_GT(t.engine->Clock().timeScale, 0) << "the run did not start";
    const Picture started = Draw();
    view.SavePng(shots + "/classic-start.png");

    GameObject* road = t.ActiveScene().FindWithTag("Road");
    ASSERT_NE(road, nullptr);
    const Color stone = road->GetComponent<MeshRenderer>()->material.color;
    EXPECT_GT(Count(started, Whole(started), [&](Rgb px) { return Lit(px, stone, 0.5f); }), 5000);

    GameObject* player = t.ActiveScene().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    const Color body = player->GetComponentInChildren<MeshRenderer>()->material.color;
    EXPECT_GT(Count(started, Whole(started), [&](Rgb px) { return Lit(px, body, 0.5f); }), 500);

    // The score's letters: what changes inside its rect when its text is taken away.
    Text* score = t.ActiveScene().FindPath("Canvas/Game/Hud/Score")->GetComponent<Text>();
    ASSERT_NE(score, nullptr);
    EXPECT_TRUE(view.FontProvides(score->text)) << score->text;
    const RectTransform* rt = score->GetComponent<RectTransform>();
    const PixelRect r = Letterbox::Fit(kWidth, kHeight).ToPixels(rt->CanvasCentre(), rt->CanvasSize());
    const std::string text = score->text;
    score->text = "";
    const Picture blank = Draw();
    score->text = text;
    int glyphs = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
        for (int x = int(r.x); x < int(r.x + r.w); ++x)
            if (Distance(started.At(x, y), blank.At(x, y)) > 64) ++glyphs;
    EXPECT_GT(glyphs, 300);

    t.Step(30);
    const Picture later = Draw();
    int changed = 0;
    for (std::size_t i = 0; i < later.pixels.size(); ++i) changed += later.pixels[i] != started.pixels[i];
    EXPECT_GT(changed, 1000);
}

TEST_F(ClassicRunPicture, AFinishedRunShowsItsResultScreenOverTheDimmedWorld) {
    t.ActiveScene().CreateObject("Bot")->AddComponent<AutoPlayer>();
    t.Step(60);
    const double inPlay = Brightness(Draw());
    for (int second = 0; second < 300 && t.engine->Clock().timeScale > 0; ++second) t.Step(60);
    ASSERT_EQ(t.engine->Clock().timeScale, 0) << "the run never ended";
    t.Step(60);  // result screens animate on unscaled time
    const Picture end = Draw();
    view.SavePng(shots + "/classic-end.png");
    const bool shown = t.ActiveScene().Find("Fail") || t.ActiveScene().Find("Succeed");
    ASSERT_TRUE(shown) << "no result screen";
    EXPECT_LT(Brightness(end), inPlay * 0.6);
}

}  // namespace
}  // namespace fw::test
