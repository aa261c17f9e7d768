// VIP levels: points from advertisements, promotion with carry-over, the bounds that keep the
// level on the table, VIPData.xml, the progress bar, the VIP achievements and the VIP screen.
#include "economy/VIPManager.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/CreateVIPModel.h"
#include "economy/VIPModel.h"
#include "foundation/Achievement.h"
#include "foundation/UIController.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/ui/Widgets.h"
#include "tests/support/TestEngine.h"

namespace fw {

// The tests spawn a VIPManager from a small XML scene, feed it a save, a level table or
// advertisements, and compare its level, points, saved file and widgets. A save must be written
// before Spawn, because the manager has its level and points loaded by the time Spawn returns.
// VIPTotal is the index of the top level, not a row count, so valid levels run from 0 to VIPTotal
// inclusive. Destroying a manager and stepping a frame stands for leaving a scene; the next
// manager then has just the file to go by. VIPTest uses the shipped table, while VIPTableTest
// builds a resource folder of its own.
void RegisterEconomy(ComponentRegistry& registry);

namespace {

const char* const kManager = R"(<Object name="VIPManager"><VIPManager/></Object>)";

// A file that cannot be opened reads as empty text, so a missing save shows up as a failed
// comparison and not as an exception.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Creates the folder first, so it works before the game has saved anything, and replaces existing
// content. The temporary stream closes at the end of its statement, so the text is on disk before
// the caller spawns a manager.
void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// Until the game's registry lists them; registering twice is harmless.
void RegisterClasses() {
    ComponentRegistry& r = ComponentRegistry::Global();
    RegisterEconomy(r);
    r.Register<Achievement>("Achievement");
}

class VIPTest : public ::testing::Test {
  protected:
    // Runs after the engine member is built but before the test body, and so before the first
    // Spawn, which needs the class names to turn XML tags into components.
    VIPTest() { RegisterClasses(); }

    // Looks through the children as well, so the manager may sit below the root, as it does in the
    // progress bar's scene. Gives null if the scene could not be built.
    VIPManager* Spawn(const char* xml = kManager) {
        GameObject* root = fx.Spawn(xml);
        return root ? root->GetComponentInChildren<VIPManager>() : nullptr;
    }
    void WriteData(const std::string& xml) { WriteFile(fx.DataFile("VIPData"), xml); }
    // Uses the given needs as the level table, rows 0 up.
    static void UseNeeds(VIPManager& m, const std::vector<int>& needs) {
        // Only the needs are replaced; badges and advantages stay as shipped. The list must not be
        // empty, and {10, 20} gives VIPTotal 1, which makes level 1 the top.
        for (std::size_t i = 0; i < needs.size(); ++i) m.V[i].UpgradeNeed = needs[i];
        m.VIPTotal = static_cast<int>(needs.size()) - 1;
    }

