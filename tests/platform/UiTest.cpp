// Taps on the canvas: which widget a point reaches, and buttons bound to actions in XML.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SoundEffects.h"
#include "platform/ui/Contrast.h"
#include "platform/ui/Notice.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Widgets.h"
#include "tests/platform/EngineFixture.h"

namespace fw {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Remembers which of its actions ran, with their arguments.
class TapLog : public Component {
public:
    // Prefixes each logged call. Logs that leave it out of their XML have an empty prefix, which
    // is why many tests expect ":Ping" rather than "name:Ping".
    std::string name;
    std::vector<std::string> calls;
    void Ping() { calls.push_back(name + ":Ping"); }
    void Hit(int n) { calls.push_back(name + ":Hit(" + std::to_string(n) + ")"); }
    void Say(std::string s) { calls.push_back(name + ":Say(" + s + ")"); }
    // Makes the field and the three actions reachable from XML by name. The signatures matter to
    // the bindings: Ping takes nothing, Hit an int and Say a string, so "Hit(10)" arrives as a
    // number and "Say(a.b)" as text.
    static void Describe(Fields<TapLog>& f) {
        f.Field("name", &TapLog::name).Method("Ping", &TapLog::Ping).Method("Hit", &TapLog::Hit).Method("Say", &TapLog::Say);
    }
};

class UiTest : public ::testing::Test {
protected:
    // The fixture member fx is built before this body runs, and a test body runs after it, so the
    // class is known by the time Spawn meets a TestTapLog element. The registry is global, so this
    // repeats under the same name for every test of the fixture.
    UiTest() { ComponentRegistry::Global().Register<TapLog>("TestTapLog"); }

    // Taps through the engine's frame, as a finger would, and returns what the log heard.
    std::vector<std::string> Tap(Vector2 at) {
        // Needs a scene that already holds an object named Log. The calls are cleared first, so
        // the result covers just this one tap, and a copy is returned, which later taps do not
        // change.
        TapLog* log = SceneLookup<TapLog>("Log");
        log->calls.clear();
        fx.engine->Input().QueueTap(at);
        // Queueing alone clicks nothing; the frame takes the tap from the queue and runs the
        // handlers.
        fx.Step();
        return log->calls;
    }
    // Asks the hit test directly, without a frame or a click, so it can also name things that take
    // a tap but log nothing, such as a blocking image. An empty string means that nothing was hit.
    std::string HitName(Vector2 at) {
        Component* c = HitTest(fx.ActiveScene(), at);
        return c ? c->gameObject().name : "";
    }

    test::EngineFixture fx;
};

TEST_F(UiTest, ADisabledButtonWithARefusalAnswersTheTapInRealTimeAndOneWithoutLetsItThrough) {
    fx.Spawn(R"xml(
<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/>
  <Object name="Log"><TestTapLog/></Object>
  <Object name="Under"><RectTransform size="1000,1000"/><Button onClick="@Canvas/Log:TestTapLog.Ping"/></Object>
  <Object name="Mute"><RectTransform size="400,400"/><Button interactable="false"/></Object>
  <Object name="Soon" position="0,600,0"><RectTransform size="400,400"/>
    <Button interactable="false" refusal="敬请期待" onClick="@Canvas/Log:TestTapLog.Hit(1)"/></Object>
</Object>)xml");
    // Mute is drawn over Under and both contain the origin. Mute is disabled and has no refusal
    // text, so the tap falls through to Under.
    EXPECT_THAT(Tap({0, 0}), ElementsAre(":Ping")) << "a silent disabled button is not there for taps";
    // Soon spans y 400 to 800, while Under ends at 500. Nothing lies beneath this point to log a
    // call, so the notice looked up next is what shows that the tap was answered.
    EXPECT_THAT(Tap({0, 600}), IsEmpty()) << "its own handlers stay off";
    Transform* notice = fx.ActiveScene().FindPath("Canvas")->transform().Find("Notice/Label");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->gameObject().GetComponent<Text>()->text, "敬请期待");
    // A paused game still sees it go: it counts real time.
    fx.engine->Clock().timeScale = 0;
    // Reckons sixty frames to a second. The cast drops a fraction of a frame, and the two extra
    // frames cover that and the frame in which the notice goes.
    fx.Step(static_cast<int>(kNoticeSeconds * 60) + 2);
    EXPECT_EQ(fx.ActiveScene().FindPath("Canvas")->transform().Find("Notice"), nullptr);
}

