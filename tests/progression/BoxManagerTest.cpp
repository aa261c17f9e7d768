// Treasure boxes: waiting times, the slots and their unlock rules, BoxData.xml as written and
// read back, a clock that moved, opening into the god weapon, and documents that cannot be
// trusted.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/BoxResult.h"
#include "tests/progression/BoxFixture.h"

namespace fw::test {
namespace {

using BoxManagerTest = BoxFixture;

// Reads one attribute of the slot-th OpenBox in document order, counting from 1 as the OB array
// does. A missing attribute gives an empty string and a missing slot gives "(no slot)", so the two
// failures look different in a test message. The result is a copy, because the parsed document
// ends with the call.
std::string Attribute(const std::string& xml, int slot, const char* attribute) {
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    int n = 0;
    for (pugi::xml_node node : doc.child("BoxData").children("OpenBox"))
        if (++n == slot) return node.attribute(attribute).value();
    return "(no slot)";
}

TEST(BoxWaitingTime, LevelVipAndAdvertisementsShortenTheWait) {
    const TimeSpan twoHours = TimeSpan::FromHours(2);
    struct Case {
        TimeSpan open;
        int level, vip;
        std::int64_t total;
    };
    // The divisors fit 1 + 0.015 × level: 1.3 at level 20 and 2.65 at level 110. VIP 3 takes a
    // fifth off and VIP 2 does not. Rounding comes last: 7200 / 1.3 × 0.8 = 4430.77 gives 4431,
    // whereas rounding up before the discount would start from 5539.
    const Case cases[] = {
        // Rounded up to whole seconds, so a box never opens early.
        {twoHours, 0, 0, 7200},   {twoHours, 20, 2, 5539},  // 7200 / 1.3 = 5538.46
        {twoHours, 20, 3, 4431},                            // and a fifth off: 4430.77
        {twoHours, 110, 5, 2174},                           // the level cap: 2716.98 s, then a fifth off
        {twoHours, -5, 0, 7200},  // a level below 0 never divides by 0 or lengthens the wait
        {TimeSpan{}, 20, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", VIP " + std::to_string(c.vip));
        EXPECT_EQ(BoxManager::TotalOpenTime(c.open, c.level, c.vip).TotalSecondsInt(), c.total);
    }

    const TimeSpan total = TimeSpan::FromSeconds(4430);
    const DateTime start = *DateTime::FromFields(2026, 1, 5, 9, 0, 0);
    // One advertisement is worth 45 minutes: 4430 - 2700 = 1730 seconds.
    EXPECT_EQ(BoxManager::LeftTime(start, start, total, 1).TotalSecondsInt(), 1730);
    // Without advertisements only the time passed counts: 4430 - 1000 = 3430 seconds.
    EXPECT_EQ(BoxManager::LeftTime(start, start.AddSeconds(1000), total, 0).TotalSecondsInt(), 3430);
    // Two advertisements take 90 minutes off a 74-minute wait: ready at once.
    EXPECT_LT(BoxManager::LeftTime(start, start, total, 2), TimeSpan{});
    // A start after now (the clock moved back) counts as no time passed, never as extra wait.
    EXPECT_EQ(BoxManager::LeftTime(start.AddSeconds(600), start, total, 0), total);
}

TEST_F(BoxManagerTest, GainFillsFreeUnlockedSlotsInOrderThenReportsFull) {
    // Slot 1 holds a box, slots 2 and 4 are free and unlocked, and slot 3 and the last five are
    // locked. The locked slot between two free ones shows whether filling skips it.
    WriteSave("BoxData", BoxDoc(Slot(1, true, "2026/1/5 8:00:00") + Slot(0, true) + Slot(0, false) +
                                Slot(0, true) + FreeSlots(0, 5)));
    BoxManager* m = SpawnBoxManager();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->TotalOB, 9);

    // The document is read after the manager has loaded, so anything loading itself writes is
    // already in it.
    const std::string before = ReadSave("BoxData");
    for (int unknown : {0, -1, 3, 10}) EXPECT_FALSE(m->GainOpenBox(unknown)) << "type " << unknown;
    EXPECT_EQ(ReadSave("BoxData"), before) << "an unknown type writes nothing";

