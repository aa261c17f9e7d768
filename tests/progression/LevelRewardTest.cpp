// Level rewards: the list built from LevelReward.xml, what each entry shows, claiming (once, at
// the level, only a decoration that exists), the shipped rewards and the level-reward screen.
#include "progression/CreateLevelReward.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/UIController.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/ui/Widgets.h"
#include "progression/DecorationManager.h"
#include "progression/ExpManager.h"
#include "progression/ExpShower.h"
#include "progression/LevelRewardModel.h"
#include "tests/support/TestEngine.h"

namespace fw {

// Declared here by hand and called by the fixture's constructor, before a scene names the
// components in its markup.
void RegisterExperience(ComponentRegistry& registry);

namespace {

// Reads in binary so that two results can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Level 5, the shipped decorations, and a list of the test's own rewards.
const char* const kRewards = R"(<LevelReward>
  <Reward Type="2" More="2" Level="3" Used="0"/>
  <Note/>
  <Reward Type="1" More="3" Level="10" Used="0"/>
  <Reward Type="4" More="2" Level="30" Used="1"/>
  <Reward Type="5" More="1" Level="1" Used="0"/>
  <Reward Type="1" More="42" Level="1" Used="0"/>
  <Reward Type="x" More="1" Level="1" Used="0"/>
  <Reward Type="2" More="2" Level="5" Used="0"/>
</LevelReward>)";

// The list starts with a width of 0, so the width the first test measures was set by the list
// itself. Both managers stand in the same scene because entries need the decorations and the
// player's level.
const char* const kListScene = R"(<Object name="Scene">
    <Object name="DecorationManager"><DecorationManager/></Object>
    <Object name="ExpManager"><ExpManager/></Object>
    <Object name="List"><RectTransform size="0,0"/><CreateLevelReward/></Object>
  </Object>)";

// Each test gets its own engine and data folder through fx. Tests write their files first and
// spawn the scene afterwards, since the list is built from what it finds in them.
class LevelRewardTest : public ::testing::Test {
  protected:
    LevelRewardTest() { RegisterExperience(ComponentRegistry::Global()); }

    // Creates the Data folder if needed. The stream is a temporary that closes at the end of the
    // statement, so the text is in the file before a scene is spawned.
    void WriteData(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(fx.data.Path() + "/Data");
        std::ofstream(fx.DataFile(name), std::ios::binary) << text;
    }
    // The list after its first frame, at the given level.
    CreateLevelReward* OpenList(int level, const std::string& rewards = kRewards) {
        // The level is the only part of the experience file that varies; Exp stays 0.
        WriteData("ExpData", R"(<ExpData><Current Level=")" + std::to_string(level) +
                                 R"(" Exp="0"/><LevelUp BasicExp="10"/></ExpData>)");
        // An empty text leaves LevelReward as it is: a file saved by an earlier claim is read
        // again, and with no file at all the shipped list is used.
        if (!rewards.empty()) WriteData("LevelReward", rewards);
        scene = fx.Spawn(kListScene);
        fx.Step();
        return scene ? scene->GetComponentInChildren<CreateLevelReward>() : nullptr;
    }
    // Call this before a second OpenList, which overwrites the scene pointer. The step after
    // Destroy lets the old scene go before files are changed or a new one is spawned.
    void CloseList() {
        Destroy(scene);
        fx.Step();
    }
    // Takes the reward's number, counted from 1 as in DoUse and IsUsed, while children count from
    // 0.
    static LevelRewardModel* Entry(CreateLevelReward* list, int index) {
        return list->transform().GetChild(index - 1)->gameObject().GetComponent<LevelRewardModel>();
    }
    // Looks in the current scene on each call, so it stays right after a list is closed and
    // reopened. It needs a scene spawned by OpenList.
    DecorationManager* DM() { return scene->GetComponentInChildren<DecorationManager>(); }

    test::TestEngine fx;
    Log::Capture log;
    GameObject* scene = nullptr;
};

