// The level and experience bar: its width on the 1000-unit track and its two texts.
#include "progression/ExpShower.h"

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/ui/Widgets.h"
#include "progression/ExpManager.h"
#include "tests/support/TestEngine.h"

namespace fw {

// Checks the experience bar in two ways: the width calculation alone, then a spawned screen after
// one frame. The second test writes an ExpData save, spawns a manager and a bar beside each other,
// steps the engine once and reads the texts and the fill's rectangle back. The save has to be on
// disk before the objects that read it are spawned.
void RegisterExperience(ComponentRegistry& registry);

namespace {

TEST(ExpShowerBarTest, TheBarStaysOnItsTrackWhateverItIsGiven) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float cur, need, width;
    };
    // Zero, negative, NaN or infinite input gives an empty bar, while a finite amount past the
    // need is held at 1000. The last row has finite inputs whose quotient overflows to infinity,
    // and it must still give a full bar.
    const Case cases[] = {
        {0, 10, 0}, {5, 10, 500}, {10, 10, 1000}, {25, 10, 1000}, {-3, 10, 0},  {5, 0, 0},
        {5, -1, 0}, {5, nan, 0},  {5, inf, 0},    {nan, 10, 0},   {inf, 10, 0}, {FLT_MAX, 1e-30f, 1000},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ExpShower::BarWidth(c.cur, c.need), c.width) << c.cur << " / " << c.need;
}

TEST(ExpShowerTest, TheFirstFrameDrawsTheLevelTheExperienceAndTheBar) {
    RegisterExperience(ComponentRegistry::Global());
    struct Case {
        const char* basic;
        const char* text;
        float width;
    };
    // Level 3 needs 60 with a curve of 10; a curve of 0 leaves nothing to divide by.
    for (const Case c : {Case{"10", "12.5/60", 12.5f / 60 * 1000}, Case{"0", "12.5/0", 0}}) {
        SCOPED_TRACE(c.basic);
        test::TestEngine fx;
        Log::Capture log;
        std::filesystem::create_directories(fx.data.Path() + "/Data");
        // The stream is a temporary, so it closes at the end of this statement and the file is
        // complete before the spawn.
        std::ofstream(fx.DataFile("ExpData"))
            << R"(<ExpData><Current Level="3" Exp="12.5"/><LevelUp BasicExp=")" << c.basic
            << R"("/></ExpData>)";
        GameObject* root = fx.Spawn(R"(<Object name="Screen">
            <Object name="ExpManager"><ExpManager/></Object>
            <Object name="Exp">
              <ExpShower ChangeTrans="@./Exp/Track/Fill"/>
              <Object name="Level"><Text/></Object>
              <Object name="Track"><RectTransform size="1000,100"/><Image/>
                <Object name="Fill" position="-500,0,0"><RectTransform size="0,100"/><Image/></Object>
                <Object name="Value"><Text/></Object>
              </Object>
            </Object>
          </Object>)");
        ASSERT_NE(root, nullptr);
        fx.Step();
        auto* shower = root->GetComponentInChildren<ExpShower>();
        ASSERT_EQ(shower->T.size(), 2u);
        EXPECT_EQ(shower->I.size(), 2u);
        EXPECT_EQ(shower->T[0]->text, "Lv.3");
        EXPECT_EQ(shower->T[1]->text, c.text);
        EXPECT_FLOAT_EQ(shower->ChangeTrans->size.x, c.width);
        EXPECT_FLOAT_EQ(shower->ChangeTrans->size.y, 100);
        // The fill keeps its left end at -500: a width of 208.33 puts the centre at 104.17 - 500 =
        // -395.83.
        EXPECT_FLOAT_EQ(shower->ChangeTrans->AnchoredPosition().x, c.width * 0.5f - 500);
    }
}

}  // namespace
}  // namespace fw