TEST_F(UiTest, TheTopMostInteractableButtonUnderThePointerGetsTheClick) {
    fx.Spawn(R"xml(
<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/>
  <Object name="Log"><TestTapLog/></Object>
  <Object name="Back"><RectTransform size="400,400"/><Button onClick="@Canvas/Log:TestTapLog.Hit(1)"/></Object>
  <Object name="Front" position="100,0,0"><RectTransform size="400,400"/>
    <Button onClick="@Canvas/Log:TestTapLog.Hit(2)"/></Object>
  <Object name="Dead" position="-100,0,0"><RectTransform size="100,100"/>
    <Button interactable="false" onClick="@Canvas/Log:TestTapLog.Hit(3)"/></Object>
  <Object name="Off" position="-100,0,0" active="false"><RectTransform size="100,100"/>
    <Button onClick="@Canvas/Log:TestTapLog.Hit(4)"/></Object>
  <Object name="Plain" position="0,-600,0"><RectTransform size="300,300"/><Image/></Object>
  <Object name="Blocker" position="0,600,0"><RectTransform size="300,300"/><Image raycastTarget="true"/></Object>
  <Object name="Under" position="0,600,0"><RectTransform size="100,100"/>
    <Button onClick="@Canvas/Log:TestTapLog.Hit(5)"/></Object>
  <Object name="Covered" position="0,-600,0"><RectTransform size="100,100"/>
    <Button onClick="@Canvas/Log:TestTapLog.Hit(6)"/></Object>
  <Object name="Blocker2" position="0,-600,0"><RectTransform size="50,50"/><Image raycastTarget="true"/></Object>
</Object>)xml");

    // Back spans x -200 to 200 and Front, centred at 100, spans -100 to 300. So 150 lies in both,
    // -120 in Back alone, and 301 just outside Front.
    EXPECT_THAT(Tap({150, 0}), ElementsAre(":Hit(2)"));   // both: the later one is on top
    EXPECT_THAT(Tap({-120, 0}), ElementsAre(":Hit(1)"));  // under the disabled and the hidden button
    EXPECT_THAT(Tap({299, 199}), ElementsAre(":Hit(2)")); // the rectangle's edge counts
    EXPECT_THAT(Tap({301, 0}), IsEmpty());
    // A raycast image drawn after a button shields it; one drawn before does not.
    EXPECT_THAT(Tap({0, 640}), ElementsAre(":Hit(5)"));
    // Covered spans y -650 to -550 and Blocker2 -625 to -575. At -640 the tap passes below the
    // blocker and reaches the button, although Plain lies there too; at -610 the blocker takes it.
    EXPECT_THAT(Tap({0, -640}), ElementsAre(":Hit(6)"));
    EXPECT_THAT(Tap({0, -610}), IsEmpty());
    EXPECT_EQ(HitName({0, -610}), "Blocker2");
    // Blocker reaches up to y 750 but the button Under ends at 650, so at 700 the image itself is
    // the hit, whereas at 640 the button drawn later wins.
    EXPECT_EQ(HitName({0, 700}), "Blocker");
    EXPECT_EQ(HitName({-120, -700}), "");  // a plain image takes nothing

    // Two taps in one frame are two clicks.
    TapLog* log = SceneLookup<TapLog>("Log");
    // Done by hand because Tap queues a single point and steps at once. Here both points must be
    // waiting before the one frame that handles them, and the log must show them in queue order.
    log->calls.clear();
    fx.engine->Input().QueueTap({-120, 0});
    fx.engine->Input().QueueTap({150, 0});
    fx.Step();
    EXPECT_THAT(log->calls, ElementsAre(":Hit(1)", ":Hit(2)"));

    // Turning a button off lets the tap through to what lies beneath.
    fx.ActiveScene().FindPath("Canvas/Front")->GetComponent<Button>()->interactable = false;
    // The point still lies in Front's rectangle, but a disabled button without a refusal is passed
    // over, and Back reaches to x 200.
    EXPECT_THAT(Tap({150, 0}), ElementsAre(":Hit(1)"));
    fx.ActiveScene().FindPath("Canvas/Back")->SetActive(false);
    // With Back inactive as well, no button that can answer is left under the point.
    EXPECT_THAT(Tap({150, 0}), IsEmpty());
}

