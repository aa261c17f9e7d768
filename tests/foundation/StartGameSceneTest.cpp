// The start scene as a player meets it: every button can be tapped, a decoration list opens,
// a choice is made and kept, the help topics all have a text, and the settings are saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/engine/Rendering.h"
#include "platform/engine/SoundEffects.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Widgets.h"
#include "progression/DecorationModel.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class StartGameSceneTest : public ::testing::Test {
protected:
    // Googletest's ASSERT macros return from the function and cannot be used in a constructor, so
    // a failed load is reported here but does not stop the test body.
    StartGameSceneTest() {
        EXPECT_TRUE(fx.Load("StartGameScene"));
        fx.Step();
    }
    // Finds inactive objects too: a hidden Menu is still returned and answers ActiveSelf. A null
    // result means that nothing is at the path.
    GameObject* At(const std::string& path) { return fx.ActiveScene().FindPath(path); }
    // A finger on the widget's centre, through the frame's input phase.
    void Tap(GameObject* object, int frames = 1) {
        // Leaves Tap alone when it fails; the calling test carries on after it.
        ASSERT_NE(object, nullptr);
        // The tap is queued and has no effect until a frame runs, so the Step belongs after it.
        // Callers ask for more frames where a screen has to open before they look at it.
        fx.engine->Input().QueueTap(object->GetComponent<RectTransform>()->CanvasCentre());
        fx.Step(frames);
    }
    // Each button under the root is what a tap on its centre reaches.
    void ExpectEveryButtonReachable(GameObject* root) {
        ASSERT_NE(root, nullptr);
        for (Button* b : root->GetComponentsInChildren<Button>()) {
            // Buttons that are off are left out here; ButtonsThatCannotAct taps those.
            if (!b->interactable) continue;
            const Vector2 centre = b->GetComponent<RectTransform>()->CanvasCentre();
            // HitTest is asked and no tap is sent, so nothing is pressed and the screen stays as
            // it was for the next button. A widget lying over the centre makes the result differ
            // from b.
            EXPECT_EQ(HitTest(fx.ActiveScene(), centre), b) << fx.ActiveScene().PathOf(b->gameObject());
        }
    }
    std::string SaveText(const std::string& name) const {
        std::ifstream in(fx.DataFile(name));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    test::TestEngine fx;
};

TEST_F(StartGameSceneTest, ChoosingAnOwnedHeroIsKeptAndTheMenuComesBack) {
    ExpectEveryButtonReachable(At("Canvas/Menu"));
    Tap(At("Canvas/Menu/Decorations/Hero"), 3);
    GameObject* panel = At("Canvas/DecorationShow");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(At("Canvas/Menu")->ActiveSelf());
    EXPECT_EQ(At("Canvas/DecorationShow/Top/Title")->GetComponent<Text>()->text, "英雄");
    ExpectEveryButtonReachable(panel);

    const auto entries = panel->GetComponentsInChildren<DecorationModel>(true);
    // Stops the test before entries[1] is read from a shorter list.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[1]->BT->text, "选用");
    // Index 1 is the second hero, and the saved choice counts from 1, so C1 becomes 2. The caption
    // turns from the offer to use the hero into the mark of the chosen one.
    Tap(&entries[1]->B->gameObject());
    EXPECT_EQ(entries[1]->BT->text, "已选中");
    EXPECT_THAT(SaveText("DecorationData"), HasSubstr("C1=\"2\""));

    // Close takes the list out of the scene, whereas the menu was just hidden. The pointers in
    // panel and entries are not to be used after this tap.
    Tap(At("Canvas/DecorationShow/Bottom/Close"));
    EXPECT_TRUE(At("Canvas/Menu")->ActiveSelf());
    EXPECT_EQ(At("Canvas/DecorationShow"), nullptr);
}

