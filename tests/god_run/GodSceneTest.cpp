// The shipped god-slaying scenes, reached from the start scene's menus and played by the bot.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "classic_run/AutoPlayer.h"
#include "god_run/GodAutoPlayer.h"
#include "god_run/GodFail.h"
#include "platform/engine/SoundEffects.h"
#include "progression/ExpManager.h"
#include "progression/GodWeaponBagManager.h"
#include "progression/GodWeaponManager.h"
#include "tests/god_run/GodFixture.h"

namespace fw {
namespace {

// The god scenes are played from end to end by the bot, without a hand on the controls. One test
// enters each run through the start scene's menus and follows its rewards back into the saved
// documents, one runs several seeds per scene to a finish, and one plays equal seeds twice and
// compares the outcome. Documents are written before a scene is loaded, and references into a
// scene hold only until the next scene switch.
constexpr float kFrame = kAutoplayFrame;
constexpr int kSwitchFrames = 10;

// Clicks the button component directly instead of queueing a tap, after checking that it is
// interactable. With a scene name it waits for the switch, up to kSwitchFrames. A failed ASSERT
// leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
void Press(test::TestEngine& t, const std::string& path, const std::string& scene = "") {
    GameObject* o = Engine::Current().ActiveScene().FindPath(path);
    ASSERT_NE(o, nullptr) << path;
    Button* button = o->GetComponent<Button>();
    ASSERT_TRUE(button && button->interactable) << path;
    button->Click();
    if (!scene.empty()) {
        for (int i = 0; i < kSwitchFrames && SceneManager::ActiveSceneName() != scene; ++i) t.Step(1, kFrame);
        ASSERT_EQ(SceneManager::ActiveSceneName(), scene);
    }
    // One more frame lets the opened panel or new scene run before the caller looks at it.
    t.Step(1, kFrame);
}

TEST(GodScene, EachRunFromItsMenuEntryPlaysToTheResultPanelAndBackWithItsRewardsSaved) {
    struct Entry {
        const char* opener;  // the start scene's menu button
        const char* button;  // the entry on the opened panel
        const char* scene;
        const char* document;
    };
    for (const Entry e :
         {Entry{"Canvas/Menu/Modes/More", "Canvas/ChooseGameMode/Panel/God", "GodGame", "GodData"},
          Entry{"Canvas/Menu/Modes/Campaign", "Canvas/CampaignShow/Panel/Exam", "GodGameExam", "GodDataExam"},
          Entry{"Canvas/Menu/Modes/Campaign", "Canvas/CampaignShow/Panel/Children", "GodGameChildren",
                "GodDataChildren"}}) {
        SCOPED_TRACE(e.scene);
        test::TestEngine t(4);
        // Two weak gods first, so the bot surely kills some; the rest as shipped.
        test::WriteGods(t, e.document,
                        {{"甲", 10, 1, 1, 40}, {"乙", 10, 1, 1, 60}, {"丙", 100000, 50, 50, 1}});
        ASSERT_TRUE(t.Load("StartGameScene"));
        t.Step(1, kFrame);
        // Read before the run, so the saved count can be compared with this plus what the run
        // granted.
        const int chances = SceneLookup<GodWeaponBagManager>("GodWeaponBagManager")->LotteryChances;

        ASSERT_NO_FATAL_FAILURE(Press(t, e.opener));
        ASSERT_NO_FATAL_FAILURE(Press(t, e.button, e.scene));
        EXPECT_EQ(Time::TimeScale(), 0);  // behind the start panel
        // The test never presses start itself; the bot has to get the run going from the start
        // panel.
        t.ActiveScene().CreateObject("AutoPlayer")->AddComponent<GodAutoPlayer>();
        GodGameControl& gc = test::Battle();
        // Throws away the sounds of the menu presses, so that heard holds only those of the run.
        SoundEffects::TakeQueued();
        std::set<std::string> heard;
        // The queue is emptied after each frame, and the time limit ends the loop if the run never
        // finishes.
        for (int i = 0; i < 600 / kFrame && gc.GameStatus; ++i) {
            t.Step(1, kFrame);
            for (const std::string& name : SoundEffects::TakeQueued()) heard.insert(name);
        }
        ASSERT_FALSE(gc.GameStatus);
        for (const char* name : {"Tap", "Fork", "Stage", "Lose"}) EXPECT_TRUE(heard.contains(name)) << name;
        EXPECT_GT(FindWithTag("Player")->transform().Position().y, 0) << "the bot never lets it fall";
        // The first two gods have 10 health each, while the third has 100000 and hits for 50, so
        // the run is lost on it after two kills.
        EXPECT_EQ(gc.GR->Kill, 2);
        // The campaign documents are the ones with a suffix: GodDataExam is longer than GodData.
        const bool campaign = std::strlen(e.document) > std::strlen("GodData");
        EXPECT_EQ(gc.GR->AC, campaign ? 2 : 0);

        t.Step(200, kFrame);  // the names turn over on the real frame time
        // The line stops at the last god defeated, the second, instead of starting over.
        EXPECT_EQ(Find("Canvas/GodFail/Panel/Names/Value")->GetComponent<Text>()->text, "乙");
        const int granted = gc.GR->AC;  // the run's scene, and gc with it, goes with the press
        ASSERT_NO_FATAL_FAILURE(Press(t, "Canvas/GodFail/Panel/Back", "StartGameScene"));
        EXPECT_EQ(Time::TimeScale(), 1);
        EXPECT_EQ(SceneLookup<GodWeaponBagManager>("GodWeaponBagManager")->LotteryChances, chances + granted);
        // Reads the file on disk, so the kills must have been saved and not just held in memory.
        const std::string gods = test::ReadText(t.DataFile(e.document));
        size_t flagged = 0;
        // Counts each match by searching again from one character past the last one.
        for (size_t at = gods.find("Kill=\"1\""); at != std::string::npos;
             at = gods.find("Kill=\"1\"", at + 1))
            ++flagged;
        EXPECT_EQ(flagged, 2u);  // the two gods defeated, and not the third
        const ExpManager* em = SceneLookup<ExpManager>("ExpManager");
        // The two kills bring 40 + 60 = 100 experience. A level gained on the way may have used
        // some of it, so a higher level counts as proof too.
        EXPECT_TRUE(em->Level > 1 || em->CurExp >= 100);
    }
}

TEST(GodScene, TheBotPlaysEachCampaignToItsEndWithoutFalling) {
    for (const char* scene : {"GodGame", "GodGameExam", "GodGameChildren"})
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            test::TestEngine t(seed);
            const GodAutoPlayResult r = RunGodAutoplay(*t.engine, scene, seed, 1200);
            SCOPED_TRACE(Summary(r));
            // Winning and losing are both fine, but a run cut off by the limit has neither result
            // and fails.
            ASSERT_TRUE(r.Result == "Won" || r.Result == "Lost");
            EXPECT_GT(FindWithTag("Player")->transform().Position().y, 0);
            EXPECT_GT(r.Taps, 0);
            EXPECT_NE(Find("Canvas/GodFail"), nullptr);
        }
}

// Everything a frame leaves behind that a replay must reproduce.
struct Snapshot {
    Vector3 walker;
    float godHealth = 0, weaponHealth = 0, live = 0, damage = 0;
    int click = 0, kills = 0, hits = 0;
    std::vector<Vector3> cells;
    bool operator==(const Snapshot& o) const {
        // Compares the bytes, not the values: 0 and -0 count as different, and a NaN equals its
        // own copy. Plain == would get both the other way round.
        auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        return walker == o.walker && same(godHealth, o.godHealth) && same(weaponHealth, o.weaponHealth) &&
               same(live, o.live) && same(damage, o.damage) && click == o.click && kills == o.kills &&
               hits == o.hits && cells == o.cells;
    }
};

// Builds a new engine for each call and returns plain values, because the scene objects die with
// the engine at the end.
Snapshot PlayFrames(std::uint64_t seed, int frames) {
    test::TestEngine t(seed);
    // A weapon that acts once a second brings its clock into the replay as well.
    test::WriteWeapon(t, "圣骑之剑", 1);
    EXPECT_TRUE(t.Load("GodGame"));
    t.ActiveScene().CreateObject("Bot")->AddComponent<GodAutoPlayer>();
    t.Step(frames, kFrame);
    const GodGameControl& gc = test::Battle();
    // The values are matched to the fields by position, so this order must follow the declarations
    // in Snapshot; hits is taken from God.
    Snapshot s{FindWithTag("Player")->transform().Position(),
               gc.MyGod.Health,
               gc.MyGW.Health,
               gc.GR->LiveTime,
               gc.GR->Damage,
               gc.GR->Click,
               gc.GR->Kill,
               gc.GR->God,
               {}};
    for (GameObject* c : t.ActiveScene().FindAllWithTag("Road")) s.cells.push_back(c->transform().Position());
    return s;
}

TEST(GodScene, TheSameSeedFramesAndTapsReplayTheRunBitForBit) {
    const int frames = 60 * 40;
    const Snapshot a = PlayFrames(11, frames), b = PlayFrames(11, frames), other = PlayFrames(12, frames);
    EXPECT_TRUE(a == b);
    // Two runs in which nothing happened would also be equal, so taps and hits must have occurred.
    EXPECT_GT(a.click, 0);
    EXPECT_GT(a.hits, 0);
    // A different seed has to give a different run, or the seed would have no effect and the match
    // above would prove nothing.
    EXPECT_FALSE(a == other);

    // The second check compares whole runs, each on its own engine, by their summaries.
    test::TestEngine x(5), y(5);
    EXPECT_EQ(Summary(RunGodAutoplay(*x.engine, "GodGameChildren", 5, 1200)),
              Summary(RunGodAutoplay(*y.engine, "GodGameChildren", 5, 1200)));
}

}  // namespace
}  // namespace fw
