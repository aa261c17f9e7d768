// Experience: the need curve, level-ups with the level achievements, ExpData.xml, the bounds
// that keep AddExp finite, and the level cap that turns levels above 110 into lottery chances.
#include "progression/ExpManager.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Achievement.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/services/Services.h"
#include "progression/GodWeaponBagManager.h"
#include "tests/support/TestEngine.h"

namespace fw {

void RegisterExperience(ComponentRegistry& registry);
void RegisterGodWeapon(ComponentRegistry& registry);

namespace {

// Answers every report at once and remembers the order they came in.
class FakeStore : public StoreService {
  public:
    // The answer is completed before it is returned, so a report needs no further frame to settle
    // and the tests can compare reports right after AddExp.
    Async<bool> ReachAchievement(const std::string& key) override {
        reports.push_back(key);
        Async<bool> answer;
        answer.Complete(true);
        return answer;
    }
    void ShowAchievementPage() override {}
    std::vector<std::string> reports;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Level and experience are passed as text, so a test can also write values that do not parse, such
// as "abc". The default BasicExp of 10 underlies the expected numbers below.
std::string ExpData(const std::string& level, const std::string& exp, const std::string& basic = "10") {
    return R"(<ExpData><Current Level=")" + level + R"(" Exp=")" + exp + R"("/><LevelUp BasicExp=")" + basic +
           R"("/></ExpData>)";
}

const char* const kManager = R"(<Object name="ExpManager"><ExpManager/></Object>)";

class ExpManagerTest : public ::testing::Test {
  protected:
    // Spawning looks components up by name in the global registry, so the types have to be
    // registered before a test body spawns a scene.
    ExpManagerTest() {
        RegisterExperience(ComponentRegistry::Global());
        RegisterGodWeapon(ComponentRegistry::Global());
        ComponentRegistry::Global().Register<Achievement>("Achievement");
    }

    void WriteData(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(fx.data.Path() + "/Data");
        std::ofstream(fx.DataFile(name), std::ios::binary) << text;
    }
    ExpManager* SpawnManager(const char* xml = kManager) {
        GameObject* root = fx.Spawn(xml);
        return root ? root->GetComponentInChildren<ExpManager>() : nullptr;
    }
    // What a fresh scene reads back from the file.
    ExpManager* Reread() {
        GameObject* root = fx.Spawn(kManager);
        ExpManager* m = root->GetComponent<ExpManager>();
        // The component is handed back after its object went to Destroy, so callers read its
        // values at once, before the next fx.Step().
        Destroy(root);
        return m;
    }

