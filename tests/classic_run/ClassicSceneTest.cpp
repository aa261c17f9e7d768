// The shipped scene "ClassicGame" with its real templates, played through taps as a player would.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "classic_run/AutoMove.h"
#include "classic_run/AutoPlayer.h"
#include "classic_run/GameControl.h"
#include "classic_run/MapInitiate.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/SoundEffects.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/DecorationManager.h"
#include "tests/classic_run/RunFixture.h"

namespace fw {
namespace {

constexpr float kFrame = kAutoplayFrame;
const Vector2 kOpenGround{0, -600};  // only the tap area lies there

// Sends the tap through the input queue at the object's centre on the canvas, so whatever covers
// the object gets in the way as it would for a finger. The queued tap needs a frame to be handled,
// so every call also moves the scene on by one frame. A missing object fails the test but returns
// only from this helper.
void TapOn(test::TestEngine& t, const char* path) {
    GameObject* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    t.engine->Input().QueueTap(o->GetComponent<RectTransform>()->CanvasCentre());
    t.Step(1, kFrame);
}

// Looked up on every call, because a scene load or a new engine leaves an older reference
// dangling. It needs a loaded scene with an object tagged Player.
Transform& Walker() { return FindWithTag("Player")->transform(); }

TEST(ClassicScene, OpensPausedAndStartsFromTheStartPanel) {
    test::TestEngine t;
    ASSERT_TRUE(t.Load("ClassicGame"));
    t.Step(30, kFrame);
    GameControl& gc = test::Controller();
    EXPECT_EQ(Time::TimeScale(), 0);
    ASSERT_TRUE(gc.GR);
    EXPECT_EQ(gc.GR->Live, 0);
    EXPECT_NEAR(Walker().Position().y, 1, 1e-3f);  // standing on the start road
    // The thirty frames before the start must not have counted: Live is still 0, so the distance
    // measured from here belongs to the run alone.
    const float startZ = Walker().Position().z;

    TapOn(t, "Canvas/StartPanel/Panel/Start");
    t.Step(30, kFrame);
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(Find("Canvas/StartPanel"), nullptr);
    EXPECT_GT(Walker().Position().z, startZ + 1);
    EXPECT_NEAR(Walker().Position().y, 1, 1e-3f);
    EXPECT_EQ(Find("Canvas/Game/Hud/Speed")->GetComponent<Text>()->text, "移速:" + NumberText::Fixed(gc.MoveSpeed, 2));
}

TEST(ClassicScene, ThePauseButtonStopsTheRunAndThePanelResumesIt) {
    test::TestEngine t;
    ASSERT_TRUE(t.Load("ClassicGame"));
    t.Step(1, kFrame);
    TapOn(t, "Canvas/StartPanel/Panel/Start");
    t.Step(30, kFrame);
    GameControl& gc = test::Controller();

    TapOn(t, "Canvas/Game/Pause");
    EXPECT_EQ(Time::TimeScale(), 0);
    ASSERT_NE(Find("Canvas/Game/StopPic"), nullptr);
    const float score = gc.Score;
    // Open ground is used because a tap there would count as a click if the tap area received it.
    // Click staying 0 shows that the panel took it.
    t.engine->Input().QueueTap(kOpenGround);  // the panel covers the tap area
    t.Step(30, kFrame);
    EXPECT_EQ(gc.Score, score);
    EXPECT_EQ(gc.GR->Click, 0);

    TapOn(t, "Canvas/Game/StopPic/Panel/Resume");
    t.Step(1, kFrame);
    EXPECT_EQ(Find("Canvas/Game/StopPic"), nullptr);
    // The tap's own frame, the one after it and these 179 make 181 since the press. Scaled time
    // stands still until the count ends, so only unscaled time can bring the run back.
    t.Step(179, kFrame);  // the count of 3, 2, 1 in unscaled time
    EXPECT_EQ(Time::TimeScale(), 1);
    t.Step(10, kFrame);
    EXPECT_GT(gc.Score, score);
}

TEST(ClassicScene, BackToStartFromThePauseCountsTheRunOnceAsLostAndLoadsTheStartScene) {
    test::TestEngine t;
    ASSERT_TRUE(t.Load("ClassicGame"));
    t.Step(1, kFrame);
    TapOn(t, "Canvas/StartPanel/Panel/Start");
    t.Step(60, kFrame);
    const float score = test::Controller().Score;
    TapOn(t, "Canvas/Game/Pause");
    // Clicking the button directly runs no frame, so both presses land before the scene can
    // change. Queued taps through TapOn would each take a frame and miss the case of a double
    // press.
    Find("Canvas/Game/StopPic/Panel/Home")->GetComponent<Button>()->Click();
    Find("Canvas/Game/StopPic/Panel/Home")->GetComponent<Button>()->Click();  // a second press in the same frame
    EXPECT_EQ(Find("Canvas/Game/Fail"), nullptr) << "no result screen, no reward";
    t.Step(3, kFrame);
    EXPECT_EQ(t.ActiveScene().Name(), "StartGameScene");
    pugi::xml_document stat;
    ASSERT_TRUE(stat.load_file(t.DataFile("BasicStat").c_str()));
    EXPECT_STREQ(stat.child("BasicStat").child("GameTimes").attribute("Value").value(), "1");
    // The data folder starts without statistics, so this run's score must be the highest one, and
    // GameTimes of 1 shows that the second press did not count the run again.
    EXPECT_NEAR(stat.child("BasicStat").child("HighestScore").attribute("Value").as_float(), score, 0.01f);
}

TEST(ClassicScene, WithoutTapsTheWalkerFallsAtTheFirstCornerAndLoses) {
    test::TestEngine t;
    ASSERT_TRUE(t.Load("ClassicGame"));
    t.Step(1, kFrame);
    TapOn(t, "Canvas/StartPanel/Panel/Start");
    GameControl& gc = test::Controller();
    // The limit of 1800 frames keeps the test from hanging if the walker never falls; the check
    // after the loop then fails.
    for (int i = 0; i < 60 * 30 && gc.GameStatus; ++i) t.Step(1, kFrame);
    EXPECT_FALSE(gc.GameStatus);
    EXPECT_LE(Walker().Position().y, -2);
    // Live below the first stage's seconds rules out a loss on the countdown, so the fall must
    // have ended the run.
    EXPECT_LT(gc.GR->Live, gc.GoalTime[1]);
    EXPECT_NE(Find("Canvas/Game/Fail"), nullptr);
    pugi::xml_document stat;
    ASSERT_TRUE(stat.load_file(t.DataFile("BasicStat").c_str()));
    EXPECT_STREQ(stat.child("BasicStat").child("GameTimes").attribute("Value").value(), "1");
}

TEST(ClassicScene, TheRunSoundsItsTapsPickupsStagesAndEnd) {
    test::TestEngine t(3);
    ASSERT_TRUE(t.Load("ClassicGame"));
    // Empties the queue first, so sounds left from loading do not count as heard.
    SoundEffects::TakeQueued();
    t.ActiveScene().CreateObject("Bot")->AddComponent<AutoPlayer>();
    std::set<std::string> heard;
    GameControl* gc = nullptr;
    // Live above 0 tells a finished run from one that has not begun. No start button is pressed
    // here: the bot has to get past the start panel itself.
    for (int i = 0; i < 60 * 200 && !(gc && gc->GR && !gc->GameStatus && gc->GR->Live > 0); ++i) {
        t.Step(1, kFrame);
        gc = &test::Controller();
        for (const std::string& name : SoundEffects::TakeQueued()) heard.insert(name);
        // Dropping the walker below the road at stage 4 gives the sound of a fall without waiting
        // for the bot to make a mistake.
        if (gc->GoalStage >= 4 && gc->GameStatus) Walker().SetPosition({0, -5, 0});  // enough: let it fall
    }
    for (const char* name : {"Button", "Tap", "Fork", "Stage", "Fall"}) EXPECT_TRUE(heard.contains(name)) << name;
    // Which pickups lie on the way depends on the seed, so one of the three kinds is enough.
    EXPECT_TRUE(heard.contains("Buff") || heard.contains("Debuff") || heard.contains("Speed"));
}

TEST(ClassicScene, TheBotPlaysRunsToTheirEndWithoutFalling) {
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        test::TestEngine t(seed);
        // Seeds 1 to 8 give eight different runs. The result's text is also the name of the screen
        // object under Canvas/Game, which is how it is looked up below.
        const AutoPlayResult r = RunClassicAutoplay(*t.engine, seed, 600);
        SCOPED_TRACE(Summary(r));
        ASSERT_TRUE(r.Result == "Succeed" || r.Result == "Fail");
        EXPECT_GT(Walker().Position().y, 0);  // it lost on the countdown, never by a fall
        EXPECT_GT(r.Taps, 0);
        EXPECT_GE(r.Stage, 2);
        EXPECT_NE(Find(("Canvas/Game/" + r.Result).c_str()), nullptr);
        if (r.Result == "Succeed") {
            // A won run ends exactly on the last goal, with no overshoot from the final frame.
            EXPECT_EQ(r.Score, test::Controller().GoalScore[test::Controller().TotalGoal]);
        }
    }
}

// Everything a frame leaves behind that a replay must reproduce.
struct Snapshot {
    Vector3 walker;
    float score = 0, rate = 0, speed = 0, click = 0, live = 0;
    std::vector<Vector3> cells;
    bool operator==(const Snapshot& o) const {
        // Compares the bits, not the values: 0 and -0 differ, and a NaN equals the same NaN. The
        // list of cells is compared in order, so a road found in another order counts as a
        // difference too.
        auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        return walker == o.walker && same(score, o.score) && same(rate, o.rate) && same(speed, o.speed) &&
               same(click, o.click) && same(live, o.live) && cells == o.cells;
    }
};

// The engine ends with this function, so the snapshot holds copies and no pointers into the scene.
// The load is checked with EXPECT because ASSERT cannot be used in a function that returns a
// value.
Snapshot PlayFrames(std::uint64_t seed, int frames) {
    test::TestEngine t(seed);
    EXPECT_TRUE(t.Load("ClassicGame"));
    t.ActiveScene().CreateObject("Bot")->AddComponent<AutoPlayer>();
    t.Step(frames, kFrame);
    const GameControl& gc = test::Controller();
    Snapshot s{Walker().Position(), gc.Score, gc.MultipleRate, gc.MoveSpeed, gc.GR->Click, gc.GR->Live, {}};
    for (GameObject* c : t.ActiveScene().FindAllWithTag("Road")) s.cells.push_back(c->transform().Position());
    return s;
}

TEST(ClassicScene, TheSameSeedFramesAndTapsReplayTheRunBitForBit) {
    const int frames = 60 * 40;
    const Snapshot a = PlayFrames(11, frames), b = PlayFrames(11, frames), other = PlayFrames(12, frames);
    EXPECT_TRUE(a == b);
    EXPECT_GT(a.click, 0);
    // Another seed must differ, or a comparison that accepts everything would pass. The clicks
    // above 0 show likewise that the bot really played.
    EXPECT_FALSE(a == other);

    test::TestEngine x(5), y(5);
    EXPECT_EQ(Summary(RunClassicAutoplay(*x.engine, 5, 600)), Summary(RunClassicAutoplay(*y.engine, 5, 600)));
}

TEST(ClassicScene, TheChosenDecorationsSetTheRatesAndTheLooks) {
    test::TestEngine t;
    ASSERT_TRUE(t.Load("ClassicGame"));
    t.Step(1, kFrame);
    const GameControl& gc = test::Controller();
    const DecorationManager* dm = SceneLookup<DecorationManager>("DecorationManager");
    ASSERT_NE(dm, nullptr);
    // The event rate starts from 1 because its sum multiplies the base, while the others add to
    // theirs. Two decorations with event rates of 0.1 and 0.2 would give 1.3 times BasicEventRate.
    float rate = gc.BasicMultipleRate, speed = gc.BasicMoveSpeed, events = 1, exp = gc.BasicExpRate;
    for (int type = 1; type <= dm->TypeTotal; ++type)
        if (const Decoration* d = dm->Chosen(type)) {
            rate += d->MultipleRate, speed += d->MoveSpeed, events += d->EventRate, exp += d->ExpRate;
        }
    EXPECT_FLOAT_EQ(gc.MultipleRate, rate);  // no VIP manager in the scene: no VIP factor
    EXPECT_FLOAT_EQ(gc.MoveSpeed, speed);
    EXPECT_FLOAT_EQ(gc.EventRate, events * gc.BasicEventRate);
    EXPECT_FLOAT_EQ(gc.ExpRate, exp);
    EXPECT_EQ(gc.HeroId, dm->Choose[1]);
    EXPECT_EQ(gc.FootPrintId, dm->Choose[2]);
    EXPECT_EQ(gc.MapId, dm->Choose[3]);

    t.Step(1, kFrame);
    // The looks are checked only where a material or a map template exists for the chosen number;
    // otherwise the rates alone are tested.
    if (auto hero = Resources::LoadMaterial("Material/1/" + NumberText::Int(gc.HeroId))) {
        const Material& look = Find("Player/Hero/Figure")->GetComponent<MeshRenderer>()->material;
        EXPECT_EQ(look.color, hero->color);
        EXPECT_EQ(look.sprite, hero->sprite);
        EXPECT_FALSE(look.sprite.empty()) << "the walker shows the hero's picture";
    }
    if (Resources::LoadTemplate("Prefabs/Map/" + NumberText::Int(gc.MapId))) {
        EXPECT_NE(Find("Map" + NumberText::Int(gc.MapId)), nullptr);
    }
    if (dm->Chosen(4)) {
        ASSERT_FALSE(gc.TapSprite.empty());
        test::Controller().MyTap();
        EXPECT_EQ(Find("Canvas/Game/TapCircle")->GetComponent<Image>()->sprite, gc.TapSprite);
    }
}

}  // namespace
}  // namespace fw
