// The runs' looks that must never change a run: dust only where the walk changes axis (not
// when it falls or stands), scenery laid by distance walked and bounded in count, and the
// shipped runs playing exactly the same with both taken out.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "foundation/Scenery.h"
#include "foundation/TurnDust.h"
#include "platform/engine/World.h"
#include "platform/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace fw::test {
namespace {

int Alive(const std::string& prefix) {
    int n = 0;
    for (const auto& o : Engine::Current().ActiveScene().Objects())
        if (o->Alive() && o->name.rfind(prefix, 0) == 0) ++n;
    return n;
}

// Moves the walker by `step` each frame for `frames` frames.
void Walk(TestEngine& t, GameObject& walker, Vector3 step, int frames) {
    for (int i = 0; i < frames; ++i) {
        walker.transform().localPosition += step;
        t.Step();
    }
}

TEST(TurnDust, RisesOnlyWhereTheWalkChangesAxis) {
    TestEngine t;
    GameObject* walker = t.Spawn(R"(<Object name="Walker" tag="Player"><TurnDust/></Object>)");
    ASSERT_NE(walker, nullptr);
    t.Step();
    Walk(t, *walker, {0, 0, 0.07f}, 10);
    EXPECT_EQ(Alive("Dust"), 0) << "walking straight";
    Walk(t, *walker, {0.07f, 0, 0}, 1);
    EXPECT_EQ(Alive("Dust"), 1) << "the turn";
    Walk(t, *walker, {0, 0, 0}, 5);    // standing (a paused run) is no turn
    Walk(t, *walker, {0, -0.2f, 0}, 5);  // nor is falling
    Walk(t, *walker, {0.07f, 0, 0}, 40);
    EXPECT_EQ(Alive("Dust"), 0) << "the one puff has gone and none came since";
    Walk(t, *walker, {0, 0, 0.07f}, 1);
    EXPECT_EQ(Alive("Dust"), 1) << "turning back";
}

TEST(Scenery, LaysAPieceEveryFewUnitsWalkedAheadAndKeepsOnlyTheLast) {
    TestEngine t;
    GameObject* walker = t.Spawn(R"(<Object name="Walker" tag="Player"/>)");
    t.Spawn(R"(<Object name="Scenery"><Scenery Theme="Prefabs/Scenery/God" Pieces="3" Every="8" Ahead="9,-6,9" Lead="3" Keep="6"/></Object>)");
    t.Step();
    EXPECT_EQ(Alive("GodScenery"), 4) << "the view ahead is dressed at the start";
    Walk(t, *walker, {0, 0, 0}, 120);
    EXPECT_EQ(Alive("GodScenery"), 4) << "standing lays nothing";
    Walk(t, *walker, {0.1f, 0, 0}, 79);
    EXPECT_EQ(Alive("GodScenery"), 4) << "7.9 units";
    Walk(t, *walker, {0, 0, 0.1f}, 2);
    EXPECT_EQ(Alive("GodScenery"), 5);
    const Vector3 at = walker->transform().Position();
    bool ahead = false;
    for (const auto& o : Engine::Current().ActiveScene().Objects())
        if (o->Alive() && o->name == "GodScenery2") {
            const Vector3 from = o->transform().Position() - Vector3{9, -6, 9};
            ahead = ahead || std::hypot(from.x - at.x, from.z - at.z) < 0.25f;
        }
    EXPECT_TRUE(ahead) << "the fifth piece is the second of the theme, ahead of where it was laid";
    Walk(t, *walker, {0.1f, 0, 0}, 1000);
    EXPECT_EQ(Alive("GodScenery"), 6) << "only the last few stay";
}

struct Shipped {
    const char* scene;
    const char* start;
};

void PrintTo(const Shipped& s, std::ostream* os) { *os << s.scene; }

class LooksLeaveTheRun : public ::testing::TestWithParam<Shipped> {};

// The walker's path and the random generator's next draw after a run with taps, with or
// without the scenery and the dust.
std::string Play(const Shipped& s, bool withLooks) {
    TestEngine t;
    if (!t.Load(s.scene)) return "";
    Engine::Current().Random().Seed(11);
    if (!withLooks) {
        Destroy(Find("Scenery"));
        if (GameObject* walker = FindWithTag("Player")) Destroy(walker->GetComponent<TurnDust>());
    }
    t.Step();
    t.ActiveScene().FindPath(s.start)->GetComponent<Button>()->Click();
    std::string path;
    for (int frame = 0; frame < 900; ++frame) {
        if (frame % 45 == 20) t.engine->Input().QueueTap({0, -600});
        t.Step();
        if (frame % 60 == 0) {
            const Vector3 p = FindWithTag("Player")->transform().Position();
            path += std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + " ";
        }
    }
    return path + "next draw " + std::to_string(Random::Value());
}

TEST_P(LooksLeaveTheRun, TheRunPlaysTheSameWithoutItsSceneryAndDust) {
    const std::string with = Play(GetParam(), true);
    EXPECT_FALSE(with.empty());
    EXPECT_EQ(with, Play(GetParam(), false));
}

INSTANTIATE_TEST_SUITE_P(Runs, LooksLeaveTheRun,
                         ::testing::Values(Shipped{"ClassicGame", "Canvas/StartPanel/Panel/Start"},
                                           Shipped{"GodGame", "Canvas/StartPanel/Panel/Start"},
                                           Shipped{"UltimateGame", "Canvas/StartPanel/Panel/Start"}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace fw::test
