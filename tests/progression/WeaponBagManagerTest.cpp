/*
 * Checks the weapon bag's rules against real save files: star costs, fragments, lottery chances,
 * limits and damaged input. Most tests write a bag with the Bag helper, spawn a manager, call it,
 * and then let a second manager load the same file, so a change counts only once it is on disk.
 * Costs are taken from the shipped table through a probe manager instead of being written into the
 * tests. Weapon ids start at 1. Upgrading also reaches the weapon manager, which has to be spawned
 * before the upgrade if the equipped weapon is to be checked.
 */
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/text/NumberText.h"
#include "progression/GodWeaponBag.h"
#include "progression/GodWeaponLottery.h"
#include "tests/progression/GodWeaponFixture.h"

namespace fw::test {
namespace {

struct Entry {
    std::string name;
    int star, amount;
    float basic = 1;
};

// Builds a bag save in memory. The text in between goes just before the second weapon, so it has
// no effect with fewer than two. Names are inserted as they are and must not contain characters
// that XML would need escaped.
std::string Bag(const std::vector<Entry>& weapons, int chances = 0, const std::string& between = "") {
    std::string text = "<GodWeaponBag>\n";
    for (size_t i = 0; i < weapons.size(); ++i) {
        const Entry& w = weapons[i];
        if (i == 1) text += between;
        text += "  <GodWeapon Name=\"" + w.name + "\" Intro=\"\" Star=\"" + std::to_string(w.star) +
                "\" Amount=\"" + std::to_string(w.amount) + "\" Basic=\"" + NumberText::General(w.basic) +
                "\"/>\n";
    }
    return text + "  <Lottery Chances=\"" + std::to_string(chances) +
           "\"/>\n  <TotalLotteryTimes Amount=\"0\"/>\n</GodWeaponBag>\n";
}

using WeaponBagManagerTest = GodWeaponFixture;

TEST(WeaponBagFinalXTest, StarsGiveTheEffectStrengthWithAKnee) {
    struct Case {
        std::string_view name;
        float x;
        int star;
        float want;
    };
    // Strength grows by X for each star up to a knee and more slowly after it. With X = 2,
    // 圣骑之剑-style weapons reach 2 × 6 = 12 at six stars but 14, not 16, at eight. Carrot still gets
    // 3 × 7 = 21 at seven and then 24 at nine. Crown counts half, 3 × 4 / 2 = 6. Star 0 and a name
    // without an effect give 0.
    const Case cases[] = {
        {WeaponName::HolySword, 2, 6, 12}, {WeaponName::HolySword, 2, 8, 14}, {WeaponName::Scythe, 2, 8, 14},
        {WeaponName::LifeWheel, 2, 1, 2},  {WeaponName::Carrot, 3, 7, 21},    {WeaponName::Carrot, 3, 9, 24},
        {WeaponName::Crown, 3, 4, 6},      {WeaponName::HolySword, 2, 0, 0},  {"木剑", 5, 9, 0},
    };
    for (const Case& c : cases) {
        GodWeaponBag w{std::string(c.name), "", c.star, 0, c.x, ""};
        EXPECT_FLOAT_EQ(w.FinalX(), c.want) << c.name << " X=" << c.x << " star " << c.star;
    }
}

// The default bag and the cost table ship with the game: every weapon has an effect and a
// picture, and every star step costs something.
TEST_F(WeaponBagManagerTest, DefaultBagAndTableLoad) {
    GodWeaponBagManager* bag = SpawnBagManager();
    bag->Load();
    ASSERT_GT(bag->GWBTotal, 1);
    ASSERT_GT(bag->LevelMax, 1);
    EXPECT_GT(bag->LotteryChances, 0);
    for (int k = 1; k <= bag->GWBTotal; ++k) {
        // Works on a copy with one star, because a weapon without stars has strength 0 whatever
        // its effect.
        GodWeaponBag w = bag->GWB[k];
        w.Star = 1;
        EXPECT_GT(w.FinalX(), 0) << w.Name;
        EXPECT_TRUE(Resources::SpriteFile(w.Spr)) << w.Spr;
    }
    // UpgradeNeed[s] is the price of going from star s to s + 1, so the last valid step is
    // LevelMax - 1.
    for (int s = 0; s < bag->LevelMax; ++s) EXPECT_GT(bag->UpgradeNeed[s], 0) << "step " << s;
}

TEST_F(WeaponBagManagerTest, StarUpgradeSpendsFragmentsAndEquipsTheWeapon) {
    GodWeaponBagManager* probe = SpawnBagManager();
    probe->Load();
    const int first = probe->UpgradeNeed[0];
    // The first weapon has a single fragment and cannot pay, while the second has exactly the
    // price, so the limit itself is covered.
    WriteSave("GodWeaponBag", Bag({{"魂镰", 0, 1}, {"圣骑之剑", 0, first, 2}}));
    GodWeaponManager* gwm = SpawnWeaponManager();
    const GodWeapon before = gwm->GW;
    GodWeaponBagManager* bag = SpawnBagManager();

    // Neither Load nor a frame has run on this manager, so the first call has to read the bag
    // itself.
    EXPECT_FALSE(bag->Upgrade(1));
    EXPECT_EQ(bag->GWB[1].Amount, 1);
    EXPECT_TRUE(bag->Upgrade(2));
    EXPECT_EQ(bag->GWB[2].Star, 1);
    EXPECT_EQ(bag->GWB[2].Amount, 0);
    EXPECT_EQ(gwm->GW.Name, "圣骑之剑");
    // X 2 at one star is 2. Only the name and the effect change with the weapon; damage stays as
    // it was.
    EXPECT_FLOAT_EQ(gwm->GW.X, 2);
    EXPECT_EQ(gwm->GW.Damage, before.Damage);

    GodWeaponBagManager* fresh = SpawnBagManager();
    fresh->Load();
    EXPECT_EQ(fresh->GWB[2].Star, 1);
    EXPECT_EQ(fresh->GWB[2].Amount, 0);
    EXPECT_EQ(fresh->GWB[1].Amount, 1);
    EXPECT_EQ(SpawnWeaponManager()->GW.Name, "圣骑之剑");
}

// A folder where the bag's file should be makes its replacement fail, even for a root user.
TEST_F(WeaponBagManagerTest, AStarTheDiskDoesNotTakeIsNotSoldNorEquipped) {
    GodWeaponBagManager* probe = SpawnBagManager();
    probe->Load();
    const int first = probe->UpgradeNeed[0];
    WriteSave("GodWeaponBag", Bag({{"魂镰", 0, first}}));
    GodWeaponManager* gwm = SpawnWeaponManager();
    const std::string equipped = gwm->GW.Name;
    GodWeaponBagManager* bag = SpawnBagManager();
    // Loads while the file is still readable. The failure below is then one of writing, not of
    // reading.
    bag->Load();
    std::filesystem::remove(game.DataFile("GodWeaponBag"));
    // The child keeps the folder from being empty, and a folder with contents cannot be replaced
    // by a file.
    std::filesystem::create_directories(game.DataFile("GodWeaponBag") + "/in-the-way");

    Log::Capture log;
    EXPECT_FALSE(bag->Upgrade(1));
    // A failed save must leave memory as it was too. Otherwise the bag would show a star that is
    // gone after a restart, or fragments spent for nothing.
    EXPECT_EQ(bag->GWB[1].Star, 0);
    EXPECT_EQ(bag->GWB[1].Amount, first);
    EXPECT_EQ(gwm->GW.Name, equipped);
    EXPECT_TRUE(log.Contains("could not be saved")) << testing::PrintToString(log.Lines());
}

// Past the table's last row a star would cost nothing and the next would index past it.
TEST_F(WeaponBagManagerTest, NoUpgradeAtTheTopStar) {
    GodWeaponBagManager* probe = SpawnBagManager();
    probe->Load();
    const int top = probe->LevelMax;
    // Both weapons have plenty of fragments, so a refusal can only be due to the star. One is a
    // step below the top and the other already five above it.
    WriteSave("GodWeaponBag", Bag({{"王冠", top - 1, 100000}, {"萝卜", top + 5, 100000}}));
    SpawnWeaponManager();
    GodWeaponBagManager* bag = SpawnBagManager();
    EXPECT_TRUE(bag->Upgrade(1));
    EXPECT_EQ(bag->GWB[1].Star, top);
    const int left = bag->GWB[1].Amount;
    EXPECT_FALSE(bag->Upgrade(1));
    EXPECT_FALSE(bag->Upgrade(2));
    EXPECT_EQ(bag->GWB[1].Star, top);
    EXPECT_EQ(bag->GWB[1].Amount, left);
    // A star above the top is refused further upgrades but is not cut down to the top.
    EXPECT_EQ(bag->GWB[2].Star, top + 5);
    // At the top there is no next price, which is told by an empty optional and not by a price of
    // 0.
    EXPECT_FALSE(bag->NeedFor(top).has_value());
}

// Loading counts only GodWeapon elements, so the writes must find weapon Id the same way.
TEST_F(WeaponBagManagerTest, WritesFindTheIdthWeaponWhateverLiesBetween) {
    // The Note is the second child, so weapon 2 is the third. Its own Amount and Star attributes
    // would take the values if a write counted children instead of weapons.
    WriteSave("GodWeaponBag", Bag({{"a", 0, 0}, {"b", 0, 0}}, 5, "  <Note Amount=\"7\" Star=\"7\"/>\n"));
    SpawnWeaponManager();
    GodWeaponBagManager* bag = SpawnBagManager();
    bag->Load();
    // Gives exactly the price of the first star, so both writes, the fragments and then the star,
    // have to find weapon 2.
    bag->Gain(2, bag->UpgradeNeed[0]);
    EXPECT_TRUE(bag->Upgrade(2));

    GodWeaponBagManager* fresh = SpawnBagManager();
    fresh->Load();
    EXPECT_EQ(fresh->GWB[1].Star, 0);
    EXPECT_EQ(fresh->GWB[2].Star, 1);
    EXPECT_NE(ReadSave("GodWeaponBag").find("<Note Amount=\"7\" Star=\"7\""), std::string::npos);
}

TEST_F(WeaponBagManagerTest, ReadsAtMost99Weapons) {
    std::vector<Entry> many;
    for (int i = 1; i <= 120; ++i) many.push_back({"w" + std::to_string(i), 0, 0});
    WriteSave("GodWeaponBag", Bag(many, 4));
    Log::Capture log;
    GodWeaponBagManager* bag = SpawnBagManager();
    bag->Load();
    // Slot 0 is not used, so the array holds ids 1 to kWeapons - 1, that is 99. Of the 120 weapons
    // written, 120 - 99 = 21 are left out.
    EXPECT_EQ(bag->GWBTotal, GodWeaponBagManager::kWeapons - 1);
    EXPECT_EQ(bag->LotteryChances, 4) << "the counters after the weapons are still read";
    EXPECT_TRUE(log.Contains("21 weapons beyond the 99th"));
}

TEST_F(WeaponBagManagerTest, NegativeCountsReadAsZero) {
    WriteSave("GodWeaponBag",
              "<GodWeaponBag>\n  <GodWeapon Name=\"a\" Intro=\"\" Star=\"-2\" Amount=\"-5\" Basic=\"1\"/>\n"
              "  <Lottery Chances=\"-3\"/>\n  <TotalLotteryTimes Amount=\"-7\"/>\n</GodWeaponBag>\n");
    Log::Capture log;
    GodWeaponBagManager* bag = SpawnBagManager();
    bag->Load();
    EXPECT_EQ(bag->GWB[1].Star, 0);
    EXPECT_EQ(bag->GWB[1].Amount, 0);
    EXPECT_EQ(bag->LotteryChances, 0);
    EXPECT_EQ(bag->TotalLotteryTimes, 0);
    EXPECT_TRUE(log.Contains("is negative; read as 0"));
}

TEST_F(WeaponBagManagerTest, IdsOutOfRangeAndNegativeGainsChangeNothing) {
    WriteSave("GodWeaponBag", Bag({{"a", 0, 50}}, 3));
    GodWeaponBagManager* bag = SpawnBagManager();
    bag->Load();
    // Taken before the refused calls, to show that none of them rewrites the file with other
    // content.
    const std::string before = ReadSave("GodWeaponBag");
    Log::Capture log;
    EXPECT_FALSE(bag->Upgrade(0));
    // Id 2 fits the array but the bag holds one weapon, so the limit is the number loaded and not
    // the array size.
    EXPECT_FALSE(bag->Upgrade(2));
    bag->Gain(0, 5);
    bag->Gain(GodWeaponBagManager::kWeapons, 5);
    bag->Gain(1, -5);
    // One line for each of the five refused calls, so a refusal is never silent.
    EXPECT_EQ(log.Lines().size(), 5u);
    EXPECT_EQ(bag->GWB[1].Amount, 50);
    // Gain also raises the count of lottery draws, so a refused gain must not move it.
    EXPECT_EQ(bag->TotalLotteryTimes, 0);
    EXPECT_EQ(ReadSave("GodWeaponBag"), before);
}

// The level cap grants chances at its own first frame, which may come before the bag's.
TEST_F(WeaponBagManagerTest, ChancesGrantedBeforeTheBagsFirstFrameAreKept) {
    WriteSave("GodWeaponBag", Bag({{"a", 0, 0}}, 10));
    GodWeaponBagManager* bag = SpawnBagManager();
    // The case depends on the bag not having been read yet. AlterChances must load the saved 10
    // first and then add 180; adding to an unread bag would lose the 10.
    ASSERT_FALSE(bag->Loaded());
    bag->AlterChances(180);
    EXPECT_EQ(bag->LotteryChances, 190);
    game.Step(2);  // the bag's own first frame: loading again would lose them
    EXPECT_EQ(bag->LotteryChances, 190);
    GodWeaponBagManager* fresh = SpawnBagManager();
    fresh->Load();
    EXPECT_EQ(fresh->LotteryChances, 190);
}

TEST_F(WeaponBagManagerTest, ChancesNeverGoBelowZeroAndSurviveAMissingElement) {
    // The save has neither a Lottery nor a TotalLotteryTimes element, so both have to be created
    // when the counters are written.
    WriteSave("GodWeaponBag",
              "<GodWeaponBag>\n  <GodWeapon Name=\"a\" Intro=\"\" Star=\"0\" Amount=\"0\" "
              "Basic=\"1\"/>\n</GodWeaponBag>\n");
    GodWeaponBagManager* bag = SpawnBagManager();
    bag->AlterChances(4);
    // 4 - 9 stops at 0. The 6 added next must then give 6; a hidden -5 carried along would give 1.
    bag->AlterChances(-9);
    EXPECT_EQ(bag->LotteryChances, 0);
    bag->AlterChances(6);
    bag->Gain(1, 2);
    GodWeaponBagManager* fresh = SpawnBagManager();
    fresh->Load();
    EXPECT_EQ(fresh->LotteryChances, 6);
    EXPECT_EQ(fresh->TotalLotteryTimes, 2);
}

TEST_F(WeaponBagManagerTest, AMalformedBagIsKeptBesideAndTheDefaultBagTakesNewProgress) {
    // Weapon a can be read and Amount="many" on weapon b cannot. The file is refused as a whole,
    // so the 300 fragments are not taken over in part but stay in the copy set aside.
    WriteSave("GodWeaponBag",
              "<GodWeaponBag>\n  <GodWeapon Name=\"a\" Intro=\"\" Star=\"0\" Amount=\"300\" Basic=\"1\"/>\n"
              "  <GodWeapon Name=\"b\" Intro=\"\" Star=\"0\" Amount=\"many\" Basic=\"1\"/>\n"
              "  <Lottery Chances=\"8\"/>\n</GodWeaponBag>\n");
    const std::string before = ReadSave("GodWeaponBag");
    Log::Capture log;
    GodWeaponBagManager* bag = SpawnBagManager();
    bag->Load();
    EXPECT_TRUE(log.Contains("attribute Amount"));
    EXPECT_EQ(game.SetAsideCopies("GodWeaponBag"), std::vector<std::string>{before}) << "kept byte for byte";
    // The malformed bag has two weapons, so a larger total shows that the shipped one was loaded.
    EXPECT_GT(bag->GWBTotal, 2) << "the shipped bag";
    const int chances = bag->LotteryChances;
    bag->AlterChances(5);
    // A second manager reads the file that replaced the malformed one, which shows that the game
    // can save again after the fallback.
    GodWeaponBagManager* again = SpawnBagManager();
    again->Load();
    EXPECT_EQ(again->LotteryChances, chances + 5) << "new progress is kept";
}

}  // namespace
}  // namespace fw::test
