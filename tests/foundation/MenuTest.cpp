// The menu pieces: scene changes, the start panel's pause, panels opened over a menu and closed
// again, and templates opened by name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CampaignShow.h"
#include "foundation/ChooseGameMode.h"
#include "foundation/GotoScene.h"
#include "foundation/OpenPre.h"
#include "foundation/OpenSelect.h"
#include "foundation/StartGame.h"
#include "foundation/UIController.h"
#include "platform/engine/Log.h"
#include "progression/CreateDecorationModel.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

// A canvas with a menu group holding one button of each opener.
const char* const kMenu = R"(<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/>
  <Object name="Menu"><RectTransform size="1080,2400"/>
    <Object name="Select"><OpenSelect CanvasTrans="@Canvas" UI="@Canvas/Menu" Type="3"/></Object>
    <Object name="Modes"><ChooseGameMode CanvasTrans="@Canvas" UI="@Canvas/Menu"/></Object>
    <Object name="Campaigns"><CampaignShow CanvasTrans="@Canvas" UI="@Canvas/Menu"/></Object>
    <Object name="Help" position="0,-900,0"><OpenPre PreName="Menu/Help" Fix="10,20,0"/></Object>
    <Object name="Missing"><OpenPre PreName="Menu/NoSuchPanel"/></Object>
  </Object>
</Object>)";

// Each test starts with the canvas, its menu and openers that are ready to use. Members are public
// because the lambdas in the panel table reach Opener through a MenuTest reference, which
// protected access would not allow.
class MenuTest : public ::testing::Test {
public:
    MenuTest() {
        canvas = fx.Spawn(kMenu);
        menu = &canvas->transform().Find("Menu")->gameObject();
        fx.Step();  // the openers load their templates at their first frame
    }
    // Finds an opener by its object name in kMenu. The lookup is not checked for null, so the name
    // must exist there.
    template <class T>
    T* Opener(const char* name) {
        return menu->transform().Find(name)->gameObject().GetComponent<T>();
    }
    // Opened panels are looked up under the canvas, beside the menu. Returns null when there is
    // none, so a test can assert on it.
    GameObject* Child(const char* name) {
        Transform* t = canvas->transform().Find(name);
        return t ? &t->gameObject() : nullptr;
    }

    test::TestEngine fx;
    GameObject* canvas = nullptr;
    GameObject* menu = nullptr;
};

TEST_F(MenuTest, GotoSceneSwitchesInTheBackgroundAndDoCloseRemovesTheButton) {
    GameObject* button = fx.Spawn(R"(<Object name="Go"><GotoScene SceneName="StartGameScene"/></Object>)");
    // The switch takes two frames: after the first step the old scene is still active, and after
    // the second the new one is.
    const std::string before = fx.ActiveScene().Name();
    button->GetComponent<GotoScene>()->DoGo();
    fx.Step();
    EXPECT_EQ(fx.ActiveScene().Name(), before);  // still loading
    fx.Step();
    EXPECT_EQ(fx.ActiveScene().Name(), "StartGameScene");

    GameObject* other = fx.Spawn(R"(<Object name="Go"><GotoScene/></Object>)");
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    Ref<GameObject> alive = other;
    other->GetComponent<GotoScene>()->DoGo();  // no scene name: nothing to load
    other->GetComponent<GotoScene>()->DoClose();
    // Three steps are more than the two that the load above needed, so a load started by mistake
    // would show in the scene name.
    fx.Step(3);
    EXPECT_FALSE(alive);
    EXPECT_EQ(fx.ActiveScene().Name(), "StartGameScene");
}

TEST_F(MenuTest, TheStartPanelHoldsTimeUntilStartedThenGoesAway) {
    Ref<GameObject> panel = fx.Spawn(R"(<Object name="Start"><StartGame/></Object>)");
    // Time stops as soon as the panel is spawned, before any frame runs. The five steps that
    // follow show that passing frames do not restart it.
    EXPECT_EQ(Time::TimeScale(), 0);
    fx.Step(5);
    EXPECT_EQ(Time::TimeScale(), 0);
    panel->GetComponent<StartGame>()->DoStartGame();
    // Time runs again within the call, while the panel itself goes away at the next step.
    EXPECT_EQ(Time::TimeScale(), 1);
    fx.Step();
    EXPECT_FALSE(panel);

    GameObject* pause = fx.Spawn(R"(<Object name="Pause"><UIController/></Object>)");
    // SwitchTime toggles between 0 and 1. The first call pauses because DoStartGame has just left
    // the scale at 1.
    pause->GetComponent<UIController>()->SwitchTime();
    EXPECT_EQ(Time::TimeScale(), 0);
    pause->GetComponent<UIController>()->SwitchTime();
    EXPECT_EQ(Time::TimeScale(), 1);
}

