#include "classic_run/GameControl.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "classic_run/Fail.h"
#include "classic_run/RewardObject.h"
#include "classic_run/Succeed.h"
#include "platform/text/NumberText.h"
#include "tests/classic_run/RunFixture.h"

namespace fw {
namespace {

using Stages = std::vector<std::pair<float, float>>;  // goal, seconds

// The screens carry only their component, so a test can read what the controller handed over
// without the layout of the real ones.
const char* const kFailScreen = R"(<Object name="FailScreen"><Fail/></Object>)";
const char* const kSucceedScreen = R"(<Object name="SucceedScreen"><Succeed/></Object>)";
const char* const kPausePanel = R"(<Object name="PausePanel"><RectTransform size="1080,2400"/></Object>)";
constexpr float kQuarter = 0.25f;  // exact in binary, so run times add up exactly

// The helpers work on whatever engine t holds. A test that needs a new one per case swaps the
// engine pointers, and swaps them back at the end so that each engine is destroyed with the
// TestEngine that made it.
class GameControlTest : public ::testing::Test {
protected:
    test::TestEngine t;

    // A controller whose first frame has run (with no time passing).
    GameControl& Spawn(const std::string& attributes) {
        test::SpawnAll(t, test::ControllerXml(attributes));
        GameControl& gc = test::Controller();
        // Set before the first frame, so no run can end while the controller still has other
        // templates.
        gc.Failpre = test::FixturePrefab(kFailScreen);
        gc.Succeedpre = test::FixturePrefab(kSucceedScreen);
        gc.StopPic = test::FixturePrefab(kPausePanel);
        // A step of length 0 lets the controller start up while score, countdown and Live stay
        // where they began, so the frame counts in the tests start from zero.
        t.Step(1, 0);
        return gc;
    }

    static void UseStages(GameControl& gc, const Stages& stages) {
        std::string xml = "<GoalStat>";
        for (auto [goal, seconds] : stages)
            xml += R"(<Stage Score=")" + NumberText::General(goal) + R"(" Time=")" + NumberText::General(seconds) + R"("/>)";
        SaveDocument table = test::StageTable(xml + "</GoalStat>");
        gc.LoadStages(table);
        // The first frame in Spawn has already set the countdown from the table loaded then, so it
        // must be set again for the new one. Stages count from 1; entry 0 is not a stage.
        gc.RemainingTime = gc.GoalTime[1];
    }

    template <class Screen>
    Screen* ScreenOf() {
        // Result screens are looked for under Canvas/Game. Null means that no screen of this type
        // was shown, which several tests expect.
        GameObject* game = Find("Canvas/Game");
        return game ? game->GetComponentInChildren<Screen>() : nullptr;
    }

    // Stops quietly at the limit, 10000 frames or 2500 seconds, even if the run is still going, so
    // callers check the outcome themselves.
    void StepUntilEnd(GameControl& gc, int maxFrames = 10000) {
        for (int i = 0; i < maxFrames && gc.GameStatus; ++i) t.Step(1, kQuarter);
    }
};

TEST_F(GameControlTest, StagesAdvanceOnTheTotalScoreAndAddTheirSeconds) {
    // 4 per second in quarter-second frames: the score rises by exactly 1 a frame.
    GameControl& gc = Spawn(R"(BasicMultipleRate="4" BasicEventRate="0")");
    UseStages(gc, {{10, 5}, {20, 3}, {30, 2}});

    // Nine frames are 2.25 seconds: the score is 9, one short of the goal, and 5 - 2.25 leaves
    // 2.75 on the countdown.
    t.Step(9, kQuarter);
    EXPECT_EQ(gc.GoalStage, 1);
    EXPECT_FLOAT_EQ(gc.RemainingTime, 2.75f);
    EXPECT_TRUE(test::FloatingTexts("Canvas/Game").empty());

    t.Step(1, kQuarter);
    EXPECT_EQ(gc.GoalStage, 2);
    EXPECT_FLOAT_EQ(gc.RemainingTime, 5.5f);  // 2.5 left + the new stage's 3
    const auto texts = test::FloatingTexts("Canvas/Game");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "阶段 2");
    EXPECT_EQ(texts[0]->fontSize, 220);
    EXPECT_EQ(texts[1]->text, "+3s");
    EXPECT_EQ(texts[1]->color, Color::Green());

