// The frame contract game code leans on: wake, start, update and destruction order, the scaled
// clock, and lookups over the live hierarchy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Widgets.h"
#include "tests/platform/EngineFixture.h"

namespace fw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes every engine call it receives into one journal, as "Phase:label".
class FrameProbe : public Component {
public:
    // Shared by every probe and owned by the running FrameTest. Null means nothing is recorded, so
    // the plain EngineLife test can use probes without a journal.
    static inline std::vector<std::string>* journal = nullptr;
    // Stays empty on a probe added by code that sets none, which then journals as "OnDestroy:"
    // with nothing after the colon.
    std::string label;
    std::function<void(FrameProbe&)> onUpdate, onDestroy;  // extra work a test hangs on a phase
    // Starts at -1 so that an Update that never ran cannot pass for a paused frame, whose scaled
    // delta is 0.
    float lastDelta = -1, lastUnscaled = -1;

    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        lastDelta = Time::DeltaTime();
        lastUnscaled = Time::UnscaledDeltaTime();
        // Runs last, so the journal line and both deltas are recorded even when the hook throws.
        if (onUpdate) onUpdate(*this);
    }
    void OnDestroy() override {
        Note("OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
    // Ties the label attribute in the test XML to the member, which is how probes built from a
    // prefab get their names.
    static void Describe(Fields<FrameProbe>& f) { f.Field("label", &FrameProbe::label); }

private:
    void Note(const char* phase) {
        if (journal) journal->push_back(std::string(phase) + ":" + label);
    }
};

// Instantiates a probe from a button click.
class ProbeSpawner : public Component {
public:
    // Assigned by test code after spawning, since Describe offers only the Spawn method to the
    // XML.
    Prefab prefab;
    void Spawn() { Instantiate(prefab, Vector3{}, Quaternion{}); }
    // The name given here is the one a Button's onClick text uses after the dot, as in
    // "@Canvas/Go:TestProbeSpawner.Spawn".
    static void Describe(Fields<ProbeSpawner>& f) { f.Method("Spawn", &ProbeSpawner::Spawn); }
};

// Asks for another scene as soon as it wakes, like a scene that only redirects.
class SceneRequester : public Component {
public:
    std::string scene;
    // Under LoadSceneNow this runs while the load is still in progress, so the request must
    // survive the end of that load.
    void Awake() override { SceneManager::LoadScene(scene); }
    static void Describe(Fields<SceneRequester>& f) { f.Field("scene", &SceneRequester::scene); }
};

// Connects the probes to a journal of its own and to a fresh engine for each test. Tests build
// objects from XML, advance frames with fx.Step and compare the journal with the calls they
// expect.
class FrameTest : public ::testing::Test {
protected:
    // The members, fx included, are already built when this body runs. Registration only has to
    // come before the first Spawn or Parse, because these names are the XML tags of the probe
    // types.
    FrameTest() {
        ComponentRegistry::Global().Register<FrameProbe>("TestFrameProbe");
        ComponentRegistry::Global().Register<ProbeSpawner>("TestProbeSpawner");
        ComponentRegistry::Global().Register<SceneRequester>("TestSceneRequester");
        FrameProbe::journal = &journal;
    }
    // A destructor body runs before the members go, so probes destroyed along with fx find a null
    // journal and add no lines.
    ~FrameTest() override { FrameProbe::journal = nullptr; }

    // The journal lines of one phase, in order.
    std::vector<std::string> Phase(const std::string& phase) const {
        // The colon is part of the match and is cut off with the phase: for "Start", the line
        // "Start:r1" loses six characters and gives "r1".
        std::vector<std::string> out;
        for (const auto& line : journal)
            if (line.starts_with(phase + ":")) out.push_back(line.substr(phase.size() + 1));
        return out;
    }
    // Gives the first probe on the object, so where an object carries "a" and "b" this is "a". The
    // result is null when the path leads nowhere or the object has no probe.
    FrameProbe* Probe(const std::string& path) {
        GameObject* o = fx.ActiveScene().FindPath(path);
        return o ? o->GetComponent<FrameProbe>() : nullptr;
    }

    std::vector<std::string> journal;
    test::EngineFixture fx;
};

TEST_F(FrameTest, AwakeWalksTheTreeBeforeAnyStartThenStartsAndUpdatesInCreationOrder) {
    // Root's second component comes after a child in the file: Awake still takes an object's
    // components before its children, while Start and Update follow creation order.
    fx.Spawn(R"(
<Object name="Root">
  <TestFrameProbe label="r1"/>
  <Object name="A">
    <TestFrameProbe label="a"/>
    <Object name="A1"><TestFrameProbe label="a1"/></Object>
  </Object>
  <TestFrameProbe label="r2"/>
  <Object name="B"><TestFrameProbe label="b"/></Object>
</Object>)");
    // Awake is done when Instantiate returns, and nothing has started.
    EXPECT_THAT(journal, ElementsAre("Awake:r1", "Awake:r2", "Awake:a", "Awake:a1", "Awake:b"));

    fx.Step();
    // r2 woke second but starts fourth: it stands after A's whole subtree in the XML, so it was
    // created after a and a1.
    EXPECT_THAT(Phase("Start"), ElementsAre("r1", "a", "a1", "r2", "b"));
    EXPECT_THAT(Phase("Update"), ElementsAre("r1", "a", "a1", "r2", "b"));
    // Every Start of the frame precedes every Update.
    EXPECT_EQ(journal[9], "Start:b");
    // Five probes make five lines per phase: Awake fills 0 to 4, Start 5 to 9, and Update begins
    // at 10.
    EXPECT_EQ(journal[10], "Update:r1");

    // With the first frame's lines gone, the second frame shows that Start does not repeat while
    // Update does.
    journal.clear();
    fx.Step();
    EXPECT_THAT(Phase("Start"), IsEmpty());
    EXPECT_THAT(Phase("Update"), ElementsAre("r1", "a", "a1", "r2", "b"));
}

TEST_F(FrameTest, ObjectsCreatedInUpdateStartInTheNextFrameAfterTheOlderOnes) {
    // Parsing builds only a template. Nothing wakes until Instantiate, which is why the journal
    // below begins with "Awake:old".
    const Prefab late = fx.Parse(R"(<Object name="Late"><TestFrameProbe label="late"/></Object>)");
    fx.Spawn(R"(<Object name="Old"><TestFrameProbe label="old"/></Object>)");
    fx.Spawn(R"(<Object name="Older2"><TestFrameProbe label="old2"/></Object>)");
    // Limits the hook to one copy. Old updates again in the second frame and would otherwise add
    // another "Awake:late" there.
    int spawned = 0;
    Probe("Old")->onUpdate = [&](FrameProbe&) {
        if (spawned++ == 0) Instantiate(late, Vector3{}, Quaternion{});
    };

    fx.Step();
    // Awake at once, Start not before the next frame, and not updated by the frame it was made in.
    EXPECT_THAT(journal, ElementsAre("Awake:old", "Awake:old2", "Start:old", "Start:old2", "Update:old", "Awake:late",
                                     "Update:old2"));
    journal.clear();
    fx.Step();
    // The newcomer starts before any Update of this frame, yet updates last because it was created
    // last.
    EXPECT_THAT(journal, ElementsAre("Start:late", "Update:old", "Update:old2", "Update:late"));
}

TEST_F(FrameTest, ObjectsCreatedByAButtonClickStartInTheNextFrame) {
    fx.Spawn(R"(
<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/>
  <Object name="Go"><RectTransform size="200,100"/><TestProbeSpawner/>
    <Button onClick="@Canvas/Go:TestProbeSpawner.Spawn"/></Object>
</Object>)");
    fx.ActiveScene().FindPath("Canvas/Go")->GetComponent<ProbeSpawner>()->prefab =
        fx.Parse(R"(<Object name="Made"><TestFrameProbe label="made"/></Object>)");

    // The tap is only queued here. The following Step delivers it, so Spawn runs inside that
    // frame.
    fx.engine->Input().QueueTap({0, 0});
    fx.Step();
    // The frame that handles the click wakes the new object and does nothing more with it, the
    // same rule as for objects made in Update.
    EXPECT_THAT(journal, ElementsAre("Awake:made"));
    fx.Step();
    EXPECT_THAT(journal, ElementsAre("Awake:made", "Start:made", "Update:made"));
}

TEST_F(FrameTest, InactiveObjectsWakeOnFirstActivationOnly) {
    GameObject* hidden = fx.Spawn(R"(
<Object name="Hidden" active="false">
  <TestFrameProbe label="h"/>
  <Object name="Kid"><TestFrameProbe label="kid"/></Object>
  <Object name="Off" active="false"><TestFrameProbe label="off"/></Object>
</Object>)");
    // Several frames go by to show that time alone wakes nothing under an inactive object, not
    // even Kid, which is active in its own right.
    fx.Step(3);
    EXPECT_THAT(journal, IsEmpty());

    hidden->SetActive(true);
    // Waking is immediate; the object that is still off in its own right stays asleep.
    EXPECT_THAT(journal, ElementsAre("Awake:h", "Awake:kid"));
    fx.Step();
    EXPECT_THAT(Phase("Start"), ElementsAre("h", "kid"));

    // Switching off and on again must not repeat Awake for h and kid.
    hidden->SetActive(false);
    fx.Step();
    hidden->SetActive(true);
    fx.ActiveScene().FindPath("Hidden/Off")->SetActive(true);
    // The journal was not cleared, so this covers the whole test: two objects woke at the first
    // activation, and off woke only once its own flag was set under an active parent.
    EXPECT_THAT(Phase("Awake"), ElementsAre("h", "kid", "off"));
}

TEST_F(FrameTest, DisabledComponentsNeitherStartNorUpdateUntilEnabled) {
    fx.Spawn(R"(<Object name="O"><TestFrameProbe label="on"/><TestFrameProbe label="off"/></Object>)");
    GameObject* o = fx.ActiveScene().FindPath("O");
    // GetComponent would return the first probe, "on", so the second one is taken from the
    // component list by index.
    FrameProbe* off = dynamic_cast<FrameProbe*>(o->Components()[1].get());
    // Set after Spawn, so Awake has already run, but before the first frame, so Start is still to
    // come.
    off->enabled = false;

    fx.Step(2);
    EXPECT_THAT(Phase("Start"), ElementsAre("on"));
    EXPECT_THAT(Phase("Update"), ElementsAre("on", "on"));

    journal.clear();
    off->enabled = true;
    fx.Step();
    // A component enabled late gets its Start in the next frame, ahead of all Updates, and then
    // takes its usual place in creation order behind "on".
    EXPECT_THAT(journal, ElementsAre("Start:off", "Update:on", "Update:off"));
}

TEST_F(FrameTest, DestroyTakesEffectAtTheEndOfTheFrameAndEveryRefReadsAbsent) {
    GameObject* parent = fx.Spawn(R"(
<Object name="Parent"><TestFrameProbe label="p"/>
  <Object name="Child"><TestFrameProbe label="c"/></Object>
</Object>)");
    fx.Spawn(R"(<Object name="Watcher"><TestFrameProbe label="w"/></Object>)");
    GameObject* child = fx.ActiveScene().FindPath("Parent/Child");
    // These Refs cover the destroyed object itself, a child that goes with it, and that child's
    // transform and component. All of them must read as absent afterwards.
    Ref<GameObject> parentRef(parent), childRef(child);
    Ref<Transform> childTransform(&child->transform());
    Ref<FrameProbe> childProbe(child->GetComponent<FrameProbe>());
    fx.Step();

    bool aliveLaterInFrame = false;
    // Watcher was created after Parent, so its Update runs later in the same frame and sees the
    // child after Destroy was called but before it takes effect.
    Probe("Watcher")->onUpdate = [&](FrameProbe&) { aliveLaterInFrame = static_cast<bool>(childRef); };
    Probe("Parent")->onUpdate = [&](FrameProbe&) {
        Destroy(parentRef.Get());
        Destroy(parentRef.Get());  // a second call changes nothing
    };
    journal.clear();
    fx.Step();

    EXPECT_TRUE(aliveLaterInFrame);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childTransform);
    EXPECT_FALSE(childProbe);
    EXPECT_EQ(childProbe.Get(), nullptr);
    // The parent is told before its child, and each once, although Destroy was called twice.
    EXPECT_THAT(Phase("OnDestroy"), ElementsAre("p", "c"));
    EXPECT_EQ(fx.ActiveScene().Find("Child"), nullptr);
    EXPECT_EQ(fx.ActiveScene().FindPath("Parent/Child"), nullptr);

    journal.clear();
    fx.Step(2);
    EXPECT_THAT(Phase("OnDestroy"), IsEmpty());
    // Only the watcher is left to update, once in each of the two frames.
    EXPECT_THAT(Phase("Update"), ElementsAre("w", "w"));
}