    test::TestEngine fx;
    Log::Capture log;
};

TEST_F(VIPTest, EachAdvertisementAddsTwoPointsAndPromotesAtMostOneLevel) {
    struct Case {
        const char* what;
        std::vector<int> needs;
        int level, watched, ads;
        int wantLevel, wantWatched;
    };
    // An advertisement adds 2 points, then takes off the current need if it is met. With {5, 20}
    // and 4 points that is 6 - 5, so level 1 with 1 point. With {1, 1, 1} the 1 point left would
    // meet the next need, but that waits for the next advertisement. The last row has a single
    // level, so nothing is subtracted and INT_MAX - 1 + 2 has to stop at INT_MAX.
    const Case cases[] = {
        {"reaching the need exactly", {10, 20}, 0, 8, 1, 1, 0},
        {"the surplus carries over", {5, 20}, 0, 4, 1, 1, 1},
        {"one level per ad though the surplus meets the next need", {1, 1, 1}, 0, 0, 1, 1, 1},
        {"two ads, two levels", {1, 1, 1}, 0, 0, 2, 2, 2},
        {"the top level keeps counting and never promotes", {10, 20}, 1, 18, 2, 1, 22},
        {"a need of 0 promotes once per ad", {0, 0, 10}, 0, 0, 1, 1, 2},
        {"points saturate instead of overflowing", {10}, 0, INT_MAX - 1, 1, 0, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VIPManager* m = Spawn();
        ASSERT_NE(m, nullptr);
        UseNeeds(*m, c.needs);
        // Set after Spawn, so progress saved by an earlier case has no effect on this one.
        m->VIPLevel = c.level;
        m->Watched = c.watched;
        for (int i = 0; i < c.ads; ++i) m->AddWatched();
        EXPECT_EQ(m->VIPLevel, c.wantLevel);
        EXPECT_EQ(m->Watched, c.wantWatched);
    }
}

TEST_F(VIPTest, TotalAdsSumsThePassedLevelsInSixtyFourBits) {
    struct Case {
        std::vector<int> needs;
        int level, watched;
        std::int64_t want;
    };
    // The sum takes the needs of the levels below the current one plus the points in hand: level 3
    // with 4 points is 10 + 20 + 30 + 4 = 64, and the 40 of level 3 itself stays out. The last row
    // comes to 6442450948, which an int cannot hold.
    const Case cases[] = {
        {{10, 20, 30, 40}, 0, 0, 0},
        {{10, 20, 30, 40}, 3, 4, 64},
        {{INT_MAX, INT_MAX, INT_MAX, 5}, 3, 7, 3 * std::int64_t{INT_MAX} + 7},
    };
    for (const Case& c : cases) {
        VIPManager* m = Spawn();
        UseNeeds(*m, c.needs);
        m->VIPLevel = c.level;
        m->Watched = c.watched;
        EXPECT_EQ(m->TotalAds(), c.want) << c.level;
    }
}

TEST_F(VIPTest, TheShippedTableHasSixLevelsWithBadgesAndTheDefaultStartsAtZero) {
    VIPManager* m = Spawn();
    ASSERT_NE(m, nullptr);
    // VIPTotal is the top index, so 5 here means six rows.
    EXPECT_GE(m->VIPTotal, 5);
    for (int i = 0; i <= m->VIPTotal; ++i) {
        // A need of 0 would be met by the first advertisement on that level, whatever the points.
        EXPECT_GT(m->V[i].UpgradeNeed, 0) << i;
        EXPECT_FALSE(m->V[i].Advantage.empty()) << i;
        EXPECT_TRUE(Resources::SpriteFile(m->V[i].Spr)) << m->V[i].Spr;
    }
    EXPECT_EQ(m->VIPLevel, 0);
    EXPECT_EQ(m->Watched, 0);
    // No save was written before Spawn, so the file exists because the manager's start put the
    // default there.
    EXPECT_TRUE(std::filesystem::exists(fx.DataFile("VIPData")));
}

TEST_F(VIPTest, AProgressWrittenByOneSceneIsWhatTheNextOneReads) {
    VIPManager* first = Spawn();
    // Counts the advertisements that reach level 1, and the loops run one more. With a need of 10
    // and 2 points each, five reach level 1 with 0 points and the sixth leaves 2. The division
    // must come out even, or a remainder would be added to the points checked below.
    const int adsToLevelOne = first->V[0].UpgradeNeed / kVIPPointsPerAd;
    for (int i = 0; i < adsToLevelOne + 1; ++i) first->AddWatched();
    ASSERT_EQ(first->VIPLevel, 1);
    ASSERT_EQ(first->Watched, kVIPPointsPerAd);

    // The object has to be gone before the next one spawns, so that the level can come from the
    // file alone.
    Destroy(&first->gameObject());
    fx.Step();
    VIPManager* next = Spawn();
    EXPECT_EQ(next->VIPLevel, 1);
    EXPECT_EQ(next->Watched, kVIPPointsPerAd);
}

// A save whose root holds no child would keep no advertisement ever watched.
TEST_F(VIPTest, ASaveWithoutAChildKeepsTheProgressInANewOne) {
    // The root is the expected one, but there is no element whose attributes could be updated.
    // Saving has to add one, or the second manager would start from zero again.
    WriteData("<VIPData/>\n");
    VIPManager* first = Spawn();
    ASSERT_NE(first, nullptr);
    const int adsToLevelOne = first->V[0].UpgradeNeed / kVIPPointsPerAd;
    for (int i = 0; i < adsToLevelOne + 1; ++i) first->AddWatched();
    ASSERT_EQ(first->VIPLevel, 1);

    Destroy(&first->gameObject());
    fx.Step();
    VIPManager* next = Spawn();
    EXPECT_EQ(next->VIPLevel, 1);
    EXPECT_EQ(next->Watched, kVIPPointsPerAd);
}

// A number that reads but lies outside the range is pulled in: Level 99 becomes 5, -2 becomes 0,
// and Watched -7 becomes 0. With two children the last one counts, so A and B load as level 2 with
// 6 points. A value that is no number, a missing attribute, XML cut short or another root gives
// level 0 with 0 points.
TEST_F(VIPTest, TheSaveIsReadSafelyAndKeptWhenItWasNotUnderstood) {
    struct Case {
        const char* file;
        int level, watched;  // as loaded, against the shipped table (levels 0 to 5)
        bool written;        // understood: the next advertisement rewrites the file
    };
    // Not understood: the file is kept beside as a dated copy and play goes on from the default.
    const Case cases[] = {
        {R"(<VIPData><Data Level="3" Watched="4"/></VIPData>)", 3, 4, true},
        {R"(<VIPData><Data Level="99" Watched="4"/></VIPData>)", 5, 4, true},
        {R"(<VIPData><Data Level="-2" Watched="4"/></VIPData>)", 0, 4, true},
        {R"(<VIPData><Data Level="3" Watched="-7"/></VIPData>)", 3, 0, true},
        {R"(<VIPData><A Level="1" Watched="2"/><B Level="2" Watched="6"/></VIPData>)", 2, 6, true},
        {R"(<VIPData><Data Level="abc" Watched="4"/></VIPData>)", 0, 0, false},
        {R"(<VIPData><Data Level="2"/></VIPData>)", 0, 0, false},
        {R"(<VIPData><Data Level="1")", 0, 0, false},
        {R"(<Other Level="1" Watched="2"/>)", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteData(c.file);
        VIPManager* m = Spawn();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->VIPLevel, c.level);
        EXPECT_EQ(m->Watched, c.watched);

        // Remembered for the row that loads at the top level, where the advertisement may add
        // points but not a level.
        const int levelBefore = m->VIPLevel;
        m->AddWatched();
        EXPECT_LE(m->VIPLevel, m->VIPTotal);
        if (levelBefore == m->VIPTotal) {
            EXPECT_EQ(m->VIPLevel, levelBefore);
        }
        if (!c.written) {
            // Stops the test here if there is no copy, as back() on an empty list is undefined.
            // The last copy is compared because earlier cases left theirs in the same folder.
            ASSERT_FALSE(fx.SetAsideCopies("VIPData").empty());
            EXPECT_EQ(fx.SetAsideCopies("VIPData").back(), c.file) << "kept byte for byte";
            fx.clock->Advance(TimeSpan::FromSeconds(1));  // the next copy gets its own date
        }
        // Parsed afresh from disk, independently of the manager. Each child must carry the new
        // values: with A and B, updating just the first would let the old B win at the next load.
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(fx.DataFile("VIPData").c_str()));
        for (pugi::xml_node child : doc.child("VIPData").children()) {
            EXPECT_EQ(child.attribute("Level").as_int(), m->VIPLevel);
            EXPECT_EQ(child.attribute("Watched").as_int(), m->Watched);
        }
        Destroy(&m->gameObject());
        fx.Step();
    }
}

TEST_F(VIPTest, TheProgressBarAndTextFollowThePointsOfTheCurrentLevel) {
    // The bar's starting width of 1000 is the full track, which the widths and the 500 in the
    // position below are based on.
    VIPManager* m = Spawn(R"(<Object name="Screen">
        <Object name="Bar"><RectTransform size="1000,100"/></Object>
        <Object name="Label"><Text/></Object>
        <Object name="VIPManager"><VIPManager ChangeTrans="@./Bar" T="@./Label"/></Object>
      </Object>)");
    ASSERT_NE(m, nullptr);
    // Checked before any frame is stepped: the bar must already be empty on waking instead of
    // showing its full width for a moment.
    EXPECT_EQ(m->ChangeTrans->size.x, 0);
    EXPECT_EQ(m->T->text, "0/" + std::to_string(m->V[0].UpgradeNeed * kVIPYuanPerPoint));

    struct Case {
        int need, watched;
        float width;
        const char* text;
    };
    // The width is 1000 times watched over need, held between 0 and 1000: 5 of 10 gives 500, while
    // 25 of 10 would give 2500 and stops at 1000. The text is not held back and shows both figures
    // times 20, so the same row reads 500/200. A need of 0 or less leaves the bar empty.
    const Case cases[] = {
        {10, 0, 0, "0/200"},       {10, 5, 500, "100/200"},
        {10, 25, 1000, "500/200"},  // past the need the bar stays on its track
        {0, 4, 0, "80/0"},          // no need: nothing to divide by
        {-5, 4, 0, "80/-100"},
    };
    for (const Case& c : cases) {
        m->V[0].UpgradeNeed = c.need;
        m->Watched = c.watched;
        // The fields were changed directly, so a frame has to pass before the bar and the text
        // follow.
        fx.Step();
        EXPECT_FLOAT_EQ(m->ChangeTrans->size.x, c.width) << c.text;
        // Keeps the left edge still while the bar grows from a centre pivot. At width 500 the
        // centre is at 250 - 500 = -250, so the left edge is at -500, the same as at full width,
        // where the centre is 0.
        EXPECT_FLOAT_EQ(m->ChangeTrans->AnchoredPosition().x, c.width * 0.5f - 500) << c.text;
        EXPECT_EQ(m->T->text, c.text);
    }
}

TEST_F(VIPTest, CheckAchieveReportsEveryTierTheLevelHasReached) {
    struct Case {
        int level;
        int tiers;  // VIP001 up to this one
    };
    const char* const keys[] = {"VIP001", "VIP002", "VIP003", "VIP004", "VIP005"};
    for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{5, 5}}) {
        // Achievements recorded for an earlier level would otherwise still be on disk and count
        // for this one.
        std::filesystem::remove(fx.DataFile("Achievement"));
        WriteData(R"(<VIPData><Data Level=")" + std::to_string(c.level) + R"(" Watched="0"/></VIPData>)");
        // The manager wakes before the Canvas that carries the record.
        GameObject* scene = fx.Spawn(R"(<Object name="Scene">
            <Object name="VIPManager"><VIPManager/></Object>
            <Object name="Canvas"><Canvas/><Achievement/></Object>
          </Object>)");
        ASSERT_NE(scene, nullptr);
        auto* ac = scene->transform().Find("Canvas")->gameObject().GetComponent<Achievement>();
        // Checks both directions: at level 3 the first three keys must be recorded and the last
        // two must not.
        for (int tier = 1; tier <= 5; ++tier)
            EXPECT_EQ(ac->Recorded(keys[tier - 1]), tier <= c.tiers)
                << "level " << c.level << " " << keys[tier - 1];
        Destroy(scene);
        fx.Step();
    }