    // Ten more frames bring the score to 20. The countdown goes from 5.5 down to 3 and gains the
    // third stage's 2 seconds, which makes 5.
    t.Step(10, kQuarter);
    EXPECT_EQ(gc.GoalStage, 3);
    EXPECT_FLOAT_EQ(gc.RemainingTime, 5);

    t.Step(10, kQuarter);
    EXPECT_FALSE(gc.GameStatus);
    EXPECT_EQ(Time::TimeScale(), 0);
    Succeed* screen = ScreenOf<Succeed>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->FinalScore, 30);
    // The screen gets the last stage and its goal, never the entry past the table.
    EXPECT_EQ(screen->GoalStage, 3);
    EXPECT_EQ(screen->GoalScore, 30);
    EXPECT_EQ(screen->GR, gc.GR);
    // Thirty frames of a quarter second each.
    EXPECT_FLOAT_EQ(gc.GR->Live, 7.5f);
}

TEST_F(GameControlTest, RunDisplayShowsEveryValueInItsForm) {
    GameControl& gc = Spawn(R"(BasicMultipleRate="4" BasicMoveSpeed="3.5" BasicEventRate="0")");
    UseStages(gc, {{12000, 30}, {50000, 10}});
    GameObject* hud = t.Spawn(R"(<Object name="Hud"><Object name="A"><Text/></Object><Object name="B"><Text/></Object>
        <Object name="C"><Text/></Object><Object name="D"><Text/></Object><Object name="E"><Text/></Object></Object>)");
    auto texts = hud->GetComponentsInChildren<Text>();
    gc.T1 = texts[0], gc.T2 = texts[1], gc.T3 = texts[2], gc.T4 = texts[3], gc.T5 = texts[4];
    // The next frame adds 4 * 0.25 = 1, so 12341 is shown as 1.2E4.
    gc.Score = 12340;

    // The score is already past the first goal, yet the texts show that goal and 30 - 0.25 seconds
    // without the second stage's 10: they are written before the stage advances in the same frame.
    t.Step(1, kQuarter);
    EXPECT_EQ(texts[0]->text, "分数:1.2E4");
    EXPECT_EQ(texts[1]->text, "每秒得分:4.00E0");
    EXPECT_EQ(texts[2]->text, "移速:3.50");
    EXPECT_EQ(texts[3]->text, "目标:1E4");
    EXPECT_EQ(texts[4]->text, "倒计时:29.75");
}

TEST_F(GameControlTest, AWonRunKeepsShowingItsLastGoal) {
    struct Case {
        int stages;  // stage i has the goal i and 1 second
        const char* goal;
        const char* score;
    };
    // 120 rows are read as 99 stages, the most the arrays hold.
    for (const Case c : {Case{3, "目标:3E0", "分数:3.0E0"}, Case{120, "目标:10E1", "分数:9.9E1"}}) {
        test::TestEngine fresh;
        std::swap(t.engine, fresh.engine);
        GameControl& gc = Spawn(R"(BasicMultipleRate="4" BasicEventRate="0")");
        Stages stages;
        // The score rises by 1 a frame and the goals by 1 a stage, so each frame finishes one
        // stage and the run is won on frame 3 or frame 99.
        for (int i = 1; i <= c.stages; ++i) stages.push_back({static_cast<float>(i), 1});
        UseStages(gc, stages);
        GameObject* hud = t.Spawn(R"(<Object name="Hud"><Object name="A"><Text/></Object><Object name="D"><Text/></Object></Object>)");
        auto texts = hud->GetComponentsInChildren<Text>();
        gc.T1 = texts[0], gc.T4 = texts[1];

        StepUntilEnd(gc);
        ASSERT_NE(ScreenOf<Succeed>(), nullptr) << c.stages;
        // The goal is shown without decimals: 99 is 9.9E1, and 9.9 rounds to 10 while the exponent
        // stays 1. The score keeps one decimal and reads 9.9E1.
        EXPECT_EQ(texts[1]->text, c.goal) << c.stages;
        EXPECT_EQ(texts[0]->text, c.score) << c.stages;
        std::swap(t.engine, fresh.engine);
    }
}