// A button that cannot act (a spent gift, a claimed or locked level reward, the hero in use, an
// empty box slot, a draw button while the last draw is revealed) still answers a tap: the
// refusal sound and a notice saying why, never silence.
struct SpentButtons {
    const char* scene;
    const char* open;   // the button that opens the screen ("" when the scene is the screen)
    const char* spend;  // a button that puts some of them out of action ("" for none)
    const char* root;   // where the buttons are
};

// Googletest finds this by the argument's namespace and prints the root as the case's value;
// without it the struct would be shown as raw bytes.
void PrintTo(const SpentButtons& c, std::ostream* os) { *os << c.root; }

// Built on StartGameSceneTest, so each case begins with the start scene loaded and has run a
// frame; the body loads a scene just for a case set elsewhere.
class ButtonsThatCannotAct : public StartGameSceneTest, public ::testing::WithParamInterface<SpentButtons> {};

TEST_P(ButtonsThatCannotAct, SayWhyWhenTapped) {
    const SpentButtons c = GetParam();
    // Compared as a std::string, since == on two char pointers compares addresses and not text.
    if (std::string(c.scene) != "StartGameScene") {
        ASSERT_TRUE(fx.Load(c.scene));
        fx.Step();
    }
    // The order matters: the button in spend lies on the screen that open brings up. An empty path
    // has a null character first and skips its step.
    if (*c.open) Tap(At(c.open), 3);
    if (*c.spend) Tap(At(c.spend), 2);
    GameObject* root = At(c.root);
    ASSERT_NE(root, nullptr);
    // Counts the buttons tapped, because a screen with none that are off would run through the
    // loop without a single check and seem to pass.
    int offButtons = 0;
    for (Button* b : root->GetComponentsInChildren<Button>()) {
        const Vector2 centre = b->GetComponent<RectTransform>()->CanvasCentre();
        // Passes over buttons that can act and those whose centre is out of reach: more than 540
        // to either side or 1200 up or down from zero. With x at -600 a button is skipped, with y
        // at 1200 it is still tapped.
        if (b->interactable || std::abs(centre.x) > 540 || std::abs(centre.y) > 1200) continue;
        const std::string path = fx.ActiveScene().PathOf(b->gameObject());
        ++offButtons;
        if (GameObject* old = At("Canvas/Notice")) old->SetActive(false);
        Tap(&b->gameObject());
        GameObject* label = At("Canvas/Notice/Label");
        ASSERT_NE(label, nullptr) << path << " is silent";
        EXPECT_NE(label->GetComponent<Text>()->text, "") << path;
    }
    EXPECT_GT(offButtons, 0) << "the case shows no button out of action";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ButtonsThatCannotAct,
    ::testing::Values(SpentButtons{"StartGameScene", "Canvas/Menu/Decorations/Hero", "", "Canvas/DecorationShow"},
                      SpentButtons{"StartGameScene", "Canvas/Menu/Progress/LevelReward", "", "Canvas/LevelRewardShow"},
                      SpentButtons{"StartGameScene", "Canvas/Economy/DailyReward", "Canvas/RewardShow/Panel/Gift3/Claim",
                                   "Canvas/RewardShow"},
                      SpentButtons{"GodWeapon", "", "", "Canvas/Boxes"},
                      // While the draw is revealed, both draw buttons are held.
                      SpentButtons{"StartGameScene", "Canvas/Menu/Progress/Lottery", "Canvas/LotteryShow/Panel/DrawOne",
                                   "Canvas/LotteryShow"}),
    [](const auto& info) {
        // The case is named after the last part of its root: Canvas/DecorationShow gives
        // DecorationShow. Googletest needs names that are unique and made of letters, digits and
        // underscores, so two cases may not share that last part. Without a slash, rfind gives
        // npos, npos + 1 wraps to 0 and the whole text is used.
        std::string name = info.param.root;
        return name.substr(name.rfind('/') + 1);
    });

