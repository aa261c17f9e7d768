// Every screen a player reaches, as the console brings it up: the notice (the answer to a tap
// that cannot act, a save that failed) covers none of the controls the screen offers and stays
// on the screen, and no button there is silent when it cannot act.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>

#include "app/Console.h"
#include "platform/ui/ClearSpot.h"
#include "platform/ui/Notice.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

struct Screen {
    const char* name;
    const char* script;  // console commands that bring the screen up
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

#define START "load StartGameScene\nstep 3\n"
#define FROM_START(button) START "click Canvas/" button "\nstep 3\n"

const Screen kScreens[] = {
    {"Start", START},
    {"Help", FROM_START("Menu/Header/Help")},
    {"HelpTopic", FROM_START("Menu/Header/Help") "click Canvas/Help/Panel/Topic1\nstep 2\n"},
    {"Settings", FROM_START("Menu/Header/Gear")},
    {"MoreModes", FROM_START("Menu/Modes/More")},
    {"Campaigns", FROM_START("Menu/Modes/Campaign")},
    {"Heroes", FROM_START("Menu/Decorations/Hero")},
    {"FootPrints", FROM_START("Menu/Decorations/FootPrint")},
    {"Maps", FROM_START("Menu/Decorations/Map")},
    {"TapCircles", FROM_START("Menu/Decorations/TapCircle")},
    {"Bag", FROM_START("Menu/Progress/Bag")},
    {"Lottery", FROM_START("Menu/Progress/Lottery")},
    {"LevelRewards", FROM_START("Menu/Progress/LevelReward")},
    {"Gods", FROM_START("Menu/Progress/Gods")},
    {"Achievements", FROM_START("Menu/Progress/Achievements")},
    {"Community", FROM_START("Menu/Account/Community")},
    {"VIP", FROM_START("Economy/VIP")},
    {"Shop", FROM_START("Economy/Shop")},
    {"Gifts", FROM_START("Economy/DailyReward")},
    {"Codes", FROM_START("Economy/Code")},
    {"GodWeapon", "load GodWeapon\nstep 3\n"},
    {"BoxAdvertisement", "load GodWeapon\nstep 3\nclick Canvas/Upgrade\nstep 3\n"},
    {"PowerBoard", "load GodWeapon\nstep 3\nclick Canvas/Rank\nstep 5\n"},
    {"ClassicStartPanel", "load ClassicGame\nstep 3\n"},
    {"ClassicPause", "load ClassicGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 30\nclick Canvas/Game/Pause\nstep 2\n"},
    {"ClassicFail", "load ClassicGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 900\n"},
    {"ClassicSucceed",
     "load ClassicGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 2\n"
     "set Canvas/Game GameControl.GoalStage 99\nset Canvas/Game GameControl.Score 1E+30\nstep 3\n"},
    {"ClassicAdvertisement", "load ClassicGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 900\nclick Canvas/Game/Fail/Panel/Ad\nstep 3\n"},
    {"ClassicBoard", "load ClassicGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 900\nclick Canvas/Game/Fail/Panel/Rank\nstep 5\n"},
    {"GodStartPanel", "load GodGame\nstep 3\n"},
    {"GodPause", "load GodGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 30\nclick Canvas/Hud/Pause\nstep 2\n"},
    {"GodResult", "load GodGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 30\nset Player Transform.position 0,-5,0\nstep 150\n"},
    {"EndlessStartPanel", "load UltimateGame\nstep 3\n"},
    {"EndlessRun", "load UltimateGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 240\n"},
    {"EndlessPause", "load UltimateGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 30\nclick Canvas/Pause\nstep 2\n"},
    {"EndlessStats", "load UltimateGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 30\nclick Canvas/Stat\nstep 2\n"},
    {"EndlessChoice",
     "load UltimateGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 2\n"
     "set Canvas UltimateGameControl.EventRate 10\nstep 30\n"},
    {"EndlessEnd", "load UltimateGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 2\nset Canvas UltimateGameControl.Fuel 0.01\nstep 3\n"},
    {"Login", "load Login\nstep 3\n"},
    {"RealNameForm", "load Login\nstep 2\nclick Canvas/Login\nstep 8\n"},
};

class EveryScreen : public ::testing::TestWithParam<Screen> {
protected:
    void BringUp(test::TestEngine& env) {
        std::ostringstream out;
        Console console(*env.engine, out);
        std::istringstream script(GetParam().script);
        ASSERT_EQ(console.Run(script), 0) << out.str();
    }
};

TEST_P(EveryScreen, TheNoticeCoversNoControl) {
    test::TestEngine env;
    ASSERT_NO_FATAL_FAILURE(BringUp(env));

    GameObject* notice = ShowNotice("抽奖次数不足10次");
    ASSERT_NE(notice, nullptr);
    env.Step();
    const CanvasRect shown{notice->GetComponent<RectTransform>()->CanvasCentre(), notice->GetComponent<RectTransform>()->CanvasSize()};
    EXPECT_LE(std::fabs(shown.centre.y) + shown.size.y / 2, Canvas::kHeight / 2) << "on the screen";

    int controls = 0;
    Scene& scene = env.ActiveScene();
    for (GameObject* root : scene.Roots()) {
        if (!root->GetComponent<Canvas>()) continue;
        for (Button* b : root->GetComponentsInChildren<Button>()) {
            const auto* rect = b->GetComponent<RectTransform>();
            const CanvasRect control{rect->CanvasCentre(), rect->CanvasSize()};
            // What a finger reaches is a control; a whole-screen tap area is the screen itself.
            if (control.size.y >= Canvas::kHeight / 2 || HitTest(scene, control.centre) != b) continue;
            ++controls;
            EXPECT_FALSE(shown.Overlaps(control)) << scene.PathOf(b->gameObject()) << " is covered";
        }
    }
    EXPECT_GT(controls, 0) << "the script should bring up a screen with controls";
}

// Out of action, a button still answers a tap with the refusal sound and why: never silence.
TEST_P(EveryScreen, AButtonThatCannotActSaysWhy) {
    test::TestEngine env;
    ASSERT_NO_FATAL_FAILURE(BringUp(env));
    Scene& scene = env.ActiveScene();
    int buttons = 0;
    for (GameObject* root : scene.Roots()) {
        if (!root->GetComponent<Canvas>()) continue;
        for (Button* b : root->GetComponentsInChildren<Button>()) {
            const Vector2 c = b->GetComponent<RectTransform>()->CanvasCentre();
            if (std::fabs(c.x) > Canvas::kWidth / 2 || std::fabs(c.y) > Canvas::kHeight / 2) continue;  // scrolled away
            ++buttons;
            EXPECT_TRUE(b->interactable || !b->refusal.empty()) << scene.PathOf(b->gameObject()) << " is silent";
        }
    }
    EXPECT_GT(buttons, 0);
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryScreen, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fw