// A stage number far outside the table must not become an index outside the arrays. Too high a
// number shows the last goal, 30, and a negative one the first, 10.
TEST_F(GameControlTest, AStageSetOutsideTheTableReadsItsNearestEnd) {
    struct Case {
        int stage;         // what the console writes into GoalStage
        const char* goal;  // the goal shown in the next frame
    };
    for (const Case c : {Case{100000000, "目标:3E1"}, Case{-100000000, "目标:1E1"}}) {
        test::TestEngine fresh;
        std::swap(t.engine, fresh.engine);
        GameControl& gc = Spawn(R"(BasicMultipleRate="4" BasicEventRate="0")");
        // With 100 seconds a stage and a score of only 1 after the frame, neither the countdown
        // nor a goal can end the run, so GameStatus tests the odd stage number alone.
        UseStages(gc, {{10, 100}, {20, 100}, {30, 100}});
        GameObject* hud = t.Spawn(R"(<Object name="Hud"><Text/></Object>)");
        gc.T4 = hud->GetComponent<Text>();
        gc.GoalStage = c.stage;

        t.Step(1, kQuarter);
        EXPECT_EQ(gc.T4->text, c.goal) << c.stage;
        EXPECT_TRUE(gc.GameStatus) << c.stage;
        std::swap(t.engine, fresh.engine);
    }
}

TEST_F(GameControlTest, OneStagePerFrameWhenTheScoreIsAlreadyPastTheGoals) {
    GameControl& gc = Spawn(R"(BasicMultipleRate="4" BasicEventRate="0")");
    UseStages(gc, {{10, 5}, {11, 5}, {12, 5}, {100, 5}});
    gc.Score = 50;
    // The scores after the four frames are 51, 52, 53 and 54. Goals 10, 11 and 12 are passed one a
    // frame, and stage 4 stays because 54 is below 100.
    for (int expected : {2, 3, 4, 4}) {
        t.Step(1, kQuarter);
        EXPECT_EQ(gc.GoalStage, expected);
    }
    EXPECT_TRUE(gc.GameStatus);
}

TEST_F(GameControlTest, TheLastGoalWinsEvenWhenTheCountdownEndsInTheSameFrame) {
    struct Case {
        float goal;
        bool won;
    };
    for (const Case c : {Case{10, true}, Case{11, false}}) {
        test::TestEngine fresh;
        std::swap(t.engine, fresh.engine);
        GameControl& gc = Spawn(R"(BasicMultipleRate="4" BasicEventRate="0")");
        gc.T5 = gc.gameObject().AddComponent<Text>();
        UseStages(gc, {{c.goal, 2.5f}});
        // Ten frames take 2.5 seconds, so the countdown would stand at -0.01 when the score
        // reaches 10. A goal of 10 is met in that very frame and wins; a goal of 11 is one point
        // short and loses.
        gc.RemainingTime = 2.49f;  // the countdown passes 0 in the frame the goal is reached
        StepUntilEnd(gc);
        // Shown as zero in both cases: the display must not go negative, not even in the last
        // frame.
        EXPECT_EQ(gc.T5->text, "倒计时:0.00") << c.goal;
        EXPECT_FLOAT_EQ(gc.GR->Live, 2.5f) << c.goal;
        EXPECT_EQ(ScreenOf<Succeed>() != nullptr, c.won) << c.goal;
        EXPECT_EQ(ScreenOf<Fail>() != nullptr, !c.won) << c.goal;
        if (!c.won) {
            EXPECT_EQ(gc.RemainingTime, 0);
            EXPECT_EQ(ScreenOf<Fail>()->GoalStage, 1);
            EXPECT_EQ(ScreenOf<Fail>()->GoalScore, c.goal);
        }
        std::swap(t.engine, fresh.engine);
    }
}

