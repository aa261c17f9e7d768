// The equipped weapon's special effects, on the controller's god and weapon.
#include <gtest/gtest.h>

#include "god_run/AttackObject.h"
#include "god_run/GodObject.h"
#include "platform/engine/Physics.h"
#include "tests/god_run/GodFixture.h"

namespace fw {
namespace {

using test::Battle;
using test::Effects;
using test::kGodFrame;

TEST(WeaponEffect, EachClockWeaponActsOncePerSecondOfRunningTime) {
    struct Case {
        const char* weapon;
        float x;
        float godLoss, weaponGain;  // after one tick, god at 1000/1000, weapon at 50/100
    };
    for (const Case c : {Case{"圣骑之剑", 2, 20, 0}, Case{"魂镰", 7, 7, 0}, Case{"生命之轮", 10, 0, 10},
                         Case{"生命之轮", 80, 0, 50}, Case{"木剑", 5, 0, 0}}) {
        SCOPED_TRACE(c.weapon);
        test::TestEngine t;
        test::WriteGods(t, "GodData", {{"甲", 1000}});
        test::WriteWeapon(t, c.weapon, c.x);
        ASSERT_TRUE(t.Load("GodGame"));
        // Behind the start panel time stands still: no tick, however many frames pass.
        t.Step(30, kGodFrame);
        EXPECT_EQ(Effects().Count, 0);
        Battle().MyGW.Health = 50;
        Battle().MoveSpeed = 0;  // the walker stands still and, once its start cell is gone, floats
        FindWithTag("Player")->GetComponent<Rigidbody>()->useGravity = false;
        Time::SetTimeScale(1);
        t.Step(1, kGodFrame);  // the first moving frame ticks
        EXPECT_FLOAT_EQ(1000 - Battle().MyGod.Health, c.godLoss);
        EXPECT_FLOAT_EQ(Battle().MyGW.Health - 50, c.weaponGain);  // capped at the full health
        // Three more seconds give three more ticks, at 60 frames a second and at 10.
        t.Step(180, kGodFrame);
        t.Step(30, 0.1f);
        const int ticks = c.godLoss > 0 || c.weaponGain > 0 ? 7 : 0;
        EXPECT_EQ(Effects().Count, ticks);
    }
}

TEST(WeaponEffect, APausedRunDoesNotTickAndAHealNeverRevivesAWeaponAtZero) {
    test::TestEngine t;
    test::WriteWeapon(t, "生命之轮", 50);
    test::StartBattle(t);
    const int ticks = Effects().Count;
    Time::SetTimeScale(0);
    t.Step(120, kGodFrame);
    EXPECT_EQ(Effects().Count, ticks);

    Time::SetTimeScale(1);
    Battle().MyGW.Health = 0;
    Effects().Break = 0;  // a tick is due this very frame
    t.Step(1, kGodFrame);
    EXPECT_FALSE(Battle().GameStatus);
    EXPECT_EQ(Battle().MyGW.Health, 0);
}

TEST(WeaponEffect, TheCrownAddsAHitAndTheCarrotReducesOne) {
    test::TestEngine t;
    test::WriteGods(t, "GodData", {{"甲", 1000}});
    test::WriteWeapon(t, "王冠", 6);
    test::StartBattle(t);
    GodGameControl& gc = Battle();
    GameObject* pickup =
        Instantiate(Resources::LoadTemplate("Prefabs/Attack"), Vector3{50, 0, 50}, Quaternion{});
    pickup->GetComponent<AttackObject>()->Ini(10, false);
    pickup->GetComponent<AttackObject>()->Release();
    EXPECT_FLOAT_EQ(gc.MyGod.Health, 1000 - 10 - 6);
    EXPECT_EQ(gc.GR->Damage, 10);  // the crown's hit is not counted as pickup damage

    test::TestEngine c;
    test::WriteWeapon(c, "萝卜", 30, 10, 100, /*defense*/ 1);
    test::StartBattle(c);
    EXPECT_FLOAT_EQ(Effects().GetAttacked(10), 7);
    EXPECT_FLOAT_EQ(Effects().GetAttacked(0.001f), GodWeaponControl::kMinHit);
    GameObject* block = Instantiate(Resources::LoadTemplate("Prefabs/God"), Vector3{50, 0, 50}, Quaternion{});
    block->GetComponent<GodObject>()->Ini(10);
    block->GetComponent<GodObject>()->Release();
    EXPECT_FLOAT_EQ(Battle().MyGW.Health, 100 - (7 - 1));  // reduced, then the defense
}

}  // namespace
}  // namespace fw