    EXPECT_TRUE(m->GainOpenBox(2));
    // The clock moves between the two gains so that each slot's start can be told apart: 9:00 for
    // slot 2 and 9:05 for slot 4.
    game.clock->Advance(TimeSpan::FromMinutes(5));
    EXPECT_TRUE(m->GainOpenBox(1));
    EXPECT_FALSE(m->GainOpenBox(1)) << "slots 1, 2 and 4 hold boxes, the rest are locked";

    EXPECT_EQ(m->OB[2].Id, 2);
    // Slot 3 is locked and has to stay empty even though the box after it went to slot 4.
    EXPECT_EQ(m->OB[3].Id, 0);
    EXPECT_EQ(m->OB[4].Id, 1);
    const std::string saved = ReadSave("BoxData");
    EXPECT_EQ(Attribute(saved, 2, "Id"), "2");
    EXPECT_EQ(Attribute(saved, 2, "Ads"), "0");
    EXPECT_EQ(Attribute(saved, 2, "Start"), "2026/1/5 9:00:00");
    EXPECT_EQ(Attribute(saved, 4, "Start"), "2026/1/5 9:05:00");

    // A manager of the next scene reads back what this one wrote.
    BoxManager* next = SpawnBoxManager();
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        EXPECT_EQ(next->OB[i].Id, m->OB[i].Id);
        EXPECT_EQ(next->OB[i].Unlock, m->OB[i].Unlock);
        // An empty slot has no start that means anything, so starts are compared only where a box
        // lies.
        if (m->OB[i].Id != 0) {
            EXPECT_EQ(next->OB[i].StartTime, m->OB[i].StartTime);
        }
    }
    // BoxDoc writes 4 as the count of opened boxes. Gaining boxes must not change it, and it has
    // to survive the rewriting of the document.
    EXPECT_EQ(next->TotalOpenTimes, 4);
}

TEST_F(BoxManagerTest, AdvertisementCountsForOccupiedSlotsOnly) {
    // Slot 1 holds a box with no advertisements, slot 2 is empty, and slot 3 holds a box that
    // already has two. One call to AddAds has to raise both boxes and pass over the gap between
    // them.
    WriteSave("BoxData", BoxDoc(Slot(1, true, "2026/1/5 8:00:00") + Slot(0, true) +
                                Slot(2, true, "2026/1/5 8:00:00", 2) + FreeSlots(0, 6)));
    BoxManager* m = SpawnBoxManager();
    m->AddAds();
    const std::string saved = ReadSave("BoxData");
    EXPECT_EQ(Attribute(saved, 1, "Ads"), "1");
    EXPECT_EQ(Attribute(saved, 2, "Ads"), "0");
    EXPECT_EQ(Attribute(saved, 3, "Ads"), "3");
    EXPECT_EQ(m->OB[3].Ads, 3);
    ASSERT_TRUE(m->GainOpenBox(1));
    EXPECT_EQ(m->OB[2].Ads, 0) << "a box put in later starts without advertisements";
}

// Counts a save brought to their largest value stay there: wrapped around, they would read
// back negative (and a negative count of advertisements shortens no wait).
TEST_F(BoxManagerTest, CountersAtTheirLargestValueStayThere) {
    // This is the largest signed 64-bit value, for the count of opened boxes. The advertisements
    // of slot 1 start at the largest signed 32-bit value.
    const std::string most = "9223372036854775807";
    std::string doc = BoxDoc(Slot(1, true, "2026/1/5 8:00:00", 2147483647) + FreeSlots(1, 8));
    // The 10 is the length of the text being replaced, Amount="4" with its quotes. If BoxDoc wrote
    // another count, find would fail and replace would throw.
    doc.replace(doc.find("Amount=\"4\""), 10, "Amount=\"" + most + "\"");
    WriteSave("BoxData", doc);
    // Without a weapon manager DoOpenBox does nothing, and the count of opened boxes would not be
    // put to the test.
    SpawnWeaponManager();
    BoxManager* m = SpawnBoxManager();
    m->AddAds();
    EXPECT_EQ(m->OB[1].Ads, 2147483647);
    EXPECT_EQ(Attribute(ReadSave("BoxData"), 1, "Ads"), "2147483647");

    m->DoOpenBox(1);
    ASSERT_TRUE(m->Opened(1));
    EXPECT_EQ(NumberText::Int(m->TotalOpenTimes), most);
    EXPECT_NE(ReadSave("BoxData").find("<TotalOpenTimes Amount=\"" + most + "\""), std::string::npos)
        << ReadSave("BoxData");
}

