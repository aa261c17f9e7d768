// The god-slaying and endless runs on their boards and in the analytics log, played in their
// shipped scenes: a finished run posts to the board of its kind once however often 排行榜 is
// pressed, a value the board cannot rank is not posted, and a god-slaying run logs one event.
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "endless_run/UltimateGameControl.h"
#include "god_run/GodGameControl.h"
#include "online/CreateRankModel.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/LocalCloudService.h"
#include "platform/ui/Widgets.h"
#include "tests/online/OnlineFakes.h"
#include "tests/support/Await.h"

namespace fw {
namespace {

constexpr float kFrame = 1.f / 60;
using Posts = std::vector<std::map<std::string, double>>;

class RunBoardsTest : public ::testing::Test {
protected:
    test::TestEngine t;
    std::shared_ptr<test::CountingCloud> cloud =
        std::make_shared<test::CountingCloud>(std::make_shared<LocalCloudService>(t.data.Path()));

    void SetUp() override {
        Services::SetCloud(cloud);
        t.Spawn(R"(<Object name="RankManager"><RankManager/></Object>)");  // starts the online services
        ASSERT_TRUE(test::Await(t, Services::Account().SignIn())->Ok());
    }
    void Press(const std::string& path) {
        GameObject* button = Find(path);
        ASSERT_NE(button, nullptr) << path;
        button->GetComponent<Button>()->Click();
    }
    void LoadAndStart(const std::string& scene) {
        ASSERT_TRUE(t.Load(scene));
        t.Step(2, kFrame);
        Press("Canvas/StartPanel/Panel/Start");
        t.Step(1, kFrame);
    }
    // Two presses before the answer, then time for the post and the board.
    void OpenBoard(const std::string& button) {
        cloud->posted.clear();
        Press(button);
        Press(button);
        t.Step(30, kFrame);
    }
    std::string Title() { return Find("Canvas/RankShow/Panel/Title")->GetComponent<Text>()->text; }
    // Leaderboard panels in the scene, hidden ones too.
    static int Boards() {
        int n = 0;
        for (const auto& o : Engine::Current().ActiveScene().Objects()) n += o->Alive() && o->name == "RankShow";
        return n;
    }
    int Events(const std::string& name) {
        std::ifstream in(LocalAnalyticsService::PathFor(t.data.Path()));
        int n = 0;
        for (std::string line; std::getline(in, line);) n += line.find("\"" + name + "\"") != std::string::npos;
        return n;
    }
};

TEST_F(RunBoardsTest, AFinishedGodRunPostsItsKillsToItsCampaignsBoardOnceAndLogsOneEvent) {
    struct Case {
        const char* scene;
        bool killFirstGod;
        const char* board;
        const char* event;
    };
    const Case cases[] = {
        {"GodGame", true, "God", "#GodGame"},
        {"GodGameExam", true, "CampaignExam", "#CampaignGame"},
        {"GodGameChildren", true, "CampaignChildren", "#CampaignGame"},
        {"GodGame", false, "God", "#GodGame"},  // no kill: nothing posted, the board still shown
    };
    for (const Case& c : cases) {
        const int godGames = Events("#GodGame"), campaignGames = Events("#CampaignGame");
        LoadAndStart(c.scene);
        GodGameControl* battle = TagLookup<GodGameControl>("GodGameController");
        ASSERT_NE(battle, nullptr) << c.scene;
        if (c.killFirstGod) battle->MyGod.Health = 0;
        t.Step(600, kFrame);  // no taps: the walker falls and the result panel stays
        ASSERT_FALSE(battle->GameStatus) << c.scene;

        OpenBoard("Canvas/GodFail/Panel/Rank");
        EXPECT_EQ(Title(), CreateRankModel::Title(c.board)) << c.scene;
        const Posts expected = c.killFirstGod ? Posts{{{c.board, 1.0}}} : Posts{};
        EXPECT_EQ(cloud->posted, expected) << c.scene;
        EXPECT_EQ(Events("#GodGame") + Events("#CampaignGame"), godGames + campaignGames + 1) << c.scene;
        EXPECT_EQ(Events(c.event), (std::string(c.event) == "#GodGame" ? godGames : campaignGames) + 1) << c.scene;
    }
}

TEST_F(RunBoardsTest, AnEndedEndlessRunPostsTheHeadOfItsCutScoreOnceAndItsBoardGoesWithThePanel) {
    struct Case {
        std::string score;
        std::optional<double> posted;
    };
    const Case cases[] = {
        {"1234567890123456789", 1234},                 // cut to 14 digits, less its last 10
        {"2" + std::string(39, '0'), 2e14},            // cut to 25 digits
        {"123", std::nullopt},                        // below the board's unit: nothing to post
    };
    LoadAndStart("UltimateGame");
    UltimateGameControl* run = SceneLookup<UltimateGameControl>("Canvas");
    ASSERT_NE(run, nullptr);
    run->EventRate = 0;
    for (const Case& c : cases) {
        run->Score.Value = c.score;
        run->Fuel = 0;
        t.Step(2, kFrame);
        ASSERT_FALSE(run->GameStatus) << c.score;

        OpenBoard("Canvas/UltimateFail/Panel/Rank");
        EXPECT_EQ(Title(), "*无尽远征*最高积分");
        const Posts expected = c.posted ? Posts{{{"UltimateScore", *c.posted}}} : Posts{};
        EXPECT_EQ(cloud->posted, expected) << c.score;

        Press("Canvas/RankShow/Panel/Close");
        Press("Canvas/UltimateFail/Panel/Restart");
        t.Step(1, kFrame);
        EXPECT_EQ(Boards(), 0) << "a hidden board per restart would pile up";
        ASSERT_TRUE(run->GameStatus);
    }
    // Closed and restarted before the answer: the answer lands on nothing.
    run->Score.Value = cases[0].score;
    run->Fuel = 0;
    t.Step(2, kFrame);
    cloud->posted.clear();
    Press("Canvas/UltimateFail/Panel/Rank");
    Press("Canvas/RankShow/Panel/Close");
    Press("Canvas/UltimateFail/Panel/Restart");
    t.Step(30, kFrame);
    EXPECT_EQ(cloud->posted.size(), 1u);
    EXPECT_EQ(Boards(), 0);
    EXPECT_TRUE(run->GameStatus);

    EXPECT_EQ(Events("#GodGame") + Events("#CampaignGame") + Events("#BasicGame"), 0);
}

// A finger already on the screen when the result shows: the press comes in the panel's first
// frame, before its 排行榜 button has had a frame of its own, and still posts the run just played.
TEST_F(RunBoardsTest, APressInTheFirstFrameOfTheResultPostsTheRunJustPlayed) {
    struct Case {
        const char* scene;
        const char* button;
        const char* board;
        double value;  // 0: whatever the run scored, as long as it is posted
    };
    const Case cases[] = {
        {"ClassicGame", "Canvas/Game/Fail/Panel/Rank", "Score", 0},
        {"GodGame", "Canvas/GodFail/Panel/Rank", "God", 1},
        {"UltimateGame", "Canvas/UltimateFail/Panel/Rank", "UltimateScore", 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        LoadAndStart(c.scene);
        if (auto* battle = TagLookup<GodGameControl>("GodGameController")) battle->MyGod.Health = 0;
        if (auto* run = SceneLookup<UltimateGameControl>("Canvas")) {
            run->EventRate = 0;
            run->Score.Value = "1234567890123456789";
            run->Fuel = 0;
        }
        for (int frame = 0; frame < 1200 && !Find(c.button); ++frame) t.Step(1, kFrame);  // no taps: the run ends
        ASSERT_NE(Find(c.button), nullptr);
        OpenBoard(c.button);
        ASSERT_EQ(cloud->posted.size(), 1u);
        ASSERT_EQ(cloud->posted[0].count(c.board), 1u);
        if (c.value) EXPECT_EQ(cloud->posted[0].at(c.board), c.value);
        else EXPECT_GT(cloud->posted[0].at(c.board), 0);
    }
}

}  // namespace
}  // namespace fw