TEST_F(LevelRewardTest, EachRewardShowsItsDecorationAndWhetherItCanBeClaimed) {
    CreateLevelReward* list = OpenList(5);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Total, 7);  // the Note is not a reward
    ASSERT_EQ(list->transform().ChildCount(), 7);
    // The strip is as wide as its entries together, and the loop below checks the six gaps between
    // neighbours, so both follow from the one pitch constant.
    EXPECT_FLOAT_EQ(list->GetComponent<RectTransform>()->size.x, 7 * CreateLevelReward::kEntryPitch);
    for (int i = 1; i < 7; ++i)
        EXPECT_FLOAT_EQ(
            Entry(list, i + 1)->transform().localPosition.x - Entry(list, i)->transform().localPosition.x,
            CreateLevelReward::kEntryPitch);

    const Color red = Color::Red();
    struct Case {
        const char* what;
        std::string name, level, caption;
        bool interactable;
        bool captionRed;
    };
    // In the order of kRewards with the Note left out, so cases[i - 1] belongs to entry i. Rewards
    // whose decoration cannot be found keep their place in the list but lose their level text and
    // their button.
    const Case cases[] = {
        {"reached", "青草足迹", "Lv.3奖励", "领取", true, false},
        {"above the level", "碧海游侠", "Lv.10奖励", "等级不足", false, true},
        {"claimed shows so even above the level, calmly", "青色涟漪", "Lv.30奖励", "已领取", false, false},
        {"type 5 does not exist", "神秘奖励", "", "领取", false, false},
        {"id 42 has no decoration", "神秘奖励", "", "领取", false, false},
        {"type text that is no type", "神秘奖励", "", "领取", false, false},
        {"exactly at the level", "青草足迹", "Lv.5奖励", "领取", true, false},
    };
    for (int i = 1; i <= 7; ++i) {
        const Case& c = cases[i - 1];
        SCOPED_TRACE(c.what);
        LevelRewardModel* e = Entry(list, i);
        // Stops before the dereferences below if an entry was built without its button or caption.
        ASSERT_TRUE(e && e->B && e->BT);
        std::vector<Text*> texts = e->gameObject().GetComponentsInChildren<Text>();
        ASSERT_GE(texts.size(), 3u);
        EXPECT_EQ(texts[0]->text, c.name);
        EXPECT_EQ(texts[1]->text, c.level);
        EXPECT_EQ(e->BT->text, c.caption);
        EXPECT_EQ(e->B->interactable, c.interactable);
        // Red is kept for a level that is too low. An entry already claimed or without a
        // decoration is disabled too, but not in red.
        EXPECT_EQ(e->BT->color == red, c.captionRed);
        EXPECT_EQ(e->Claimable(), c.interactable);
    }
    // Name in its quality colour, the decoration's own icon.
    LevelRewardModel* first = Entry(list, 1);
    EXPECT_TRUE(first->T.at(0)->color == DM()->QualityColor(DM()->D[2][2].Quality));
    // The decoration arrays and the icon path are both indexed by type and then id: Type 2 with
    // More 2 is D[2][2] and Material/2/2.
    EXPECT_EQ(first->I.at(1)->sprite, "Material/2/2");
    EXPECT_EQ(first->CLRId, 1);
    EXPECT_EQ(Entry(list, 7)->CLRId, 7);
}

