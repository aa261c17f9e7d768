// The leaderboards as the player meets them: the panel posts and fetches once, shows twenty
// rows by position, never posts a value a board cannot rank, and an answer after the panel
// went touches nothing.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "online/CreateRankModel.h"
#include "online/OpenRankShow.h"
#include "online/RankManager.h"
#include "online/RankModel.h"
#include "platform/services/LocalCloudService.h"
#include "progression/GodWeaponManager.h"
#include "platform/ui/Widgets.h"
#include "tests/online/OnlineFakes.h"
#include "tests/support/Await.h"

namespace fw {
namespace {

// Presses a leaderboard button and follows it through posting the value, fetching the board and
// filling the panel. The fixture puts a counting cloud in front of the local one, so a test can
// count the posts, make the fetch fail or replace the ranking it returns. Answers come some frames
// after the press, so each test steps the engine before it reads the panel's rows and status line.
// The cloud must be in place before the sign-in, and the canvas before the first button.
constexpr float kFrame = 1.f / 60;

TEST(UltimateScore, TheBoardValueIsTheScoreWithoutItsLastTenDigits) {
    // The largest 64-bit integer has no exact double and rounds up to 9223372036854775808, so the
    // cases at the limit and one past it expect the same value.
    const double kMax = static_cast<double>(std::numeric_limits<std::int64_t>::max());
    struct Case {
        std::string digits;
        // Empty means that there is nothing to post, which is different from posting 0.
        std::optional<double> value;
    };
    // Digits are cut as text: 98765432101234567890 loses its last ten, 1234567890, and leaves
    // 9876543210. Eleven digits leave one, and a letter anywhere makes the whole score unusable.
    const Case cases[] = {
        {"", std::nullopt},
        {"123", std::nullopt},
        {"1234567890", std::nullopt},  // 10 digits: nothing left to post
        {"12345678901", 1},
        {"98765432101234567890", 9876543210},
        {"9223372036854775807" "0000000000", kMax},
        {"9223372036854775808" "0000000000", kMax},  // one past the limit holds the largest
        {std::string(40, '9'), kMax},
        {"12a45678901", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(RankManager::UltimateScoreValue(c.digits), c.value) << c.digits;
    EXPECT_EQ(RankModel::ValueLabel("UltimateScore"), "积分") << "the whole name, not its \"Score\" part";
}

// Gives each test a signed-in player, an empty canvas and a local board of its own, with helpers
// to add a button, fill a board and read the panel.
class LeaderboardTest : public ::testing::Test {
protected:
    test::TestEngine t;
    // Must stay declared after t: members are initialised in order, and the local service keeps
    // its data in the test engine's folder.
    std::shared_ptr<test::CountingCloud> cloud =
        std::make_shared<test::CountingCloud>(std::make_shared<LocalCloudService>(t.data.Path()));
    AccountUser me;

    void SetUp() override {
        // Comes first so that the sign-in and the panels meet this cloud and not the one set
        // before.
        Services::SetCloud(cloud);
        t.Spawn(R"(<Object name="RankManager"><RankManager/></Object>)");
        t.Spawn(R"(<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/></Object>)");
        me = test::Await(t, Services::Account().SignIn())->Value();
    }
    // A button like the result screens' one, on the canvas.
    OpenRankShow& Button(const std::string& type, double value) {
        GameObject* b = t.Spawn(R"(<Object name="Rank"><OpenRankShow RankShowpre="Prefabs/RankShow"/></Object>)",
                                &Find("Canvas")->transform());
        OpenRankShow& open = *b->GetComponent<OpenRankShow>();
        open.Type = type;
        open.Value = value;
        return open;
    }
    // Gives the players falling values from 100 down, so three of them hold 100, 99 and 98. Their
    // ids differ from the signed-in player's, who therefore gets a separate row.
    void Seed(const std::string& board, int players) {
        for (int i = 0; i < players; ++i)
            ASSERT_TRUE(test::Await(t, cloud->UpdateStatistics({"other" + std::to_string(i), "P" + std::to_string(i)},
                                                               {{board, 100.0 - i}}))->Ok());
        // Seeding goes through the same counting cloud, so the count is cleared to leave only the
        // panel's own posts.
        cloud->posts = 0;
    }
    // Returns the row's texts in the order position, nickname, then label and value with a line
    // break between. The index starts at 0, and at() throws for a missing row instead of reading
    // past the list.
    std::vector<std::string> Row(int index) {
        GameObject* list = Find("Canvas/RankShow/Panel/List");
        const auto& rows = list->transform().Children();
        std::vector<std::string> texts;
        for (Text* text : rows.at(static_cast<std::size_t>(index))->gameObject().GetComponentsInChildren<Text>())
            texts.push_back(text->text);
        return texts;
    }
    std::string StatusLine() { return Find("Canvas/RankShow/Panel/Status")->GetComponent<Text>()->text; }
};

TEST_F(LeaderboardTest, APanelPostsAndFetchesOnceAndShowsTheBoardsRowsByPositionThenSaysTheBoardIsYoung) {
    Seed("God", 3);
    // 7 is below the seeded 100, 99 and 98, so the player comes fourth.
    OpenRankShow& open = Button("God", 7);
    open.SwitchShow();
    open.SwitchShow();  // a second press before the answer
    t.Step(30, kFrame);
    EXPECT_EQ(cloud->posts, 1);
    open.SwitchShow();  // later presses only show the panel again
    t.Step(10, kFrame);
    EXPECT_EQ(cloud->posts, 1);

    EXPECT_EQ(Find("Canvas/RankShow/Panel/Title")->GetComponent<Text>()->text, "屠神之战最高击杀");
    ASSERT_EQ(Find("Canvas/RankShow/Panel/List")->transform().Children().size(), 4u) << "only the board's rows, no empty places";
    EXPECT_EQ(Row(0), (std::vector<std::string>{"1", "P0", "击杀神族\n100"}));
    EXPECT_EQ(Row(3), (std::vector<std::string>{"4", me.nickname, "击杀神族\n7"})) << "the player's own row";
    GameObject* young = Find("Canvas/RankShow/Panel/Young");
    ASSERT_TRUE(young && young->ActiveSelf());
    EXPECT_EQ(young->GetComponent<Text>()->text, "榜单刚刚起步，后面的名次还空着，快来占个位置吧");
    // Y grows upwards, so a smaller value is lower on the panel; child 3 is the fourth and last
    // row.
    EXPECT_LT(young->transform().localPosition.y, Find("Canvas/RankShow/Panel/List")->transform().Children()[3]->localPosition.y)
        << "under the last row";
    EXPECT_EQ(StatusLine(), "我的排名:第4名  击杀神族 7");
}

TEST_F(LeaderboardTest, AFullBoardShowsTwentyRowsAndNoYoungLine) {
    Seed("God", 25);
    // A value of 0 is not posted, so the board keeps its 25 seeded players and the panel cuts them
    // to 20.
    Button("God", 0).SwitchShow();
    t.Step(30, kFrame);
    ASSERT_EQ(Find("Canvas/RankShow/Panel/List")->transform().Children().size(), 20u);
    EXPECT_EQ(Row(19)[0], "20");
    EXPECT_FALSE(Find("Canvas/RankShow/Panel/Young")) << "Find sees active objects only";
}

TEST_F(LeaderboardTest, ValuesABoardCannotRankAreNotPostedButTheBoardStillShows) {
    // NaN needs its own case, since every ordered comparison with it is false and a check such as
    // "value <= 0" would let it through; infinity would pass that check too.
    const double values[] = {0, -3, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (const double v : values) {
        OpenRankShow& open = Button("Score", v);
        open.SwitchShow();
        t.Step(20, kFrame);
        EXPECT_EQ(cloud->posts, 0) << v;
        EXPECT_TRUE(open.CRM->HasCreated) << "fetched even without a post";
        // Both the button and its panel go, and a frame passes, so that the next value starts with
        // a new panel and Find cannot return the old one.
        Destroy(&open.gameObject());
        Destroy(Find("Canvas/RankShow"));
        t.Step(1, kFrame);
    }
}

TEST_F(LeaderboardTest, TimesShowRoundedAndAWorseRunKeepsTheBetterOne) {
    Button("PassTime", 63.7).SwitchShow();
    t.Step(30, kFrame);
    // Only the label is rounded, 63.7 to 64; the board gets the exact time, as the post below
    // shows.
    EXPECT_EQ(Row(0), (std::vector<std::string>{"1", me.nickname, "通关时间\n64"}));
    ASSERT_EQ(cloud->posted.size(), 1u);
    EXPECT_DOUBLE_EQ(cloud->posted[0].at("PassTime"), 63.7);
    Destroy(Find("Canvas/RankShow"));
    t.Step(1, kFrame);
    // For times the smaller value is the better one, so 80 must not replace 63.7, and the row
    // still reads 64.
    Button("PassTime", 80).SwitchShow();
    t.Step(30, kFrame);
    EXPECT_EQ(Row(0)[2], "通关时间\n64");

    // Doubles end to end: 123456789 is not posted as 123456792.
    Button("Power", 123456789).SwitchShow();
    t.Step(30, kFrame);
    // Earlier PassTime posts stay in the list, so the newest one is read from its end.
    EXPECT_EQ(cloud->posted.back().at("Power"), 123456789.0);
}

TEST_F(LeaderboardTest, AnAnswerAfterThePanelIsGoneTouchesNothingAndAnUnknownBoardNeverFills) {
    OpenRankShow& open = Button("Score", 10);
    open.SwitchShow();
    Destroy(Find("Canvas/RankShow"));  // closed and gone before the answer
    // Long enough for the answer to arrive with its panel already destroyed; it must neither fail
    // nor bring the panel back.
    t.Step(30, kFrame);
    EXPECT_EQ(Find("Canvas/RankShow"), nullptr);

    Destroy(&open.gameObject());
    t.Step(1, kFrame);
    // No board has this name, so the panel opens but posts nothing, stays without rows and is not
    // marked as created.
    OpenRankShow& odd = Button("Nope", 5);
    odd.SwitchShow();
    t.Step(30, kFrame);
    EXPECT_EQ(cloud->posts, 1);  // only the first panel's
    EXPECT_FALSE(odd.CRM->HasCreated);
    EXPECT_TRUE(Find("Canvas/RankShow/Panel/List")->transform().Children().empty());
}

TEST_F(LeaderboardTest, RowsGoByPositionWhateverRankOrNicknameTheBackendClaims) {
    std::vector<RankEntry> claimed;
    // The claimed ranks contradict the order: the first entry says 29 and the others 501 and up,
    // while the values fall from 40 to 1. Nicknames are left empty except for the second.
    for (int i = 0; i < 40; ++i) claimed.push_back(RankEntry{i == 0 ? 29 : 500 + i, "u" + std::to_string(i), "", 40.0 - i});
    claimed[1].nickname = "Bo";
    cloud->ranking = claimed;
    // Value 0 keeps the player's own post out of it, so the rows come from the claimed list alone.
    Button("Score", 0).SwitchShow();
    t.Step(30, kFrame);
    ASSERT_EQ(Find("Canvas/RankShow/Panel/List")->transform().Children().size(), 20u);
    EXPECT_EQ(Row(0), (std::vector<std::string>{"1", "", "积分\n40"}));
    EXPECT_EQ(Row(1), (std::vector<std::string>{"2", "Bo", "积分\n39"}));
    // The last row shown is entry 19 with value 40 - 19 = 21; its claimed rank of 519 appears
    // nowhere.
    EXPECT_EQ(Row(19), (std::vector<std::string>{"20", "", "积分\n21"}));
}

// Posting and fetching succeed or fail separately. The post went through on the first press, so
// the second press must repeat only the fetch, which it may do because HasCreated is still false.
TEST_F(LeaderboardTest, AFailedFetchSaysSoAndTheNextPressFetchesWithoutPostingAgain) {
    cloud->failRanking = true;
    OpenRankShow& open = Button("Score", 10);
    open.SwitchShow();
    t.Step(30, kFrame);
    EXPECT_EQ(StatusLine(), "排行榜暂时无法获取，请稍后再试");
    EXPECT_FALSE(open.CRM->HasCreated);
    cloud->failRanking = false;
    open.SwitchShow();
    t.Step(30, kFrame);
    EXPECT_TRUE(open.CRM->HasCreated);
    EXPECT_EQ(cloud->posts, 1);
    // The player's row is there after a single post, so the one made before the failed fetch did
    // reach the board.
    EXPECT_EQ(Row(0)[1], me.nickname);
}

TEST_F(LeaderboardTest, NobodySignedInPostsNothingAndTheBoardStillShows) {
    // Undoes the sign-in that the fixture makes for each test.
    ASSERT_TRUE(test::Await(t, Services::Account().LogOut())->Ok());
    OpenRankShow& open = Button("Score", 10);
    open.SwitchShow();
    t.Step(30, kFrame);
    EXPECT_EQ(cloud->posts, 0);
    EXPECT_TRUE(open.CRM->HasCreated);
    EXPECT_EQ(StatusLine(), "尚未登录，成绩不会上榜") << "never \"not on the board\", as if the run had been posted";
}

// Uses the real weapon scene and its own button instead of the fixture's, to check that the scene
// passes the manager's power on to the board.
TEST(WeaponScreenLeaderboard, TheButtonPostsTheWeaponsPower) {
    test::TestEngine t;
    ASSERT_TRUE(t.Load("GodWeapon"));
    ASSERT_TRUE(test::Await(t, Services::Account().SignIn())->Ok());
    t.Step(2, kFrame);
    const float power = SceneLookup<GodWeaponManager>("GodWeaponManager")->Power();
    Find("Canvas/Rank")->GetComponent<Button>()->Click();
    t.Step(30, kFrame);
    EXPECT_EQ(Find("Canvas/RankShow/Panel/Title")->GetComponent<Text>()->text, "神器最高战力");
    const AccountUser me = test::Await(t, Services::Account().CurrentUser())->Value().value();
    const auto mine = test::Await(t, Services::Cloud().GetUserRank("Power", me));
    // Checks in turn that an answer came, that it is no error and that the player has a place on
    // the board, before the value is read.
    ASSERT_TRUE(mine && mine->Ok() && mine->Value());
    // The power is a float, and widening it to double is exact, so the posted value must match it
    // without rounding.
    EXPECT_DOUBLE_EQ(mine->Value()->value, power);
}

}  // namespace
}  // namespace fw