// The run stops the clock its floating texts count their lives in, so whatever still shows
// at the end must go with the run instead of staying over the result screen.
TEST_F(GameControlTest, FloatingTextsStillShowingGoWhenTheRunEnds) {
    struct Case {
        float lastGoal;  // stage 2's goal: reached on the third frame, or never
        bool won;
    };
    for (const Case c : {Case{3, true}, Case{100, false}}) {
        test::TestEngine fresh;
        std::swap(t.engine, fresh.engine);
        GameControl& gc = Spawn(R"(BasicMultipleRate="4" BasicEventRate="0")");
        // Stage 2 starts on the first frame with 1 - 0.25 + 0.25 = 1 second left. A goal of 100 is
        // out of reach, so that run is lost at 1.25 seconds, before the shortest text's 1.5
        // seconds are over.
        UseStages(gc, {{1, 1}, {c.lastGoal, 0.25f}});
        GameObject* pickup = Instantiate(Resources::LoadTemplate("Prefabs/RewardObject"), Vector3{0, 50, 0}, Quaternion{});
        t.Step(1, 0);
        // The pickup is set up and released by hand, so the test does not depend on a walker
        // touching it.
        pickup->GetComponent<RewardObject>()->Ini("Multiple", 1, Color::Highlight());
        pickup->GetComponent<RewardObject>()->Release();
        t.Step(1, kQuarter);  // stage 2: its two texts live 3 s, the pickup's 1.5 s
        // Both places must hold texts before the end, or finding them empty afterwards would prove
        // nothing.
        ASSERT_EQ(test::FloatingTexts("Canvas").size(), 2u) << c.lastGoal;
        ASSERT_EQ(test::FloatingTexts("Canvas/Game").size(), 2u) << c.lastGoal;

        StepUntilEnd(gc);
        EXPECT_LT(gc.GR->Live, 1.5f) << c.lastGoal;  // every text would still be showing
        // The time scale is 0 by now, so these frames cannot age a text. Any that are gone were
        // removed by the end of the run.
        t.Step(2, kQuarter);
        EXPECT_EQ(ScreenOf<Succeed>() != nullptr, c.won) << c.lastGoal;
        EXPECT_EQ(ScreenOf<Fail>() != nullptr, !c.won) << c.lastGoal;
        EXPECT_TRUE(test::FloatingTexts("Canvas").empty()) << c.lastGoal;
        EXPECT_TRUE(test::FloatingTexts("Canvas/Game").empty()) << c.lastGoal;

        // A pickup touched after the end, in the frame the run stopped, shows nothing.
        GameObject* late = Instantiate(Resources::LoadTemplate("Prefabs/RewardObject"), Vector3{0, 50, 0}, Quaternion{});
        t.Step(1, 0);
        late->GetComponent<RewardObject>()->Ini("Multiple", 1, Color::Highlight());
        late->GetComponent<RewardObject>()->Release();
        t.Step(1, 0);
        EXPECT_TRUE(test::FloatingTexts("Canvas").empty()) << c.lastGoal;
        std::swap(t.engine, fresh.engine);
    }
}

