// The god road: the classic scheme on two-unit cells, with attack pickups and god blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "god_run/AttackObject.h"
#include "god_run/GodAutoMove.h"
#include "god_run/GodInitiate.h"
#include "god_run/GodObject.h"
#include "platform/engine/Physics.h"
#include "tests/god_run/GodFixture.h"

namespace fw {
namespace {

using test::Battle;
using test::kGodFrame;
// The tests check how the road is laid over time, how it splits and goes on at a fork, and what
// pickups and blocks do to the battle. Most of them start the real scene through StartBattle,
// change the controller's weapon, god or speed, step frames and look at the tagged objects left in
// the scene. Where the walker would disturb the result it is parked high above the road, and the
// test then plays its part by placing it at a fork arm.
const Vector3 kZ{0, 0, 2}, kX{2, 0, 0};

// Takes a new list on each call. The fork test counts from the back, so it relies on cells coming
// in the order they were laid.
std::vector<GameObject*> Cells() {
    return Engine::Current().ActiveScene().FindAllWithTag("Road");
}
GodInitiate& Road() {
    return *SceneLookup<GodInitiate>("Road");
}

// The run going with the walker lifted out of the way, so only the test reaches fork ends.
void StartWithoutWalker(test::TestEngine& t) {
    // The battle must be running first, since the start button is pressed through the scene as it
    // was loaded.
    test::StartBattle(t);
    GameObject* player = FindWithTag("Player");
    player->GetComponent<GodAutoMove>()->enabled = false;
    // Without this the parked walker would fall from y = 50 back onto the road during the long
    // waits.
    player->GetComponent<Rigidbody>()->useGravity = false;
    player->transform().SetPosition({0, 50, 0});
}

void StepToFork(test::TestEngine& t) {
    // The limit of 4000 frames, about 67 seconds, turns a road that stops growing into a failed
    // assertion instead of an endless loop.
    for (int i = 0; i < 4000 && Road().num != 13; ++i) t.Step(1, kGodFrame);
    ASSERT_EQ(Road().num, 13);
}

TEST(GodRoad, ForkArmsEndFourUnitsOutCarryAGodBlockEachAndContinueFromTheArmReached) {
    // Each arm gets a new engine, because a run can leave its fork only one way.
    for (const int arm : {ForkRoad::kStraight, ForkRoad::kSide}) {
        SCOPED_TRACE(arm);
        test::TestEngine t;
        StartWithoutWalker(t);
        StepToFork(t);
        std::vector<GameObject*> cells = Cells();
        const size_t n = cells.size();
        auto at = [&](size_t i) { return cells[i]->transform().Position(); };
        // The last five cells are the cell before the fork, two on the straight arm, then two on
        // the side arm. With P at z = 20 the straight arm lies at z = 22 and 24.
        const Vector3 P = at(n - 5);
        EXPECT_EQ(at(n - 4), P + kZ);
        EXPECT_EQ(at(n - 3), P + kZ * 2);
        EXPECT_EQ(at(n - 2), P + kX);
        EXPECT_EQ(at(n - 1), P + kX * 2);
        EXPECT_EQ(cells[n - 3]->name, "GodBranch");
        EXPECT_EQ(cells[n - 1]->name, "GodBranch");

        std::vector<GameObject*> blocks = t.ActiveScene().FindAllWithTag("GodBlock");
        ASSERT_GE(blocks.size(), 2u);
        // The straight arm's block is laid before the side arm's, so they are the last two in that
        // order. The size check above keeps the subtraction from wrapping.
        GameObject* straightBlock = blocks[blocks.size() - 2];
        GameObject* sideBlock = blocks.back();
        EXPECT_EQ(straightBlock->transform().Position(), P + kZ + Road().fix);
        EXPECT_EQ(sideBlock->transform().Position(), P + kX + Road().fix);
        // A quarter turn about the vertical sends the x axis to +z or -z, and the absolute value
        // accepts either sense of rotation.
        const Vector3 across = sideBlock->transform().Rotation() * Vector3{1, 0, 0};
        EXPECT_NEAR(std::fabs(across.z), 1, 1e-4f);  // turned a quarter round

        // Two units from the arm's end marker reports the arm.
        const Vector3 end = arm == ForkRoad::kStraight ? P + kZ * 2 : P + kX * 2;
        // The walker is set one unit up and 2 × 0.95 = 1.9 units short of the arm's end, on the
        // side it would come from.
        FindWithTag("Player")->transform().SetPosition(end + Vector3{0, 1, 0} +
                                                       (arm == ForkRoad::kStraight ? kZ : kX) * -0.95f);
        t.Step(40, kGodFrame);  // the next generation step, half a second on
        cells = Cells();
        const size_t fork =
            static_cast<size_t>(std::find(cells.begin(), cells.end(), cells[n - 1]) - cells.begin());
        ASSERT_GE(cells.size(), fork + 5);
        const Vector3 dir = arm == ForkRoad::kStraight ? kZ : kX;
        for (size_t i = 1; i <= 4; ++i)
            EXPECT_EQ(cells[fork + i]->transform().Position(), end + dir * float(i));
        // The reached arm must be used up, or it would still be set when the next fork comes.
        EXPECT_EQ(Road().FixedDirection, ForkRoad::kNoFork);
    }
}

TEST(GodRoad, TheRoadKeepsPaceWithTheWalkerAtAnyFrameRate) {
    // At 4 units a second a cell is due every half second, whatever the frames are.
    for (const float frame : {1.f / 60, 1.f / 12, 0.1f}) {
        SCOPED_TRACE(frame);
        test::TestEngine t;
        StartWithoutWalker(t);
        Battle().MoveSpeed = 4;
        const int before = Road().num;
        // Each frame length covers the same four seconds: 240, 48 or 40 steps. Rounding keeps a
        // quotient just under a whole number from losing a frame.
        const int steps = static_cast<int>(std::lround(4.0f / frame));
        t.Step(steps, frame);
        EXPECT_NEAR(Road().num - before, 8, 1);  // before the fork: one random cell per step
        // A two-unit cell at 4 units a second takes 2 / 4 = 0.5 seconds.
        EXPECT_NEAR(Road().Cooldown, 0.5f, 1e-6f);
    }
}

TEST(GodRoad, WithoutAPositiveSpeedNothingIsLaidAndNobodyWalks) {
    for (const float speed : {0.f, -3.f}) {
        test::TestEngine t;
        test::StartBattle(t);
        Battle().MoveSpeed = speed;
        // Counted after the speed is changed, so cells laid while the battle was starting don't
        // matter.
        const size_t cells = Cells().size();
        const Vector3 start = FindWithTag("Player")->transform().Position();
        t.Step(60, kGodFrame);
        EXPECT_EQ(Cells().size(), cells);
        EXPECT_EQ(FindWithTag("Player")->transform().Position().z, start.z);
        // Dividing the cell length by a speed of zero would give infinity, so the cooldown has to
        // be kept finite.
        EXPECT_TRUE(std::isfinite(Road().Cooldown));
    }
}

TEST(GodRoad, PickupsKeepWhatWasRolledWhenLaid) {
    test::TestEngine t;
    // A double rate of 1 makes the critical roll certain, so the pickup's damage can be checked
    // exactly.
    test::WriteWeapon(t, "木剑", 0, /*damage*/ 10, 100, 0, 0, /*doubleRate*/ 1);
    // The two damage ranges don't overlap, so a block that took its damage from the god fought now
    // would show 50 or more.
    test::WriteGods(t, "GodData", {{"甲", 100, 3, 4}, {"乙", 100, 50, 60}});
    StartWithoutWalker(t);
    // Both are laid before the weapon and the god change; otherwise the test could not tell a
    // stored roll from a fresh one.
    Road().CreateAttack();
    Road().CreateGod(0);
    Battle().MyGW.Damage = 99;
    Battle().MyGod.Health = 0;
    t.Step(1, kGodFrame);  // god 2 is fought now
    auto attacks = t.ActiveScene().FindAllWithTag("Pickup");
    auto blocks = t.ActiveScene().FindAllWithTag("GodBlock");
    const AttackObject* a = attacks.back()->GetComponent<AttackObject>();
    EXPECT_TRUE(a->IsDouble);
    EXPECT_EQ(a->Damage, 20);  // 10 × 2, from the weapon as it was
    const float d = blocks.back()->GetComponent<GodObject>()->Damage;
    EXPECT_GE(d, 3);
    EXPECT_LE(d, 4);
}

TEST(GodRoad, TouchingABlockHurtsOnceEvenWithTwoCollidersAndAnImmuneHitStillCounts) {
    test::TestEngine t;
    test::WriteWeapon(t, "木剑", 0, 10, 100, /*defense*/ 2);
    test::WriteGods(t, "GodData", {{"甲", 100, 8, 8}});
    test::StartBattle(t);
    // A block whose two children both collide, right where the walker stands.
    const Prefab twin = [] {
        std::vector<std::string> errors;
        auto tmpl = Template::Parse(R"(<Object name="God" tag="GodBlock"><GodObject/>
            <Object name="GodCube"><BoxCollider isTrigger="true" size="1,1,1"/></Object>
            <Object name="GodCube"><BoxCollider isTrigger="true" size="1,1,1"/></Object></Object>)",
                                    "fixture.xml", errors);
        return Prefab{tmpl, "fixture"};
    }();
    // Placed on the walker so that both child colliders overlap it at once.
    GameObject* block = Instantiate(twin, FindWithTag("Player")->transform().Position(), Quaternion{});
    block->GetComponent<GodObject>()->Ini(8);
    t.Step(2, kGodFrame);
    // Damage 8 less defense 2 costs 6 health. Counting both colliders would take 12 and leave 88.
    EXPECT_FLOAT_EQ(Battle().MyGW.Health, 100 - 6);
    EXPECT_EQ(Battle().GR->God, 1);