TEST_F(FrameTest, AChildAddedAfterItsParentWasDestroyedGoesWithIt) {
    GameObject* panel = fx.Spawn(R"(<Object name="Panel"><TestFrameProbe label="panel"/>
  <Object name="Kid"><TestFrameProbe label="kid"/></Object>
</Object>)");
    const Prefab spark = fx.Parse(R"(<Object name="Spark"><TestFrameProbe label="spark"/></Object>)");
    // Even one added by an OnDestroy while the parent is going.
    Probe("Panel/Kid")->onDestroy = [&](FrameProbe&) { Instantiate(spark, panel->transform()); };
    // Called between frames, so the panel is merely marked here. It still accepts a child below
    // and goes in the next Step.
    Destroy(panel);
    GameObject* late = Instantiate(fx.Parse(R"(<Object name="Late"><TestFrameProbe label="late"/></Object>)"),
                                   panel->transform());
    Ref<GameObject> lateRef(late);
    fx.Step();
    EXPECT_FALSE(lateRef);
    // Late joined the panel before the teardown began and follows kid. Spark is created by kid's
    // own OnDestroy, so it lands behind late and is still reached in the same pass.
    EXPECT_THAT(Phase("OnDestroy"), ElementsAre("panel", "kid", "late", "spark"));
    EXPECT_EQ(fx.ActiveScene().Find("Late"), nullptr);
    EXPECT_TRUE(fx.ActiveScene().Roots().empty());
    // Checking the full object list as well as the roots would expose a child that outlived its
    // parent without being a root.
    EXPECT_TRUE(fx.ActiveScene().Objects().empty());
}