TEST_F(UiTest, NestedRectsHitTestInCanvasUnitsThroughTheirParents) {
    // Panel centre (200,300) scaled twice; the button sits (50,-50) from it in the panel's units,
    // so on the canvas it is centred at (300,200) and 200 × 100 large.
    fx.Spawn(R"xml(
<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/>
  <Object name="Log"><TestTapLog/></Object>
  <Object name="Panel" position="200,300,0" scale="2,2,1"><RectTransform size="300,300"/>
    <Object name="Button" position="50,-50,0"><RectTransform size="100,50"/>
      <Button onClick="@Canvas/Log:TestTapLog.Ping"/></Object>
  </Object>
</Object>)xml");
    const RectTransform* rect = fx.ActiveScene().FindPath("Canvas/Panel/Button")->GetComponent<RectTransform>();
    EXPECT_EQ(rect->CanvasCentre(), (Vector2{300, 200}));
    EXPECT_EQ(rect->CanvasSize(), (Vector2{200, 100}));

    // The button covers x 200 to 400 and y 150 to 250 on the canvas, so the points lie 5 units
    // inside or outside its sides. Without the panel's scale it would be centred at (250,250) and
    // 100 × 50 large; (260,270) would then hit and (250,175) would miss, so these two tell the
    // readings apart.
    const struct {
        Vector2 at;
        bool hits;
    } cases[] = {
        {{300, 200}, true},  {{395, 245}, true},  {{205, 155}, true},
        {{405, 200}, false}, {{300, 255}, false}, {{250, 175}, true},
        {{260, 270}, false},  // where the button would be without the parent's scale
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        // Tap clears the log first, so the count is that of this point alone: one call for a hit
        // and none for a miss.
        EXPECT_EQ(Tap(c.at).size(), c.hits ? 1u : 0u);
    }
}

TEST_F(UiTest, ButtonsCallTheBoundActionWithItsArgument) {
    fx.Spawn(R"xml(
<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/>
  <Object name="Log"><TestTapLog name="first"/><TestTapLog name="second"/></Object>
  <Object name="Menu"><RectTransform size="200,200"/>
    <Button onClick="@Canvas/Log:TestTapLog.Hit(10); @Canvas/Log:TestTapLog.Ping;@./Menu/Self:TestTapLog.Say(a.b)"/>
    <Object name="Self"><TestTapLog name="self"/></Object>
  </Object>
</Object>)xml");
    Button* button = fx.ActiveScene().FindPath("Canvas/Menu")->GetComponent<Button>();
    // The semicolon separates bindings, with or without a space after it. The dot inside
    // "Say(a.b)" belongs to the argument and must not be taken for the one between class and
    // action.
    ASSERT_EQ(button->onClick.size(), 3u);
    int listened = 0;
    // Listeners added in code are kept apart from the XML bindings in onClick and run on the same
    // click. The lambda holds a reference to the local counter, so the button must not be clicked
    // after this test's scope ends.
    button->AddListener([&] { ++listened; });

    // The returned calls are ignored because Log holds two components of the class and Tap reads
    // just one; the checks below look at both.
    Tap({0, 0});
    // The first component of the class on the object is the target.
    const GameObject* log = fx.ActiveScene().FindPath("Canvas/Log");
    // Components come in the order of the XML, so index 0 is "first" and index 1 is "second".
    EXPECT_THAT(static_cast<TapLog&>(*log->Components()[0]).calls, ElementsAre("first:Hit(10)", "first:Ping"));
    EXPECT_THAT(static_cast<TapLog&>(*log->Components()[1]).calls, IsEmpty());
    EXPECT_THAT(SceneLookup<TapLog>("Self")->calls, ElementsAre("self:Say(a.b)"));
    EXPECT_EQ(listened, 1);

    // A handler whose target is gone is skipped with a note; the others still run.
    Destroy(fx.ActiveScene().FindPath("Canvas/Menu/Self"));
    // A frame passes between Destroy and the click, so the handler meets a target that is already
    // gone.
    fx.Step();
    // Must exist before the click, since the note is written while the handlers run.
    Log::Capture capture;
    button->Click();
    // One click from the tap and one from the direct call. The missing target did not stop the
    // listener.
    EXPECT_EQ(listened, 2);
    EXPECT_TRUE(capture.Contains("has no target any more"));
}