TEST_F(LevelRewardTest, ClaimingUnlocksTheDecorationAndMarksOnlyItsOwnRewardOnce) {
    CreateLevelReward* list = OpenList(5);
    LevelRewardModel* first = Entry(list, 1);
    // Without this starting state the unlock checked after the click would prove nothing.
    ASSERT_FALSE(DM()->D[2][2].Unlock);
    first->B->Click();
    EXPECT_TRUE(DM()->D[2][2].Unlock);
    EXPECT_FALSE(first->B->interactable);
    EXPECT_EQ(first->BT->text, "已领取");
    EXPECT_FALSE(first->BT->color == Color::Red()) << "a claim is no error";

    pugi::xml_document saved;
    // Reads the file back from disk rather than asking the list, so the claim is known to be
    // saved.
    ASSERT_TRUE(saved.load_file(fx.DataFile("LevelReward").c_str()));
    std::vector<std::string> used;
    for (pugi::xml_node r : saved.child("LevelReward").children("Reward"))
        used.push_back(r.attribute("Used").value());
    // Entry 3 was already "1" in the input, so only the first value is new. Entry 7 names the same
    // decoration as entry 1 and must still read "0", because claims are kept per reward and not
    // per decoration.
    EXPECT_EQ(used, (std::vector<std::string>{"1", "0", "1", "0", "0", "0", "0"}));
    pugi::xml_document decorations;
    ASSERT_TRUE(decorations.load_file(fx.DataFile("DecorationData").c_str()));
    EXPECT_STREQ(decorations.child("DecorationData")
                     .find_child_by_attribute("Decoration", "Name", "青草足迹")
                     .attribute("Unlock")
                     .value(),
                 "1");

    // A second claim of the same entry, entries that cannot be claimed and indices with no
    // reward change nothing: the probe lock stays, the file stays.
    DM()->D[2][2].Unlock = false;
    const std::string rewardsFile = ReadFile(fx.DataFile("LevelReward"));
    first->DoGain();
    // Entry 2 is above the level, entry 3 is claimed, and 4 to 6 have no decoration.
    for (int i = 2; i <= 6; ++i) Entry(list, i)->DoGain();
    // Calls the list directly, past the entries' own check. 0, -1, 8 and 99 lie outside the seven
    // rewards, while 1 and 3 exist but are already used.
    for (int id : {0, -1, 8, 99, 1, 3}) list->DoUse(id);
    EXPECT_FALSE(DM()->D[2][2].Unlock);
    // D[1][3] is the decoration of entry 2, which asks for level 10 while the player has 5.
    EXPECT_FALSE(DM()->D[1][3].Unlock);
    EXPECT_EQ(ReadFile(fx.DataFile("LevelReward")), rewardsFile);

    // Another reward of the same decoration is still its own claim.
    Entry(list, 7)->DoGain();
    // The lock was set again by hand above, so this unlock can only come from entry 7.
    EXPECT_TRUE(DM()->D[2][2].Unlock);
    EXPECT_TRUE(list->IsUsed(7));
    CloseList();

    // The next scene reads the claims and opens on the first reward still open.
    list = OpenList(5, "");
    EXPECT_EQ(Entry(list, 1)->BT->text, "已领取");
    EXPECT_EQ(Entry(list, 7)->BT->text, "已领取");
    EXPECT_FALSE(Entry(list, 7)->B->interactable);
    // Entry 2 is unclaimed although level 5 does not reach it. The opening position therefore
    // looks for the first reward not yet used, not for one that can be claimed now.
    EXPECT_EQ(list->Shown, 2);
}

// A hand-edited list far past the game's arrays: the strip takes the first 99 rewards, says so
// once, and a claim rewrites the file with every reward it held.
TEST_F(LevelRewardTest, AHugeListShowsTheFirst99AndKeepsTheRestInTheFile) {
    constexpr int kRewardsInFile = 100011;
    std::string rewards = "<LevelReward>\n";
    for (int i = 0; i < kRewardsInFile; ++i) rewards += R"(  <Reward Type="2" More="2" Level="3" Used="0"/>)" "\n";
    rewards += "</LevelReward>\n";
    // Must exist before OpenList, since the message is logged while the list loads. It hides the
    // fixture's member of the same name within this test.
    Log::Capture log;
    CreateLevelReward* list = OpenList(5, rewards);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Total, 99);
    EXPECT_EQ(list->transform().ChildCount(), 99);
    // 99912 rewards are left out here, so a message for each would flood the log; exactly one is
    // expected.
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const std::string& l) { return l.find("more than 99 rewards") != std::string::npos; }),
              1);

    list->DoUse(100);  // in the file, not on the strip
    EXPECT_FALSE(list->IsUsed(100));
    Entry(list, 1)->B->Click();
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(fx.DataFile("LevelReward").c_str()));
    int inFile = 0;
    // The first three marks are enough to show that the claim hit the first reward and not its
    // neighbours. The number of rewards is checked separately below.
    for (pugi::xml_node r : saved.child("LevelReward").children("Reward")) {
        EXPECT_STREQ(r.attribute("Used").value(), inFile == 0 ? "1" : "0");
        if (++inFile > 2) break;
    }
    // Counts the elements in the saved file. Writing back only what the strip holds would leave 99
    // and lose the other 99912.
    EXPECT_EQ(std::distance(saved.child("LevelReward").children("Reward").begin(),
                            saved.child("LevelReward").children("Reward").end()),
              kRewardsInFile);
}