// A stored start that cannot be read, or lies in the future, must neither lose the box nor
// open it early, and the wait must not restart at every scene.
TEST_F(BoxManagerTest, UnreadableOrFutureStartKeepsTheBoxWaiting) {
    // The test clock moves only when it is advanced, so a repaired start has to equal this value
    // exactly.
    const DateTime now = Now();
    struct Case {
        std::string start;
        DateTime expected;
        bool rewritten;
    };
    // A future start is kept if it lies within the box's own two-hour wait, so one hour ahead
    // stays and three days ahead is replaced by now. Text that is no date, including one with
    // month 13, is replaced as well.
    const Case cases[] = {
        {"yesterday", now, true},
        {"0", now, true},
        {"2026/13/1 9:00:00", now, true},
        {now.AddSeconds(-1800).ToString(), now.AddSeconds(-1800), false},
        {now.AddSeconds(3600).ToString(), now.AddSeconds(3600), false},  // within the two-hour wait
        {now.AddDays(3).ToString(), now, true},                          // beyond it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("start \"" + c.start + "\"");
        WriteSave("BoxData", BoxDoc(Slot(1, true, c.start) + FreeSlots(1, 8)));
        // Repairs are made and logged while the manager loads, so the capture has to be in place
        // before it is spawned.
        Log::Capture log;
        BoxManager* m = SpawnBoxManager();
        ASSERT_EQ(m->OB[1].Id, 1);
        EXPECT_EQ(m->OB[1].StartTime, c.expected);
        EXPECT_EQ(log.Contains("slot 1"), c.rewritten);
        // The file is checked too: a start repaired only in memory would be repaired again, to a
        // later time, in the next scene.
        EXPECT_EQ(Attribute(ReadSave("BoxData"), 1, "Start"), c.expected.ToString().c_str());
        const TimeSpan total = BoxManager::TotalOpenTime(m->BB[1].OpenTime, 0, 0);
        const TimeSpan left = BoxManager::LeftTime(m->OB[1].StartTime, now, total, 0);
        // Whatever was stored, some wait remains and never more than the full one. Half an hour
        // already waited leaves 7200 - 1800 = 5400 seconds, and a start one hour ahead leaves all
        // 7200.
        EXPECT_GT(left, TimeSpan{});
        EXPECT_LE(left, total);
    }

    // The repaired start is kept: an hour later the box has waited an hour.
    WriteSave("BoxData", BoxDoc(Slot(1, true, "yesterday") + FreeSlots(1, 8)));
    SpawnBoxManager();
    game.clock->Advance(TimeSpan::FromHours(1));
    // Had the first manager not saved its repair, this one would read "yesterday" again and start
    // the wait an hour later than now.
    EXPECT_EQ(SpawnBoxManager()->OB[1].StartTime, now);
}

