// Box physics: landing, standing, falling off edges, and contact callbacks once per contact.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Scene.h"
#include "tests/platform/EngineFixture.h"

namespace fw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Names the other object of every contact that begins.
class ContactLog : public Component {
public:
    std::vector<std::string> touched;
    void OnCollisionEnter(Collision& c) override {
        ASSERT_NE(c.gameObject, nullptr);
        ASSERT_NE(c.collider, nullptr);
        EXPECT_EQ(&c.collider->gameObject(), c.gameObject);
        touched.push_back(c.gameObject->name);
    }
    static void Describe(Fields<ContactLog>&) {}
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { ComponentRegistry::Global().Register<ContactLog>("TestContactLog"); }

    // A unit cube body `height` above a 4 × 1 × 4 floor whose top is at y = 0.5.
    void Build(float height, const char* between = "") {
        fx.Spawn(R"(<Object name="Floor"><BoxCollider size="4,1,4"/><TestContactLog/></Object>)");
        if (*between) fx.Spawn(between);
        body = fx.Spawn(std::string(R"(<Object name="Body" position="0,)") + std::to_string(height) +
                        R"(,0"><BoxCollider/><Rigidbody/><TestContactLog/></Object>)");
        ASSERT_NE(body, nullptr);
    }
    Rigidbody& rb() { return *body->GetComponent<Rigidbody>(); }
    float y() { return body->transform().Position().y; }
    std::vector<std::string>& Touched(const char* name) {
        return fx.ActiveScene().Find(name)->GetComponent<ContactLog>()->touched;
    }

    test::EngineFixture fx;
    GameObject* body = nullptr;
};

TEST_F(PhysicsTest, ABodyLandsOnAStaticBoxStandsThereAndHearsTheContactOnce) {
    Build(3);
    fx.Step(2);
    EXPECT_LT(y(), 3.f);
    EXPECT_FALSE(rb().grounded);
    EXPECT_THAT(Touched("Body"), IsEmpty());

    fx.Step(60);
    EXPECT_FLOAT_EQ(y(), 1.f);  // bottom face on the floor's top
    EXPECT_EQ(rb().velocity.y, 0.f);
    EXPECT_TRUE(rb().grounded);
    EXPECT_THAT(Touched("Body"), ElementsAre("Floor"));
    EXPECT_THAT(Touched("Floor"), ElementsAre("Body"));

    for (int i = 0; i < 600; ++i) {
        fx.Step();
        ASSERT_FLOAT_EQ(y(), 1.f) << "frame " << i;
        ASSERT_TRUE(rb().grounded) << "frame " << i;
        ASSERT_EQ(rb().velocity.y, 0.f) << "frame " << i;
    }
    EXPECT_THAT(Touched("Body"), ElementsAre("Floor"));
    EXPECT_THAT(Touched("Floor"), ElementsAre("Body"));
}

TEST_F(PhysicsTest, LandingDoesNotTunnelThroughAThinBoxOnLongFrames) {
    const struct {
        float height, dt;
    } cases[] = {{3, 1.f / 60}, {20, 0.1f}, {50, 0.25f}, {1.0f, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.height << " in frames of " << c.dt);
        test::EngineFixture engine;
        engine.Spawn(R"(<Object name="Plank"><BoxCollider size="4,0.05,4"/></Object>)");
        GameObject* b = engine.Spawn(std::string(R"(<Object name="B" position="0,)") + std::to_string(c.height) +
                                     R"(,0"><BoxCollider/><Rigidbody/></Object>)");
        engine.Step(static_cast<int>(8 / c.dt), c.dt);
        EXPECT_FLOAT_EQ(b->transform().Position().y, 0.525f);
        EXPECT_TRUE(b->GetComponent<Rigidbody>()->grounded);
    }
}

TEST_F(PhysicsTest, ABodyFallsOffTheEdgeAndHearsTheNextContactAsANewOne) {
    Build(1);
    fx.Spawn(R"(<Object name="Low" position="10,-5,0"><BoxCollider size="4,1,4"/><TestContactLog/></Object>)");
    fx.Step(3);
    ASSERT_TRUE(rb().grounded);

    // Just past the edge (the floor spans x in [-2, 2]) nothing holds it any more.
    body->transform().localPosition.x = 2.6f;
    fx.Step();
    EXPECT_FALSE(rb().grounded);
    EXPECT_LT(rb().velocity.y, 0.f);
    EXPECT_LT(y(), 1.f);

    body->transform().localPosition.x = 10;
    fx.Step(120);
    EXPECT_TRUE(rb().grounded);
    EXPECT_FLOAT_EQ(y(), -4.f);
    EXPECT_THAT(Touched("Body"), ElementsAre("Floor", "Low"));
    EXPECT_THAT(Touched("Low"), ElementsAre("Body"));
}

TEST_F(PhysicsTest, ATriggerHoldsNothingUpButStillReportsTheContact) {
    Build(4, R"(<Object name="Gate" position="0,2,0"><BoxCollider size="2,0.5,2" isTrigger="true"/>
  <TestContactLog/></Object>)");
    fx.Step(120);
    EXPECT_FLOAT_EQ(y(), 1.f);
    EXPECT_TRUE(rb().grounded);
    EXPECT_THAT(Touched("Body"), ElementsAre("Gate", "Floor"));
    EXPECT_THAT(Touched("Gate"), ElementsAre("Body"));
}