TEST_F(GameControlTest, RunStatisticsAreWrittenWhenTheRunEnds) {
    struct Case {
        const char* before;  // BasicStat.xml before the scene, "" for none
        float goal;          // reached on a won run, missed on a lost one
        bool win;
        const char* highest;
        const char* times;
    };
    const Case cases[] = {
        {"", 30, true, "30", "1"},
        {R"(<BasicStat><HighestScore Value="500"/><GameTimes Value="7"/></BasicStat>)", 1000, false, "500", "8"},
        {R"(<BasicStat><HighestScore Value="5"/><GameTimes Value="2"/></BasicStat>)", 1000, false, "10", "3"},
        // The largest float reads, but its 7-digit form would not: kept at the largest that does.
        {R"(<BasicStat><HighestScore Value="3.4028235e38"/><GameTimes Value="2"/></BasicStat>)", 1000, false,
         "1E+38", "3"},
    };
    for (const Case& c : cases) {
        test::TestEngine fresh;
        std::swap(t.engine, fresh.engine);
        // Only the engine pointers were swapped. The data folder still belongs to fresh, so paths
        // are asked of fresh and not of t.
        const std::string file = fresh.DataFile("BasicStat");
        // An empty text means that no file is written at all, which is the very first run on a
        // device.
        if (*c.before) test::WriteFile(file, c.before);
        GameControl& gc = Spawn(R"(BasicMultipleRate="4" BasicEventRate="0")");
        // A lost run lasts 2.5 seconds, or ten frames, and scores 10: enough to beat a highest
        // score of 5 but not one of 500. A won run gets 100 seconds and stops at its goal of 30.
        UseStages(gc, {{c.goal, c.win ? 100.f : 2.5f}});
        StepUntilEnd(gc);

        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(file.c_str())) << file;
        EXPECT_STREQ(doc.child("BasicStat").child("HighestScore").attribute("Value").value(), c.highest);
        EXPECT_STREQ(doc.child("BasicStat").child("GameTimes").attribute("Value").value(), c.times);
        std::swap(t.engine, fresh.engine);
    }
}

TEST_F(GameControlTest, AnUnreadableStatisticsFileStillShowsTheScreenAndIsKept) {
    // The three ways to be unreadable are a count that is no number, a score that is no number,
    // and XML that breaks off before its end.
    const char* files[] = {
        R"(<BasicStat><HighestScore Value="5"/><GameTimes Value="many"/></BasicStat>)",
        R"(<BasicStat><HighestScore Value="lots"/><GameTimes Value="2"/></BasicStat>)",
        R"(<BasicStat><HighestScore Value="5")",
    };
    for (const char* before : files) {
        test::TestEngine fresh;
        std::swap(t.engine, fresh.engine);
        const std::string file = fresh.DataFile("BasicStat");
        test::WriteFile(file, before);
        // Capturing starts before the controller exists, so the message is caught whether the file
        // is read at the start or at the end of the run.
        Log::Capture log;
        GameControl& gc = Spawn(R"(BasicMultipleRate="4" BasicEventRate="0")");
        UseStages(gc, {{1000, 1}});
        StepUntilEnd(gc);

        EXPECT_NE(ScreenOf<Fail>(), nullptr) << before;
        // Exactly one copy is expected: the damaged file is set aside once, and its old content
        // stays available to the player.
        ASSERT_EQ(fresh.SetAsideCopies("BasicStat").size(), 1u) << before;
        EXPECT_EQ(fresh.SetAsideCopies("BasicStat")[0], before) << "kept byte for byte beside it";
        EXPECT_TRUE(log.Contains("BasicStat")) << before;
        std::swap(t.engine, fresh.engine);
    }
}

TEST_F(GameControlTest, EventsAreDrawnOnceASecondAndPauseAfterEachEvent) {
    // A rate of 5 wins every draw, so the draws' timing shows directly.
    GameControl& gc = Spawn(R"(BasicEventRate="5" EventTime="2" EventCooldown="1.5"
                                EventStartText="触发特殊事件" EventEndText="特殊事件结束")");
    // A goal of a thousand million and 1000 seconds keep the run from ending while the events are
    // timed.
    UseStages(gc, {{1e9f, 1000}});
    struct Moment {
        float live;
        bool event;
        int events;
    };
    // Draw at 1 s; the event ends at 3 s; draws resume 1.5 + 1 s later, at 5.5 s.
    const Moment moments[] = {{0.75f, false, 0}, {1, true, 1},    {2.75f, true, 1},
                              {3, false, 1},     {5.25f, false, 1}, {5.5f, true, 2}};
    // Live grows in exact quarters, so the inner loop stops on the very moment listed. The pairs
    // just before and after each change, such as 2.75 and 3, pin it to a single frame.
    for (const Moment& m : moments) {
        while (gc.GR->Live < m.live) t.Step(1, kQuarter);
        EXPECT_EQ(gc.EventStatus, m.event) << m.live;
        EXPECT_EQ(gc.GR->Event, m.events) << m.live;
    }
    // The texts are read at 5.5 seconds, in the frame the second event starts, so the last one in
    // the list is that event's start text.
    const auto texts = test::FloatingTexts("Canvas/Game");
    ASSERT_GE(texts.size(), 1u);
    EXPECT_EQ(texts.back()->text, "触发特殊事件");
    EXPECT_EQ(texts.back()->color, Color::Highlight());
    EXPECT_EQ(texts.back()->fontSize, 150);
    EXPECT_FLOAT_EQ(texts.back()->transform().Position().y, 600 - 1200);  // 1200 below the template's place
}

