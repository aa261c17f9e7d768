// Every screen a player reaches, each with the console commands that bring it up from a fresh
// data folder: the table the screen-wide sweeps (notice placement, silent buttons, texts that
// run out of their boxes) walk, so a screen added here is checked by all of them.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "app/Console.h"
#include "tests/support/TestEngine.h"

namespace fw::test {

// A row pairs a screen's name with a console script, and BringUp runs that script on the test's
// engine and asserts that it succeeded. Each script begins by loading a scene, then alternates
// steps with clicks, calls or direct sets, so it does not depend on the scene open before it.
// Saved progress is another matter, which is why the rows count on a fresh data folder. The macros
// only shorten the table and are undefined right after it.
struct Screen {
    const char* name;
    // One command per line, each ended by a newline.
    const char* script;  // console commands that bring the screen up
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Screen's namespace.
// Without it a failing case would print as raw bytes instead of the screen's name.
inline void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

// A macro and not a constant, because only adjacent string literals are joined at compile time.
#define START "load StartGameScene\nstep 3\n"
// The argument must be a string literal. FROM_START("Economy/Shop") becomes "load
// StartGameScene\nstep 3\nclick Canvas/Economy/Shop\nstep 3\n".
#define FROM_START(button) START "click Canvas/" button "\nstep 3\n"

// The step counts are part of each script: a click or set needs frames before its screen shows,
// from 2 for a pause to 900 for a classic run left alone until it fails. Where playing on would
// take long or depend on chance, a script sets the state directly, as with Fuel 0.01 for
// EndlessEnd or EventRate 10 for EndlessChoice. Object paths and field names are plain text, so
// renaming one in a scene breaks its row when it runs, not when it compiles.
inline const Screen kShippedScreens[] = {
    {"Start", START},
    {"Help", FROM_START("Menu/Header/Help")},
    {"HelpTopic", FROM_START("Menu/Header/Help") "click Canvas/Help/Panel/Topic1\nstep 2\n"},
    {"Settings", FROM_START("Menu/Header/Gear")},
    {"MoreModes", FROM_START("Menu/Modes/More")},
    {"Campaigns", FROM_START("Menu/Modes/Campaign")},
    {"Heroes", FROM_START("Menu/Decorations/Hero")},
    {"FootPrints", FROM_START("Menu/Decorations/FootPrint")},
    {"Maps", FROM_START("Menu/Decorations/Map")},
    {"TapCircles", FROM_START("Menu/Decorations/TapCircle")},
    {"Bag", FROM_START("Menu/Progress/Bag")},
    {"Lottery", FROM_START("Menu/Progress/Lottery")},
    {"LotteryDrawn", FROM_START("Menu/Progress/Lottery") "click Canvas/LotteryShow/Panel/DrawTen\nstep 120\n"},
    {"LevelRewards", FROM_START("Menu/Progress/LevelReward")},
    {"LevelRewardClaimed",
     START "call ExpManager ExpManager.AddExp 200000\nstep 2\nclick Canvas/Menu/Progress/LevelReward\nstep 3\n"
           "click Canvas/LevelRewardShow/Panel/Strip/LevelRewardModel/Gain\nstep 2\n"},
    {"Gods", FROM_START("Menu/Progress/Gods")},
    {"Achievements", FROM_START("Menu/Progress/Achievements")},
    {"Community", FROM_START("Menu/Account/Community")},
    {"VIP", FROM_START("Economy/VIP")},
    {"Shop", FROM_START("Economy/Shop")},
    {"Gifts", FROM_START("Economy/DailyReward")},
    {"GiftClaimed", FROM_START("Economy/DailyReward") "click Canvas/RewardShow/Panel/Gift3/Claim\nstep 2\n"},
    {"Codes", FROM_START("Economy/Code")},
    {"CodeWrong",
     FROM_START("Economy/Code") "set Canvas/CodeShow/Panel/Typed/Text Text.text FORKWAY2025\nclick Canvas/CodeShow/Panel/Confirm\nstep 2\n"},
    {"GodWeapon", "load GodWeapon\nstep 3\n"},
    {"BoxAdvertisement", "load GodWeapon\nstep 3\nclick Canvas/Upgrade\nstep 3\n"},
    {"PowerBoard", "load GodWeapon\nstep 3\nclick Canvas/Rank\nstep 5\n"},
    {"ClassicStartPanel", "load ClassicGame\nstep 3\n"},
    {"ClassicPause", "load ClassicGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 30\nclick Canvas/Game/Pause\nstep 2\n"},
    {"ClassicFail", "load ClassicGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 900\n"},
    {"ClassicSucceed",
     "load ClassicGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 2\n"
     "set Canvas/Game GameControl.GoalStage 99\nset Canvas/Game GameControl.Score 1E+30\nstep 3\n"},
    {"ClassicAdvertisement", "load ClassicGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 900\nclick Canvas/Game/Fail/Panel/Ad\nstep 3\n"},
    {"ClassicBoard", "load ClassicGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 900\nclick Canvas/Game/Fail/Panel/Rank\nstep 5\n"},
    {"GodStartPanel", "load GodGame\nstep 3\n"},
    {"GodPause", "load GodGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 30\nclick Canvas/Hud/Pause\nstep 2\n"},
    {"GodResult", "load GodGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 30\nset Player Transform.position 0,-5,0\nstep 150\n"},
    {"EndlessStartPanel", "load UltimateGame\nstep 3\n"},
    {"EndlessRun", "load UltimateGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 240\n"},
    {"EndlessPause", "load UltimateGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 30\nclick Canvas/Pause\nstep 2\n"},
    {"EndlessStats", "load UltimateGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 30\nclick Canvas/Stat\nstep 2\n"},
    {"EndlessChoice",
     "load UltimateGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 2\n"
     "set Canvas UltimateGameControl.EventRate 10\nstep 30\n"},
    {"EndlessEnd", "load UltimateGame\nstep 3\nclick Canvas/StartPanel/Panel/Start\nstep 2\nset Canvas UltimateGameControl.Fuel 0.01\nstep 3\n"},
    {"Login", "load Login\nstep 3\n"},
    {"RealNameForm", "load Login\nstep 2\nclick Canvas/Login\nstep 8\n"},
};

#undef FROM_START
#undef START

// Runs the screen's commands; every one of them must succeed.
inline void BringUp(TestEngine& env, const Screen& screen) {
    // Collects what the console prints, so a failed script can show its output in the assertion
    // message.
    std::ostringstream out;
    Console console(*env.engine, out);
    std::istringstream script(screen.script);
    // ASSERT returns from BringUp alone. The calling test carries on after a failure unless it
    // checks HasFatalFailure or wraps the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(console.Run(script), 0) << out.str();
}

}  // namespace fw::test