// A setting at its limit: its + (or -) is off and says why, instead of a tap that changes nothing.
TEST_F(StartGameSceneTest, ASettingAtItsLimitSaysWhyItGoesNoFurther) {
    Tap(At("Canvas/Menu/Header/Gear"));
    for (const char* row : {"FOV", "Volume", "Effects"}) {
        SCOPED_TRACE(row);
        const std::string panel = std::string("Canvas/Settings/Panel/") + row;
        Button* minus = At(panel + "/Minus")->GetComponent<Button>();
        Button* plus = At(panel + "/Plus")->GetComponent<Button>();
        // Taps until the button goes off at the limit; volume needs three taps from 70%. The bound
        // of 100 ends the loop if the button stays on.
        for (int i = 0; i < 100 && plus->interactable; ++i) Tap(&plus->gameObject());
        EXPECT_FALSE(plus->interactable) << "at the top";
        EXPECT_TRUE(minus->interactable);
        const std::string top = At(panel + "/Value")->GetComponent<Text>()->text;
        Tap(&plus->gameObject());
        EXPECT_EQ(At(panel + "/Value")->GetComponent<Text>()->text, top);
        ASSERT_NE(At("Canvas/Notice/Label"), nullptr) << "a tap at the top says why";
        for (int i = 0; i < 100 && minus->interactable; ++i) Tap(&minus->gameObject());
        EXPECT_FALSE(minus->interactable) << "at the bottom";
        EXPECT_TRUE(plus->interactable);
        EXPECT_NE(minus->refusal, "");
    }
    // Each row was left at its bottom by the loop, so the camera stands at its lower limit and the
    // music at 0.
    EXPECT_EQ(At("MainCamera")->GetComponent<Camera>()->fieldOfView, 40);
    EXPECT_EQ(At("Canvas/Settings/Panel/Volume/Value")->GetComponent<Text>()->text, "0%");
}

TEST_F(StartGameSceneTest, EveryHelpTopicHasAText) {
    Tap(At("Canvas/Menu/Header/Help"), 2);
    GameObject* help = At("Canvas/Help");
    ASSERT_NE(help, nullptr);
    ExpectEveryButtonReachable(help);
    // One reader serves all topics, hidden by Back and shown by the next topic, so this pointer
    // holds through the loop, until the help itself is closed.
    GameObject* reader = At("Canvas/Help/Reader");
    EXPECT_FALSE(reader->ActiveSelf());
    for (const char* topic : {"Topic1", "Topic2", "Topic3", "Topic4"}) {
        SCOPED_TRACE(topic);
        Tap(At(std::string("Canvas/Help/Panel/") + topic));
        ASSERT_TRUE(reader->ActiveSelf());
        const std::string body = At("Canvas/Help/Reader/Body")->GetComponent<Text>()->text;
        EXPECT_THAT(body, HasSubstr("\n"));
        // The C++ literal is two characters, a backslash and an n: the form a line break has in
        // the topic table, which must not reach the screen.
        EXPECT_THAT(body, Not(HasSubstr("\\n")));
        ExpectEveryButtonReachable(reader);
        Tap(At("Canvas/Help/Reader/Back"));
        EXPECT_FALSE(reader->ActiveSelf());
    }
    Tap(At("Canvas/Help/Panel/Close"));
    EXPECT_EQ(At("Canvas/Help"), nullptr);
    EXPECT_TRUE(At("Canvas/Menu")->ActiveSelf());
}

TEST_F(StartGameSceneTest, TheModeAndCampaignPanelsOpenAndClose) {
    for (const char* opener : {"Canvas/Menu/Modes/More", "Canvas/Menu/Modes/Campaign"}) {
        SCOPED_TRACE(opener);
        Tap(At(opener), 2);
        EXPECT_FALSE(At("Canvas/Menu")->ActiveSelf());
        // Takes whichever of the two panels the opener brought up; with neither there the result
        // is null and the next check stops the test.
        GameObject* panel = At("Canvas/ChooseGameMode") ? At("Canvas/ChooseGameMode") : At("Canvas/CampaignShow");
        ASSERT_NE(panel, nullptr);
        ExpectEveryButtonReachable(panel);
        // Looked up from the panel itself, as both kinds keep their close button at the same
        // relative path.
        Tap(&panel->transform().Find("Panel/Close")->gameObject());
        EXPECT_TRUE(At("Canvas/Menu")->ActiveSelf());
    }
}