TEST_F(LevelRewardTest, AnUnreadableListIsKeptBesideAndADecorationSaveThatCannotBeWrittenBlocksTheClaim) {
    // One number that cannot be read, Level="ten", makes the whole file unreadable, although the
    // rewards around it are fine. Compare Type="x" in kRewards, which costs just its own entry.
    const std::string broken = R"(<LevelReward>
  <Reward Type="2" More="2" Level="3" Used="0"/>
  <Reward Type="1" More="3" Level="ten" Used="0"/>
  <Reward Type="1" More="4" Level="1" Used="0"/>
</LevelReward>)";
    CreateLevelReward* list = OpenList(5, broken);
    // The broken file has three rewards, so a larger total cannot have come from it.
    EXPECT_GT(list->Total, 3) << "the shipped list";
    EXPECT_EQ(fx.SetAsideCopies("LevelReward"), std::vector<std::string>{broken}) << "kept byte for byte";
    LevelRewardModel* entry = Entry(list, 1);
    entry->DoGain();
    EXPECT_TRUE(DM()->D[entry->Type][entry->Id].Unlock);  // the decoration document is fine
    CloseList();

    // Decorations that cannot be read or written: claiming would mark the reward without
    // keeping the decoration.
    SaveStore::Current().ForgetRefusals();
    // The claim above may have left a file here, and a folder cannot be created where a file
    // stands. The folder then gets a child, because a folder with contents cannot be replaced by a
    // file.
    std::filesystem::remove(fx.DataFile("DecorationData"));
    std::filesystem::create_directories(fx.DataFile("DecorationData") + "/in-the-way");
    list = OpenList(5);
    LevelRewardModel* first = Entry(list, 1);
    const std::string rewardsFile = ReadFile(fx.DataFile("LevelReward"));
    first->DoGain();
    // The decoration has to be saved before the reward is marked. When that fails, both the entry
    // and the reward file stay as they were, so the reward can still be claimed later.
    EXPECT_FALSE(first->Used);
    EXPECT_EQ(ReadFile(fx.DataFile("LevelReward")), rewardsFile);
    EXPECT_TRUE(std::filesystem::is_directory(fx.DataFile("DecorationData")));
}

// The shipped rewards name decorations that exist and are locked at the start, each once, in
// rising level order, with the first ones close together.
TEST_F(LevelRewardTest, TheShippedRewardsAreTheLockedDecorationsSpreadOverTheLevels) {
    // No reward file is written, so this is the shipped list seen by a new player at level 1.
    CreateLevelReward* list = OpenList(1, "");
    ASSERT_GT(list->Total, 0);
    std::set<std::pair<int, int>> seen;
    // Starting from 0 puts the first reward under the same rules: its level is at least 1 and at
    // most 6.
    int previous = 0;
    for (int i = 1; i <= list->Total; ++i) {
        LevelRewardModel* e = Entry(list, i);
        SCOPED_TRACE(i);
        // Has to hold before D is indexed with the entry's type and id.
        ASSERT_TRUE(DM()->Loaded(e->Type, e->Id));
        EXPECT_FALSE(DM()->D[e->Type][e->Id].Unlock);
        // insert reports false for a pair already present, which catches a decoration offered
        // twice.
        EXPECT_TRUE(seen.insert({e->Type, e->Id}).second);
        EXPECT_GT(e->Level, previous);
        // Up to level 30 a player waits at most 6 levels for the next reward. Later gaps may be
        // wider.
        if (e->Level <= 30) {
            EXPECT_LE(e->Level - previous, 6);
        }
        previous = e->Level;
    }
    int locked = 0;
    for (int t = 1; t < DecorationManager::kTypes; ++t)
        for (int id = 1; id < DecorationManager::kIds; ++id)
            locked += DM()->Loaded(t, id) && !DM()->D[t][id].Unlock;
    // The rewards are distinct and each one is locked, so equal counts mean that the two sets
    // match: no locked decoration is left without a reward.
    EXPECT_EQ(static_cast<int>(seen.size()), locked);
}

