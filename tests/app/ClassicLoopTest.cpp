// The classic loop end to end, as a player goes through it: the classic mode button of the
// start scene, a run played by the bot, its result screen granting experience and a box, the
// way back with the new statistics, time passing, and the box opened on the god weapon screen.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "classic_run/AutoPlayer.h"
#include "classic_run/Fail.h"
#include "classic_run/GameControl.h"
#include "classic_run/StatReader.h"
#include "classic_run/Succeed.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/BoxManager.h"
#include "progression/ExpManager.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

constexpr std::uint64_t kSeed = 3;     // a run the bot clears
constexpr float kMaxRunSeconds = 600;
constexpr int kSwitchFrames = 10;      // a background scene load switches within a few frames

std::string Saved(const test::TestEngine& t, const std::string& name) {
    std::ifstream in(t.DataFile(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string Shown(const char* path) {
    GameObject* o = Engine::Current().ActiveScene().FindPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<Text>()->text : "";
}

// Presses a button by path, as a tap on it would, and lets a scene it asks for arrive.
void Press(test::TestEngine& t, const char* path, const std::string& scene = "") {
    GameObject* o = Engine::Current().ActiveScene().FindPath(path);
    ASSERT_NE(o, nullptr) << path;
    Button* button = o->GetComponent<Button>();
    ASSERT_TRUE(button && button->interactable) << path;
    button->Click();
    if (!scene.empty()) {
        for (int i = 0; i < kSwitchFrames && SceneManager::ActiveSceneName() != scene; ++i) t.Step(1, kAutoplayFrame);
        ASSERT_EQ(SceneManager::ActiveSceneName(), scene);
    }
    t.Step(1, kAutoplayFrame);
}

TEST(ClassicLoop, ARunsRewardsReachTheStartSceneAndTheGodWeapon) {
    test::TestEngine t(kSeed);
    ASSERT_TRUE(t.Load("StartGameScene"));
    t.Step(1, kAutoplayFrame);
    EXPECT_EQ(Shown("Canvas/Menu/Header/Stats/GameTimes"), "0");
    const std::string expBefore = Saved(t, "ExpData");
    const std::string weaponBefore = Saved(t, "GodWeaponData");

    // ---- The run: the mode button's scene, played by the bot from its start panel.
    ASSERT_NO_FATAL_FAILURE(Press(t, "Canvas/Menu/Classic", "ClassicGame"));
    t.engine->Random().Seed(kSeed);
    t.ActiveScene().CreateObject("AutoPlayer")->AddComponent<AutoPlayer>();
    GameControl* gc = TagLookup<GameControl>("GameController");
    ASSERT_NE(gc, nullptr);
    for (int i = 0; i < kMaxRunSeconds / kAutoplayFrame && (!gc->GR || gc->GameStatus); ++i) t.Step(1, kAutoplayFrame);
    ASSERT_FALSE(gc->GameStatus) << "the run did not end";
    EXPECT_EQ(Time::TimeScale(), 0);

    // ---- The result screen: experience and a box at once, the counter in unscaled time.
    Succeed* screen = Find("Canvas/Game/Succeed") ? Find("Canvas/Game/Succeed")->GetComponent<Succeed>() : nullptr;
    ASSERT_NE(screen, nullptr) << "seed " << kSeed << " is expected to clear the run";
    EXPECT_EQ(screen->ExpReward, gc->ExpRate * Succeed::kClearExp);
    EXPECT_NE(Saved(t, "ExpData"), expBefore);
    ASSERT_EQ(screen->BM->OB[1].Id, Succeed::kBoxType);
    EXPECT_NE(Saved(t, "BoxData").find("Id=\"6\""), std::string::npos);
    t.Step(150, kAutoplayFrame);
    EXPECT_EQ(Shown("Canvas/Game/Succeed/Panel/Exp/Value"), NumberText::Fixed(screen->ExpReward, 0));
    const int level = SceneLookup<ExpManager>("ExpManager")->Level;
    const TimeSpan wait = BoxManager::TotalOpenTime(screen->BM->BB[Succeed::kBoxType].OpenTime, level, 0);
    const float finalScore = gc->Score;

    // ---- Back on the start scene: the run counts in the statistics.
    ASSERT_NO_FATAL_FAILURE(Press(t, "Canvas/Game/Succeed/Panel/Back", "StartGameScene"));
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(Shown("Canvas/Menu/Header/Stats/GameTimes"), "1");
    EXPECT_EQ(Shown("Canvas/Menu/Header/Stats/HighestScore"), StatReader::ScoreText(finalScore));

    // ---- Hours later the box is ready on the god weapon screen, and opening it grows the weapon.
    t.clock->Advance(wait - TimeSpan::FromMinutes(1));
    ASSERT_NO_FATAL_FAILURE(Press(t, "Canvas/Menu/Progress/GodWeapon", "GodWeapon"));
    EXPECT_NE(Shown("Canvas/Boxes/Strip/BoxModel/Process"), "已开启") << "a minute early";
    t.clock->Advance(TimeSpan::FromMinutes(2));
    t.Step(1, kAutoplayFrame);
    EXPECT_EQ(Shown("Canvas/Boxes/Strip/BoxModel/Process"), "已开启");
    ASSERT_NO_FATAL_FAILURE(Press(t, "Canvas/Boxes/Strip/BoxModel"));
    ASSERT_NO_FATAL_FAILURE(Press(t, "Canvas/BoxIntro/Open"));
    EXPECT_NE(Saved(t, "GodWeaponData"), weaponBefore);
    EXPECT_EQ(SceneLookup<BoxManager>("BoxManager")->TotalOpenTimes, 1);
}

}  // namespace
}  // namespace fw