TEST_F(BoxManagerTest, SlotsUnlockByPlayStatisticsAndStayUnlocked) {
    struct Case {
        long long games;
        std::string score;
        std::vector<int> unlocked;
    };
    // Slots 4 to 6 depend on the number of runs and slots 7 to 9 on the best score, independently
    // of each other: no runs with a score of 20000 unlocks 7 but not 4. Several values lie just
    // short of a threshold, such as 9 runs, 19999.99 and 9999999.
    const Case cases[] = {
        {9, "0", {1, 2, 3}},
        {10, "0", {1, 2, 3, 4}},
        {70, "19999.99", {1, 2, 3, 4, 5, 6}},
        {0, "20000", {1, 2, 3, 7}},
        {29, "9999999", {1, 2, 3, 4, 7, 8}},
        {100, "10000000", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.games) + " runs, best " + c.score);
        // Every case starts from three unlocked slots. Since unlocks are saved, the slots gained
        // in one case would otherwise carry over to the next.
        WriteSave("BoxData", BoxDoc(FreeSlots(3)));
        WriteStats(c.games, c.score);
        BoxManager* m = SpawnBoxManager();
        std::vector<int> unlocked;
        for (int i = 1; i <= m->TotalOB; ++i)
            if (m->OB[i].Unlock) unlocked.push_back(i);
        EXPECT_EQ(unlocked, c.unlocked);
        const std::string saved = ReadSave("BoxData");
        for (int i = 1; i <= 9; ++i)
            EXPECT_EQ(Attribute(saved, i, "Unlock"), m->OB[i].Unlock ? "1" : "0") << "slot " << i;
    }
    // The last case unlocked everything; statistics that read lower later lock nothing.
    WriteStats(0, "0");
    // BoxData is deliberately not written again, so this manager reads the nine unlocks that the
    // last case saved.
    BoxManager* m = SpawnBoxManager();
    for (int i = 1; i <= 9; ++i) EXPECT_TRUE(m->OB[i].Unlock) << "slot " << i;

    EXPECT_EQ(BoxManager::LockedText(4), "累计游戏10次");
    EXPECT_EQ(BoxManager::LockedText(6), "累计游戏70次");
    EXPECT_EQ(BoxManager::LockedText(9), "最高分数达到10000000");
    // Slot 2 has no unlock condition, and for such a slot the text is just "1".
    EXPECT_EQ(BoxManager::LockedText(2), "1");
}

