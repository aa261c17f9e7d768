/*
 * Checks the road generator, the walker and the run's end as they work together in a small scene.
 * Road tests step the engine frame by frame, or call the generator directly, and then read the
 * laid cells back by tag, in the order they were laid. A far-away marker stands in for the walker
 * where only the generator matters; walker tests use a real player on a floor or on hand-placed
 * cells. The generator, the walker and the tests share the GameControl, whose speed sets both the
 * pace of laying and of walking. Random events are kept off with a rate of 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "classic_run/AutoMove.h"
#include "classic_run/Branch.h"
#include "classic_run/Fail.h"
#include "classic_run/GameControl.h"
#include "classic_run/MapInitiate.h"
#include "classic_run/PlayerStat.h"
#include "classic_run/RewardObject.h"
#include "platform/engine/Rendering.h"
#include "platform/text/NumberText.h"
#include "tests/classic_run/RunFixture.h"

namespace fw {
namespace {

constexpr float kFrame = 1.f / 60;
// The two ways the road can go: kZ is straight on, kX is to the side.
const Vector3 kZ{0, 0, 1}, kX{1, 0, 0};

// Tests index this list as oldest first and take back() as the newest cell, so they depend on the
// search keeping the order of creation.
std::vector<GameObject*> Cells() { return Engine::Current().ActiveScene().FindAllWithTag("Road"); }

// Objects that are no longer alive may still be in the scene's list, so they are skipped.
int CountNamed(const std::string& name) {
    int n = 0;
    for (const auto& o : Engine::Current().ActiveScene().Objects())
        if (o->Alive() && o->name == name) ++n;
    return n;
}

MapInitiate& Road() { return *SceneLookup<MapInitiate>("Road"); }

// A far-away stand-in for the walker, moved by the test to where a walker would be.
const char* const kMarkerPlayer = R"(<Object name="Player" tag="Player" position="0,50,0"/>)";

// Runs the generator from its first frame until the fork is laid; num never rests at 12.
void StepToFork(test::TestEngine& t) {
    t.Step(1, 0);
    // The limit of 2000 frames, about 33 s, keeps a generator that never reaches the fork from
    // hanging the test; the check after the loop then reports it.
    for (int i = 0; i < 2000 && Road().num != 13; ++i) {
        t.Step(1, kFrame);
        ASSERT_NE(Road().num, 12) << "the twelfth random cell and the fork come in the same frame";
    }
    ASSERT_EQ(Road().num, 13);
}

// Once for each arm: the fork must hold the generator until a player stands at an arm's end, and
// the road must then go on from that end.
TEST(Road, StraightStartTwelveRandomCellsThenAForkThatWaitsForAnArm) {
    for (const int arm : {MapInitiate::kStraight, MapInitiate::kSide}) {
        test::TestEngine t;
        test::SpawnAll(t, test::ControllerXml(R"(BasicMoveSpeed="4" BasicEventRate="0" MapId="1")") + kMarkerPlayer +
                              test::RoadXml());
        t.Step(1, 0);
        std::vector<GameObject*> cells = Cells();
        ASSERT_EQ(cells.size(), 6u);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(cells[i]->transform().Position(), (Vector3{0, 0, float(i)}));
        EXPECT_EQ(CountNamed("Map1"), 1);

        StepToFork(t);
        // The start cell is gone by now (it lives 3 s): count from the newest cells back.
        cells = Cells();
        const size_t n = cells.size();
        // Six start cells, twelve random ones and four of the fork make 22, and one start cell may
        // have expired. Counted from the end, n - 17 is the last start cell, n - 16 to n - 5 are
        // random and n - 4 to n - 1 are the fork.
        ASSERT_GE(n, 5u + 12 + 4);
        // Captures the list by reference, so after cells is read again further down it gives
        // positions from the new list.
        auto at = [&](size_t i) { return cells[i]->transform().Position(); };
        EXPECT_EQ(at(n - 17), (Vector3{0, 0, 5}));
        for (size_t i = n - 16; i < n - 4; ++i) {
            const Vector3 step = at(i) - at(i - 1);
            EXPECT_TRUE(step == kZ || step == kX) << i;
        }
        // The last random cell, from which both arms start. Each arm has two cells, and the outer
        // one is a BranchCube.
        const Vector3 P = at(n - 5);
        EXPECT_EQ(at(n - 4), P + kZ);
        EXPECT_EQ(at(n - 3), P + kZ * 2);
        EXPECT_EQ(at(n - 2), P + kX);
        EXPECT_EQ(at(n - 1), P + kX * 2);
        EXPECT_EQ(cells[n - 3]->name, "BranchCube");
        EXPECT_EQ(cells[n - 1]->name, "BranchCube");
        EXPECT_EQ(CountNamed("Map1"), 3);  // at the start, at num 3 and at num 9

        GameObject* sideEnd = cells[n - 1];
        // Two seconds at speed 4 would be room for about eight cells if the generator did not
        // wait.
        t.Step(120, kFrame);  // nobody at an arm's end: nothing more is laid
        EXPECT_EQ(Cells().back(), sideEnd);

        const Vector3 end = arm == MapInitiate::kStraight ? P + kZ * 2 : P + kX * 2;
        FindWithTag("Player")->transform().SetPosition(end + Vector3{0, 1, 0});
        t.Step(20, kFrame);
        cells = Cells();
        // Looked up by pointer, as expired cells shift the indexes. If the cell were gone, fork
        // would equal the size and the check below would fail before anything is indexed.
        const size_t fork = static_cast<size_t>(std::find(cells.begin(), cells.end(), sideEnd) - cells.begin());
        ASSERT_GE(cells.size(), fork + 5) << arm;
        const Vector3 dir = arm == MapInitiate::kStraight ? kZ : kX;
        for (size_t i = 1; i <= 4; ++i) EXPECT_EQ(at(fork + i), end + dir * float(i)) << arm;
        // The fork is closed and num counts a new stretch, below the 12 at which the next fork is
        // due.
        EXPECT_EQ(Road().FixedDirection, MapInitiate::kNoFork);
        EXPECT_LT(Road().num, 12);
        EXPECT_EQ(CountNamed("Map1"), 4);
    }
}

// StepToFork returns in the frame that lays the fork, so both markers are new when the timing
// begins. The player stays far away, so neither arm is taken meanwhile.
TEST(Road, BothForkMarkersLiveAsLongAsTheCells) {
    test::TestEngine t;
    test::SpawnAll(t, test::ControllerXml(R"(BasicMoveSpeed="4" BasicEventRate="0")") + kMarkerPlayer +
                          test::RoadXml(R"(LiveTime="8")"));
    StepToFork(t);
    std::vector<Ref<GameObject>> markers;
    for (GameObject* c : Cells())
        if (c->name == "BranchCube") markers.emplace_back(c);
    ASSERT_EQ(markers.size(), 2u);
    t.Step(240, kFrame);  // a slow walker still on its way after 4 s
    EXPECT_TRUE(markers[0] && markers[1]);
    // 240 + 250 frames are about 8.17 s, just past the LiveTime of 8.
    t.Step(250, kFrame);
    EXPECT_FALSE(markers[0] || markers[1]);
}

// 110 frames are 1.83 s. At speed 2.5 a cell is due every 0.4 s, and with the first one coming at
// once that makes 5 (0, 0.4, 0.8, 1.2, 1.6); at speed 4 the step is 0.25 s and gives 8. Both stay
// under twelve, so no fork interrupts the count.
TEST(Road, FasterRunsLayCellsFaster) {
    struct Case {
        float speed;
        size_t cells;  // after 110 frames: the 6 start cells and one per 1 / speed seconds
    };
    for (const Case c : {Case{2.5f, 6 + 5}, Case{4, 6 + 8}}) {
        test::TestEngine t;
        test::SpawnAll(t, test::ControllerXml(R"(BasicEventRate="0" BasicMoveSpeed=")" + NumberText::General(c.speed) + "\"") +
                              test::RoadXml());
        t.Step(1, 0);
        t.Step(110, kFrame);
        EXPECT_EQ(Cells().size(), c.cells) << c.speed;
    }
}

// The time per cell is 1 / speed, which is infinite at 0 and negative at -2. The generator must
// hold still in both cases and keep Cooldown a finite number.
TEST(Road, WithoutAPositiveSpeedNothingIsLaidAndNobodyWalks) {
    for (const float speed : {0.f, -2.f}) {
        test::TestEngine t;
        test::SpawnAll(t, test::ControllerXml(R"(BasicEventRate="0" BasicMoveSpeed=")" + NumberText::General(speed) + "\"") +
                              test::PlayerXml() + test::RoadXml());
        t.Step(1, 0);
        const Vector3 start = FindWithTag("Player")->transform().Position();
        t.Step(120, kFrame);
        EXPECT_EQ(Cells().size(), 6u) << speed;
        EXPECT_TRUE(std::isfinite(Road().Cooldown)) << speed;
        EXPECT_EQ(FindWithTag("Player")->transform().Position(), start) << speed;
        EXPECT_EQ(CountNamed("MarkDot"), 0) << speed;
    }
}

TEST(Road, UnknownDecorationIdsKeepTheTemplatesLook) {
    test::TestEngine t;
    // Capturing starts before the scene is spawned, so messages logged during set-up are caught as
    // well.
    Log::Capture log;
    test::SpawnAll(t, test::ControllerXml(R"(BasicEventRate="0" MapId="77" HeroId="77" FootPrintId="77")") +
                          test::PlayerXml(R"(Break="0")") +
                          R"(<Object name="Floor" position="0,0,0"><BoxCollider size="50,1,50"/></Object>)" +
                          test::RoadXml());
    GameObject* player = FindWithTag("Player");
    player->AddComponent<PlayerStat>();
    t.Step(1, 0);
    t.Step(30, kFrame);
    EXPECT_EQ(CountNamed("Map77"), 0);
    EXPECT_TRUE(log.Contains("Prefabs/Map/77"));
    EXPECT_TRUE(log.Contains("Material/1/77"));
    // The template's own colour, still in place because no material was found for the id.
    EXPECT_EQ(player->GetComponentInChildren<MeshRenderer>()->material.color, (Color{1, 0.6f, 0.16f, 1}));
    // An unknown id costs only the decoration: footprints are still left and the road still grows
    // past its six start cells.
    ASSERT_GE(CountNamed("MarkDot"), 1);
    EXPECT_GT(Cells().size(), 6u);
}

// There is neither road nor floor in this scene, so the walker drops from the first frames on; 40
// frames are enough to take it below 0.
TEST(Road, AWalkerWithNothingUnderItLeavesNoFootprintsInTheAir) {
    test::TestEngine t;
    test::SpawnAll(t, test::ControllerXml(R"(BasicEventRate="0")") + test::PlayerXml(R"(Break="0")"));
    t.Step(1, 0);
    t.Step(40, kFrame);
    EXPECT_LT(FindWithTag("Player")->transform().Position().y, 0) << "it fell";
    EXPECT_EQ(CountNamed("MarkDot"), 0);
}

// The count of event cells runs on through the eventless stretch: of the seven event cells, the
// third and the sixth are bare. A count that restarted with the second event would give pickup,
// pickup, bare there, not pickup, bare, pickup.
TEST(Road, EventCellsCarryBonusPickupsOnTwoOfEveryThreeAcrossEvents) {
    test::TestEngine t;
    test::SpawnAll(t, test::ControllerXml(R"(BasicEventRate="0" EventTime="1000")") + test::RoadXml());
    t.Step(1, 0);
    GameControl& gc = test::Controller();
    MapInitiate& road = Road();
    // Cells laid while an event runs, with an eventless stretch between two events.
    struct Lay {
        bool event;
        bool pickup;
    };
    const Lay lays[] = {{true, true},   {true, true},  {true, false}, {true, true},
                        {false, false}, {false, false}, {true, true},  {true, false}, {true, true}};
    for (const Lay& lay : lays) {
        gc.EventStatus = lay.event;
        // Called directly, without stepping the engine, so each row lays its own cell and NowPoint
        // is that cell when the pickups are searched.
        road.CreateFixed(MapInitiate::kStraight);
        // Pickups from earlier rows are still in the scene, so the position picks out the ones on
        // the newest cell.
        std::vector<RewardObject*> here;
        for (GameObject* o : Engine::Current().ActiveScene().FindAllWithTag("Pickup"))
            if (o->transform().Position() == road.NowPoint + road.fix) here.push_back(o->GetComponent<RewardObject>());
        ASSERT_EQ(here.size(), lay.pickup ? 1u : 0u) << road.NowPoint.z;
        if (!lay.pickup) continue;
        EXPECT_EQ(here[0]->BuffType, "AdditionalSeconds");
        EXPECT_GE(here[0]->Value, 2);
        EXPECT_LE(here[0]->Value, 5);
        EXPECT_EQ(here[0]->MyColor, Color::Highlight());
        EXPECT_EQ(here[0]->transform().localScale, (Vector3{0.1f, 0.1f, 0.1f}));
    }
}

// The walker on a wide floor, with the run's full-screen tap area under the canvas.
const char* const kTapScene = R"(
    <Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/>
      <Object name="TapArea"><RectTransform size="1080,2400"/><Image color="0,0,0,0"/>
        <Button onClick="@Player:AutoMove.Click"/></Object>
      <Object name="Game" tag="GameController"><RectTransform size="1080,2400"/>
        <GameControl BasicMoveSpeed="2" BasicEventRate="0"/></Object>
    </Object>
    <Object name="Floor"><BoxCollider size="100,1,100"/></Object>)";

TEST(Walker, EachTapSwapsStraightAndSideAndShowsAMarker) {
    test::TestEngine t;
    test::SpawnAll(t, std::string(kTapScene) + test::PlayerXml());
    t.Step(1, 0);
    Transform& player = FindWithTag("Player")->transform();
    const Vector2 tap{100, -300};
    struct Leg {
        int taps;       // taps before the leg
        Vector3 along;  // world direction of the leg
    };
    // The walker keeps its direction from one leg to the next, so the taps add up: straight, side,
    // straight, and then two taps that cancel out.
    const Leg legs[] = {{0, kZ}, {1, kX}, {1, kZ}, {2, kZ}};
    float clicks = 0;
    for (const Leg& leg : legs) {
        // Queued before any frame runs, so a leg with two taps has both waiting for the same
        // frame.
        for (int i = 0; i < leg.taps; ++i) t.engine->Input().QueueTap(tap);
        clicks += static_cast<float>(leg.taps);
        const Vector3 before = player.Position();
        t.Step(60, kFrame);
        const Vector3 moved = player.Position() - before;
        // 60 frames at speed 2 cover 2 units; the tolerance is a little more than one frame's
        // travel of 0.033.
        EXPECT_NEAR(Vector3::Dot(moved, leg.along), 2, 0.05f) << leg.taps;
        EXPECT_NEAR(moved.y, 0, 1e-3f);
    }
    // Two taps in one frame return the walker to its first direction: it went on along +z.
    EXPECT_EQ(test::Controller().GR->Click, clicks);

    // This tap comes after the click count was compared, so it is not part of clicks.
    t.engine->Input().QueueTap(tap);
    t.Step(1, kFrame);
    GameObject* marker = Find("Canvas/Game/TapCircle");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->transform().Position(), (Vector3{tap.x, tap.y, 0}));
    EXPECT_LT(marker->transform().localScale.x, 0.1f);  // grows from nothing
    t.Step(30, kFrame);
    EXPECT_EQ(Find("Canvas/Game/TapCircle"), nullptr);
}

// The same corner is walked twice, once without a tap and once with a tap at the corner cell, so
// that the turn alone decides between losing and going on.
TEST(Walker, MissingACornerFallsOffTheRoadAndLosesTheRun) {
    for (const bool turns : {false, true}) {
        test::TestEngine t;
        test::SpawnAll(t, test::ControllerXml(R"(BasicMoveSpeed="3.5" BasicEventRate="0" Player="@Player")") +
                              test::PlayerXml());
        GameControl& gc = test::Controller();
        // A minimal screen takes the place of the real one, and its name is what the check at the
        // end looks for under Canvas/Game.
        gc.Failpre = test::FixturePrefab(R"(<Object name="FailScreen"><Fail/></Object>)");
        // A corner: three cells straight on, then to the side.
        const Prefab cell = Resources::LoadTemplate("Prefabs/RoadCube");
        for (const Vector3 p : {Vector3{0, 0, 0}, Vector3{0, 0, 1}, Vector3{0, 0, 2}, Vector3{1, 0, 2}, Vector3{2, 0, 2},
                                Vector3{3, 0, 2}, Vector3{4, 0, 2}, Vector3{5, 0, 2}, Vector3{6, 0, 2}})
            Instantiate(cell, p, Quaternion{});
        t.Step(1, 0);
        Transform& player = FindWithTag("Player")->transform();
        AutoMove& walker = *player.gameObject().GetComponent<AutoMove>();
        while (player.Position().z < 2 - 3.5f * kFrame / 2) t.Step(1, kFrame);
        // The loop above stops within half a frame's travel, about 0.03, of the corner's centre at
        // z = 2, so the turn leads along the middle of the side cells.
        if (turns) walker.Click();
        // 1.5 s at speed 3.5 are 5.25 units, which leaves the turned walker short of the last cell
        // at x = 6. The other one has run out over the edge and fallen.
        t.Step(90, kFrame);

        if (turns) {
            EXPECT_TRUE(gc.GameStatus);
            EXPECT_NEAR(player.Position().y, 1, 1e-3f);
            EXPECT_GT(player.Position().x, 2);
        } else {
            EXPECT_FALSE(gc.GameStatus);
            EXPECT_LE(player.Position().y, -2);
            EXPECT_LT(gc.GR->Live, 2.f);  // lost with most of the countdown left
            EXPECT_NE(Find("Canvas/Game/FailScreen"), nullptr);
        }
    }
}

}  // namespace
}  // namespace fw
