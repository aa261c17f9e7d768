// Every screen a player reaches, as the console brings it up: the notice (the answer to a tap
// that cannot act, a save that failed) covers none of the controls the screen offers and stays
// on the screen, and no button there is silent when it cannot act.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "platform/ui/ClearSpot.h"
#include "platform/ui/Notice.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Widgets.h"
#include "tests/support/ShippedScreens.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

using test::Screen;

class EveryScreen : public ::testing::TestWithParam<Screen> {
protected:
    void BringUp(test::TestEngine& env) { test::BringUp(env, GetParam()); }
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

INSTANTIATE_TEST_SUITE_P(Shipped, EveryScreen, ::testing::ValuesIn(test::kShippedScreens),
                         [](const auto& info) { return std::string(info.param.name); });

// A list's turn buttons: at the first page "previous" is off, at the last "next" is, and both
// say why; between the ends both turn. Before, a turn past an end was a tap that did nothing.
TEST(EveryList, TurnButtonsAreOffAtTheListsEndsAndSayWhy) {
    struct List {
        const char* screen;  // a row of the shipped screens' table
        const char* previous;
        const char* next;
    };
    const List lists[] = {
        {"Heroes", "Canvas/DecorationShow/Bottom/Up", "Canvas/DecorationShow/Bottom/Down"},
        {"Gods", "Canvas/GodShow/Panel/Previous", "Canvas/GodShow/Panel/Next"},
        {"Bag", "Canvas/GodWeaponBagShow/Panel/Previous", "Canvas/GodWeaponBagShow/Panel/Next"},
        {"Shop", "Canvas/ShopShow/Panel/Previous", "Canvas/ShopShow/Panel/Next"},
        {"VIP", "Canvas/VIPShow/Panel/Previous", "Canvas/VIPShow/Panel/Next"},
        {"LevelRewards", "Canvas/LevelRewardShow/Panel/Previous", "Canvas/LevelRewardShow/Panel/Next"},
        {"GodWeapon", "Canvas/Boxes/Previous", "Canvas/Boxes/Next"},
    };
    for (const List& list : lists) {
        SCOPED_TRACE(list.screen);
        const auto* screen = std::find_if(std::begin(test::kShippedScreens), std::end(test::kShippedScreens),
                                          [&](const Screen& s) { return std::string(s.name) == list.screen; });
        ASSERT_NE(screen, std::end(test::kShippedScreens));
        test::TestEngine env;
        ASSERT_NO_FATAL_FAILURE(test::BringUp(env, *screen));
        GameObject* previousObject = env.ActiveScene().FindPath(list.previous);
        GameObject* nextObject = env.ActiveScene().FindPath(list.next);
        ASSERT_TRUE(previousObject && nextObject);
        Button& previous = *previousObject->GetComponent<Button>();
        Button& next = *nextObject->GetComponent<Button>();
        EXPECT_FALSE(previous.interactable) << "at the first page";
        EXPECT_NE(previous.refusal, "");
        ASSERT_TRUE(next.interactable) << "a list of one page proves nothing here";
        int turns = 0;
        for (; next.interactable && turns < 100; ++turns) {
            next.Click();
            env.Step();
        }
        EXPECT_FALSE(next.interactable) << "at the last page after " << turns << " turns";
        EXPECT_NE(next.refusal, "");
        EXPECT_TRUE(previous.interactable);
    }
}

}  // namespace
}  // namespace fw