TEST_F(FrameTest, DestroyingAComponentLeavesTheObject) {
    GameObject* o = fx.Spawn(R"(<Object name="O"><TestFrameProbe label="a"/><TestFrameProbe label="b"/></Object>)");
    // GetComponent picks the first probe, "a". Once that is gone the same call has to move on to
    // "b".
    Ref<FrameProbe> first(o->GetComponent<FrameProbe>());
    Destroy(first.Get());
    fx.Step();
    EXPECT_FALSE(first);
    ASSERT_NE(o->GetComponent<FrameProbe>(), nullptr);
    EXPECT_EQ(o->GetComponent<FrameProbe>()->label, "b");
    EXPECT_EQ(fx.ActiveScene().Find("O"), o);
    EXPECT_THAT(Phase("OnDestroy"), ElementsAre("a"));
    // Destroy was called before the frame, so "a" gets its OnDestroy without ever updating, while
    // "b" carries on as usual.
    EXPECT_THAT(Phase("Update"), ElementsAre("b"));
}

TEST_F(FrameTest, DelayedDestroyCountsScaledTime) {
    // Each frame adds dt * scale to the waiting time. With scale 0.5 and dt 0.25 that is 0.125, so
    // a delay of 1.0 is reached in the eighth frame and the object survives seven. In the 0.7 row
    // the second frame must count as reaching 1.4 although the sum is slightly less, so the
    // comparison needs some tolerance. Scale 0 adds nothing, and the delay never runs out.
    struct Case {
        float scale, dt;
        double delay;
        int framesAlive;  // the object is gone in the frame after these; -1: never
    } cases[] = {
        {1, 0.25f, 1.0, 3},   {0.5f, 0.25f, 1.0, 7}, {2, 0.25f, 1.0, 1},
        {1, 0.7f, 1.4, 1},    // 0.7f + 0.7f falls a hair short of 1.4 in double
        {0, 0.25f, 1.0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " dt " << c.dt << " delay " << c.delay);
        // A separate engine for each case keeps objects and elapsed time from carrying over. While
        // it lives it is the newest engine, and so the current one instead of fx's.
        test::EngineFixture engine;
        GameObject* o = engine.Spawn(R"(<Object name="Timed"/>)");
        Ref<GameObject> ref(o);
        engine.Step(2, 0.3f);  // the delay counts from the call, not from the start
        Time::SetTimeScale(c.scale);
        Destroy(o, c.delay);
        if (c.framesAlive < 0) {
            // 200 frames of 0.25 come to 50 unscaled seconds, far beyond the delay of 1, and still
            // the paused clock keeps the object.
            engine.Step(200, c.dt);
            EXPECT_TRUE(ref);
            continue;
        }
        // Checking both sides of the boundary catches an object that goes a frame early as well as
        // one that goes a frame late.
        engine.Step(c.framesAlive, c.dt);
        EXPECT_TRUE(ref);
        engine.Step(1, c.dt);
        EXPECT_FALSE(ref);
    }
}