TEST_F(GameControlTest, ARateOfZeroStartsNoEvent) {
    GameControl& gc = Spawn(R"(BasicEventRate="0")");
    UseStages(gc, {{1e9f, 1000}});
    // A hundred seconds give the once-a-second draw many chances, so a rate of 0 that could still
    // win now and then would very likely show.
    t.Step(400, kQuarter);
    EXPECT_EQ(gc.GR->Event, 0);
    EXPECT_FALSE(gc.EventStatus);
}

TEST_F(GameControlTest, PauseButtonAndKeyStopTheRun) {
    GameControl& gc = Spawn(R"(BasicMultipleRate="4" BasicEventRate="0")");
    UseStages(gc, {{1e9f, 1000}});
    t.Step(4, kQuarter);
    ASSERT_EQ(gc.Score, 4);

    // The first pause calls the button's method directly. Eight frames then pass at time scale 0
    // and the score must stay at 4.
    gc.StopGame();
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_NE(Find("Canvas/Game/PausePanel"), nullptr);
    t.Step(8, kQuarter);
    EXPECT_EQ(gc.Score, 4);
    Time::SetTimeScale(1);  // what the panel's button does

    Log::Capture log;
    // The key works as a switch: the first press stops the clock and the second starts it again.
    // The first press's own frame no longer scores, since the total is still 4 after it.
    t.engine->Input().QueueKeyDown("a");
    t.Step(1, kQuarter);
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_TRUE(log.Contains("Yes"));
    t.Step(8, kQuarter);
    EXPECT_EQ(gc.Score, 4);
    t.engine->Input().QueueKeyDown("a");
    t.Step(2, kQuarter);
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(gc.Score, 6);  // the time scale is read when asked: the press's own frame runs too
}

TEST_F(GameControlTest, WithoutManagersTheRatesAreTheBaseOnes) {
    GameControl& gc = Spawn(R"(BasicMultipleRate="3" BasicMoveSpeed="4" BasicEventRate="0.2" BasicExpRate="1.5")");
    // The handles of managers that are not in the scene test as false, and the rates must then
    // come straight from the attributes.
    EXPECT_FALSE(gc.DM);
    EXPECT_FALSE(gc.VIPM);
    EXPECT_FALSE(gc.EM);
    EXPECT_EQ(gc.MultipleRate, 3);  // no VIP factor
    EXPECT_EQ(gc.MoveSpeed, 4);
    EXPECT_FLOAT_EQ(gc.EventRate, 0.2f);
    EXPECT_EQ(gc.ExpRate, 1.5f);   // no VIP experience bonus

    UseStages(gc, {{1e9f, 1}});
    StepUntilEnd(gc);
    ASSERT_NE(ScreenOf<Fail>(), nullptr);
    // The result screen is given the same empty handle and the plain experience rate, so it too
    // has to work without the managers.
    EXPECT_FALSE(ScreenOf<Fail>()->EM);
    EXPECT_EQ(ScreenOf<Fail>()->ExpRate, 1.5f);
}