TEST_F(MenuTest, PanelsOpenOverTheMenuAndGiveItBackWhenClosed) {
    const struct {
        const char* opener;
        const char* panel;
        // The lambdas capture nothing, so they convert to plain function pointers and receive the
        // fixture as an argument.
        void (*open)(MenuTest&);
    } cases[] = {
        {"Select", "DecorationShow", [](MenuTest& t) { t.Opener<OpenSelect>("Select")->DoOpen(); }},
        {"Modes", "ChooseGameMode", [](MenuTest& t) { t.Opener<ChooseGameMode>("Modes")->DoOpen(); }},
        {"Campaigns", "CampaignShow", [](MenuTest& t) { t.Opener<CampaignShow>("Campaigns")->DoOpen(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener);
        // All rows share one menu, so each must end with it shown again; otherwise the next row's
        // check that opening hides it would prove nothing.
        c.open(*this);
        GameObject* panel = Child(c.panel);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(menu->ActiveSelf());
        auto* controller = panel->GetComponent<UIController>();
        ASSERT_NE(controller, nullptr);
        // GO remembers the menu that was hidden, and DoClose uses it to know what to show again.
        EXPECT_EQ(controller->GO.Get(), menu);

        Ref<GameObject> alive = panel;
        controller->DoClose();
        // The menu is back within the DoClose call, while the panel lives until the next step.
        EXPECT_TRUE(menu->ActiveSelf());
        fx.Step();
        EXPECT_FALSE(alive);
    }
}

TEST_F(MenuTest, TheDecorationPanelListsTheOpenersType) {
    Opener<OpenSelect>("Select")->DoOpen();
    auto* list = Child("DecorationShow")->GetComponentInChildren<CreateDecorationModel>(true);
    ASSERT_NE(list, nullptr);
    // The 3 comes from Type="3" on the Select button in kMenu and has to travel through OpenSelect
    // to the list inside the new panel.
    EXPECT_EQ(list->Type, 3);
}

TEST_F(MenuTest, APanelWithoutAControllerLeavesTheMenuShown) {
    std::vector<std::string> errors;
    auto tmpl = Template::Parse(R"(<Object name="Bare"><RectTransform/></Object>)", "bare.xml", errors);
    ASSERT_TRUE(tmpl);
    // The panel is still created, but without a UIController nothing on it could bring the menu
    // back, so the menu must not be hidden.
    GameObject* panel = UIController::OpenPanel(Prefab{tmpl, "bare"}, &canvas->transform(), menu);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(menu->ActiveSelf());
    // An empty prefab yields no panel, and the menu must stay visible in that case too.
    EXPECT_EQ(UIController::OpenPanel(Prefab{}, &canvas->transform(), menu), nullptr);
    EXPECT_TRUE(menu->ActiveSelf());
}

TEST_F(MenuTest, OpenPreCreatesItsTemplateMovedByTheOffsetOrNothingWhenItIsMissing) {
    auto* help = Opener<OpenPre>("Help");
    // DoOpen puts the panel under the button itself and DoOpenCanvas puts it under the canvas. In
    // both cases the local position equals Fix, (10, 20, 0); the button's own y of −900 is not
    // added in.
    help->DoOpen();
    Transform* under = help->transform().Find("Help");
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->localPosition, (Vector3{10, 20, 0}));

    help->DoOpenCanvas();
    GameObject* onCanvas = Child("Help");
    ASSERT_NE(onCanvas, nullptr);
    EXPECT_EQ(onCanvas->transform().localPosition, (Vector3{10, 20, 0}));
    // Nothing was hidden, so closing gives nothing back and leaves the menu as it was.
    onCanvas->GetComponent<UIController>()->DoClose();
    EXPECT_TRUE(menu->ActiveSelf());

    auto* missing = Opener<OpenPre>("Missing");
    // Counting the scene's objects catches a stray one under any parent. No step runs between the
    // two counts, so removals still waiting for a frame cannot hide it.
    const int before = static_cast<int>(fx.ActiveScene().Objects().size());
    missing->DoOpen();
    missing->DoOpenCanvas();
    EXPECT_EQ(static_cast<int>(fx.ActiveScene().Objects().size()), before);
}

}  // namespace
}  // namespace fw
