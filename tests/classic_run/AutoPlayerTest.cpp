// The autoplay bot on a hand-laid road, under frame lengths a phone produces.
#include <gtest/gtest.h>

#include "classic_run/AutoPlayer.h"
#include "classic_run/GameControl.h"
#include "platform/engine/Resources.h"
#include "tests/classic_run/RunFixture.h"

namespace fw {
namespace {

constexpr float kFrame = 1.f / 60;
constexpr float kLongFrame = 0.1f;  // the window's cap on one frame

// The run's full-screen tap area, which the bot taps through, over a fast run.
const char* const kBotScene = R"(
    <Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/>
      <Object name="TapArea"><RectTransform size="1080,2400"/><Image color="0,0,0,0"/>
        <Button onClick="@Player:AutoMove.Click"/></Object>
      <Object name="Game" tag="GameController"><RectTransform size="1080,2400"/>
        <GameControl BasicMoveSpeed="7" BasicEventRate="0" Player="@Player"/></Object>
    </Object>)";

TEST(Bot, ALongFrameBeforeACornerStillTurnsTheWalkerAndTheNextCornerToo) {
    test::TestEngine t;
    test::SpawnAll(t, std::string(kBotScene) + test::PlayerXml());
    const Prefab cell = Resources::LoadTemplate("Prefabs/RoadCube");
    // Up to a corner at (0, 2), along x to a corner at (3, 2), then up again.
    for (const Vector3 p : {Vector3{0, 0, 0}, Vector3{0, 0, 1}, Vector3{0, 0, 2}, Vector3{1, 0, 2}, Vector3{2, 0, 2},
                            Vector3{3, 0, 2}, Vector3{3, 0, 3}, Vector3{3, 0, 4}, Vector3{3, 0, 5}, Vector3{3, 0, 6},
                            Vector3{3, 0, 7}, Vector3{3, 0, 8}})
        Instantiate(cell, p, Quaternion{});
    t.ActiveScene().CreateObject("Bot")->AddComponent<AutoPlayer>();
    t.Step(1, 0);
    Transform& walker = FindWithTag("Player")->transform();
    GameControl& gc = test::Controller();

    // Still too far from the centre for the bot to tap at this frame rate; the long frame
    // then carries the walker past the centre, more than half a cell, but still on the cell.
    while (walker.Position().z < 1.8f) t.Step(1, kFrame);
    t.Step(1, kLongFrame);
    ASSERT_GT(walker.Position().z, 2.5f);
    ASSERT_LT(walker.Position().z, 2.75f);
    t.Step(60, kFrame);

    EXPECT_TRUE(gc.GameStatus);
    EXPECT_NEAR(walker.Position().y, 1, 1e-3f);
    EXPECT_NEAR(walker.Position().x, 3, 0.1f);  // turned at both corners
    EXPECT_GT(walker.Position().z, 5);
    EXPECT_EQ(gc.GR->Click, 2);
}

// Where the walker turned at the corner (0, 2) of a hand-laid road, for a bot with this error.
float TurnPoint(float errorMs, std::uint64_t seed) {
    test::TestEngine t;
    test::SpawnAll(t, std::string(kBotScene) + test::PlayerXml());
    const Prefab cell = Resources::LoadTemplate("Prefabs/RoadCube");
    for (const Vector3 p : {Vector3{0, 0, 0}, Vector3{0, 0, 1}, Vector3{0, 0, 2}, Vector3{0, 0, 3}, Vector3{1, 0, 3},
                            Vector3{2, 0, 3}, Vector3{3, 0, 3}, Vector3{4, 0, 3}})
        Instantiate(cell, p, Quaternion{});
    // The corner is at (0, 3): the bot plans it from the start, three cells ahead.
    auto* bot = t.ActiveScene().CreateObject("Bot")->AddComponent<AutoPlayer>();
    bot->TimingErrorMs = errorMs;
    bot->ErrorSeed = seed;
    t.Step(1, 0);
    Transform& walker = FindWithTag("Player")->transform();
    for (int i = 0; i < 120 && test::Controller().GR->Click == 0; ++i) t.Step(1, kFrame);
    return walker.Position().z;
}

TEST(Bot, ATimingErrorTapsEarlyAndLateAroundTheCornerAndASeedReplaysIt) {
    EXPECT_NEAR(TurnPoint(0, 1), 3, 7 * kFrame / 2) << "no error: at the centre, within half a step";
    int early = 0, late = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        const float z = TurnPoint(80, seed);
        if (z < 3 - 0.1f) ++early;
        if (z > 3 + 0.1f) ++late;
        EXPECT_EQ(z, TurnPoint(80, seed)) << "seed " << seed;
    }
    // 80 ms at 7 cells/s is 0.56 cells: most taps land well off the centre, on both sides.
    EXPECT_GE(early, 2);
    EXPECT_GE(late, 2);
}

}  // namespace
}  // namespace fw