// Opening grants exactly Kind distinct stats, each roll inside its range, and the slot opens
// once: a second press before the scene reloads grants nothing.
TEST_F(BoxManagerTest, OpeningGrantsKindStatsInRangeOnce) {
    game.Spawn(R"(<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/></Object>)");
    // The weapon goes back to this text before each round, so upgrades do not pile up from one
    // round to the next.
    const std::string defaultWeapon = *Resources::LoadText("Data/GodWeaponData");
    struct Case {
        int fileKind, granted;
    };
    // The number of stats granted is held between 1 and 6, because there are six stats: 9 grants
    // 6, while 0 and -3 still grant 1.
    const Case cases[] = {{1, 1}, {2, 2}, {6, 6}, {9, 6}, {0, 1}, {-3, 1}};
    for (const Case& c : cases) {
        for (std::uint64_t seed : {1u, 7u, 42u}) {
            SCOPED_TRACE("Kind " + std::to_string(c.fileKind) + ", seed " + std::to_string(seed));
            // A fixed seed makes each round repeatable, and three of them try different choices of
            // stats and different rolls.
            Random::Seed(seed);
            WriteSave("GodWeaponData", defaultWeapon);
            // The box has been waiting since four days before the test's 9:00 on January 5, far
            // longer than its two hours.
            WriteSave("BoxData", BoxDoc(Slot(1, true, "2026/1/1 9:00:00") + FreeSlots(1, 8),
                                        BoxType("丙", c.fileKind, "2:00:00")));
            GodWeaponManager* w = SpawnWeaponManager();
            BoxManager* m = SpawnBoxManager();
            ASSERT_EQ(m->GWM.Get(), w);
            // This is a copy. A reference would follow the upgrade and make every difference zero.
            const GodWeapon before = w->GW;

            m->DoOpenBox(1);
            const float delta[] = {
                w->GW.Damage - before.Damage,         w->GW.Defense - before.Defense,
                w->GW.Health - before.Health,         w->GW.ImmuneRate - before.ImmuneRate,
                w->GW.DoubleRate - before.DoubleRate, w->GW.DoubleAmount - before.DoubleAmount};
            const float low[] = {1, 3, 5, 0.1f, 0.5f, 0.3f}, high[] = {2, 4, 6, 0.2f, 0.6f, 0.4f};
            int granted = 0;
            for (int s = 0; s < 6; ++s) {
                // Comparing with exactly zero works because a stat that was not chosen keeps the
                // very same value, while the smallest roll is 0.1.
                if (delta[s] == 0) continue;
                ++granted;
                // The roll is recovered by subtracting two floats, which can miss the true value
                // slightly, hence the small tolerance.
                EXPECT_GE(delta[s], low[s] - 1e-5f) << "stat " << s + 1;
                EXPECT_LE(delta[s], high[s] + 1e-5f) << "stat " << s + 1;
            }
            EXPECT_EQ(granted, c.granted);

            std::vector<BoxResult*> panels = Find("Canvas")->GetComponentsInChildren<BoxResult>();
            ASSERT_FALSE(panels.empty());
            // The Canvas is shared by all rounds and earlier panels may still hang below it, so
            // the last one is taken as the panel of this round.
            const BoxResult* panel = panels.back();
            EXPECT_EQ(panel->T[0]->text, "丙");
            int green = 0;
            for (int line = 1; line <= 6; ++line) {
                green += panel->T[line]->color == Color::Green();
                // A line is green exactly when its stat grew. Checking line by line catches a
                // panel that has the right number of green lines in the wrong places.
                EXPECT_EQ(panel->T[line]->color == Color::Green(), delta[line - 1] != 0) << "line " << line;
            }
            EXPECT_EQ(green, c.granted);
            EXPECT_EQ(panel->I[1]->sprite, "Pic/Box/1-Open") << "the box shown opened";

            const std::string saved = ReadSave("BoxData");
            // The opened slot is written back as an empty one, with no type, advertisements or
            // start, and the count goes from 4 to 5.
            EXPECT_EQ(Attribute(saved, 1, "Id"), "0");
            EXPECT_EQ(Attribute(saved, 1, "Ads"), "0");
            EXPECT_EQ(Attribute(saved, 1, "Start"), "0");
            EXPECT_NE(saved.find("<TotalOpenTimes Amount=\"5\""), std::string::npos);

            // Taken after the first opening, so that any further grant from the second press would
            // show as a difference.
            const GodWeapon after = w->GW;
            m->DoOpenBox(1);
            EXPECT_EQ(w->GW.Damage, after.Damage) << "the slot is latched once opened";
            EXPECT_EQ(w->GW.Health, after.Health);
            EXPECT_EQ(m->TotalOpenTimes, 5);
            EXPECT_EQ(ReadSave("BoxData"), saved);

            // Both managers have to be gone before the next round, or its box manager could find
            // the old weapon manager instead of the new one.
            Destroy(&w->gameObject());
            Destroy(&m->gameObject());
            game.Step();
        }
    }
}

TEST_F(BoxManagerTest, WithoutWeaponManagerOrBoxNothingOpens) {
    game.Spawn(R"(<Object name="Canvas"><Canvas/></Object>)");
    WriteSave("BoxData", BoxDoc(Slot(1, true, "2026/1/1 9:00:00") + FreeSlots(1, 8)));
    BoxManager* m = SpawnBoxManager();
    const std::string before = ReadSave("BoxData");
    // Slot 1 holds a box whose wait is over, so only the missing weapon manager keeps it closed.
    // Slots 0 and 10 lie outside the nine and must be ignored without being looked up.
    for (int slot : {1, 2, 0, 10}) m->DoOpenBox(slot);  // no weapon manager; an empty slot; no slot
    EXPECT_EQ(ReadSave("BoxData"), before);
    EXPECT_EQ(m->TotalOpenTimes, 4);
    EXPECT_TRUE(Find("Canvas")->GetComponentsInChildren<BoxResult>().empty());
    EXPECT_EQ(m->OB[1].Id, 1);
}