TEST_F(StartGameSceneTest, SettingsBehindTheGearShowALiveViewAndAreSavedAsTheyChange) {
    ExpectEveryButtonReachable(At("Canvas/Menu"));
    Tap(At("Canvas/Menu/Header/Gear"));
    EXPECT_TRUE(At("Canvas/Settings")->ActiveSelf());
    EXPECT_TRUE(At("SettingsPreview")->ActiveSelf());  // the road the camera looks at
    for (const char* hidden : {"Canvas/Menu", "Canvas/Economy", "Canvas/Background"})
        EXPECT_FALSE(At(hidden)->ActiveSelf()) << hidden;
    ExpectEveryButtonReachable(At("Canvas/Settings"));

    Tap(At("Canvas/Settings/Panel/FOV/Plus"));
    Tap(At("Canvas/Settings/Panel/FOV/Plus"));
    // Two taps of one degree from the default 60. The camera, the text and the file are checked in
    // turn, since each could fall behind the others.
    EXPECT_EQ(At("MainCamera")->GetComponent<Camera>()->fieldOfView, 62);
    EXPECT_EQ(At("Canvas/Settings/Panel/FOV/Value")->GetComponent<Text>()->text, "62°");
    EXPECT_THAT(SaveText("CameraSetting"), HasSubstr("Value=\"62\""));

    Tap(At("Canvas/Settings/Panel/Volume/Minus"));
    Tap(At("Canvas/Settings/Panel/Effects/Minus"));
    EXPECT_EQ(At("Canvas/Settings/Panel/Volume/Value")->GetComponent<Text>()->text, "60%");
    EXPECT_EQ(At("Canvas/Settings/Panel/Effects/Value")->GetComponent<Text>()->text, "70%");
    Tap(At("Canvas/Settings/Panel/Mute/Switch"));
    // What is heard is 0, while the file below keeps 0.6 and 0.7, the defaults of 0.7 and 0.8 less
    // one tap each.
    EXPECT_EQ(At("Music")->GetComponent<AudioSource>()->volume, 0);
    EXPECT_EQ(SoundEffects::Volume(), 0);
    EXPECT_THAT(SaveText("SoundSetting"), HasSubstr("<Volume Value=\"0.6\" Effects=\"0.7\" Mute=\"1\""));

    Tap(At("Canvas/Settings/Panel/Close"));
    EXPECT_FALSE(At("Canvas/Settings")->ActiveSelf());
    EXPECT_TRUE(At("Canvas/Menu")->ActiveSelf());
    EXPECT_TRUE(At("Canvas/Background")->ActiveSelf());

    // The next visit starts from the saved values; unmuting brings both volumes back.
    ASSERT_TRUE(fx.Load("StartGameScene"));
    fx.Step();
    EXPECT_EQ(At("MainCamera")->GetComponent<Camera>()->fieldOfView, 62);
    EXPECT_EQ(At("Music")->GetComponent<AudioSource>()->volume, 0);
    // Clicked directly and not tapped: the gear has not been used on this visit, so the panel is
    // not open for a finger to reach.
    At("Canvas/Settings/Panel/Mute/Switch")->GetComponent<Button>()->Click();
    EXPECT_FLOAT_EQ(At("Music")->GetComponent<AudioSource>()->volume, 0.6f);
    EXPECT_FLOAT_EQ(SoundEffects::Volume(), 0.7f);
}

}  // namespace
}  // namespace fw
