// A critical strike on screen: the sparks at the god bar's end, where the health was cut, are
// drawn over the bar, and the bar itself is off its rest place for the shake. With
// FORKWAY_WRITE_SCREENSHOTS set it refreshes docs/screenshots/god-strike.png; otherwise the
// picture goes to the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "god_run/AttackObject.h"
#include "god_run/GodGameControl.h"
#include "platform/render/Window.h"
#include "platform/ui/Widgets.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/BuildPaths.h"

namespace fw::test {
namespace {

constexpr int kWidth = 540, kHeight = 1200;
constexpr float kScale = kWidth / Canvas::kWidth;  // pixels per canvas unit

TEST(GodBeatShot, ACriticalStrikeShowsSparksAtTheGodBarsEnd) {
    TestEngine t;
    ASSERT_TRUE(t.Load("GodGame"));
    t.Step();
    t.ActiveScene().FindPath("Canvas/StartPanel/Panel/Start")->GetComponent<Button>()->Click();
    t.Step(90);
    GodGameControl& gc = *TagLookup<GodGameControl>("GodGameController");
    gc.MyGod.Health = gc.MyGod.MaxHealth * 0.55f;  // a god halfway down, so the bar's end is mid-track
    t.Step();
    GameObject* bar = t.ActiveScene().FindPath("Canvas/Hud/GodBar");
    const Vector3 home = bar->transform().localPosition;

    GameObject* pickup = Instantiate(Resources::LoadTemplate("Prefabs/Attack"),
                                     FindWithTag("Player")->transform().Position() + Vector3{2, 0.9f, 2}, Quaternion{});
    pickup->GetComponent<AttackObject>()->Ini(gc.MyGod.MaxHealth * 0.05f, true);
    pickup->GetComponent<AttackObject>()->Release();
    t.Step(5);
    EXPECT_NE(bar->transform().localPosition.x, home.x) << "the bar shakes";

    OffscreenView view{kWidth, kHeight};
    view.Draw(*t.engine);
    const Picture p = view.Read();
    // The sparks fly out of the fill's end, above and below the bar: yellow there.
    const auto* fill = t.ActiveScene().FindPath("Canvas/Hud/GodBar/Fill")->GetComponent<RectTransform>();
    const Vector2 c = fill->CanvasCentre(), s = fill->CanvasSize();
    const int x = static_cast<int>((Canvas::kWidth / 2 + c.x + s.x / 2) * kScale);
    const int y = static_cast<int>((Canvas::kHeight / 2 - c.y) * kScale);
    const Rgb yellow = Bytes(1, 0.92156863f, 0.015686275f);
    const int sparks = Count(p, {x - 60, y - 70, 120, 140}, [&](Rgb px) { return Distance(px, yellow) < 40; });
    EXPECT_GT(sparks, 40) << "yellow pixels around the bar's end";

    const bool forDocs = std::getenv("FORKWAY_WRITE_SCREENSHOTS") != nullptr;
    const std::string folder = forDocs ? std::string(SourceDir()) + "/docs/screenshots"
                                       : std::string(BinaryDir()) + "/screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(RenderScreenshot(*t.engine, folder + "/god-strike.png", kWidth, kHeight));
}

}  // namespace
}  // namespace fw::test