// A box opened into a weapon document that cannot be written would be gone and grant nothing.
TEST_F(BoxManagerTest, AnUnreadableWeaponIsKeptAndTheBoxOpensIntoTheDefaultWeapon) {
    game.Spawn(R"(<Object name="Canvas"><Canvas/></Object>)");
    const std::string weapons[] = {
        "<GodWeaponData><GodWeapon",  // does not parse
        "<Weapons><GodWeapon Name=\"a\" Damage=\"1\" Defense=\"1\" Health=\"1\" ImmuneRate=\"0\" "
        "DoubleAmount=\"1\" DoubleRate=\"0\"/></Weapons>",  // another root
        "<GodWeaponData><GodWeapon Name=\"a\" Damage=\"lots\"/></GodWeaponData>",  // a bad value
    };
    for (const std::string& weapon : weapons) {
        SCOPED_TRACE(weapon.substr(0, 40));
        // Copies set aside in earlier rounds are removed first, because the check below expects
        // exactly one, the copy of this round's document.
        for (const auto& copy : std::filesystem::directory_iterator(game.data.Path() + "/Data"))
            if (copy.path().string().find(".refused-") != std::string::npos) std::filesystem::remove(copy.path());
        WriteSave("GodWeaponData", weapon);
        WriteSave("BoxData", BoxDoc(Slot(1, true, "2026/1/1 9:00:00") + FreeSlots(1, 8)));
        GodWeaponManager* w = SpawnWeaponManager();
        BoxManager* m = SpawnBoxManager();
        m->DoOpenBox(1);
        // The refused document has to be kept unchanged. Otherwise the default weapon saved in its
        // place would destroy the player's only record of it.
        EXPECT_EQ(game.SetAsideCopies("GodWeaponData"), std::vector<std::string>{weapon});
        EXPECT_TRUE(m->Opened(1)) << "the weapon goes on from its default and takes the upgrade";
        EXPECT_EQ(m->TotalOpenTimes, 5);
        Destroy(&w->gameObject());
        Destroy(&m->gameObject());
        game.Step();
    }
}

TEST_F(BoxManagerTest, ABoxStaysClosedWhileTheWeaponCannotBeSaved) {
    game.Spawn(R"(<Object name="Canvas"><Canvas/></Object>)");
    // A directory with something in it now stands where the weapon's file belongs. It can be
    // neither opened for writing nor replaced by renaming a file over it, so every save of the
    // weapon fails.
    std::filesystem::create_directories(game.DataFile("GodWeaponData") + "/in-the-way");
    WriteSave("BoxData", BoxDoc(Slot(1, true, "2026/1/1 9:00:00") + FreeSlots(1, 8)));
    GodWeaponManager* w = SpawnWeaponManager();
    BoxManager* m = SpawnBoxManager();
    ASSERT_EQ(m->GWM.Get(), w);
    const std::string boxes = ReadSave("BoxData");
    // Panels are counted before and after, so the check does not depend on the Canvas being empty
    // at the start.
    const std::size_t panels = Find("Canvas")->GetComponentsInChildren<BoxResult>().size();
    m->DoOpenBox(1);
    // The weapon is saved first and the slot emptied only when that worked. In the other order a
    // failed save would cost the player the box.
    EXPECT_EQ(ReadSave("BoxData"), boxes) << "the box is still in its slot";
    EXPECT_EQ(m->TotalOpenTimes, 4);
    EXPECT_EQ(Find("Canvas")->GetComponentsInChildren<BoxResult>().size(), panels) << "no result shown";
}