TEST_F(UiTest, BadBindingsAreReportedWithFileAndLineAndLeaveTheButtonEmpty) {
    // Each binding is wrong in one place: the argument, the action, the class, the object path or
    // the overall form. The message must name that fault, so the order in which the parts are
    // checked shows in these texts.
    const struct {
        const char* onClick;
        const char* message;
    } cases[] = {
        {"@Canvas/Log:TestTapLog.Hit", "needs an argument"},
        {"@Canvas/Log:TestTapLog.Ping(1)", "takes no argument"},
        {"@Canvas/Log:TestTapLog.Jump", "has no action Jump"},
        {"@Canvas/Log:Nope.Ping", "unknown class Nope"},
        {"@Canvas/Nobody:TestTapLog.Ping", "names no object"},
        {"@Canvas:TestTapLog.Ping", "the object has no TestTapLog"},
        {"Canvas/Log.Ping", "must read @object:Class.Action"},
        {"@Canvas/Log:TestTapLog.Hit(1", "unclosed argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onClick);
        // Gives each case an empty scene of its own, so objects of an earlier case cannot answer a
        // path. TestTapLog is known here too, because the registry is global.
        test::EngineFixture engine;
        std::vector<std::string> errors;
        auto tmpl = Template::Parse(std::string(R"xml(<Object name="Canvas"><Canvas/>
  <Object name="Log"><TestTapLog/></Object>
  <Object name="B"><RectTransform/><Button onClick=")xml") + c.onClick + R"xml("/></Object>
</Object>)xml",
                                    "menu.xml", errors);
        // A bad binding does not fail the parse. It is found when the template is instantiated,
        // where paths can be resolved against real objects.
        ASSERT_NE(tmpl, nullptr);
        // Opened after the parse, so the single line expected below can come from nothing but the
        // instantiation.
        Log::Capture log;
        GameObject* canvas = engine.engine->Instantiate(Prefab{tmpl, "menu"}, nullptr);
        ASSERT_NE(canvas, nullptr);
        ASSERT_EQ(log.Lines().size(), 1u) << testing::PrintToString(log.Lines());
        // B stands on the third line of the text, and the position survives from the parse to the
        // instantiation.
        EXPECT_THAT(log.Lines()[0], HasSubstr("menu.xml:3: Button.onClick:"));
        EXPECT_THAT(log.Lines()[0], HasSubstr(c.message));
        // The object and its button are still made; just the faulty binding is dropped.
        EXPECT_THAT(canvas->transform().Find("B")->gameObject().GetComponent<Button>()->onClick, IsEmpty());
    }
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

TEST(Contrast, RatiosMatchTheKnownEndsAndEveryQualityColourReadsOnItsPlate) {
    // White over black is (1 + 0.05) / (0 + 0.05) = 21, the largest ratio there is. Pure blue has
    // a luminance of 0.0722, so white over blue is 1.05 / 0.1222 = 8.59. White comes first in one
    // call and second in the other, so the order of the arguments must not matter.
    EXPECT_NEAR(ContrastRatio(Color::White(), Color{0, 0, 0, 1}), 21, 0.01);
    EXPECT_NEAR(ContrastRatio(Color{0, 0, 1, 1}, Color::White()), 8.59, 0.01);
    // The decoration qualities' colours, and the captions of the level-reward and decoration buttons.
    for (const Color c : {Color::White(), Color{0, 1, 0, 1}, Color{0, 0, 1, 1}, Color{1, 0, 1, 1}, Color{1, 1, 0, 1},
                          Color::Red(), Color::Highlight()})
        EXPECT_GE(ContrastRatio(c, PlateFor(c)), kReadableContrast) << c.r << "," << c.g << "," << c.b;
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

TEST(SoundEffects, AButtonPressPlaysItsSoundAndTheQueueKeepsOnlyTheLatestRequests) {
    test::EngineFixture fx;
    fx.Spawn(R"xml(<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/>
  <Object name="Menu"><RectTransform size="400,400"/><Button/></Object>
  <Object name="TapArea" position="0,600,0"><RectTransform size="400,400"/><Button sound=""/></Object>
</Object>)xml");
    // The queue is static and outlives an engine, so whatever earlier tests left in it is thrown
    // away first.
    SoundEffects::TakeQueued();
    fx.ActiveScene().FindPath("Canvas/Menu")->GetComponent<Button>()->Click();
    fx.ActiveScene().FindPath("Canvas/TapArea")->GetComponent<Button>()->Click();
    // Menu names no sound in its XML and still queues "Button".
    EXPECT_EQ(SoundEffects::TakeQueued(), (std::vector<std::string>{"Button"}));

    // Asks for five more than the queue holds, numbered from 0, so the last name is the limit plus
    // 4. Finding it at the back shows that a full queue gives up older requests and not the new
    // one.
    for (std::size_t i = 0; i < SoundEffects::kQueueLimit + 5; ++i) SoundEffects::Play("E" + std::to_string(i));
    const std::vector<std::string> kept = SoundEffects::TakeQueued();
    ASSERT_EQ(kept.size(), SoundEffects::kQueueLimit) << "headless, nobody drains it";
    EXPECT_EQ(kept.back(), "E" + std::to_string(SoundEffects::kQueueLimit + 4));
}

}  // namespace
}  // namespace fw