TEST_F(LevelRewardTest, TheScreenShowsTheBarAndTurnsThroughTheRewards) {
    WriteData("ExpData", R"(<ExpData><Current Level="12" Exp="300"/><LevelUp BasicExp="10"/></ExpData>)");
    GameObject* root = fx.Spawn(R"(<Object name="Scene">
        <Object name="DecorationManager"><DecorationManager/></Object>
        <Object name="ExpManager"><ExpManager/></Object>
        <Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/></Object>
      </Object>)");
    Transform* canvas = root->transform().Find("Canvas");
    // Opens the panel under the canvas as the game does. No reward file is written, so the strip
    // holds the shipped list.
    GameObject* panel =
        UIController::OpenPanel(Resources::LoadTemplate("Prefabs/LevelRewardShow"), canvas, nullptr);
    ASSERT_NE(panel, nullptr);
    fx.Step();

    // Level 12 needs 10 × 12 × 5 = 600.
    auto* shower = panel->GetComponentInChildren<ExpShower>();
    ASSERT_NE(shower, nullptr);
    EXPECT_EQ(shower->T.at(0)->text, "Lv.12");
    EXPECT_EQ(shower->T.at(1)->text, "300.0/600");
    // 300 of 600 is half, shown as a bar 500 wide.
    EXPECT_FLOAT_EQ(shower->ChangeTrans->size.x, 500);

    auto* list = panel->GetComponentInChildren<CreateLevelReward>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->transform().ChildCount(), list->Total);
    EXPECT_EQ(list->Shown, 1);
    // Compares the entry's position in the world with the panel's, within half a unit. Turning
    // moves the strip under a fixed panel, so this checks what is seen and not just the value of
    // Shown.
    auto centred = [&](int entry) {
        const float x = list->transform().GetChild(entry - 1)->Position().x;
        return std::abs(x - panel->transform().Position().x) < 0.5f;
    };
    EXPECT_TRUE(centred(1));
    panel->transform().Find("Panel/Next")->gameObject().GetComponent<Button>()->Click();
    EXPECT_TRUE(centred(2));
    list->DoTurn(100);
    EXPECT_EQ(list->Shown, list->Total);
    EXPECT_TRUE(centred(list->Total));
    list->DoTurn(-100);
    EXPECT_TRUE(centred(1));
    // A console may turn by any int.
    list->DoTurn(INT_MAX);
    // The list was on entry 1 or later, so adding INT_MAX to Shown would overflow an int. The turn
    // must still end on the last reward, and INT_MIN on the first.
    EXPECT_EQ(list->Shown, list->Total);
    list->DoTurn(INT_MIN);
    EXPECT_EQ(list->Shown, 1);

    // The first reward (level 3) is claimable at level 12 through its own button.
    LevelRewardModel* first = Entry(list, 1);
    ASSERT_TRUE(first->B->interactable);
    first->B->Click();
    // Searches from root because this test spawns its own scene. The fixture's scene pointer is
    // still null, so DM() cannot be used here.
    EXPECT_TRUE(root->GetComponentInChildren<DecorationManager>()->D[first->Type][first->Id].Unlock);

    panel->transform().Find("Panel/Close")->gameObject().GetComponent<Button>()->Click();
    fx.Step();
    // The panel was the canvas's one child, so an empty canvas means that closing removed it.
    EXPECT_EQ(canvas->ChildCount(), 0);
}

}  // namespace
}  // namespace fw
