// The god run's four main moments each have their own sound and beat: a strike shakes and
// flashes the god's bar with sparks at its end (more, and larger numbers, on a critical), a hit
// shakes the weapon's bar and flashes it red, an immune hit flashes it without a shake; a
// burst marks where the pickup or block was. The beats pass in unscaled time and leave the
// bars where and as they were, and the battle's numbers are those of a run without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/Jolt.h"
#include "god_run/AttackObject.h"
#include "god_run/GodObject.h"
#include "platform/engine/SoundEffects.h"
#include "tests/god_run/GodFixture.h"

namespace fw::test {
namespace {

struct Moment {
    const char* name;
    bool strike;        // an attack pickup (else a god block)
    bool critical;
    float immuneRate;
    const char* sound;
    const char* bar;    // the bar that takes the beat
    bool shakes;
};

void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }

class BattleBeat : public ::testing::TestWithParam<Moment> {};

float LargestFloatingText() {
    float largest = 0;
    for (Transform* c : Find("Canvas")->transform().Children())
        if (auto* text = c->gameObject().GetComponent<Text>()) largest = std::max(largest, text->fontSize);
    return largest;
}

TEST_P(BattleBeat, EachMomentHasItsSoundAndABeatThatPasses) {
    const Moment m = GetParam();
    TestEngine t;
    WriteWeapon(t, "圣剑", 0, 10, 100, 0, m.immuneRate);
    WriteGods(t, "GodData", {{"甲", 1000}});
    StartBattle(t);
    GameObject* barObject = Find(std::string("Canvas/Hud/") + m.bar);
    ASSERT_NE(barObject, nullptr);
    Jolt* jolt = barObject->GetComponent<Jolt>();
    ASSERT_NE(jolt, nullptr);
    auto* fill = Find(std::string("Canvas/Hud/") + m.bar + "/Fill")->GetComponent<Image>();
    const Vector3 home = barObject->transform().localPosition;
    const Color rest = fill->color;
    SoundEffects::TakeQueued();

    // Far from the road, so only the call touches it.
    const Vector3 away{40, 0, 40};
    if (m.strike) {
        GameObject* pickup = Instantiate(Resources::LoadTemplate("Prefabs/Attack"), away, Quaternion{});
        pickup->GetComponent<AttackObject>()->Ini(12, m.critical);
        pickup->GetComponent<AttackObject>()->Release();
        EXPECT_FLOAT_EQ(Battle().MyGod.Health, 1000 - 12);
    } else {
        GameObject* block = Instantiate(Resources::LoadTemplate("Prefabs/God"), away, Quaternion{});
        block->GetComponent<GodObject>()->Ini(8);
        block->GetComponent<GodObject>()->Release();
        EXPECT_FLOAT_EQ(Battle().MyGW.Health, m.immuneRate > 0 ? 100 : 92);
    }
    const std::vector<std::string> sounds = SoundEffects::TakeQueued();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), m.sound), sounds.end()) << testing::PrintToString(sounds);
    EXPECT_EQ(CountNamed("Burst"), 1) << "a burst where the pickup or block was";
    EXPECT_EQ(CountNamed("Sparks"), m.strike ? 1 : 0) << "sparks at the god bar's end on a strike";
    if (m.strike) {
        EXPECT_EQ(LargestFloatingText(), m.critical ? 150 : 100) << "a critical hit's numbers read larger";
    }
    EXPECT_NE(fill->color, rest) << "the bar flashes";

    t.Step(3, kGodFrame);
    EXPECT_EQ(barObject->transform().localPosition.x != home.x, m.shakes);

    // Paused (the run ending there would stop its time too), the beats still finish.
    Time::SetTimeScale(0);
    t.Step(40, kGodFrame);
    EXPECT_EQ(barObject->transform().localPosition.x, home.x);
    EXPECT_EQ(fill->color, rest);
    EXPECT_EQ(CountNamed("Burst"), 0);
    EXPECT_EQ(CountNamed("Sparks"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, BattleBeat,
    ::testing::Values(Moment{"Strike", true, false, 0, "Strike", "GodBar", true},
                      Moment{"Critical", true, true, 0, "Critical", "GodBar", true},
                      Moment{"Hit", false, false, 0, "Hurt", "WeaponBar", true},
                      Moment{"Immune", false, false, 1, "Immune", "WeaponBar", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fw::test