TEST_F(FrameTest, DeltaTimeFollowsTheScaleAndUnscaledIgnoresIt) {
    fx.Spawn(R"(<Object name="O"><TestFrameProbe label="o"/></Object>)");
    FrameProbe* probe = Probe("O");
    for (float scale : {1.f, 0.5f, 0.f, 3.f}) {
        Time::SetTimeScale(scale);
        fx.Step(1, 0.2f);
        // The scale is set before the Step, so it already applies to that frame: scale 3 turns 0.2
        // into 0.6.
        EXPECT_FLOAT_EQ(probe->lastDelta, 0.2f * scale) << scale;
        EXPECT_FLOAT_EQ(probe->lastUnscaled, 0.2f) << scale;
    }
    // Paused frames still run per-frame code but add no scaled time.
    Time::SetTimeScale(0);
    // Compared for exact equality below, since a paused frame must add precisely zero rather than
    // a tiny amount.
    const double before = Time::Elapsed();
    const size_t updates = Phase("Update").size();
    fx.Step(5, 0.2f);
    EXPECT_EQ(Time::Elapsed(), before);
    EXPECT_EQ(Phase("Update").size(), updates + 5);
}

TEST_F(FrameTest, SceneSwitchesWaitForTheFrameEndAndLeaveNothingOfTheOldScene) {
    fx.WriteResource("Scenes/Menu.xml", R"(<Scene><Object name="Menu"><TestFrameProbe label="menu"/></Object></Scene>)");
    fx.WriteResource("Scenes/Game.xml", R"(<Scene><Object name="Game"><TestFrameProbe label="game"/></Object></Scene>)");
    // Loads at once, without a frame. The name "Menu" stands for the resource Scenes/Menu.xml.
    ASSERT_TRUE(fx.engine->LoadSceneNow("Menu"));
    Ref<GameObject> menu(fx.ActiveScene().Find("Menu"));
    fx.Step();

    // Hooked up after the first frame, so Start is already past and the next frame journals only
    // the switch itself.
    Probe("Menu")->onUpdate = [](FrameProbe&) {
        Time::SetTimeScale(0);  // a run that ends paused
        SceneManager::LoadScene("Game");
    };
    journal.clear();
    fx.Step();
    EXPECT_EQ(Time::TimeScale(), 1) << "the next scene starts with time running";
    // The old scene finishes its frame, then goes; the new one wakes now and starts next frame.
    EXPECT_THAT(journal, ElementsAre("Update:menu", "OnDestroy:menu", "Awake:game"));
    EXPECT_FALSE(menu);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Game");

    // The async form takes one frame longer: the frame that asks ends with Game still active, and
    // the switch comes at the end of the following one.
    Probe("Game")->onUpdate = [](FrameProbe&) { SceneManager::LoadSceneAsync("Menu"); };
    journal.clear();
    fx.Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Game");
    // Without this, Game's second Update would ask for Menu again in the very frame that completes
    // the switch.
    Probe("Game")->onUpdate = nullptr;
    fx.Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu");
    EXPECT_THAT(journal, ElementsAre("Start:game", "Update:game", "Update:game", "OnDestroy:game", "Awake:menu"));

    // A scene that cannot be read leaves the current one in place.
    Log::Capture log;
    EXPECT_FALSE(fx.engine->LoadSceneNow("Nowhere"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu");
    EXPECT_TRUE(log.Contains("Scenes/Nowhere.xml: no such scene"));
}

TEST_F(FrameTest, ASwitchTheOldSceneAskedForDoesNotFollowALoadThatReplacedIt) {
    fx.WriteResource("Scenes/Menu.xml", R"(<Scene><Object name="Menu"><TestFrameProbe label="menu"/></Object></Scene>)");
    fx.WriteResource("Scenes/Game.xml", R"(<Scene><Object name="Game"><TestFrameProbe label="game"/></Object></Scene>)");
    fx.WriteResource("Scenes/Shop.xml", R"(<Scene><Object name="Shop"><TestFrameProbe label="shop"/></Object></Scene>)");
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "async" : "at the frame end");
        // Each round begins in Menu, so the request below comes from a scene that is about to be
        // replaced.
        ASSERT_TRUE(fx.engine->LoadSceneNow("Menu"));
        // A back button pressed from the console, then a scene loaded by hand before any frame.
        async ? SceneManager::LoadSceneAsync("Game") : SceneManager::LoadScene("Game");
        // Loading Shop by hand must also drop the pending request for Game, or a later frame would
        // carry it out.
        ASSERT_TRUE(fx.engine->LoadSceneNow("Shop"));
        // Three frames are enough for a leftover request of either kind to show, as the async one
        // needs two.
        fx.Step(3);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Shop");
    }
    // What the new scene asks for while it wakes still happens.
    fx.WriteResource("Scenes/Redirect.xml",
                     R"(<Scene><Object name="Redirect"><TestSceneRequester scene="Menu"/></Object></Scene>)");
    ASSERT_TRUE(fx.engine->LoadSceneNow("Redirect"));
    // The request came from the scene being loaded, not from the one it replaced, so it is kept
    // and carried out by this frame. Clearing all requests after the new scene has woken would
    // lose it.
    fx.Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu");
}