    // An immune rate of 1 makes the next hit certain to be absorbed.
    Battle().MyGW.ImmuneRate = 1;
    GameObject* second =
        Instantiate(Resources::LoadTemplate("Prefabs/God"), Vector3{40, 0, 40}, Quaternion{});
    // This block stands far from the walker, so the direct Release is what delivers the hit.
    second->GetComponent<GodObject>()->Ini(8);
    second->GetComponent<GodObject>()->Release();
    EXPECT_FLOAT_EQ(Battle().MyGW.Health, 94);
    EXPECT_EQ(Battle().GR->God, 2);
    bool immune = false;
    // The notice is a direct child of the canvas, so the children are searched for its text; it
    // has no fixed path here.
    for (Transform* c : Find("Canvas")->transform().Children())
        if (auto* text = c->gameObject().GetComponent<Text>()) immune = immune || text->text == "免疫";
    EXPECT_TRUE(immune);
}

TEST(GodRoad, TwoTapsReturnTheWalkerToItsFirstDirection) {
    test::TestEngine t;
    test::StartBattle(t);
    GodAutoMove* walker = FindWithTag("Player")->GetComponent<GodAutoMove>();
    walker->Click();
    EXPECT_EQ(walker->Direction, GodAutoMove::kSide);
    walker->Click();
    EXPECT_EQ(walker->Direction, GodAutoMove::kStraight);
    // The tap that pressed the start button is not counted, only the two turns.
    EXPECT_EQ(Battle().GR->Click, 2);
}

}  // namespace
}  // namespace fw