    // Without a record in the scene the manager works and reports nothing.
    std::filesystem::remove(fx.DataFile("Achievement"));
    VIPManager* alone = Spawn();
    EXPECT_FALSE(alone->MyAc);
    // The level comes from the save of the loop's last case. At 5 there are tiers to report, so
    // the missing Achievement file shows that the manager really did without a record.
    EXPECT_EQ(alone->VIPLevel, 5);
    EXPECT_FALSE(std::filesystem::exists(fx.DataFile("Achievement")));
}

// A level table of the test's own, with the shipped defaults beside it.
class VIPTableTest : public ::testing::Test {
  protected:
    VIPTableTest() { RegisterClasses(); }
    // The order matters: the table and the default save go into the resource folder before the
    // engine is built on it, and the player's save follows because its path comes from the engine.
    // An empty table text writes no VIP.xml. The folder belongs to the fixture and so outlives the
    // returned engine.
    std::unique_ptr<test::TestEngine> Engine(const std::string& table, const std::string& data) {
        if (!table.empty()) WriteFile(resources.Path() + "/Data/VIP.xml", table);
        WriteFile(resources.Path() + "/Data/VIPData.xml",
                  "<VIPData><Data Level=\"0\" Watched=\"0\"/></VIPData>");
        auto fx = std::make_unique<test::TestEngine>(1, resources.Path());
        WriteFile(fx->DataFile("VIPData"), data);
        return fx;
    }
    static std::string Rows(int count) {
        std::string rows = "<VIP>";
        for (int i = 0; i < count; ++i) rows += "<VIP UpgradeNeed=\"10\" Advantage=\"x\"/>";
        return rows + "</VIP>";
    }
    test::TempDir resources;
    Log::Capture log;
};