TEST_F(GameControlTest, StageTablesAreReadUpToNinetyNineStages) {
    GameControl& gc = Spawn(R"(BasicMultipleRate="4" BasicEventRate="0")");
    struct Case {
        int rows;
        const char* bad;  // replaces the third row when set
        int read;
        const char* logged;
    };
    // Of 120 rows 99 are kept and the other 21 are reported. A third row with a bad or missing
    // attribute leaves the two before it, and the log names the attribute.
    const Case cases[] = {
        {120, nullptr, 99, "21 stages beyond"},
        {3, R"(<Stage Score="x" Time="1"/>)", 2, "Score"},
        {3, R"(<Stage Score="3"/>)", 2, "Time"},
    };
    for (const Case& c : cases) {
        std::string xml = "<GoalStat>";
        for (int i = 1; i <= c.rows; ++i)
            xml += i == 3 && c.bad ? std::string(c.bad)
                                   : R"(<Stage Score=")" + NumberText::Int(i) + R"(" Time="1"/>)";
        Log::Capture log;
        SaveDocument table = test::StageTable(xml + "</GoalStat>");
        gc.LoadStages(table);
        EXPECT_EQ(gc.TotalGoal, c.read) << c.rows;
        // Row i has the score i, so the last stage read must hold its own number. The same
        // controller loads every table in turn, so this also shows that a shorter table replaces a
        // longer one.
        EXPECT_EQ(gc.GoalScore[c.read], c.read);
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    }

    // The full table runs to its last stage, one a frame, and ends inside the arrays.
    SaveDocument full = test::StageTable([] {
        std::string xml = "<GoalStat>";
        for (int i = 1; i <= 120; ++i) xml += R"(<Stage Score=")" + NumberText::Int(i) + R"(" Time="1"/>)";
        return xml + "</GoalStat>";
    }());
    gc.LoadStages(full);
    gc.RemainingTime = gc.GoalTime[1];
    // Each frame finishes a stage, takes 0.25 seconds and gains 1, so the countdown cannot run out
    // before stage 99. A step past that stage would read beyond the arrays.
    StepUntilEnd(gc);
    ASSERT_NE(ScreenOf<Succeed>(), nullptr);
    EXPECT_EQ(ScreenOf<Succeed>()->GoalStage, 99);
    EXPECT_EQ(ScreenOf<Succeed>()->GoalScore, 99);
    EXPECT_EQ(gc.Score, 99);
}

TEST_F(GameControlTest, WithoutAnyStageTheRunDoesNotStart) {
    GameControl& gc = Spawn(R"(BasicMultipleRate="4" BasicEventRate="0")");
    Log::Capture log;
    SaveDocument empty = test::StageTable("<GoalStat/>");
    // The controller already started with another table in Spawn, so loading an empty one has to
    // switch the run off again.
    gc.LoadStages(empty);
    EXPECT_TRUE(log.Contains("cannot start"));
    // Ten seconds pass with no score and neither result screen: a run that cannot start must not
    // count as lost or won.
    t.Step(40, kQuarter);
    EXPECT_FALSE(gc.GameStatus);
    EXPECT_EQ(gc.MoveSpeed, 0);
    EXPECT_EQ(gc.Score, 0);
    EXPECT_EQ(ScreenOf<Fail>(), nullptr);
    EXPECT_EQ(ScreenOf<Succeed>(), nullptr);
}

TEST_F(GameControlTest, TheShippedStageTableRisesAndGivesTime) {
    // UseStages is left out on purpose, so the table checked is the one the controller loaded by
    // itself.
    GameControl& gc = Spawn("");
    ASSERT_GE(gc.TotalGoal, 1);
    for (int i = 1; i <= gc.TotalGoal; ++i) {
        EXPECT_GT(gc.GoalTime[i], 0) << i;
        // Stage 1 has no stage before it to compare with. From stage 2 on each goal must be
        // strictly higher, since with an equal one a stage would be over as soon as it began.
        if (i > 1) {
            EXPECT_GT(gc.GoalScore[i], gc.GoalScore[i - 1]) << i;
        }
    }
    EXPECT_EQ(gc.RemainingTime, gc.GoalTime[1]);
}

}  // namespace
}  // namespace fw