    test::TestEngine fx;
    Log::Capture log;
};

TEST(ExpNeedTest, TheCurveGrowsWithTheLevelAndJumpsFourfoldAtEighty) {
    struct Case {
        float basic;
        int level;
        float need;
    };
    // The rows fit basic × level × (level / 3 + 1) in whole-number division, times 4 at levels 80
    // and 89, 5 at 90, 6 at 100 and 7 at 110. Level 79 gives 10 × 79 × 27 = 21330, level 80 gives
    // 10 × 80 × 27 × 4 = 86400. A basic below 0 is not corrected here: -1 at level 3 yields -6, so
    // AddExp has to cope with such needs.
    const Case cases[] = {
        {10, 1, 10},       {10, 2, 20},      {10, 3, 60},      {10, 79, 21330},
        {10, 80, 86400},   {10, 89, 106800}, {10, 90, 139500}, {10, 100, 204000},
        {10, 110, 284900}, {2.5f, 4, 20},    {0, 50, 0},       {-1, 3, -6},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ExpManager::NeedFor(c.basic, c.level), c.need) << c.basic << " × level " << c.level;
}

TEST(ExpChancesTest, LevelsAboveTheCapBecomeLotteryChances) {
    struct Case {
        int level;
        int chances;
    };
    // The result does not simply grow with the level: 111 gives 320 but 112 gives 139, so that
    // step must not be smoothed out. Levels up to 110, negative ones included, give 0, and the
    // last row checks that the result stops at INT_MAX instead of overflowing.
    const Case cases[] = {
        {-5, 0},    {110, 0},    {111, 320},  {112, 139},    {115, 180},
        {120, 252}, {160, 1057}, {161, 1070}, {1000, 11557}, {INT_MAX, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpManager::ChancesForLevel(c.level), c.chances) << "level " << c.level;
}

TEST_F(ExpManagerTest, AddExpRaisesLevelsInAChainAndReportsTheLevelAchievementsInOrder) {
    auto store = std::make_shared<FakeStore>();
    Services::SetStore(store);
    WriteData("ExpData", ExpData("1", "0"));
    GameObject* scene = fx.Spawn(R"(<Object name="Scene">
        <Object name="ExpManager"><ExpManager/></Object>
        <Object name="Canvas"><Canvas/><Achievement/></Object>
      </Object>)");
    ExpManager* m = scene->GetComponentInChildren<ExpManager>();
    ASSERT_TRUE(m && m->MyAc);
    EXPECT_FLOAT_EQ(m->NeedExp, 10);

    // 9520 is exactly the way from level 1 to 20; the 5 left over stay.
    m->AddExp(9525);
    EXPECT_EQ(m->Level, 20);
    EXPECT_FLOAT_EQ(m->CurExp, 5);
    EXPECT_FLOAT_EQ(m->NeedExp, 1400);
    EXPECT_EQ(store->reports, (std::vector<std::string>{"Level001", "Level002"}));

    // Reaching the need exactly is enough.
    m->AddExp(1395);
    EXPECT_EQ(m->Level, 21);
    EXPECT_FLOAT_EQ(m->CurExp, 0);

    // 3076740 takes level 1 to 100; the level passes the cap freely here.
    m->AddExp(3076740 - 9520 - 1400 + 204000 * 0.5f);
    // The call pays for the way from 21 to 100 and half the need of level 100 on top, so 102000 of
    // 204000 remains. The sums are whole numbers below 2^24, which a float holds exactly.
    EXPECT_EQ(m->Level, 100);
    EXPECT_FLOAT_EQ(m->CurExp, 102000);
    EXPECT_EQ(store->reports,
              (std::vector<std::string>{"Level001", "Level002", "Level003", "Level004", "Level005",
                                        "Level006", "Level007", "Level008", "Level009", "Level010"}));

    // The file holds level, experience and BasicExp, so NeedExp is worked out again on loading: 10
    // × 100 × 34 × 6 = 204000.
    ExpManager* next = Reread();
    EXPECT_EQ(next->Level, 100);
    EXPECT_FLOAT_EQ(next->CurExp, 102000);
    EXPECT_FLOAT_EQ(next->NeedExp, 204000);
}

TEST_F(ExpManagerTest, WithoutAnAchievementRecordLevelsStillRise) {
    WriteData("ExpData", ExpData("9", "0"));
    ExpManager* m = SpawnManager();
    ASSERT_FALSE(m->MyAc);
    // Level 9 needs 10 × 9 × 4 = 360, granted here exactly, so level 10, the first with an
    // achievement, is reached while MyAc is null.
    m->AddExp(m->NeedExp);
    EXPECT_EQ(m->Level, 10);
    EXPECT_FALSE(std::filesystem::exists(fx.DataFile("Achievement")));
}

TEST_F(ExpManagerTest, TheLevelUpLoopAlwaysEndsAndTheSaveStaysReadable) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<float> amounts;
        int level;
        float exp;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A need of 0 would be met again and again without using anything up, -24 (from -3 × 4 × 2)
    // would add experience when subtracted, and 1e38 × 3 × 2 overflows to infinity. In these rows
    // the level stays and the amount is simply added. The expected 1e38 and -1e38 are the bounds
    // of the stored experience; adding FLT_MAX twice would otherwise reach infinity.
    const Case cases[] = {
        {"a curve of 0 keeps the experience", ExpData("1", "0", "0"), {50, 25}, 1, 75},
        {"a falling curve keeps the experience", ExpData("4", "2", "-3"), {50}, 4, 52},
        {"a curve too steep for a float", ExpData("3", "0", "1e38"), {1e30f}, 3, 1e30f},
        {"NaN and infinite amounts add nothing", ExpData("2", "5"), {nan, inf, -inf}, 2, 5},
        {"a negative amount lowers the experience, never the level", ExpData("2", "5"), {-3, -10}, 2, -8},
        {"a negative amount stays a readable number", ExpData("2", "5"), {-FLT_MAX, -FLT_MAX}, 2, -1e38f},
        {"the level never overflows, the experience reads back",
         ExpData("2147483647", "0"),
         {FLT_MAX, FLT_MAX},
         INT_MAX,
         1e38f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteData("ExpData", c.file);
        log.Clear();
        ExpManager* m = SpawnManager();
        ASSERT_NE(m, nullptr);
        for (const float a : c.amounts) m->AddExp(a);
        EXPECT_EQ(m->Level, c.level);
        EXPECT_FLOAT_EQ(m->CurExp, c.exp);

        // What was written parses again, so the next scene is not refused.
        ExpManager* next = Reread();
        EXPECT_TRUE(next->xml.readable);
        EXPECT_EQ(next->Level, c.level);
        EXPECT_TRUE(std::isfinite(next->CurExp));
        Destroy(&m->gameObject());
        fx.Step();
    }
    // The stuck curve is said once per manager, not once per call.
    WriteData("ExpData", ExpData("1", "0", "0"));
    log.Clear();
    ExpManager* m = SpawnManager();
    m->AddExp(1);
    m->AddExp(1);
    int lines = 0;
    for (const std::string& line : log.Lines()) lines += line.find("levels do not rise") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(ExpManagerTest, AnUnreadableSaveIsKeptBesideAndPlaysFromTheDefault) {
    struct Case {
        std::string file;
        bool refused;
        int level;
        float exp;
    };
    // The first five rows are refused as a whole, so even a readable level 7 gives way to level 1.
    // A level below 1 is still a proper number: it is raised to 1 and the experience of 3 is kept.
    const Case cases[] = {
        {ExpData("abc", "0"), true, 1, 0},
        {R"(<ExpData><Current Level="7"/><LevelUp BasicExp="10"/></ExpData>)", true, 1, 0},
        {R"(<ExpData><Current Level="7" Exp="3"/><LevelUp BasicExp="NaN"/></ExpData>)", true, 1, 0},
        {R"(<ExpData><Current Level="7")", true, 1, 0},
        {R"(<Other/>)", true, 1, 0},
        {ExpData("-4", "3"), false, 1, 3},
        {ExpData("0", "3"), false, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Refusals are remembered in the store that the cases share, so one left from the last
        // round could hold back this one.
        SaveStore::Current().ForgetRefusals();
        WriteData("ExpData", c.file);
        ExpManager* m = SpawnManager();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Level, c.level);
        EXPECT_FLOAT_EQ(m->CurExp, c.exp);
        EXPECT_FALSE(std::isnan(m->NeedExp));
        m->AddExp(1);
        if (c.refused) {
            ASSERT_FALSE(fx.SetAsideCopies("ExpData").empty());
            EXPECT_EQ(fx.SetAsideCopies("ExpData").back(), c.file) << "kept byte for byte beside it";
            // Clears the set-aside copies, so that back() in the next round can only be that
            // round's file.
            for (const auto& copy : std::filesystem::directory_iterator(fx.data.Path() + "/Data"))
                if (copy.path().string().find(".refused-") != std::string::npos) std::filesystem::remove(copy.path());
        }
        EXPECT_EQ(Reread()->Level, m->Level) << "new progress is kept";
        Destroy(&m->gameObject());
        fx.Step();
    }
}

TEST_F(ExpManagerTest, ASaveWithoutACurrentElementGainsOneInsteadOfLosingTheLevels) {
    WriteData("ExpData", R"(<ExpData><LevelUp BasicExp="10"/></ExpData>)");
    ExpManager* m = SpawnManager();
    // An absent Current counts as level 1 with no experience, while one that lacks Exp is refused.
    // Of the 15, 10 pay for level 2 and 5 stay; the write has to add the element to keep them.
    m->AddExp(15);
    ExpManager* next = Reread();
    EXPECT_EQ(next->Level, 2);
    EXPECT_FLOAT_EQ(next->CurExp, 5);
}

TEST_F(ExpManagerTest, TheShippedDefaultStartsAtLevelOneOnAPositiveCurve) {
    // No save is written beforehand, so loading falls back on the shipped default and leaves it as
    // ExpData in the save folder.
    ExpManager* m = SpawnManager();
    EXPECT_EQ(m->Level, 1);
    EXPECT_FLOAT_EQ(m->CurExp, 0);
    EXPECT_GT(m->BasicExp, 0);
    EXPECT_TRUE(std::filesystem::exists(fx.DataFile("ExpData")));
}

// The bag manager comes after the experience manager, so its own first frame has not run when
// the cap grants the chances.
const char* const kCapScene = R"(<Object name="Scene">
    <Object name="ExpManager"><ExpManager GWBM="@./GodWeaponBagManager"/></Object>
    <Object name="GodWeaponBagManager"><GodWeaponBagManager/></Object>
  </Object>)";

// -1 stands for a missing file, element or attribute, so a lost save is not mistaken for one with
// zero chances.
int SavedChances(const std::string& file) {
    pugi::xml_document doc;
    doc.load_file(file.c_str());
    return doc.child("GodWeaponBag").child("Lottery").attribute("Chances").as_int(-1);
}

TEST_F(ExpManagerTest, TheCapTurnsLevelsAboveOneHundredTenIntoChancesExactlyOnce) {
    struct Case {
        int level;
        int chances;
    };
    for (const Case c :
         {Case{111, 320}, Case{112, 139}, Case{120, 252}, Case{160, 1057}, Case{161, 1070}, Case{110, 0}}) {
        SCOPED_TRACE(c.level);
        WriteData("ExpData", ExpData(std::to_string(c.level), "7.5"));
        WriteData("GodWeaponBag", ReadFile(test::SourceResources() + "/Data/GodWeaponBag.xml"));
        const int before = SavedChances(fx.DataFile("GodWeaponBag"));
        GameObject* scene = fx.Spawn(kCapScene);
        auto* m = scene->GetComponentInChildren<ExpManager>();
        auto* bag = scene->GetComponentInChildren<GodWeaponBagManager>();
        // Confirms the order under test: the bag has not loaded its save yet, so the cap has to
        // make it load before adding, or the loaded values would overwrite the grant.
        ASSERT_FALSE(bag->Loaded());
        fx.Step();

        EXPECT_EQ(m->Level, std::min(c.level, ExpManager::MaxLevel));
        EXPECT_FLOAT_EQ(m->CurExp, 7.5f);
        EXPECT_FLOAT_EQ(m->NeedExp, ExpManager::NeedFor(10, c.level));  // kept from loading
        EXPECT_EQ(bag->LotteryChances, before + c.chances);
        EXPECT_EQ(SavedChances(fx.DataFile("GodWeaponBag")), before + c.chances);
        Destroy(scene);
        fx.Step();

        // The next scene finds the capped level and grants nothing more.
        scene = fx.Spawn(kCapScene);
        fx.Step();
        EXPECT_EQ(scene->GetComponentInChildren<ExpManager>()->Level,
                  std::min(c.level, ExpManager::MaxLevel));
        EXPECT_EQ(SavedChances(fx.DataFile("GodWeaponBag")), before + c.chances);
        Destroy(scene);
        fx.Step();
    }
}

TEST_F(ExpManagerTest, TheCapWaitsWhenEitherSaveCannotBeWritten) {
    const std::string exp = ExpData("120", "0");
    const std::string bagFile = ReadFile(test::SourceResources() + "/Data/GodWeaponBag.xml");
    WriteData("ExpData", exp);
    WriteData("GodWeaponBag", bagFile);
    const int before = SavedChances(fx.DataFile("GodWeaponBag"));

    // Either save refused would grant the chances without the cap, or cap without them.
    for (const char* refused : {"ExpData", "GodWeaponBag"}) {
        SCOPED_TRACE(refused);
        // Lifts the refusal set in the round before, so that one save alone is blocked at a time.
        SaveStore::Current().ForgetRefusals();
        GameObject* scene = fx.Spawn(kCapScene);
        auto* m = scene->GetComponentInChildren<ExpManager>();
        auto* bag = scene->GetComponentInChildren<GodWeaponBagManager>();
        // The bag's document has to be loaded before it can be marked as refused; left to the
        // first frame, the mark would come too late.
        bag->Load();
        SaveStore::Current().RefuseWrites(std::string(refused) == "ExpData" ? m->xml : bag->xml, "a store that will not write");
        fx.Step();
        // Both saves must be checked before either is changed: the level, the bag file and ExpData
        // stay as they were, ready for another try.
        EXPECT_EQ(m->Level, 120);
        EXPECT_EQ(SavedChances(fx.DataFile("GodWeaponBag")), before);
        EXPECT_EQ(ReadFile(fx.DataFile("ExpData")), exp);
        Destroy(scene);
        fx.Step();
    }

    // Once both can be written, the chances come in full.
    SaveStore::Current().ForgetRefusals();
    fx.Spawn(kCapScene);
    fx.Step();
    // The full 252 for level 120 shows that neither blocked round used up part of the grant.
    EXPECT_EQ(SavedChances(fx.DataFile("GodWeaponBag")), before + 252);
}

TEST_F(ExpManagerTest, ASceneWithoutABagKeepsTheLevelAboveTheCap) {
    WriteData("ExpData", ExpData("130", "0"));
    // kManager sets no GWBM, so there is nowhere to put the chances; capping anyway would take 20
    // levels and give nothing back.
    ExpManager* m = SpawnManager();
    fx.Step();
    EXPECT_EQ(m->Level, 130);
}

}  // namespace
}  // namespace fw