TEST_F(VIPTableTest, ATableOfMoreThanAHundredRowsIsReadUpToItsCapacity) {
    auto fx = Engine(Rows(120), R"(<VIPData><Data Level="150" Watched="0"/></VIPData>)");
    VIPManager* m = fx->Spawn(kManager)->GetComponent<VIPManager>();
    // The rows past the capacity are dropped, so the top is kRows - 1 and not 119. The saved level
    // 150 is then held to that top.
    EXPECT_EQ(m->VIPTotal, VIPManager::kRows - 1);
    EXPECT_EQ(m->VIPLevel, VIPManager::kRows - 1);
    EXPECT_TRUE(log.Contains("more than 100 rows"));
}

TEST_F(VIPTableTest, ABrokenTableNeverOverwritesThePlayersLevel) {
    const std::string data = R"(<VIPData><Data Level="4" Watched="6"/></VIPData>)";
    const std::string tables[] = {
        "",  // missing
        R"(<VIP><VIP UpgradeNeed="10"/><VIP UpgradeNeed="20"/><VIP UpgradeNeed="lots"/><VIP UpgradeNeed="40"/></VIP>)",
        R"(<VIP><Row UpgradeNeed="10"/></VIP>)",
    };
    for (const std::string& table : tables) {
        SCOPED_TRACE(table);
        // The cases share one resource folder, and Engine leaves VIP.xml alone when the table is
        // empty, so an old table is removed first.
        std::filesystem::remove(resources.Path() + "/Data/VIP.xml");
        auto fx = Engine(table, data);
        VIPManager* m = fx->Spawn(kManager)->GetComponent<VIPManager>();
        ASSERT_NE(m, nullptr);
        EXPECT_LE(m->VIPLevel, m->VIPTotal);
        // An advertisement normally rewrites the save. None of these tables has a row 4, so a save
        // made now could replace the player's level 4 with a lower one; the file must stay as it
        // was.
        m->AddWatched();
        EXPECT_LE(m->VIPLevel, m->VIPTotal);
        fx->Step();
        EXPECT_EQ(ReadFile(fx->DataFile("VIPData")), data);
    }
}

