// The box screen on screen: every text it shows has real glyphs in the font, and with
// FORKWAY_WRITE_SCREENSHOTS set the pictures for the docs are written to docs/screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/render/OffscreenView.h"
#include "platform/render/Window.h"
#include "platform/ui/Widgets.h"
#include "progression/BoxManager.h"
#include "tests/support/TestEngine.h"
#include "tests/support/BuildPaths.h"

namespace fw {
void RegisterBoxes(ComponentRegistry& registry);

namespace test {
namespace {

void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class BoxShot : public ::testing::Test {
  protected:
    BoxShot() { RegisterBoxes(ComponentRegistry::Global()); }

    // Level 20 and VIP 3; two boxes waiting, one ready, two slots unlocked by play.
    void SetUp() override {
        Write(t.DataFile("ExpData"),
              "<ExpData>\n  <Current Level=\"20\" Exp=\"0\"/>\n  <LevelUp BasicExp=\"10\"/>\n</ExpData>\n");
        Write(t.DataFile("VIPData"), "<VIPData>\n  <Data Level=\"3\" Watched=\"0\"/>\n</VIPData>\n");
        Write(t.DataFile("BasicStat"),
              "<BasicStat>\n  <HighestScore Value=\"25000\"/>\n  <GameTimes Value=\"12\"/>\n</BasicStat>\n");
        const DateTime now = t.clock->Now();
        std::string doc = *Resources::LoadText("Data/BoxData");
        doc = doc.substr(0, doc.find("  <OpenBox"));
        auto slot = [](int id, const std::string& start, int ads) {
            return "  <OpenBox Id=\"" + std::to_string(id) + "\" Ads=\"" + std::to_string(ads) +
                   "\" Unlock=\"1\" Start=\"" + start + "\"/>\n";
        };
        doc += slot(3, now.AddSeconds(-1200).ToString(), 0) + slot(6, now.AddDays(-1).ToString(), 0) +
               slot(2, now.AddSeconds(-300).ToString(), 0);
        for (int i = 4; i <= 9; ++i) doc += "  <OpenBox Id=\"0\" Ads=\"0\" Unlock=\"0\" Start=\"0\"/>\n";
        Write(t.DataFile("BoxData"), doc + "  <TotalOpenTimes Amount=\"0\"/>\n</BoxData>\n");
        ASSERT_TRUE(t.Load("GodWeapon"));
        t.Step(2);
    }

    // Every text on screen has glyphs; the picture goes to the docs when asked for.
    void Check(const std::string& picture) {
        OffscreenView view{270, 600};
        view.Draw(*t.engine);
        ASSERT_TRUE(view.FontReady());
        for (const Text* text : Find("Canvas")->GetComponentsInChildren<Text>())
            EXPECT_TRUE(view.FontProvides(text->text)) << text->text;
        if (!std::getenv("FORKWAY_WRITE_SCREENSHOTS")) return;
        const std::string path = std::string(fw::test::SourceDir()) + "/docs/screenshots/" + picture;
        EXPECT_TRUE(RenderScreenshot(*t.engine, path, 540, 1200)) << path;
    }

    TestEngine t;
};

TEST_F(BoxShot, TheStripShowsWaitingReadyAndLockedSlots) {
    Check("boxes.png");
}

TEST_F(BoxShot, TheResultPanelShowsTheRolls) {
    SceneLookup<BoxManager>("BoxManager")->DoOpenBox(2);
    t.Step(2);
    Check("box-result.png");
}

}  // namespace
}  // namespace test
}  // namespace fw