TEST_F(FrameTest, WhatTheOldSceneMakesWhileItGoesGoesWithIt) {
    fx.WriteResource("Scenes/Menu.xml", R"(<Scene><Object name="Menu"><TestFrameProbe label="menu"/></Object></Scene>)");
    fx.WriteResource("Scenes/Game.xml", R"(<Scene><Object name="Game"><TestFrameProbe label="game"/></Object></Scene>)");
    ASSERT_TRUE(fx.engine->LoadSceneNow("Menu"));
    const Prefab spark = fx.Parse(R"(<Object name="Spark"><TestFrameProbe label="spark"/></Object>)");
    const Prefab ember = fx.Parse(R"(<Object name="Ember"><TestFrameProbe label="ember"/></Object>)");
    // A farewell effect that leaves its own farewell effect, under itself.
    Probe("Menu")->onDestroy = [&](FrameProbe&) {
        // Created without a parent while the old scene is being torn down. It must join that scene
        // and go with it rather than turn up in Game.
        GameObject* s = Instantiate(spark, Vector3{}, Quaternion{});
        s->GetComponent<FrameProbe>()->onDestroy = [&](FrameProbe& self) {
            Instantiate(ember, self.transform());
            // This ember ends up with two probes, the prefab's own and the one labelled "added",
            // which accounts for the last two entries expected below.
            Instantiate(ember, self.transform())->AddComponent<FrameProbe>()->label = "added";
        };
    };
    // The old scene is torn down inside this call, so the whole chain of farewell effects has
    // finished before it returns, with no Step in between.
    ASSERT_TRUE(fx.engine->LoadSceneNow("Game"));
    EXPECT_THAT(Phase("OnDestroy"), ElementsAre("menu", "spark", "ember", "ember", "added"));
    ASSERT_EQ(fx.ActiveScene().Objects().size(), 1u);
    EXPECT_EQ(fx.ActiveScene().Objects()[0]->name, "Game");
    // Runs frames in the new scene to show that nothing left over from the old one is still
    // queued.
    fx.Step(2);
}

