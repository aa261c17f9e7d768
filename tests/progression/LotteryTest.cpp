#include <array>
#include <string>
#include <vector>

#include "platform/engine/Resources.h"
#include "platform/engine/SoundEffects.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/GodWeaponLottery.h"
#include "tests/progression/GodWeaponFixture.h"

namespace fw::test {
namespace {

// Names run w1, w2 and so on, so the result text can be built from the drawn index. 0 weapons
// gives a bag with counters only.
std::string Bag(int weapons, int chances) {
    std::string text = "<GodWeaponBag>\n";
    for (int i = 1; i <= weapons; ++i)
        text += "  <GodWeapon Name=\"w" + std::to_string(i) +
                "\" Intro=\"\" Star=\"0\" Amount=\"0\" Basic=\"1\"/>\n";
    return text + "  <Lottery Chances=\"" + std::to_string(chances) +
           "\"/>\n  <TotalLotteryTimes Amount=\"0\"/>\n</GodWeaponBag>\n";
}

class LotteryTest : public GodWeaponFixture {
  protected:
    // The lottery panel as players open it, over a scene with the bag's manager.
    GodWeaponLottery* OpenLottery() {
        bag = SpawnBagManager();
        GameObject* panel = game.engine->Instantiate(Resources::LoadTemplate("Prefabs/LotteryShow"), nullptr);
        lottery = panel ? panel->GetComponent<GodWeaponLottery>() : nullptr;
        return lottery;
    }
    std::string Shown(int line) const { return lottery->T.at(line)->text; }
    // Weapons sit in slots 1 to GWBTotal.
    int Fragments() const {
        int sum = 0;
        for (int k = 1; k <= bag->GWBTotal; ++k) sum += bag->GWB[k].Amount;
        return sum;
    }

    GodWeaponBagManager* bag = nullptr;
    GodWeaponLottery* lottery = nullptr;
};

TEST_F(LotteryTest, TenDrawsGiveOneWeaponTenFragmentsRevealedWithTheirSoundAtTheEnd) {
    WriteSave("GodWeaponBag", Bag(3, 10));
    ASSERT_NE(OpenLottery(), nullptr);
    game.Step();
    EXPECT_EQ(Shown(0), "剩余抽奖次数:\n10");
    SoundEffects::TakeQueued();

    lottery->DoLottery(10);
    int drawn = 0;
    for (int k = 1; k <= 3; ++k)
        if (bag->GWB[k].Amount == 10) drawn = k;
    ASSERT_NE(drawn, 0);
    EXPECT_EQ(Fragments(), 10);  // granted and saved before the reveal
    EXPECT_EQ(bag->LotteryChances, 0);
    EXPECT_EQ(bag->TotalLotteryTimes, 10);
    const std::string won = "恭喜获得:\nw" + std::to_string(drawn) + "x10";

    // The reveal turns through the other weapons in real time, even with the game paused.
    Time::SetTimeScale(0);
    std::vector<std::string> turned;
    for (int frame = 0; frame < 60; ++frame) {
        game.Step();
        if (turned.empty() || turned.back() != Shown(1)) turned.push_back(Shown(1));
    }
    EXPECT_GT(turned.size(), 3u) << "the reveal turns";
    EXPECT_NE(turned.front(), won) << "it does not open on the weapon drawn";
    EXPECT_EQ(SoundEffects::TakeQueued(), std::vector<std::string>{}) << "no sound before the end";
    for (const Ref<Button>& b : lottery->B) EXPECT_FALSE(b->interactable) << "no second draw meanwhile";

    game.Step(30);
    EXPECT_EQ(Shown(1), won);
    EXPECT_EQ(lottery->Picture->sprite, bag->GWB[drawn].Spr);
    EXPECT_EQ(SoundEffects::TakeQueued(), std::vector<std::string>{"Lottery"});
    EXPECT_EQ(Shown(0), "剩余抽奖次数:\n0");
    // Out of chances, both draw buttons look off and say why when tapped.
    for (const Ref<Button>& b : lottery->B) {
        EXPECT_FALSE(b->interactable);
        EXPECT_NE(b->refusal, "");
    }

    GodWeaponBagManager* fresh = SpawnBagManager();
    fresh->Load();
    EXPECT_EQ(fresh->GWB[drawn].Amount, 10);
    EXPECT_EQ(fresh->LotteryChances, 0);
    EXPECT_EQ(fresh->TotalLotteryTimes, 10);
}

TEST_F(LotteryTest, NothingIsDrawnOrSpentWhenADrawCannotBeMade) {
    struct Case {
        const char* name;
        int weapons, chances, multiple;
    };
    const Case cases[] = {
        {"fewer chances than the multiple", 3, 9, 10},
        {"an empty bag", 0, 10, 1},
        {"a multiple of 0", 3, 10, 0},
        {"a negative multiple", 3, 10, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSave("GodWeaponBag", Bag(c.weapons, c.chances));
        ASSERT_NE(OpenLottery(), nullptr);
        lottery->DoLottery(c.multiple);  // before the panel's first frame, as a quick tap may come
        EXPECT_EQ(bag->LotteryChances, c.chances);
        EXPECT_EQ(Fragments(), 0);
        EXPECT_EQ(bag->TotalLotteryTimes, 0);
        EXPECT_EQ(Shown(1), "");
        // Clears this case's panel and bag before the next case spawns its own.
        Destroy(&lottery->gameObject());
        Destroy(&bag->gameObject());
        game.Step();
    }
}

// With the engine's seed fixed the draws are repeatable; each weapon must get its share, and
// every fragment must reach a real weapon.
TEST_F(LotteryTest, EveryWeaponIsDrawnAlike) {
    constexpr int kWeapons = 3, kDraws = 450;  // every draw is two saves, so a few hundred
    WriteSave("GodWeaponBag", Bag(kWeapons, kDraws));
    ASSERT_NE(OpenLottery(), nullptr);
    lottery->RevealSeconds = 0;  // shown at once, so every call draws
    for (int i = 0; i < kDraws; ++i) lottery->DoLottery(1);
    EXPECT_EQ(bag->LotteryChances, 0);
    EXPECT_EQ(Fragments(), kDraws);
    constexpr int kShare = kDraws / kWeapons;  // 150, one standard deviation is 10
    for (int k = 1; k <= kWeapons; ++k) EXPECT_NEAR(bag->GWB[k].Amount, kShare, 35) << "weapon " << k;
}

}  // namespace
}  // namespace fw::test
