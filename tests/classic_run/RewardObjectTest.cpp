/*
 * Checks what a pickup does to a classic run, from being drawn at a fork to being taken. Ini gives
 * a pickup its kind, value and colour; taking it, through Release or by the player coming near,
 * changes the controller's score, rate, speed and debuff count, adds to the tally and puts up two
 * floating texts. The debuff count feeds back into the road, which offers only buffs once it has
 * reached two. Each case builds a fresh engine, so no run state carries over.
 */
#include "classic_run/RewardObject.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "classic_run/GameControl.h"
#include "classic_run/MapInitiate.h"
#include "platform/engine/Rendering.h"
#include "tests/classic_run/RunFixture.h"

namespace fw {
namespace {

// Keeps the player out of reach, so a pickup is not taken by nearness before the test releases it
// or moves the player.
const char* const kFarPlayer = R"(<Object name="Player" tag="Player" position="0,50,0"/>)";

// The controller values a pickup may change: Score, MultipleRate, MoveSpeed and RedNum.
struct Run {
    float score, rate, speed;
    int red;
};

// One pickup, the run before and after it, and the two texts it puts up. The tally starts at 0, so
// buff, debuff and speed are also the expected changes.
struct PickupCase {
    const char* kind;
    float value;
    Run before;
    Run after;
    int buff, debuff, speed;  // counters of the tally
    const char* label;
    const char* shown;
};

TEST(RewardObject, EachKindChangesTheRunWithinItsLimits) {
    // Buffs reset the red count to 0, debuffs add 1, and speed changes and bonus seconds leave it
    // alone. Score and rate stop at 0: 5 - 20 gives 0. Speed is held between 2.5 and 10 even when
    // it starts outside, so 12 + 0.1 becomes 10. MultipleRateAdd multiplies, 10 × 2.4 = 24, and
    // bonus seconds pay the rate: 1 + 3.5 × 10 = 36.
    const PickupCase cases[] = {
        {"Multiple", 2, {10, 1, 3, 1}, {20, 1, 3, 0}, 1, 0, 0, "分数加倍", "2.00"},
        {"Devide", 1.6f, {16, 1, 3, 0}, {10, 1, 3, 1}, 0, 1, 0, "分数除以", "1.60"},
        {"Subtract", 3, {5, 1, 3, 0}, {2, 1, 3, 1}, 0, 1, 0, "分数减去", "3.00"},
        {"Subtract", 20, {5, 1, 3, 1}, {0, 1, 3, 2}, 0, 1, 0, "分数减去", "20.00"},
        {"Accelerate", 0.5f, {5, 1, 9.8f, 1}, {5, 1, 10, 1}, 0, 0, 1, "加速", "0.50"},
        {"Accelerate", 0.1f, {5, 1, 12, 1}, {5, 1, 10, 1}, 0, 0, 1, "加速", "0.10"},
        {"Slow", 0.6f, {5, 1, 2.7f, 1}, {5, 1, 2.5f, 1}, 0, 0, 1, "减速", "0.60"},
        {"Slow", 0.1f, {5, 1, 2, 1}, {5, 1, 2.5f, 1}, 0, 0, 1, "减速", "0.10"},
        {"MultipleRateAdd", 2.4f, {5, 10, 3, 2}, {5, 24, 3, 0}, 1, 0, 0, "每秒得分加倍", "2.40"},
        {"MultipleRateSubtract", 0.1f, {5, 1, 3, 0}, {5, 0.9f, 3, 1}, 0, 1, 0, "每秒得分减少", "0.10"},
        {"MultipleRateSubtract", 0.4f, {5, 0.2f, 3, 0}, {5, 0, 3, 1}, 0, 1, 0, "每秒得分减少", "0.40"},
        {"AdditionalSeconds", 3.5f, {1, 10, 3, 1}, {36, 10, 3, 1}, 0, 0, 0, "额外得分秒数", "3.50s"},
    };
    for (const PickupCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.shown);
        test::TestEngine t;
        test::SpawnAll(t, test::ControllerXml(R"(BasicEventRate="0")") + kFarPlayer);
        GameObject* object = Instantiate(Resources::LoadTemplate("Prefabs/RewardObject"), Vector3{0, 0.9f, 3}, Quaternion{});
        ASSERT_NE(object, nullptr);
        // Lets the controller start before its fields are overwritten below. The step lasts 0
        // seconds, so no score builds up meanwhile.
        t.Step(1, 0);
        GameControl& gc = test::Controller();
        gc.Score = c.before.score, gc.MultipleRate = c.before.rate, gc.MoveSpeed = c.before.speed, gc.RedNum = c.before.red;

        RewardObject& pickup = *object->GetComponent<RewardObject>();
        pickup.Ini(c.kind, c.value, Color::Red());
        EXPECT_EQ(object->GetComponent<MeshRenderer>()->material.color, Color::Red());
        pickup.Release();

        EXPECT_FLOAT_EQ(gc.Score, c.after.score);
        EXPECT_FLOAT_EQ(gc.MultipleRate, c.after.rate);
        EXPECT_FLOAT_EQ(gc.MoveSpeed, c.after.speed);
        EXPECT_EQ(gc.RedNum, c.after.red);
        EXPECT_EQ(gc.GR->Buff, c.buff);
        EXPECT_EQ(gc.GR->Debuff, c.debuff);
        EXPECT_EQ(gc.GR->Speed, c.speed);
        const auto texts = test::FloatingTexts("Canvas");
        // Label first, value second; the assert keeps the indexing below within the list.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0]->text, c.label);
        EXPECT_EQ(texts[1]->text, c.shown);
        EXPECT_EQ(texts[1]->color, Color::Red());
    }
}

TEST(RewardObject, BonusSecondsTextsSitLowerAndGoSooner) {
    struct Case {
        const char* kind;
        float labelY, valueY;   // the text template sits at 600
        int stepsToVanish;      // quarter seconds
    };
    // Most texts are expected at the template's height, with the value 200 below, and last 6 ×
    // 0.25 = 1.5 s. Those of bonus seconds stand at -200 and -300 and last 0.5 s.
    for (const Case c : {Case{"Multiple", 600, 400, 6}, Case{"AdditionalSeconds", -200, -300, 2}}) {
        test::TestEngine t;
        test::SpawnAll(t, test::ControllerXml(R"(BasicEventRate="0")") + kFarPlayer);
        GameObject* object = Instantiate(Resources::LoadTemplate("Prefabs/RewardObject"), Vector3{0, 0.9f, 3}, Quaternion{});
        t.Step(1, 0);
        object->GetComponent<RewardObject>()->Ini(c.kind, 3, Color::Highlight());
        object->GetComponent<RewardObject>()->Release();
        auto texts = test::FloatingTexts("Canvas");
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_FLOAT_EQ(texts[0]->transform().Position().y, c.labelY) << c.kind;
        EXPECT_FLOAT_EQ(texts[1]->transform().Position().y, c.valueY) << c.kind;
        // Stops one quarter second short, where both texts must still be there; the next step must
        // remove them. Together the two checks pin the lifetime from both sides.
        t.Step(c.stepsToVanish - 1, 0.25f);
        EXPECT_EQ(test::FloatingTexts("Canvas").size(), 2u) << c.kind;
        t.Step(1, 0.25f);
        EXPECT_EQ(test::FloatingTexts("Canvas").size(), 0u) << c.kind;
    }
}

TEST(RewardObject, TheWalkerTakesItByComingNear) {
    test::TestEngine t;
    test::SpawnAll(t, test::ControllerXml(R"(BasicEventRate="0")") + kFarPlayer);
    GameObject* object = Instantiate(Resources::LoadTemplate("Prefabs/RewardObject"), Vector3{0, 0.9f, 3}, Quaternion{});
    // Turns empty once the object is destroyed, so it can be tested after the raw pointer may no
    // longer be used.
    Ref<GameObject> pickup(object);
    t.Step(1, 0);
    object->GetComponent<RewardObject>()->Ini("Multiple", 2, Color::Highlight());
    GameControl& gc = test::Controller();
    gc.Score = 10;
    Transform& player = FindWithTag("Player")->transform();

    player.SetPosition({0, 1, 2.35f});  // 0.66 away: not yet
    t.Step(1, 0);
    EXPECT_EQ(gc.Score, 10);
    // Now about 0.51 away, from 0.1 in height and 0.5 in depth, so the reach lies between this and
    // 0.66.
    player.SetPosition({0, 1, 2.5f});
    t.Step(1, 0);
    EXPECT_EQ(gc.Score, 20);
    EXPECT_FALSE(pickup);
    int sparks = 0;  // where it was, in its colour
    for (const auto& o : Engine::Current().ActiveScene().Objects())
        if (o->Alive() && o->name == "Burst" && o->transform().Position() == Vector3{0, 0.9f, 3})
            for (Transform* spark : o->transform().Children())
                if (spark->gameObject().GetComponent<MeshRenderer>()->material.color == Color::Highlight()) ++sparks;
    EXPECT_EQ(sparks, 8);
    t.Step(1, 0);
    EXPECT_EQ(gc.Score, 20);  // once only
}

TEST(RewardObject, AfterTwoDebuffsTheForkLotteryGivesOnlyBuffs) {
    struct Range {
        float min, max;
        Color color;
    };
    // Allowed values and colour of each kind the fork may draw. A kind missing here, such as
    // AdditionalSeconds, makes at() throw and so fails the test.
    const std::map<std::string, Range> kinds = {
        {"Devide", {1.1f, 1.6f, Color::Red()}},          {"Subtract", {0.1f, 20, Color::Red()}},
        {"Accelerate", {0.1f, 0.5f, Color::White()}},     {"MultipleRateSubtract", {0.1f, 0.4f, Color::Red()}},
        {"Slow", {0.1f, 0.6f, Color::White()}},           {"MultipleRateAdd", {1.35f, 2.4f, Color::Highlight()}},
        {"Multiple", {1.1f, 2.2f, Color::Highlight()}},
    };
    struct Case {
        int redNum;
        std::set<std::string> drawn;
    };
    const Case cases[] = {
        {1, {"Devide", "Subtract", "Accelerate", "MultipleRateSubtract", "Slow", "MultipleRateAdd", "Multiple"}},
        {2, {"MultipleRateAdd", "Multiple"}},
        {5, {"MultipleRateAdd", "Multiple"}},
    };
    for (const Case& c : cases) {
        test::TestEngine t;
        test::SpawnAll(t, test::ControllerXml(R"(BasicEventRate="0")") + kFarPlayer + test::RoadXml());
        t.Step(1, 0);
        // Set after the first step, so that the controller's start cannot reset it. The pickups
        // are destroyed without being released, so the count stays as set for the whole loop.
        test::Controller().RedNum = c.redNum;
        MapInitiate& road = *SceneLookup<MapInitiate>("Road");
        std::set<std::string> drawn;
        // The drawn set must match exactly, so each allowed kind has to turn up at least once; 300
        // rounds make a chance miss very unlikely.
        for (int i = 0; i < 300; ++i) {
            road.CreateReward();
            for (GameObject* o : Engine::Current().ActiveScene().FindAllWithTag("Pickup")) {
                RewardObject& r = *o->GetComponent<RewardObject>();
                const Range& range = kinds.at(r.BuffType);
                EXPECT_GE(r.Value, range.min) << r.BuffType;
                EXPECT_LE(r.Value, range.max) << r.BuffType;
                EXPECT_EQ(r.MyColor, range.color) << r.BuffType;
                EXPECT_EQ(o->transform().Position(), road.NowPoint + road.fix);
                drawn.insert(r.BuffType);
                // Removed before the next round, so that each search by tag finds just the new
                // pickups.
                Destroy(o);
            }
            t.Step(1, 0);
        }
        EXPECT_EQ(drawn, c.drawn) << c.redNum;
    }
}

}  // namespace
}  // namespace fw