TEST_F(BoxManagerTest, AMalformedDocumentIsKeptAndTheSlotsStartFromTheDefault) {
    // Each document fails in its own way: cut off in the middle, another root, a slot type that is
    // no number, a waiting time that cannot be read, and an empty count.
    const std::string documents[] = {
        "<BoxData><BasicBox",
        "<Boxes/>",
        BoxDoc(Slot(0, true) + "  <OpenBox Id=\"one\" Ads=\"0\" Unlock=\"1\" Start=\"0\"/>\n" +
               FreeSlots(1, 7)),
        BoxDoc(FreeSlots(3), BoxType("甲", 2, "two hours")),
        BoxDoc(FreeSlots(3) + "  <TotalOpenTimes Amount=\"\"/>\n"),
    };
    std::vector<std::string> kept;
    for (const std::string& document : documents) {
        SCOPED_TRACE(document.substr(0, 60));
        WriteSave("BoxData", document);
        BoxManager* m = SpawnBoxManager();
        kept.push_back(document);
        // The copies add up over the rounds, so a new refusal must not overwrite an older copy.
        EXPECT_EQ(game.SetAsideCopies("BoxData").size(), kept.size());
        EXPECT_GT(m->TotalOB, 0) << "the default's slots";
        // BoxDoc would have given 4, so a count of 0 shows that nothing was taken over from the
        // refused document.
        EXPECT_EQ(m->TotalOpenTimes, 0);
        std::filesystem::remove(game.DataFile("BoxData"));
        game.clock->Advance(TimeSpan::FromSeconds(1));  // a dated copy each
    }
    std::vector<std::string> copies = game.SetAsideCopies("BoxData");
    // A directory lists its files in no fixed order, so both lists are sorted before they are
    // compared.
    std::sort(copies.begin(), copies.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(copies, kept) << "each kept byte for byte";
}

TEST_F(BoxManagerTest, SlotsAndTypesBeyondTheTablesAreBounded) {
    std::string types;
    // Eleven types are written for a table that takes nine. The last two are dropped and the
    // document is still accepted.
    for (int i = 1; i <= 11; ++i) types += BoxType("t" + std::to_string(i), 3, "1:00:00");
    // A slot may come before the box types it names.
    const std::string document = "<BoxData>\n" + Slot(9, true, "2026/1/5 8:00:00") + types + Slot(42, true) +
                                 Slot(-1, true) + Slot(1, true, "2026/1/5 8:00:00", -5) + FreeSlots(0, 8) +
                                 "</BoxData>\n";
    WriteSave("BoxData", document);
    BoxManager* m = SpawnBoxManager();
    EXPECT_EQ(m->TotalBB, 9);
    // The document has twelve slots, four unlocked ones and eight locked, and those past the ninth
    // are left out.
    EXPECT_EQ(m->TotalOB, 9);
    EXPECT_EQ(m->OB[1].Id, 9);
    EXPECT_EQ(m->BB[9].Name, "t9");
    EXPECT_EQ(m->OB[2].Id, 0) << "an unknown type reads as an empty slot";
    EXPECT_EQ(m->OB[3].Id, 0);
    // A negative number of advertisements, here -5, is raised to 0; taken as it stands it would
    // lengthen the wait.
    EXPECT_EQ(m->OB[4].Ads, 0);
    // The document has no TotalOpenTimes element at all, which reads as 0 and is no reason to
    // refuse it.
    EXPECT_EQ(m->TotalOpenTimes, 0);
    // Slot 2 named the unknown type 42 and now counts as empty. It is unlocked, so it is the first
    // slot to take a new box.
    EXPECT_TRUE(m->GainOpenBox(2));
    EXPECT_EQ(Attribute(ReadSave("BoxData"), 2, "Id"), "2");
}

TEST_F(BoxManagerTest, ShippedDocumentHasNineSlotsThreeOpenAndAPictureForEveryBox) {
    // No save is written beforehand, so the manager starts from the document that comes with the
    // game.
    BoxManager* m = SpawnBoxManager();
    ASSERT_EQ(m->TotalOB, 9);
    ASSERT_EQ(m->TotalBB, 9);
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(m->OB[i].Unlock, i <= 3) << "slot " << i;
        EXPECT_EQ(m->OB[i].Id, 0);
    }
    // Type 0 is included because an empty slot shows a picture too.
    for (int t = 0; t <= m->TotalBB; ++t) EXPECT_TRUE(Resources::SpriteFile(m->BB[t].Spr)) << m->BB[t].Spr;
    // The daily gifts name types 8 and 9 by these names.
    EXPECT_EQ(m->BB[8].Name, "VIP4宝箱");
    EXPECT_EQ(m->BB[9].Name, "VIP5宝箱");
    // A higher type never grants fewer stats and always has a higher top damage. The loop starts
    // at 2 because each type is compared with the one before it.
    for (int t = 2; t <= m->TotalBB; ++t) {
        EXPECT_GE(m->BB[t].Kind, m->BB[t - 1].Kind) << "type " << t;
        EXPECT_GT(m->BB[t].DamageMax, m->BB[t - 1].DamageMax) << "type " << t;
    }
}

}  // namespace
}  // namespace fw::test
