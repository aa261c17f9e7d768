/*
 * Checks how a weapon record and a list of gods are loaded from their saves, changed and written
 * back. Most tests write a save or let the shipped default load, spawn a manager and change it
 * through Upgrade, ChangeGodWeapon or RenewKillGod. They then spawn a second manager, whose values
 * come from the file and so show what was really saved. Refused saves and log lines are checked
 * along the way. The last two tests calculate on the GodWeapon and God records directly, without a
 * save.
 */
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/text/NumberText.h"
#include "progression/GodWeaponBag.h"
#include "tests/progression/GodWeaponFixture.h"

namespace fw::test {
namespace {

std::string Weapon(const std::string& attributes) {
    return "<GodWeaponData>\n  <GodWeapon " + attributes + "/>\n</GodWeaponData>\n";
}

// A weapon at the given rates; the rest of its stats are plain numbers that are easy to check.
std::string WeaponAt(float immune, float doubleRate, float doubleAmount, const std::string& health = "100") {
    // The rates go through NumberText::General so that values as large as 3.4e38 read back, while
    // health is text so that a test can pass "-5". The parameters follow Upgrade's order of rates,
    // not the order of the attributes.
    return Weapon("Name=\"木剑\" Intro=\"i\" X=\"\" Star=\"\" Damage=\"10\" Defense=\"2\" Health=\"" +
                  health + "\" ImmuneRate=\"" + NumberText::General(immune) + "\" DoubleAmount=\"" +
                  NumberText::General(doubleAmount) + "\" DoubleRate=\"" + NumberText::General(doubleRate) +
                  "\"");
}

std::string Gods(int count, const std::string& before = "") {
    std::string text = "<GodData>\n" + before;
    for (int i = 1; i <= count; ++i)
        text += "  <God Name=\"g" + std::to_string(i) + "\" Intro=\"\" Health=\"" + std::to_string(100 * i) +
                "\" MinDamage=\"1\" MaxDamage=\"2\" Exp=\"3\" Kill=\"0\"/>\n";
    return text + "</GodData>\n";
}

using GodWeaponManagerTest = GodWeaponFixture;

// The shipped defaults of every campaign load, become files of their own, and every picture
// they name exists; the gods get harder along each list.
TEST_F(GodWeaponManagerTest, EveryCampaignLoadsItsOwnDefaultWithPictures) {
    for (const std::string campaign : {"", "Exam", "Children"}) {
        SCOPED_TRACE("campaign \"" + campaign + "\"");
        GodWeaponManager* m = SpawnWeaponManager(campaign);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(std::filesystem::exists(game.DataFile("GodData" + campaign)));
        // G counts from 1, and with fewer than two gods the comparison of neighbours below would
        // not run at all.
        ASSERT_GT(m->GodTotal, 1);
        EXPECT_EQ(m->G[1].Spr, "Pic/God/Campaign" + campaign + "/1");
        for (int k = 1; k <= m->GodTotal; ++k) {
            EXPECT_TRUE(Resources::SpriteFile(m->G[k].Spr)) << m->G[k].Spr;
            EXPECT_EQ(m->G[k].Health, m->G[k].MaxHealth);
            EXPECT_FALSE(m->G[k].Kill);
            if (k > 1) {
                EXPECT_GT(m->G[k].Power(), m->G[k - 1].Power()) << "god " << k;
            }
        }
    }
    // The starting weapon leaves X and Star empty.
    GodWeaponManager* m = SpawnWeaponManager();
    EXPECT_EQ(m->GW.X, 0);
    EXPECT_EQ(m->GW.Star, 1);
    EXPECT_EQ(m->GW.Health, m->GW.MaxHealth);
    EXPECT_TRUE(Resources::SpriteFile(m->GW.Spr)) << m->GW.Spr;
}

TEST_F(GodWeaponManagerTest, KillFlagsArePerCampaignAndReadBack) {
    GodWeaponManager* exam = SpawnWeaponManager("Exam");
    SpawnWeaponManager();  // creates the standard list's file before the kill
    const std::string standard = ReadSave("GodData");
    exam->RenewKillGod(2);
    EXPECT_TRUE(exam->G[2].Kill);

    EXPECT_EQ(ReadSave("GodData"), standard);
    GodWeaponManager* again = SpawnWeaponManager("Exam");
    EXPECT_FALSE(again->G[1].Kill);
    EXPECT_TRUE(again->G[2].Kill);
    EXPECT_FALSE(SpawnWeaponManager()->G[2].Kill);
}

// Loading counts only God elements, so the writes must count the same way.
TEST_F(GodWeaponManagerTest, KillFlagsTheIdthGodWhateverLiesBetween) {
    // The note carries a Kill of its own and stands before the gods: if all child elements were
    // counted, id 1 would mark the note instead of the first god.
    WriteSave("GodData", Gods(2, "  <Note Kill=\"0\"/>\n"));
    SpawnWeaponManager()->RenewKillGod(1);
    GodWeaponManager* m = SpawnWeaponManager();
    EXPECT_TRUE(m->G[1].Kill);
    EXPECT_FALSE(m->G[2].Kill);
    EXPECT_NE(ReadSave("GodData").find("<Note Kill=\"0\""), std::string::npos);
}

TEST_F(GodWeaponManagerTest, GodIdsOutOfRangeAreLoggedAndChangeNothing) {
    WriteSave("GodData", Gods(3));
    GodWeaponManager* m = SpawnWeaponManager();
    const std::string before = ReadSave("GodData");
    // With three gods loaded, 4 still lies inside the range of ids but past GodTotal, so the check
    // has to be made against the loaded count and not just against kGods.
    for (int id : {0, -1, 4, GodWeaponManager::kGods}) {
        Log::Capture log;
        m->RenewKillGod(id);
        EXPECT_TRUE(log.Contains("RenewKillGod(" + std::to_string(id) + ")")) << id;
    }
    EXPECT_EQ(ReadSave("GodData"), before);
}

TEST_F(GodWeaponManagerTest, ReadsAtMost99Gods) {
    WriteSave("GodData", Gods(120));
    Log::Capture log;
    GodWeaponManager* m = SpawnWeaponManager();
    // Ids start at 1, so a kGods of 100 leaves room for 99 gods; of the 120 written, 21 are left
    // out and logged.
    EXPECT_EQ(m->GodTotal, GodWeaponManager::kGods - 1);
    EXPECT_TRUE(log.Contains("21 gods beyond the 99th"));
    m->RenewKillGod(99);
    EXPECT_TRUE(SpawnWeaponManager()->G[99].Kill);
}

struct UpgradeCase {
    const char* name;
    float immune, doubleRate, doubleAmount;  // before
    // The increments in the order of Upgrade's parameters: damage, defense, health, immune rate,
    // double rate, double amount.
    float a[6];
    float damage, defense, health, wantImmune, wantDoubleRate, wantDoubleAmount;  // after
};

TEST_F(GodWeaponManagerTest, UpgradeAddsAndConvertsWhatPassesTheCaps) {
    // A rate is cut at its cap and the excess turned into another stat. Immune rate stops at 0.45
    // and gives 60 defense per 1: 0.4 + 0.1 is 0.05 over, so 3. Double rate stops at 0.75 and
    // gives 300 damage per 1: 0.05 over is 15. Double amount stops at 10 and gives 15 damage per
    // 1: 0.5 over is 7.5. The last row has no increments, so the caps apply to loaded values too.
    const UpgradeCase cases[] = {
        {"below the caps", 0.1f, 0.2f, 1.5f, {1, 2, 3, 0.1f, 0.1f, 0.5f}, 11, 4, 103, 0.2f, 0.3f, 2},
        {"immune rate into defense",
         0.4f,
         0.2f,
         1.5f,
         {1, 2, 0, 0.1f, 0, 0},
         11,
         2 + 2 + 3,
         100,
         0.45f,
         0.2f,
         1.5f},
        {"critical rate into damage",
         0.1f,
         0.7f,
         1.5f,
         {1, 0, 0, 0, 0.1f, 0},
         10 + 1 + 15,
         2,
         100,
         0.1f,
         0.75f,
         1.5f},
        {"multiplier into damage",
         0.1f,
         0.2f,
         9.5f,
         {1, 0, 0, 0, 0, 1},
         10 + 1 + 7.5f,
         2,
         100,
         0.1f,
         0.2f,
         10},
        {"a save already past a cap",
         0.5f,
         0.2f,
         1.5f,
         {0, 0, 0, 0, 0, 0},
         10,
         2 + 3,
         100,
         0.45f,
         0.2f,
         1.5f},
    };
    for (const UpgradeCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSave("GodWeaponData", WeaponAt(c.immune, c.doubleRate, c.doubleAmount));
        GodWeaponManager* m = SpawnWeaponManager();
        m->Upgrade(c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5]);
        // live refers to the first manager's weapon and saved copies what a second one loaded, so
        // memory and file must both match. The stats get a wider tolerance than the rates, because
        // the conversion multiplies the rounding error of a small excess.
        const GodWeapon& live = m->GW;
        const GodWeapon saved = SpawnWeaponManager()->GW;
        for (const GodWeapon* w : {&live, &saved}) {
            EXPECT_NEAR(w->Damage, c.damage, 1e-3);
            EXPECT_NEAR(w->Defense, c.defense, 1e-3);
            EXPECT_NEAR(w->Health, c.health, 1e-3);
            EXPECT_NEAR(w->ImmuneRate, c.wantImmune, 1e-6);
            EXPECT_NEAR(w->DoubleRate, c.wantDoubleRate, 1e-6);
            EXPECT_NEAR(w->DoubleAmount, c.wantDoubleAmount, 1e-6);
        }
        EXPECT_EQ(live.MaxHealth, 100) << "the full health changes at the next loading";
    }
}

TEST_F(GodWeaponManagerTest, UpgradeIgnoresIncrementsThatAreNotNumbers) {
    GodWeaponManager* m = SpawnWeaponManager();
    const float damage = m->GW.Damage;
    m->Upgrade(std::nanf(""), 1, 0, 0, 0, 0);
    const GodWeapon saved = SpawnWeaponManager()->GW;
    // The bad increment leaves damage as it was; a NaN in the save would get it refused at the
    // next loading. For defense the test asks just that memory and file agree.
    EXPECT_EQ(saved.Damage, damage);
    EXPECT_EQ(saved.Defense, m->GW.Defense);
    EXPECT_FALSE(SaveStore::Current().IsRefused("GodWeaponData"));
}

// A save near the float's limit (edited, or grown over years) must still read back after the
// weapon grows: written as "Infinity", the whole weapon would be refused from then on.
TEST_F(GodWeaponManagerTest, StatsAndEffectNearTheFloatLimitStaySavable) {
    const struct {
        const char* name;
        std::string save;
        float GodWeapon::*grown;
    } cases[] = {
        {"damage",
         Weapon("Name=\"a\" Damage=\"3.4e38\" Defense=\"2\" Health=\"100\" ImmuneRate=\"0\" "
                "DoubleAmount=\"1\" DoubleRate=\"0\""),
         &GodWeapon::Damage},
        {"immune rate into defense", WeaponAt(3.4e38f, 0.1f, 1.5f), &GodWeapon::Defense},
        {"critical rate into damage", WeaponAt(0.1f, 3.4e38f, 1.5f), &GodWeapon::Damage},
        {"multiplier into damage", WeaponAt(0.1f, 0.1f, 3.4e38f), &GodWeapon::Damage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSave("GodWeaponData", c.save);
        // In the first row 3.4e38 + 3e38 passes FLT_MAX, about 3.4028e38; in the others the excess
        // over a cap does so once it is multiplied. The result has to be held at a finite value.
        SpawnWeaponManager()->Upgrade(3e38f, 1, 1, 0.01f, 0.01f, 0.01f);
        Log::Capture log;
        const GodWeapon saved = SpawnWeaponManager()->GW;
        EXPECT_FALSE(SaveStore::Current().IsRefused("GodWeaponData")) << ReadSave("GodWeaponData");
        EXPECT_FALSE(log.Contains("GodWeaponData")) << ReadSave("GodWeaponData");
        // The large lower bound rules out a result that stays finite by dropping the stat to 0 or
        // to a default.
        EXPECT_GE(saved.*c.grown, 1e37f);
    }

    // The crown's 1e20 is far below the limit, yet X must come out at 1e37 or more, so there the
    // calculation of X, not its input, gets near the limit.
    const GodWeaponBag bags[] = {
        {std::string(WeaponName::Crown), "", 3, 0, 1e20f, ""},
        {std::string(WeaponName::HolySword), "", 12, 0, 3.4e38f, ""},
    };
    for (const GodWeaponBag& bag : bags) {
        SCOPED_TRACE(bag.Name);
        WriteSave("GodWeaponData", WeaponAt(0.1f, 0.1f, 1.5f));
        SpawnWeaponManager()->ChangeGodWeapon(bag);
        const GodWeapon saved = SpawnWeaponManager()->GW;
        EXPECT_FALSE(SaveStore::Current().IsRefused("GodWeaponData")) << ReadSave("GodWeaponData");
        EXPECT_EQ(saved.Name, bag.Name);
        EXPECT_GE(saved.X, 1e37f);
    }
}

TEST_F(GodWeaponManagerTest, ChangeGodWeaponTakesTheIdentityAndKeepsTheStats) {
    GodWeaponManager* m = SpawnWeaponManager();
    // Moves the stats off the shipped defaults first, so that a change of weapon that reset them
    // would be noticed.
    m->Upgrade(5, 1, 20, 0.01f, 0.02f, 0.1f);
    const GodWeapon before = m->GW;
    GodWeaponBag sword{std::string(WeaponName::HolySword), "剑", 8, 40, 2, ""};
    m->ChangeGodWeapon(sword);

    GodWeaponManager* fresh = SpawnWeaponManager();
    for (const GodWeapon* w : {&m->GW, &fresh->GW}) {
        EXPECT_EQ(w->Name, WeaponName::HolySword);
        EXPECT_EQ(w->Intro, "剑");
        EXPECT_EQ(w->Star, 8);
        // 14 is none of the bag entry's numbers 8, 40 and 2: X is calculated at the change, and
        // the fresh manager shows that the result is what gets saved.
        EXPECT_FLOAT_EQ(w->X, 14);
        EXPECT_FLOAT_EQ(w->Damage, before.Damage);
        EXPECT_FLOAT_EQ(w->Defense, before.Defense);
        EXPECT_FLOAT_EQ(w->Health, before.Health);
        EXPECT_FLOAT_EQ(w->ImmuneRate, before.ImmuneRate);
        EXPECT_FLOAT_EQ(w->DoubleRate, before.DoubleRate);
        EXPECT_FLOAT_EQ(w->DoubleAmount, before.DoubleAmount);
    }
    EXPECT_EQ(m->GW.Spr, before.Spr) << "the picture follows the name at the next loading";
    EXPECT_EQ(fresh->GW.Spr, "Pic/GodWeapon/" + std::string(WeaponName::HolySword));
}

// A change to a document without a weapon element is kept in a new one, not dropped.
TEST_F(GodWeaponManagerTest, WritesToADocumentWithoutAWeaponAddOne) {
    WriteSave("GodWeaponData", "<GodWeaponData/>\n");
    // Without an element the stats start at 0, so the saved damage is exactly the 3 added here.
    SpawnWeaponManager()->Upgrade(3, 0, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(SpawnWeaponManager()->GW.Damage, 3);
}

TEST_F(GodWeaponManagerTest, MalformedDocumentsAreKeptBesideAndPlayGoesOnFromTheDefaults) {
    WriteSave("GodWeaponData",
              Weapon("Name=\"a\" Damage=\"lots\" Defense=\"2\" Health=\"100\" ImmuneRate=\"0\" "
                     "DoubleAmount=\"1\" DoubleRate=\"0\""));
    // One god with an empty Health spoils the whole list, the good first one included; unlike X
    // and Star of a weapon, Health may not be empty.
    WriteSave("GodData",
              "<GodData>\n  <God Name=\"a\" Health=\"10\" MinDamage=\"1\" MaxDamage=\"2\" Exp=\"3\"/>\n"
              "  <God Name=\"b\" Health=\"\" MinDamage=\"1\" MaxDamage=\"2\" Exp=\"3\"/>\n</GodData>\n");
    const std::string weapon = ReadSave("GodWeaponData"), gods = ReadSave("GodData");
    Log::Capture log;
    GodWeaponManager* m = SpawnWeaponManager();
    EXPECT_TRUE(log.Contains("attribute Damage"));
    EXPECT_TRUE(log.Contains("attribute Health"));
    // The bad list holds two gods, so a larger count can only come from the shipped one.
    EXPECT_GT(m->GodTotal, 2) << "the shipped gods";
    EXPECT_GT(m->GW.MaxHealth, 0);
    EXPECT_EQ(game.SetAsideCopies("GodWeaponData"), std::vector<std::string>{weapon});
    EXPECT_EQ(game.SetAsideCopies("GodData"), std::vector<std::string>{gods});

    // New progress is kept.
    m->ChangeGodWeapon(GodWeaponBag{"魂镰", "", 1, 0, 4, ""});
    m->RenewKillGod(1);
    EXPECT_NE(ReadSave("GodWeaponData").find("魂镰"), std::string::npos);
    EXPECT_NE(ReadSave("GodData").find("Kill=\"1\""), std::string::npos);
}

TEST_F(GodWeaponManagerTest, HealthThatIsNotPositiveReadsAsSafe) {
    WriteSave("GodData",
              "<GodData>\n  <God Name=\"a\" Health=\"0\" MinDamage=\"1\" MaxDamage=\"2\" "
              "Exp=\"3\"/>\n</GodData>\n");
    WriteSave("GodWeaponData", WeaponAt(0, 0, 1, "-5"));
    Log::Capture log;
    GodWeaponManager* m = SpawnWeaponManager();
    // 0 and -5 are readable numbers, so the records are not refused; the health alone is replaced
    // by kSafeHealth, and the log says so.
    EXPECT_EQ(m->G[1].MaxHealth, God::kSafeHealth);
    EXPECT_EQ(m->GW.MaxHealth, GodWeapon::kSafeHealth);
    EXPECT_TRUE(log.Contains("is not positive"));
}

TEST(GodWeaponRecordTest, PowerFormulas) {
    GodWeapon w;
    w.Damage = 10, w.Defense = 2, w.Health = 100, w.ImmuneRate = 0.1f, w.DoubleRate = 0.2f,
    w.DoubleAmount = 1.5f;
    EXPECT_NEAR(w.Power(), 667.5, 1e-3);
    God g;
    // MaxHealth is set and Health is not, because a god's power is figured from the full health
    // rather than from what is left of it.
    g.MinDamage = 10.4f, g.MaxDamage = 20.9f, g.MaxHealth = 1000;
    EXPECT_NEAR(g.Power(), 360, 1e-3) << "the damage sum 31.3 counts as 31";
}

TEST_F(GodWeaponManagerTest, ReceiveDamageCostsAtLeastAHundredthOrNothingWhenImmune) {
    GodWeapon w;
    w.Health = 100, w.Defense = 8;
    // 5 against a defense of 8 would be -3, which must not heal the weapon, so the loss is
    // kMinLoss; 20 - 8 gives 12. The call returns the loss and also takes it from Health, which is
    // why both losses are subtracted below.
    EXPECT_FLOAT_EQ(w.ReceiveDamage(5), GodWeapon::kMinLoss);
    EXPECT_FLOAT_EQ(w.ReceiveDamage(20), 12);
    EXPECT_NEAR(w.Health, 100 - 12 - GodWeapon::kMinLoss, 1e-4);
    w.ImmuneRate = 1.5f;  // every draw in [0, 1] falls below it
    EXPECT_EQ(w.ReceiveDamage(1000), 0);
}

}  // namespace
}  // namespace fw::test
