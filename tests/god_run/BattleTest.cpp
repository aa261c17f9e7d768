// The battle controller: gods in list order, the end of a run and what it grants.
#include <gtest/gtest.h>

#include "god_run/GodFail.h"
#include "platform/engine/Log.h"
#include "platform/ui/Widgets.h"
#include "progression/ExpManager.h"
#include "progression/GodWeaponBagManager.h"
#include "progression/GodWeaponManager.h"
#include "tests/god_run/GodFixture.h"

namespace fw {
namespace {

using test::Battle;
using test::kGodFrame;

// Plays god runs from loading to their end and checks what the controller shows, saves and grants.
// A test that needs its own gods writes their document before the scene loads, because the list is
// read from there. It then sets the health of the controller's god or weapon directly and steps
// one frame, so that the controller's own checks find the kill or the loss. Results are read from
// the run's record GR, the HUD, the managers and the saved documents. The time scale is shared
// state: a pause or the last kill leaves it at 0.
TEST(Battle, LotteryChancesByKills) {
    struct Case {
        int kills;
        bool campaign;
        int chances;
    };
    // The cases sit on both sides of each step. Outside the campaign, 2 kills give nothing, 3 to 5
    // give one, 6 and 7 two, 8 to 10 three; 11 gives four and 15 gives eight, one more for each
    // further kill. In the campaign 5 kills give 5.
    for (const Case c : {Case{0, false, 0}, Case{2, false, 0}, Case{3, false, 1}, Case{5, false, 1},
                         Case{6, false, 2}, Case{7, false, 2}, Case{8, false, 3}, Case{10, false, 3},
                         Case{11, false, 4}, Case{15, false, 8}, Case{0, true, 0}, Case{5, true, 5}})
        EXPECT_EQ(GodGameControl::ChancesFor(c.kills, c.campaign), c.chances) << c.kills << " " << c.campaign;
}

TEST(Battle, GodsComeInListOrderAndEachKillIsSavedAtOnceWithoutCarryingOverkill) {
    test::TestEngine t;
    test::WriteGods(t, "GodData", {{"甲", 50, 5, 5, 10}, {"乙", 80, 5, 5, 20}, {"丙", 120, 5, 5, 30}});
    test::StartBattle(t);
    GodGameControl& gc = Battle();
    EXPECT_EQ(Find("Canvas/Hud/God/Name")->GetComponent<Text>()->text, "甲");
    EXPECT_EQ(Find("Canvas/Hud/God/Picture")->GetComponent<Image>()->sprite, "Pic/God/Campaign/1");

    // If the 30 points below zero carried over, the second god would start at 50 instead of its
    // full 80.
    gc.MyGod.Health = -30;  // overkill
    t.Step(1, kGodFrame);
    EXPECT_EQ(gc.GodId, 2);
    EXPECT_EQ(gc.MyGod.Name, "乙");
    EXPECT_EQ(gc.MyGod.Health, 80);
    EXPECT_EQ(gc.GR->Kill, 1);
    // Names are filed under the kill's number, so the first god beaten is at index 1.
    EXPECT_EQ(gc.GR->GodName[1], "甲");
    EXPECT_EQ(Find("Canvas/Hud/God/Name")->GetComponent<Text>()->text, "乙");
    EXPECT_EQ(Find("Canvas/Hud/God/Picture")->GetComponent<Image>()->sprite, "Pic/God/Campaign/2");
    EXPECT_EQ(Find("Canvas/Hud/GodBar/Value")->GetComponent<Text>()->text, "80/80");
    const std::string saved = test::ReadText(t.DataFile("GodData"));
    // A missing flag gives npos, which is not less than any position, so the next check also fails
    // when nothing was saved.
    const size_t first = saved.find("Kill=\"1\"");
    EXPECT_LT(first, saved.find("乙"));  // god 1's flag, and no other
    EXPECT_EQ(saved.find("Kill=\"1\"", first + 1), std::string::npos);
    EXPECT_TRUE(gc.GameStatus);
}

TEST(Battle, TheLastKillEndsTheRunInTheSameFrameBeforeTheLossChecks) {
    test::TestEngine t;
    test::WriteGods(t, "GodData", {{"甲", 50, 5, 5, 10}, {"乙", 80, 5, 5, 20}});
    test::StartBattle(t);
    GodGameControl& gc = Battle();
    // Taken before the run ends, to compare with the count after the grant.
    const float chancesBefore =
        static_cast<float>(SceneLookup<GodWeaponBagManager>("GodWeaponBagManager")->LotteryChances);
    // The first god falls in a frame of its own, which leaves the second as the last one for the
    // frame under test.
    gc.MyGod.Health = 0;
    t.Step(1, kGodFrame);
    gc.MyGod.Health = 0;
    gc.MyGW.Health = 0;  // the god counts first; the run ends won, the weapon untouched by the check
    t.Step(1, kGodFrame);

    EXPECT_FALSE(gc.GameStatus);
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_EQ(gc.GR->Kill, 2);
    EXPECT_EQ(gc.CurrentGod(), nullptr);  // nobody left to fight, and no index past the list
    // The god bar says so: empty, with the scene's words, not the health of a god already beaten.
    EXPECT_FALSE(gc.ClearedText.empty());
    EXPECT_EQ(Find("Canvas/Hud/GodBar/Value")->GetComponent<Text>()->text, gc.ClearedText);
    EXPECT_EQ(Find("Canvas/Hud/GodBar/Fill")->GetComponent<RectTransform>()->size.x, 0);
    // Both gods count: 10 + 20.
    EXPECT_EQ(gc.GR->Exp, 30);
    // Two kills are below the three that earn the first chance, so the bag's count stays as it
    // was.
    EXPECT_EQ(gc.GR->AC, 0);
    EXPECT_EQ(SceneLookup<GodWeaponBagManager>("GodWeaponBagManager")->LotteryChances, chancesBefore);
    ASSERT_NE(Find("Canvas/GodFail"), nullptr);
    // The kill's own texts went with the end, so nothing floats over the result panel.
    EXPECT_EQ(test::CountNamed("FloatingText"), 0);

    // Later frames change nothing: the end came once.
    gc.MyGW.Health = -5;
    // The weapon is below zero all this time, so a loss check still running would add a second
    // result panel.
    t.Step(10, kGodFrame);
    EXPECT_EQ(gc.GR->Kill, 2);
    EXPECT_EQ(test::CountNamed("GodFail"), 1);
}

// Unlike after the last kill, a second god is still waiting here, so the kill does not end the run
// and the loss check in the same frame does. The kill must be counted first, or the player would
// lose credit for it.
TEST(Battle, GodAndWeaponAtZeroInOneFrameCountTheKillThenLose) {
    test::TestEngine t;
    test::WriteGods(t, "GodData", {{"甲", 50}, {"乙", 80}});
    test::StartBattle(t);
    GodGameControl& gc = Battle();
    gc.MyGod.Health = 0;
    gc.MyGW.Health = -1;
    t.Step(1, kGodFrame);
    EXPECT_FALSE(gc.GameStatus);
    EXPECT_EQ(gc.GR->Kill, 1);
    // Health set to -1 is brought up to 0, so neither the bar nor the weapon's numbers go
    // negative.
    EXPECT_EQ(gc.MyGW.Health, 0);
    EXPECT_EQ(Find("Canvas/Hud/WeaponBar/Fill")->GetComponent<RectTransform>()->size.x, 0);
}

// The run wears down its own weapon, MyGW, while the manager keeps the one that the power is
// worked out from. If the two shared their health, a lost run would lower the power shown and
// posted elsewhere.
TEST(Battle, ALostRunLeavesTheManagersWeaponWholeSoItsPowerIsTheRealOne) {
    test::TestEngine t;
    test::StartBattle(t);
    GodGameControl& gc = Battle();
    const GodWeaponManager* gwm = SceneLookup<GodWeaponManager>("GodWeaponManager");
    const float power = gwm->Power();
    gc.MyGW.Health = 0;
    t.Step(1, kGodFrame);
    ASSERT_FALSE(gc.GameStatus);
    EXPECT_EQ(gwm->GW.Health, gwm->GW.MaxHealth);
    EXPECT_EQ(gwm->Power(), power);
    // Power does fall with health, so the equality above would fail if the loss had reached the
    // manager's weapon.
    EXPECT_LT(gc.MyGW.Power(), power);
}

TEST(Battle, AnUnreadableGodListIsKeptAndTheRunFightsTheDefaultGods) {
    // The first text is well-formed XML with a health that is no number, the second is not XML at
    // all; both must take the same path.
    for (const std::string list : {"<GodData><God Name=\"x\" Health=\"lots\"/></GodData>", "not xml"}) {
        SCOPED_TRACE(list);
        test::TestEngine t;
        test::WriteText(t.DataFile("GodData"), list);
        ASSERT_TRUE(t.Load("GodGame"));
        t.Step(2, kGodFrame);
        EXPECT_TRUE(Battle().GameStatus);
        EXPECT_NE(Battle().CurrentGod(), nullptr);
        // Exactly one copy, with the text unchanged, so the player's document can still be
        // recovered after the default gods take over.
        EXPECT_EQ(t.SetAsideCopies("GodData"), std::vector<std::string>{list});
    }
}

// A readable list without gods is not replaced by the default gods, as an unreadable one is. The
// run has nobody to fight, so it ends without a press on the start button.
TEST(Battle, AnEmptyGodListEndsTheRunAtOnceWithNothingGranted) {
    for (const std::string list : {"<GodData/>"}) {
        SCOPED_TRACE(list);
        test::TestEngine t;
        test::WriteText(t.DataFile("GodData"), list);
        // Has to be listening before the load, since the message may come while the scene is still
        // being set up.
        Log::Capture log;
        ASSERT_TRUE(t.Load("GodGame"));
        t.Step(2, kGodFrame);
        GodGameControl& gc = Battle();
        EXPECT_FALSE(gc.GameStatus);
        EXPECT_EQ(gc.GR->Kill, 0);
        EXPECT_EQ(gc.GR->Exp, 0);
        EXPECT_EQ(gc.GR->AC, 0);
        EXPECT_EQ(gc.CurrentGod(), nullptr);
        EXPECT_TRUE(log.Contains("holds no god"));
        EXPECT_EQ(Find("Canvas/GodFail/Panel/Names/Value")->GetComponent<Text>()->text, "一个没杀啊~");
        // Starting the run anyway walks nowhere and lays nothing.
        const Vector3 before = FindWithTag("Player")->transform().Position();
        // With time stopped the player would stand still anyway, so time has to run for this to
        // show that the ended run no longer moves it.
        Time::SetTimeScale(1);
        t.Step(30, kGodFrame);
        EXPECT_EQ(FindWithTag("Player")->transform().Position(), before);
    }
}

TEST(Battle, TheEndGrantsExperienceAndChancesIntoTheirSaves) {
    test::TestEngine t;
    std::vector<test::GodSpec> gods;
    // Four gods for three kills: one must remain, so that the run ends by the weapon's loss and
    // not by the last kill.
    for (int i = 1; i <= 4; ++i) gods.push_back({"神" + std::to_string(i), 10, 5, 5, 100});
    test::WriteGods(t, "GodData", gods);
    test::StartBattle(t);
    GodGameControl& gc = Battle();
    const int chances = SceneLookup<GodWeaponBagManager>("GodWeaponBagManager")->LotteryChances;
    // One frame for each kill, as the next god takes over only when the controller has seen the
    // last one at zero.
    for (int i = 0; i < 3; ++i) {
        gc.MyGod.Health = 0;
        t.Step(1, kGodFrame);
    }
    gc.MyGW.Health = 0;
    t.Step(1, kGodFrame);
    ASSERT_FALSE(gc.GameStatus);
    // Three kills earn one chance by the table above.
    EXPECT_EQ(gc.GR->AC, 1);
    EXPECT_EQ(SceneLookup<GodWeaponBagManager>("GodWeaponBagManager")->LotteryChances, chances + 1);
    EXPECT_NE(
        test::ReadText(t.DataFile("GodWeaponBag")).find("Chances=\"" + std::to_string(chances + 1) + "\""),
        std::string::npos);
    const ExpManager* em = SceneLookup<ExpManager>("ExpManager");
    // Three gods at 100 each give 300. Either that total is still there in full, or part of it was
    // spent on a level; the test does not depend on what a level costs.
    EXPECT_TRUE(em->Level > 1 || em->CurExp == 300);
    EXPECT_NE(test::ReadText(t.DataFile("ExpData")).find("Level="), std::string::npos);
}

TEST(Battle, ThePauseButtonStopsTimeAndNothingPausesAfterTheEnd) {
    test::TestEngine t;
    test::StartBattle(t);
    GameObject* pause = Find("Canvas/Hud/Pause");
    // The tap is only queued here; the next step delivers it to the button.
    t.engine->Input().QueueTap(pause->GetComponent<RectTransform>()->CanvasCentre());
    t.Step(1, kGodFrame);
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_NE(Find("Canvas/StopPic"), nullptr);
    // Live time is compared over 30 paused frames, so it must follow the scaled clock and not the
    // frame count.
    const float live = Battle().GR->LiveTime;
    t.Step(30, kGodFrame);
    EXPECT_EQ(Battle().GR->LiveTime, live);

    // The panel from the first pause is still there, so a count of 1 means that the call after the
    // end added none; a second pause would make it 2.
    Battle().EndGame();
    t.Step(1, kGodFrame);
    Battle().StopGame();
    t.Step(1, kGodFrame);
    EXPECT_EQ(test::CountNamed("StopPic"), 1);
}

// Leaving by the home button is not an end of the run: no chances are granted, yet a god already
// beaten stays beaten, because each kill is saved when it happens.
TEST(Battle, ThePausePanelsHomeButtonGivesTheRunUpAndGoesBackToTheStartScene) {
    test::TestEngine t;
    test::StartBattle(t);
    const int chances = SceneLookup<GodWeaponBagManager>("GodWeaponBagManager")->LotteryChances;
    Battle().MyGod.Health = 0;  // one god down before leaving
    t.Step(1, kGodFrame);
    ASSERT_EQ(Battle().GR->Kill, 1);
    Battle().StopGame();
    t.Step(1, kGodFrame);
    GameObject* home = Find("Canvas/StopPic/Panel/Home");
    ASSERT_NE(home, nullptr);
    t.engine->Input().QueueTap(home->GetComponent<RectTransform>()->CanvasCentre());
    // The scene change may take several frames. The loop stops as soon as it is done and gives up
    // after ten, and the assertion below then reports it.
    for (int i = 0; i < 10 && SceneManager::ActiveSceneName() != "StartGameScene"; ++i) t.Step(1, kGodFrame);
    ASSERT_EQ(SceneManager::ActiveSceneName(), "StartGameScene");
    t.Step(1, kGodFrame);
    // The pause had stopped time, and the scale outlives the scene, so leaving must set it back or
    // the start scene would stand still.
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(SceneLookup<GodWeaponBagManager>("GodWeaponBagManager")->LotteryChances, chances);
    EXPECT_NE(test::ReadText(t.DataFile("GodData")).find("Kill=\"1\""), std::string::npos);
}

}  // namespace
}  // namespace fw
