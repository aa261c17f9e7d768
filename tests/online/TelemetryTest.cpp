// What reaches the analytics service and the notice text: one run event per finished run, the
// player's properties from whatever managers the scene holds, and a notice shown only when it
// is text and its screen is still there.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "classic_run/GameResult.h"
#include "online/Notification.h"
#include "online/StatUpload.h"
#include "online/Telemetry.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/LocalCloudService.h"
#include "platform/ui/Widgets.h"
#include "tests/online/OnlineFakes.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

constexpr float kFrame = 1.f / 60;

// Returns the matching log lines whole and in file order, so back() is the newest. The file is
// read again on each call, and a missing file gives an empty list.
std::vector<std::string> Lines(const test::TestEngine& t, const std::string& fragment) {
    std::ifstream in(LocalAnalyticsService::PathFor(t.data.Path()));
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);)
        if (line.find(fragment) != std::string::npos) found.push_back(line);
    return found;
}

TEST(Telemetry, RunPropertiesAreJsonTextsInTheirOrder) {
    GameResult r;
    // 1234.5 and 61.25 are exact in binary floating point, so the expected texts need no rounding.
    r.Score = 1234.5f;
    r.Live = 61.25f;
    r.Click = 40;
    r.Buff = 3;
    r.Debuff = 1;
    // Compared as one text, not as parsed JSON, so the order of the keys, the missing blanks and
    // the quotes around the numbers are all part of what is checked.
    EXPECT_EQ(Telemetry::BasicGameProperties(r),
              R"({"#Score":"1234.5","#LiveTime":"61.25","#Click":"40","#Buff":"3","#Debuff":"1"})");
    EXPECT_EQ(Telemetry::GodGameProperties(5, 12.5f, 30, 513.75f),
              R"({"#Kill":"5","#LiveTime":"12.5","#Click":"30","#Power":"513.75"})");
    // Made only now: the property texts above are built without an engine, while sending needs one
    // with its log file.
    test::TestEngine t;
    // The first argument picks the event: empty gives #GodGame, a campaign name such as "Exam"
    // gives #CampaignGame.
    Telemetry::SendGodGame("", 1, 1, 1, 1);
    Telemetry::SendGodGame("Exam", 1, 1, 1, 1);
    EXPECT_EQ(Lines(t, "#GodGame").size(), 1u);
    EXPECT_EQ(Lines(t, "#CampaignGame").size(), 1u) << "a campaign run is never a #GodGame";
}

TEST(Telemetry, AClassicRunSendsExactlyOneEventAfterItEnds) {
    test::TestEngine t;
    ASSERT_TRUE(t.Load("ClassicGame"));
    t.Step(30, kFrame);
    EXPECT_TRUE(Lines(t, "#BasicGame").empty()) << "nothing while the run waits behind its start panel";
    Find("Canvas/StartPanel/Panel/Start")->GetComponent<Button>()->Click();
    // 900 frames are 15 seconds of play, enough for the fall and for a repeated send from the
    // failure screen to show up as a second line.
    t.Step(900, kFrame);  // no taps: the walker falls and the failure screen stays
    const auto events = Lines(t, "#BasicGame");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("\"#LiveTime\""), std::string::npos);
}

TEST(Telemetry, PlayerPropertiesLeaveOutTheManagersTheSceneLacks) {
    test::TestEngine t;
    t.Spawn(R"(<Object name="ExpManager"><ExpManager/></Object>)");
    t.Spawn(R"(<Object name="StatUpload"><StatUpload/></Object>)");
    t.Step(2, kFrame);
    const auto sent = Lines(t, "user_properties");
    ASSERT_EQ(sent.size(), 1u);
    // The closing brace right after the level is the point: it shows that nothing was sent for the
    // managers this scene lacks, not even an empty value.
    EXPECT_NE(sent[0].find(R"("user_properties":{"#Level":"1"})"), std::string::npos) << sent[0];

    // The start scene holds every manager but the clovers'.
    ASSERT_TRUE(t.Load("StartGameScene"));
    t.Step(2, kFrame);
    // The first half already left a line in the same log, so the newest one is taken. Had the
    // start scene sent nothing, this would be the old line with only #Level, and the loop would
    // fail.
    const std::string all = Lines(t, "user_properties").back();
    for (const char* p : {"#Level", "#PlayTimes", "#HighestScore", "#TotalOpenTimes", "#Power", "#TotalLotteryTimes", "#TotalAds"})
        EXPECT_NE(all.find(p), std::string::npos) << p;
}

class NoticeTest : public ::testing::Test {
protected:
    test::TestEngine t;
    std::shared_ptr<test::CountingCloud> cloud =
        std::make_shared<test::CountingCloud>(std::make_shared<LocalCloudService>(t.data.Path()));
    void SetUp() override { Services::SetCloud(cloud); }
    // Spawns the text and its Notification on one object. The initial 公告 marks a text that no
    // answer has changed. Call Answer first, so the fake has its notice ready when the component
    // asks.
    Text& Show() {
        return *t.Spawn(R"(<Object name="Notice"><Text text="公告"/><Notification/></Object>)")->GetComponent<Text>();
    }
    // A null content leaves the Content field out altogether. Any other value is stored as it is,
    // so a test can also send a field of the wrong type.
    void Answer(nlohmann::json content) {
        DataObject notice{"Notification", "id", nlohmann::json::object()};
        if (!content.is_null()) notice.fields["Content"] = std::move(content);
        cloud->notice = ServiceResult<DataObject>::Success(notice);
    }
};

TEST_F(NoticeTest, ABackslashNIsALineBreak) {
    // In the source the doubled backslash makes two characters, a backslash and an n. The expected
    // text below holds a real line break.
    Answer("第一行\\n第二行");
    Text& text = Show();
    t.Step(6, kFrame);
    EXPECT_EQ(text.text, "第一行\n第二行");
}

TEST_F(NoticeTest, ANoticeWithoutTextContentLeavesTheSceneTextAndALateAnswerTouchesNothing) {
    // Three ways of having no text: the field missing, a number, and an array that does contain a
    // string.
    for (nlohmann::json content : {nlohmann::json(), nlohmann::json(42), nlohmann::json::array({"a"})}) {
        Answer(content);
        Text& text = Show();
        t.Step(6, kFrame);
        EXPECT_EQ(text.text, "公告") << content.dump();
        // Removed before the next round, so each content meets a fresh object with the scene text.
        // The reference is dead after this.
        Destroy(&text.gameObject());
        t.Step(1, kFrame);
    }
    Answer("新公告");
    // No frame runs between this and the load, so the answer is still pending when its text is
    // destroyed. Nothing is compared afterwards: the test holds if the late answer arrives without
    // touching the old object.
    Show();
    ASSERT_TRUE(t.Load("Login"));  // the scene changes before the answer
    t.Step(6, kFrame);
}

}  // namespace
}  // namespace fw