TEST_F(PhysicsTest, ABodyWhoseColliderIsOffFallsThroughAndTouchesNothing) {
    Build(1);
    fx.Step(3);
    ASSERT_TRUE(rb().grounded);
    body->GetComponent<BoxCollider>()->enabled = false;
    fx.Step(30);
    EXPECT_FALSE(rb().grounded);
    EXPECT_LT(y(), 0.f);
    EXPECT_THAT(Touched("Floor"), ElementsAre("Body"));
}

TEST_F(PhysicsTest, StaticAndKinematicBoxesStayWhereCodePutsThem) {
    Build(1);
    GameObject* lift = fx.Spawn(R"(<Object name="Lift" position="6,3,0"><BoxCollider/>
  <Rigidbody isKinematic="true"/></Object>)");
    fx.Step(60);
    EXPECT_EQ(lift->transform().Position(), (Vector3{6, 3, 0}));
    EXPECT_EQ(fx.ActiveScene().Find("Floor")->transform().Position(), (Vector3{}));
    // A paused clock moves nothing but keeps the body standing.
    Time::SetTimeScale(0);
    fx.Step(10);
    EXPECT_FLOAT_EQ(y(), 1.f);
    EXPECT_TRUE(rb().grounded);
}

// Colliders are remembered between steps: whatever game code does to one in between (moving it
// or what it hangs from, turning it off, destroying it) and wherever it lies, far or huge, the
// next step sees it as it is now (for a collider that has stood still long, see the next test).
TEST_F(PhysicsTest, AStepSeesEveryColliderAsGameCodeLeftIt) {
    Build(1);
    GameObject* holder = fx.Spawn(R"(<Object name="Holder" position="40,0,0">
  <Object name="Shelf" position="0,-3,0"><BoxCollider size="2,1,2"/><TestContactLog/></Object></Object>)");
    GameObject* floor = fx.ActiveScene().Find("Floor");
    fx.Step(3);
    ASSERT_TRUE(rb().grounded);

    floor->transform().localPosition.x = 100;  // moved away by code: nothing under the body now
    fx.Step();
    EXPECT_FALSE(rb().grounded);
    floor->transform().localPosition.x = 0;
    fx.Step(2);
    EXPECT_TRUE(rb().grounded);

    // The shelf hangs from a parent far away; moving the parent brings it under the body.
    holder->transform().localPosition = {0, 0, 0};
    floor->GetComponent<BoxCollider>()->enabled = false;
    fx.Step(120);
    EXPECT_TRUE(rb().grounded);
    EXPECT_FLOAT_EQ(y(), -2.f);
    EXPECT_THAT(Touched("Body"), ElementsAre("Floor", "Floor", "Shelf"));  // the floor came back: a new contact

    // A destroyed collider holds nothing, and a huge one far off-centre still does.
    fx.Spawn(R"(<Object name="Plain" position="-5000,-50,300"><BoxCollider size="20000,1,20000"/></Object>)");
    Destroy(holder);
    fx.Step(240);
    EXPECT_TRUE(rb().grounded);
    EXPECT_FLOAT_EQ(y(), -49.f);
}

// A road that has stood still long enough sleeps, yet a body still meets it as it is now: moved
// away, turned off or destroyed under the body, at once; brought from afar into the body's way
// by code, within the sweep.
TEST_F(PhysicsTest, ASleepingColliderIsSeenAsCodeLeftIt) {
    Build(1);
    GameObject* floor = fx.ActiveScene().Find("Floor");
    GameObject* far = fx.Spawn(R"(<Object name="Far" position="500,-3,0"><BoxCollider size="4,1,4"/>
  <TestContactLog/></Object>)");
    auto sleep = [&] { fx.Step(PhysicsWorld::kSleepSteps + PhysicsWorld::kSweepSteps); };
    sleep();
    ASSERT_TRUE(rb().grounded);

    floor->transform().localPosition.x = 100;
    fx.Step();
    EXPECT_FALSE(rb().grounded) << "moved away under the body";
    floor->transform().localPosition.x = 0;
    fx.Step(2);
    ASSERT_TRUE(rb().grounded);
    sleep();
    floor->GetComponent<BoxCollider>()->enabled = false;
    fx.Step();
    EXPECT_FALSE(rb().grounded) << "turned off under the body";
    floor->GetComponent<BoxCollider>()->enabled = true;
    fx.Step(2);
    ASSERT_TRUE(rb().grounded);
    sleep();
    Destroy(floor);
    fx.Step(2);
    EXPECT_FALSE(rb().grounded) << "destroyed under the body";

    // The body falls past y = -2.5; the far box, brought under it, holds it within the sweep.
    far->transform().localPosition.x = 0;
    fx.Step(PhysicsWorld::kSweepSteps + 30);
    EXPECT_TRUE(rb().grounded);
    EXPECT_FLOAT_EQ(y(), -2.f);
    EXPECT_THAT(Touched("Body"), ElementsAre("Floor", "Floor", "Floor", "Far"));
}

}  // namespace
}  // namespace fw