TEST_F(FrameTest, AComponentAddedWhileItsObjectGoesGoesWithIt) {
    GameObject* o = fx.Spawn(R"(<Object name="O"><TestFrameProbe label="a"/><TestFrameProbe label="b"/></Object>)");
    Ref<FrameProbe> added, destroyedAgain;
    Probe("O")->onDestroy = [&](FrameProbe& self) {
        // Probe("O") is "a", the first component, so these additions are made while "b" is still
        // waiting for its OnDestroy.
        added = self.gameObject().AddComponent<FrameProbe>();
        added->label = "added";
        destroyedAgain = self.gameObject().AddComponent<FrameProbe>();
        Destroy(destroyedAgain.Get());  // nothing more to do: it goes with its object
    };
    fx.Step();
    Destroy(o);
    fx.Step();
    EXPECT_FALSE(added);
    EXPECT_FALSE(destroyedAgain);
    // The additions follow "b". The empty entry is the second one, which never received a label.
    EXPECT_THAT(Phase("OnDestroy"), ElementsAre("a", "b", "added", ""));
    EXPECT_TRUE(fx.ActiveScene().Objects().empty());
    // The Destroy queued for a component that has already gone with its object must leave later
    // frames nothing to act on.
    fx.Step(2);
}

TEST_F(FrameTest, AComponentThatThrowsIsLoggedAndSwitchedOffWhileTheRestGoesOn) {
    Log::Capture log;
    fx.Spawn(R"(<Object name="Root"><Object name="Bad"><TestFrameProbe label="bad"/></Object></Object>)");
    fx.Spawn(R"(<Object name="Good"><TestFrameProbe label="good"/></Object>)");
    int throws = 0;
    Probe("Root/Bad")->onUpdate = [&](FrameProbe&) {
        ++throws;
        throw std::out_of_range("row 7 is past the table");
    };
    Probe("Root/Bad")->onDestroy = [](FrameProbe&) { throw std::runtime_error("cannot save"); };

    fx.Step(3);
    // Three frames but one throw: the engine disabled the component after the first failure
    // instead of trying it again.
    EXPECT_EQ(throws, 1);
    EXPECT_FALSE(Probe("Root/Bad")->enabled);
    // "bad" appears once because the probe notes the phase before its hook throws. "good" updates
    // in all three frames, including the one with the failure.
    EXPECT_THAT(Phase("Update"), ElementsAre("bad", "good", "good", "good"));
    EXPECT_TRUE(log.Contains("TestFrameProbe on Root/Bad: Update failed: row 7 is past the table"));

    // A failing OnDestroy does not keep the object, or anything destroyed with it, alive.
    Destroy(fx.ActiveScene().FindPath("Root"));
    fx.Step();
    // OnDestroy still reaches a component that was switched off, and its own failure is logged in
    // the same form as the Update one.
    EXPECT_TRUE(log.Contains("Root/Bad: OnDestroy failed: cannot save"));
    EXPECT_EQ(fx.ActiveScene().FindPath("Root"), nullptr);
    EXPECT_NE(Probe("Good"), nullptr);
}