TEST_F(VIPTest, TheScreenShowsOneCardPerLevelAndTurnsWithinTheTable) {
    WriteData(R"(<VIPData><Data Level="2" Watched="0"/></VIPData>)");
    GameObject* canvas = fx.Spawn(
        R"(<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/><Achievement/></Object>)");
    GameObject* panel =
        UIController::OpenPanel(Resources::LoadTemplate("Prefabs/VIPShow"), &canvas->transform(), nullptr);
    ASSERT_NE(panel, nullptr);
    fx.Step();

    // The panel brings its own manager, and the cards and figures below are checked against the
    // table that manager loaded.
    auto* vipm = panel->transform().Find("VIPManager")->gameObject().GetComponent<VIPManager>();
    auto* strip = panel->GetComponentInChildren<CreateVIPModel>();
    ASSERT_NE(strip, nullptr);
    // One card per row, level 0 included, hence the + 1 here and in the strip's width.
    ASSERT_EQ(strip->transform().ChildCount(), vipm->VIPTotal + 1);
    EXPECT_FLOAT_EQ(strip->GetComponent<RectTransform>()->size.x,
                    (vipm->VIPTotal + 1) * CreateVIPModel::kCardPitch);
    for (int i = 0; i <= vipm->VIPTotal; ++i) {
        auto* card = strip->transform().GetChild(i)->gameObject().GetComponent<VIPModel>();
        ASSERT_TRUE(card && card->IsIni);
        ASSERT_GE(card->T.size(), 2u);
        // rfind with position 0 can match just at the start, so this tests for a prefix. The next
        // check makes sure that a backslash and n written in the table became a real line break.
        EXPECT_EQ(card->T[0]->text.rfind("VIP特权:\n", 0), 0u);
        EXPECT_EQ(card->T[0]->text.find("\\n"), std::string::npos);
        if (i < vipm->VIPTotal)
            EXPECT_EQ(card->T[1]->text, "充值" + std::to_string(vipm->V[i].UpgradeNeed * kVIPYuanPerPoint) +
                                            "元即可成为下一阶段VIP");
        else
            EXPECT_EQ(card->T[1]->text, "已是最高等级VIP") << "the top promises no level beyond it";
        EXPECT_EQ(card->I.at(1)->sprite, "Pic/VIP/" + std::to_string(i));
    }
    EXPECT_EQ(panel->transform().Find("Panel/Badge")->gameObject().GetComponent<Image>()->sprite,
              "Pic/VIP/2");
    EXPECT_EQ(panel->transform().Find("Panel/Progress/Text")->gameObject().GetComponent<Text>()->text,
              "0/" + std::to_string(vipm->V[2].UpgradeNeed * kVIPYuanPerPoint));
    EXPECT_TRUE(canvas->GetComponent<Achievement>()->Recorded("VIP002"));

    // The player's own level is in view first; turning stops at either end of the table.
    auto centred = [&](int card) {
        const float x = strip->transform().GetChild(card)->Position().x;
        // Half a unit of slack takes up float rounding in the layout.
        return std::abs(x - panel->transform().Position().x) < 0.5f;
    };
    EXPECT_TRUE(centred(2));
    // Turns are relative to the card in view: from card 2 a turn by 10 would reach 12, so it stops
    // at the last card.
    strip->DoTurn(10);
    EXPECT_EQ(strip->Shown, vipm->VIPTotal);
    EXPECT_TRUE(centred(vipm->VIPTotal));
    strip->DoTurn(-10);
    EXPECT_TRUE(centred(0));
    // A console may turn by any int.
    strip->DoTurn(INT_MAX);
    // The second turn starts from the last card, where a plain int addition of INT_MAX would
    // overflow, so the sum has to be bounded before it is stored.
    strip->DoTurn(INT_MAX);
    EXPECT_EQ(strip->Shown, vipm->VIPTotal);
    strip->DoTurn(INT_MIN);
    EXPECT_EQ(strip->Shown, 0);

    // The frame after the click lets the destruction take effect; until then the panel may still
    // count as a child of the canvas.
    panel->transform().Find("Panel/Close")->gameObject().GetComponent<Button>()->Click();
    fx.Step();
    EXPECT_EQ(canvas->transform().ChildCount(), 0);
}

}  // namespace
}  // namespace fw
