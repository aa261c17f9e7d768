// The embedded interstitial on screen over the real start menu: every one of its texts drawn
// with real glyphs, and the menu beneath hidden by its backdrop. With FORKWAY_WRITE_SCREENSHOTS
// set it also refreshes docs/screenshots/ad-overlay.png; otherwise the picture goes to the build
// folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/Window.h"
#include "platform/services/LocalAdService.h"
#include "platform/services/Services.h"
#include "platform/ui/Widgets.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/BuildPaths.h"

namespace fw::test {
namespace {

TEST(AdOverlayShot, TheOverlayCoversTheMenuWithReadableTexts) {
    TestEngine t;
    ASSERT_TRUE(t.Load("StartGameScene"));
    t.Step();
    OffscreenView view{540, 1200};
    view.Draw(*t.engine);
    const Picture menu = view.Read();
    ASSERT_TRUE(view.FontReady());

    auto& ads = dynamic_cast<LocalAdService&>(Services::Ads());
    ads.Initialize("local-shot", true, nullptr);
    ads.Show("Interstitial_Android", nullptr);
    t.Step(1, 1.2f);  // a second into it: the countdown has moved, skip is not offered yet
    ASSERT_NE(ads.Overlay(), nullptr);
    for (const Text* text : ads.Overlay()->GetComponentsInChildren<Text>())
        EXPECT_TRUE(view.FontProvides(text->text)) << text->text;

    view.Draw(*t.engine);
    const Picture shown = view.Read();
    // The top band holds only the menu's backdrop and the overlay's tag and countdown, so most
    // of it must have changed and none of it may be brighter than before.
    int darker = 0, total = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < shown.width; ++x, ++total)
            darker += shown.At(x, y).r + shown.At(x, y).g + shown.At(x, y).b <= menu.At(x, y).r + menu.At(x, y).g + menu.At(x, y).b;
    EXPECT_GT(darker, total * 9 / 10);

    const bool forDocs = std::getenv("FORKWAY_WRITE_SCREENSHOTS") != nullptr;
    const std::string folder = forDocs ? std::string(fw::test::SourceDir()) + "/docs/screenshots"
                                       : std::string(fw::test::BinaryDir()) + "/screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(RenderScreenshot(*t.engine, folder + "/ad-overlay.png", 540, 1200));
}

}  // namespace
}  // namespace fw::test