// A harness that replaces its engine builds the new one before the old one goes.
TEST(EngineLife, TheCurrentEngineIsTheNewestStillAliveWhateverOrderTheyEndIn) {
    // Another engine may already be alive when this test runs, so its presence and address are
    // kept and compared at the end.
    const bool hadOne = Engine::HasCurrent();
    const Engine* outer = hadOne ? &Engine::Current() : nullptr;
    auto first = std::make_unique<Engine>(EngineConfig{});
    auto second = std::make_unique<Engine>(EngineConfig{});
    auto third = std::make_unique<Engine>(EngineConfig{});
    // Ending an engine in the middle leaves the current one alone. It matters for the next step:
    // when third ends, the choice has to pass over second and fall back to first.
    second.reset();
    EXPECT_EQ(&Engine::Current(), third.get());
    third.reset();
    EXPECT_EQ(&Engine::Current(), first.get()) << "not the engine that already went";
    auto fourth = std::make_unique<Engine>(EngineConfig{});
    // The reverse case: the older engine goes, and the newest stays current.
    first.reset();
    ASSERT_TRUE(Engine::HasCurrent());
    EXPECT_EQ(&Engine::Current(), fourth.get());
    // What goes with an older engine still reaches that engine, not the newest.
    auto fifth = std::make_unique<Engine>(EngineConfig{});
    const Engine* seenByOnDestroy = nullptr;
    fourth->ActiveScene().CreateObject("Farewell")->AddComponent<FrameProbe>()->onDestroy =
        [&](FrameProbe&) { seenByOnDestroy = &Engine::Current(); };
    // The address is saved first because fourth.get() is null after the reset. It is only
    // compared, not dereferenced.
    const Engine* const fourthAddress = fourth.get();
    fourth.reset();
    EXPECT_EQ(seenByOnDestroy, fourthAddress);
    // The engine being torn down was current only for the length of its teardown, and the newest
    // one is back afterwards.
    EXPECT_EQ(&Engine::Current(), fifth.get());
    fifth.reset();
    EXPECT_EQ(Engine::HasCurrent(), hadOne);
    if (hadOne) {
        EXPECT_EQ(&Engine::Current(), outer);
    }
}

