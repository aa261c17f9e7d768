// The classic run's result screens on screen over the real run scene, after their counter and
// bar have run: every text drawn with real glyphs and the bar filled to the run's progress.
// With FORKWAY_WRITE_SCREENSHOTS set it also refreshes docs/screenshots/classic-fail.png and
// classic-succeed.png; otherwise the pictures go to the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "classic_run/Fail.h"
#include "classic_run/GameControl.h"
#include "platform/render/Window.h"
#include "platform/ui/Widgets.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/BuildPaths.h"

namespace fw::test {
namespace {

constexpr int kWidth = 540, kHeight = 1200;
constexpr float kScale = kWidth / Canvas::kWidth;  // pixels per canvas unit

struct Shot {
    const char* screen;     // the screen object under the run controller
    const char* file;
    int stage;              // where the run ends
    float progress;         // of that stage's goal; 1 clears the last one
};

void PrintTo(const Shot& s, std::ostream* os) { *os << s.screen << " in stage " << s.stage; }

class ResultShot : public ::testing::TestWithParam<Shot> {};

// A run in its last moments: a tally a player could have, then the goal or the countdown ends it.
GameControl& EndRun(TestEngine& t, const Shot& s) {
    EXPECT_TRUE(t.Load("ClassicGame"));
    t.Step();
    t.ActiveScene().FindPath("Canvas/StartPanel/Panel/Start")->GetComponent<Button>()->Click();
    t.Step();
    GameControl& gc = *TagLookup<GameControl>("GameController");
    gc.GoalStage = s.stage;
    gc.Score = gc.GoalScore[s.stage] * s.progress;
    *gc.GR = GameResult{62.4f, 87, 0, 6, 3, 2, 2};
    if (s.progress < 1) gc.RemainingTime = 0;
    t.Step();
    return gc;
}

TEST_P(ResultShot, TheScreenReadsAndItsBarShowsTheProgress) {
    const Shot s = GetParam();
    TestEngine t;
    GameControl& gc = EndRun(t, s);
    ASSERT_FALSE(gc.GameStatus);
    const std::string path = std::string("Canvas/Game/") + s.screen;
    GameObject* screen = t.ActiveScene().FindPath(path);
    ASSERT_NE(screen, nullptr);
    t.Step(150);  // the counter and the bar have run, in unscaled time

    OffscreenView view{kWidth, kHeight};
    view.Draw(*t.engine);
    ASSERT_TRUE(view.FontReady());
    for (const Text* text : screen->GetComponentsInChildren<Text>())
        EXPECT_TRUE(view.FontProvides(text->text)) << text->text;

    // The orange fill along the track's middle row ends where the run's progress does.
    const Picture p = view.Read();
    const auto* track = t.ActiveScene().FindPath(path + "/Panel/Track")->GetComponent<RectTransform>();
    const Vector2 centre = track->CanvasCentre();
    const int row = static_cast<int>((Canvas::kHeight / 2 - centre.y) * kScale);
    const int left = static_cast<int>((Canvas::kWidth / 2 + centre.x - 500) * kScale);
    const Rgb orange = Bytes(0.8f, 0.28f, 0);
    const int filled = Count(p, {left, row, static_cast<int>(1000 * kScale), 1},
                             [&](Rgb c) { return Distance(c, orange) < 24; });
    const float expected = (s.progress < 1 ? s.progress : 1) * 1000 * kScale;
    EXPECT_NEAR(filled, expected, 3) << "bar of " << filled << " px";

    const bool forDocs = std::getenv("FORKWAY_WRITE_SCREENSHOTS") != nullptr;
    const std::string folder = forDocs ? std::string(fw::test::SourceDir()) + "/docs/screenshots"
                                       : std::string(fw::test::BinaryDir()) + "/screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(RenderScreenshot(*t.engine, folder + "/" + s.file, kWidth, kHeight));
}

INSTANTIATE_TEST_SUITE_P(Screens, ResultShot,
                         ::testing::Values(Shot{"Fail", "classic-fail.png", 5, 0.62f},
                                           Shot{"Succeed", "classic-succeed.png", 11, 1}),
                         [](const auto& info) { return std::string(info.param.screen); });

}  // namespace
}  // namespace fw::test