// Gives each lookup test the same hierarchy: two siblings both named Item, an inactive Hidden
// whose child Deep is active in its own right, and the tag enemy used under two different roots.
class LookupTest : public FrameTest {
protected:
    LookupTest() {
        fx.Spawn(R"(
<Object name="Root" tag="root">
  <Object name="Panel"><Text text="panel"/>
    <Object name="Item"><Text text="first"/></Object>
    <Object name="Hidden" active="false"><Text text="hidden"/>
      <Object name="Deep"><Text text="deep"/></Object>
    </Object>
    <Object name="Item"><Text text="second"/><Text text="second-b"/></Object>
  </Object>
  <Object name="Guard" tag="enemy"/>
</Object>)");
        // A second root, created after Guard, so searches by tag must cross roots and return Guard
        // first.
        fx.Spawn(R"(<Object name="Boss" tag="enemy"/>)");
    }
    Scene& scene() { return fx.ActiveScene(); }
    // The text on the object Find returns, "<none>" when there is no such object or text.
    std::string FoundText(const char* name) {
        GameObject* o = scene().Find(name);
        const Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    static std::vector<std::string> Texts(const std::vector<Text*>& texts) {
        std::vector<std::string> out;
        for (const Text* t : texts) out.push_back(t->text);
        return out;
    }
};

TEST_F(LookupTest, FindSkipsInactiveAndPathLookupIncludesThem) {
    EXPECT_EQ(FoundText("Item"), "first");
    EXPECT_EQ(scene().Find("Hidden"), nullptr);
    // Deep's own flag is on, but its inactive parent keeps Find from seeing it.
    EXPECT_EQ(scene().Find("Deep"), nullptr);
    EXPECT_EQ(scene().Find("Root/Panel/Hidden"), nullptr);
    ASSERT_NE(scene().FindPath("Root/Panel/Hidden/Deep"), nullptr);
    EXPECT_EQ(scene().FindPath("Root/Panel/Hidden/Deep")->name, "Deep");
    EXPECT_EQ(scene().FindPath("Root/Panel/Nope"), nullptr);
    EXPECT_EQ(scene().PathOf(*scene().FindPath("Root/Panel/Hidden/Deep")), "Root/Panel/Hidden/Deep");

    EXPECT_EQ(FindWithTag("enemy")->name, "Guard");
    const auto enemies = scene().FindAllWithTag("enemy");
    ASSERT_EQ(enemies.size(), 2u);
    EXPECT_EQ(enemies[1]->name, "Boss");
    EXPECT_EQ(SceneLookup<Text>("Panel")->text, "panel");
    // Guard is found but has no Text, while Hidden below has a Text but is inactive. Both cases
    // end in null.
    EXPECT_EQ(SceneLookup<Text>("Guard"), nullptr);
    EXPECT_EQ(SceneLookup<Text>("Hidden"), nullptr);
}

TEST_F(LookupTest, FindNoLongerSeesAnObjectOnceItIsDestroyed) {
    GameObject* first = scene().Find("Item");
    GameObject* guard = scene().Find("Guard");
    Destroy(first);
    Destroy(guard);
    // Already queued: a lookup in the same frame moves on to what stays.
    EXPECT_EQ(FoundText("Item"), "second");
    // Lookup by path includes inactive objects but not destroyed ones, so the same path now leads
    // to the second Item.
    EXPECT_NE(scene().FindPath("Root/Panel/Item"), first);
    EXPECT_NE(scene().FindPath("Root/Panel/Item"), nullptr);
    ASSERT_NE(scene().FindWithTag("enemy"), nullptr);
    EXPECT_EQ(scene().FindWithTag("enemy")->name, "Boss");
    EXPECT_EQ(scene().FindAllWithTag("enemy").size(), 1u);
    // The answers before and after the removal have to agree, so callers need not care whether the
    // frame has ended yet.
    fx.Step();
    EXPECT_EQ(FoundText("Item"), "second");
    EXPECT_EQ(scene().FindWithTag("enemy")->name, "Boss");
    EXPECT_EQ(scene().Find("Guard"), nullptr);
}

TEST_F(LookupTest, ComponentsInChildrenAreActiveOnlySelfFirstInHierarchyOrder) {
    GameObject* panel = scene().FindPath("Root/Panel");
    EXPECT_THAT(Texts(panel->GetComponentsInChildren<Text>()), ElementsAre("panel", "first", "second", "second-b"));
    // Passing true brings back the inactive branch in its hierarchy position, between the two
    // Items, instead of appending it at the end.
    EXPECT_THAT(Texts(panel->GetComponentsInChildren<Text>(true)),
                ElementsAre("panel", "first", "hidden", "deep", "second", "second-b"));
    EXPECT_EQ(panel->GetComponentInChildren<Text>()->text, "panel");
    // Root has no Text of its own, so the search goes down and stops at Panel.
    EXPECT_EQ(scene().FindPath("Root")->GetComponentInChildren<Text>()->text, "panel");

    GameObject* hidden = scene().FindPath("Root/Panel/Hidden");
    // The starting object gets no exemption: when it is inactive, its own Text does not count
    // either.
    EXPECT_EQ(hidden->GetComponentInChildren<Text>(), nullptr);
    EXPECT_THAT(Texts(hidden->GetComponentsInChildren<Text>()), IsEmpty());
    EXPECT_EQ(hidden->GetComponentInChildren<Text>(true)->text, "hidden");
}

TEST_F(LookupTest, ComponentInParentStartsAtSelfAndSkipsInactiveObjects) {
    GameObject* item = scene().Find("Item");
    EXPECT_EQ(item->GetComponentInParent<Text>()->text, "first");
    // Neither Guard nor Root has a Text, so the walk runs off the top and gives null.
    EXPECT_EQ(scene().FindPath("Root/Guard")->GetComponentInParent<Text>(), nullptr);

    // Deep and Hidden are not live while Hidden is off, so the walk passes them by.
    GameObject* deep = scene().FindPath("Root/Panel/Hidden/Deep");
    // Deep's own Text has to go first, or the walk up could end on Deep itself and would not show
    // which ancestor is chosen.
    Destroy(deep->GetComponent<Text>());
    fx.Step();
    EXPECT_EQ(deep->GetComponentInParent<Text>()->text, "panel");
    scene().FindPath("Root/Panel/Hidden")->SetActive(true);
    // Once Hidden is active it is the nearest ancestor with a Text, so it wins over Panel.
    EXPECT_EQ(deep->GetComponentInParent<Text>()->text, "hidden");
}

}  // namespace
}  // namespace fw
