// The classic run's result screens, built from their real templates under a canvas with an
// experience manager: the statistics lines, the experience and the box they grant, the counter
// and bar in unscaled time, the advertisement bonus, and the managers the run hands them.
#include <gtest/gtest.h>

#include "online/OpenRankShow.h"

#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "classic_run/Fail.h"
#include "classic_run/GameControl.h"
#include "classic_run/Succeed.h"
#include "economy/VIPManager.h"
#include "foundation/Achievement.h"
#include "platform/services/AdService.h"
#include "platform/services/Services.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/BoxManager.h"
#include "progression/ExpManager.h"
#include "tests/classic_run/RunFixture.h"

namespace fw {
namespace {

// Length of one simulated frame in seconds. The tests count frames against the screens' two-second
// counter: 120 steps make 2 s, so they step a little over that to be past its end.
constexpr float kFrame = 1.f / 60.f;

// Holds every interstitial it is asked to show until the test ends it.
class FakeAds : public AdService {
public:
    void Initialize(const std::string&, bool, AdInitializationListener*) override {}
    bool IsInitialized() const override { return true; }
    void Load(const std::string&, AdLoadListener*) override {}
    // Only records the request and answers nothing, so a screen stays in its waiting state until
    // the test calls Complete or Fail.
    void Show(const std::string& unit, AdShowListener* listener) override { shown.emplace_back(unit, listener); }
    void SetBannerPosition(BannerPosition) override {}
    void LoadBanner(const std::string&, AdBannerListener*) override {}
    void ShowBanner(const std::string&, AdBannerListener*) override {}
    void HideBanner() override {}

    // Reports a finish to each held listener but keeps the list, so a second call delivers the
    // same finish again; the advertisement test relies on that. The state sent is Skipped, which
    // the screens must reward too.
    void Complete() {
        for (auto& [unit, listener] : shown)
            if (AdShowListener* l = listener.Get()) l->OnShowComplete(unit, AdCompletionState::Skipped);
    }
    // Reports a failure and then empties the list, so a later size check counts only requests made
    // after it.
    void Fail() {
        for (auto& [unit, listener] : shown)
            if (AdShowListener* l = listener.Get()) l->OnShowFailure(unit, AdError::Abandoned, "test");
        shown.clear();
    }
    // Unit and listener of each held request. The listener is looked up again through Get() when
    // the advertisement ends, and a null result is passed over.
    std::vector<std::pair<std::string, AdListenerRef<AdShowListener>>> shown;
};

// Experience ever gathered, whatever levels it became.
float TotalExp(const ExpManager& em) {
    // Gaining a level spends experience, so CurExp alone can fall after a grant. Adding the need
    // of each level already passed makes before and after comparable: at level 3 the needs of
    // levels 1 and 2 are added.
    float total = em.CurExp;
    for (int level = 1; level < em.Level; ++level) total += ExpManager::NeedFor(em.BasicExp, level);
    return total;
}

// A missing object fails the test without stopping it and reads as an empty string; an object
// without a Text also reads as empty, but silently.
std::string TextAt(const std::string& path) {
    GameObject* o = Engine::Current().ActiveScene().FindPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text : "";
}

// A box table with `types` types (all with the same small ranges) and three free slots.
std::string BoxTable(int types) {
    // Types and slots both count from 1 here. Nine slots are written, each with Id 0 for empty,
    // and the first three are unlocked.
    std::string xml = "<BoxData>";
    for (int i = 1; i <= types; ++i)
        xml += R"(<BasicBox Name="箱)" + std::to_string(i) +
               R"(" Kind="1" DamageMin="1" DamageMax="2" DefenseMin="1" DefenseMax="2" HealthMin="1" HealthMax="2")"
               R"( ImmuneRateMin="0" ImmuneRateMax="0" DoubleAmountMin="0" DoubleAmountMax="0" DoubleRateMin="0")"
               R"( DoubleRateMax="0" Time="0:30:00"/>)";
    for (int i = 1; i <= 9; ++i) xml += R"(<OpenBox Id="0" Ads="0" Unlock=")" + std::string(i <= 3 ? "1" : "0") + R"(" Start="0"/>)";
    return xml + R"(<TotalOpenTimes Amount="0"/></BoxData>)";
}

// The screens are created under Canvas/Game, so that object must exist before Open instantiates
// one. The Achievement component sits on the canvas, where the clear test looks it up.
const char* const kScene = R"(<Object name="ExpManager"><ExpManager/></Object>
    <Object name="Canvas"><Canvas/><Achievement/><RectTransform size="1080,2400"/>
      <Object name="Game"><RectTransform size="1080,2400"/></Object></Object>)";

class ResultScreenTest : public ::testing::Test {
protected:
    test::TestEngine t;

    // Installs the fake after the engine member is built and before a test opens a screen, so the
    // requests the screens make end up in shown.
    void SetUp() override { Services::SetAds(ads); }

    // The scene is built on first use, so a test can lay save files down before.
    ExpManager& EM() {
        // Looking for the object first makes repeated calls harmless: only the first one spawns
        // the scene. The single step of 0 seconds runs a frame without moving time on.
        if (!Find("ExpManager")) {
            test::SpawnAll(t, kScene);
            t.Step(1, 0);
        }
        return *SceneLookup<ExpManager>("ExpManager");
    }

    // The screen as the run controller creates it: under the controller's object, time stopped.
    template <class Screen>
    Screen& Open() {
        // Building the scene first guarantees the Canvas/Game parent. No frame is stepped after
        // the instantiation, so a test can change fields such as ShowTime, or use BM, before it
        // calls Ini.
        EM();
        // With scaled time at a standstill, a counter or bar that used scaled time would never
        // move, and the tests stepping frames would fail.
        Time::SetTimeScale(0);
        const char* path = std::is_same_v<Screen, Fail> ? "Prefabs/Fail" : "Prefabs/Succeed";
        GameObject* o = Instantiate(Resources::LoadTemplate(path), Find("Canvas/Game")->transform());
        EXPECT_NE(o, nullptr) << path;
        return *o->GetComponent<Screen>();
    }

    // The four event counts are all different, so a statistics line that read the wrong counter
    // would show a wrong number. Live is in seconds and is the divisor of both per-second rates.
    static std::shared_ptr<GameResult> Tally(float live, float click, float score) {
        auto gr = std::make_shared<GameResult>();
        gr->Live = live;
        gr->Click = click;
        gr->Score = score;
        gr->Buff = 3;
        gr->Debuff = 2;
        gr->Speed = 1;
        gr->Event = 4;
        return gr;
    }

    std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
};

// Runs each typed test once for Fail and once for Succeed. The fixture depends on the type
// parameter, so test bodies must reach its members through this->, and its member templates
// through this->template.
template <class Screen>
class BothScreensTest : public ResultScreenTest {};
using Screens = ::testing::Types<Fail, Succeed>;
TYPED_TEST_SUITE(BothScreensTest, Screens);

// ---- Statistics

TYPED_TEST(BothScreensTest, StatisticsLinesComeFirstAmongTheScreensTexts) {
    struct Case {
        float live, click;
        const char* scoreRate;
        const char* clickRate;
    };
    // A run that ends in its very first frame has lasted 0 seconds: its rates read 0, not inf.
    for (const Case c : {Case{40, 30, "平均每秒得分:5.00E1", "平均每秒点击:0.75"},
                         Case{0, 1, "平均每秒得分:0.00E0", "平均每秒点击:0.00"}}) {
        // For the first case, 2000 points over 40 s give 50 a second, shown as 5.00E1, and 30
        // clicks over 40 s give 0.75.
        TypeParam& screen = this->template Open<TypeParam>();
        screen.Ini(5, 3000, 2000, 1, &this->EM(), this->Tally(c.live, c.click, 2000));
        const std::vector<std::string> expected = {
            "最终分数:2.00E3", "存活时长:" + NumberText::Fixed(c.live, 2), c.scoreRate,
            "总点击次数:" + NumberText::Fixed(c.click, 0), c.clickRate, "累计增益:3次", "累计减益:2次",
            "累计变速:1次", "特殊事件:4次"};
        // Stops the test before the loop could index past the end of T. T may hold more texts than
        // these nine, but the statistics must take its first places in this order.
        ASSERT_GE(screen.T.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(screen.T[i]->text, expected[i]) << "T[" << i << "]";
        // The next case needs a fresh screen, because a screen that has had its Ini once does not
        // grant again. The step lets the destruction take effect first.
        Destroy(&screen.gameObject());
        this->t.Step(1, kFrame);
    }
}

// ---- Experience

TEST(ResultExperience, FailureExperienceFollowsTheFinalScore) {
    struct Case {
        float score, rate, exp;
    };
    // Small scores give a tenth of score times rate. Large ones are damped: 50000 would give 5000
    // by that rule but gives 590, and 20000000 adds just one more. Zero and negative scores give
    // 0, so a bad run cannot take experience away.
    for (const Case c : {Case{1000, 1, 100}, Case{500, 2, 100}, Case{50000, 1, 590}, Case{20000000, 1, 591},
                         Case{1e9f, 1, 640}, Case{0, 1, 0}, Case{-300, 1, 0}})
        EXPECT_FLOAT_EQ(Fail::ExpForScore(c.score, c.rate), c.exp) << c.score << " × " << c.rate;
}

// The arguments of Ini are stage, goal, score, experience rate, manager and tally. Losing in stage
// 3 with 500 of 1000 points means two full bars and then half of a third.
TEST_F(ResultScreenTest, ExperienceIsGrantedAndSavedBeforeTheCounterRunsInUnscaledTime) {
    ExpManager& em = EM();
    const float before = TotalExp(em);
    Fail& fail = Open<Fail>();
    fail.Ini(3, 1000, 500, 2, &em, Tally(20, 10, 500));

    EXPECT_FLOAT_EQ(fail.ExpReward, 100);  // 500 × 2 / 10
    // Checked before any frame is stepped, as is the file below: the grant must not depend on the
    // animation, or a player who left early would lose it.
    EXPECT_FLOAT_EQ(TotalExp(em) - before, 100);
    EXPECT_NE(test::ReadFile(t.DataFile("ExpData")).find("Level=\"" + std::to_string(em.Level) + "\""),
              std::string::npos);
    EXPECT_EQ(TextAt("Canvas/Game/Fail/Panel/Stage"), "阶段1");

    // Two seconds of frames with the game paused: two full stages and half of the third.
    t.Step(121, kFrame);
    // The time scale is still 0 after the animation, so the screen ran its counter without
    // restarting the game's clock.
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_EQ(fail.GS, 3);
    EXPECT_EQ(TextAt("Canvas/Game/Fail/Panel/Stage"), "阶段3");
    // The last frame lands on the targets, not a frame's growth past them.
    const auto* bar = Find("Canvas/Game/Fail/Panel/Track/Fill")->GetComponent<RectTransform>();
    EXPECT_EQ(bar->size.x, 500);
    // The full bar is 1000 wide. At 500 its centre moves left by half of the missing width, 250,
    // so that the left edge stays where it was and the bar grows to the right.
    EXPECT_EQ(bar->AnchoredPosition().x, -250);
    EXPECT_EQ(TextAt("Canvas/Game/Fail/Panel/Exp/Value"), "100.0");
    t.Step(30, kFrame);
    EXPECT_EQ(TextAt("Canvas/Game/Fail/Panel/Exp/Value"), "100.0") << "the counter stops after ShowTime";
    EXPECT_EQ(fail.GS, 3);
}

TEST_F(ResultScreenTest, LongFramesStillKeepTheBarWithinItsTrack) {
    Fail& fail = Open<Fail>();
    // Eight completed stages plus 100 of 1000 points make 8.1. One frame of 0.7 s covers about 2.8
    // of them, so a single update has to wrap the bar more than once; three such frames pass the 2
    // s.
    fail.Ini(9, 1000, 100, 1, &EM(), Tally(60, 10, 100));  // 8.1 stages to run through in 2 s
    for (int i = 0; i < 3; ++i) {
        t.Step(1, 0.7f);
        EXPECT_LE(fail.CurLength, 1000);
        EXPECT_GE(fail.CurLength, 0);
    }
    EXPECT_EQ(fail.GS, 9);
}

TYPED_TEST(BothScreensTest, NoDivisionByZeroFromAGoalOrAShowTimeOfZero) {
    TypeParam& screen = this->template Open<TypeParam>();
    // Must be set before Ini, which prepares the growth per second from it. The goal of 0 in the
    // next line is the second possible divisor.
    screen.ShowTime = 0;
    screen.Ini(2, 0, 100, 1, &this->EM(), this->Tally(10, 5, 100));
    this->t.Step(3, kFrame);
    // The end state at once: the whole reward counted and a finite bar.
    EXPECT_EQ(screen.CurExp, screen.ExpReward);
    EXPECT_TRUE(std::isfinite(screen.DeltaLength) && std::isfinite(screen.DeltaExp));
    EXPECT_EQ(screen.CurLength, 1000) << "one completed stage, or the clear's full bar";
    EXPECT_EQ(screen.ChangeTrans->size.x, 1000);
    EXPECT_EQ(Fail::BarTarget(2, 0, 100), 1000) << "a goal of 0 counts the lost stage as empty";
}

// ---- Boxes

TEST(ResultBoxes, TheFailureLotteryGivesTheCheapBoxesMostOften) {
    // Checks both edges of each band: draws 1 to 50 give type 1, 51 to 85 type 2, 86 to 95 type 3
    // and 96 to 100 type 4, which is 50, 35, 10 and 5 draws in a hundred.
    for (auto [draw, type] : {std::pair{1, 1}, {50, 1}, {51, 2}, {85, 2}, {86, 3}, {95, 3}, {96, 4}, {100, 4}})
        EXPECT_EQ(Fail::BoxTypeForDraw(draw), type) << draw;
}

TEST_F(ResultScreenTest, AFailureBeforeTheFourthStageGivesNoBoxAndFromItOneByLottery) {
    Fail& early = Open<Fail>();
    early.Ini(3, 500, 400, 1, &EM(), Tally(20, 10, 400));
    EXPECT_EQ(TextAt("Canvas/Game/Fail/Panel/BoxArea/Box/Message"), "就这水平啊\n下次再试试吧");
    EXPECT_EQ(Find("Canvas/Game/Fail/Panel/BoxArea/Box/Picture")->GetComponent<Image>()->sprite, "Pic/Box/0");
    // Slots count from 1 and Id 0 marks an empty one, so this shows that nothing was put in the
    // bag.
    for (int i = 1; i <= early.BM->TotalOB; ++i) EXPECT_EQ(early.BM->OB[i].Id, 0);
    // The first screen has to be gone before the second opens, since both would answer to the path
    // Canvas/Game/Fail that the later checks use.
    Destroy(&early.gameObject());
    t.Step(1, kFrame);

    Fail& late = Open<Fail>();
    late.Ini(4, 5000, 4000, 1, &EM(), Tally(60, 40, 4000));
    // The lottery is random, so only its range can be checked. These asserts also guard the use of
    // BoxType as an index into BB below.
    ASSERT_GE(late.BoxType, 1);
    ASSERT_LE(late.BoxType, 4);
    EXPECT_EQ(late.BM->OB[1].Id, late.BoxType);
    EXPECT_EQ(TextAt("Canvas/Game/Fail/Panel/BoxArea/Box/Message"), "恭喜获得:\n" + late.BM->BB[late.BoxType].Name);
    EXPECT_EQ(Find("Canvas/Game/Fail/Panel/BoxArea/Box/Picture")->GetComponent<Image>()->sprite,
              "Pic/Box/" + std::to_string(late.BoxType));
    // Read without stepping a frame: the box is saved during Ini, like the experience.
    EXPECT_NE(test::ReadFile(t.DataFile("BoxData")).find("Id=\"" + std::to_string(late.BoxType) + "\""),
              std::string::npos);
}

TYPED_TEST(BothScreensTest, AFullBagNamesTheLostBox) {
    TypeParam& screen = this->template Open<TypeParam>();
    // GainOpenBox returns false once no slot can take a box, so the loop ends with a full bag. The
    // file is read after that, and the lost box must leave it unchanged.
    while (screen.BM->GainOpenBox(1)) {}
    const std::string saved = test::ReadFile(this->t.DataFile("BoxData"));
    screen.Ini(6, 9000, 8000, 1, &this->EM(), this->Tally(60, 40, 8000));
    const std::string message = TextAt(this->t.ActiveScene().PathOf(screen.gameObject()) + "/Panel/BoxArea/Box/Message");
    EXPECT_TRUE(message.starts_with("恭喜获得:\n")) << message;
    EXPECT_TRUE(message.ends_with("\n可惜背包已满")) << message;
    EXPECT_EQ(test::ReadFile(this->t.DataFile("BoxData")), saved);
}

TEST_F(ResultScreenTest, ABoxTypeTheTableLacksGivesTheEmptyBox) {
    // Must be written before Open, or the box manager would start without it. The table ends at
    // type 5 and has no entry for the box a clear gives.
    test::WriteFile(t.DataFile("BoxData"), BoxTable(5));
    Succeed& succeed = Open<Succeed>();
    ASSERT_EQ(succeed.BM->TotalBB, 5);
    succeed.Ini(8, 50000, 50000, 1, &EM(), Tally(90, 100, 50000));
    EXPECT_EQ(TextAt("Canvas/Game/Succeed/Panel/BoxArea/Box/Message"), succeed.LostBoxText);
    EXPECT_FALSE(succeed.LostBoxText.empty());
    EXPECT_EQ(Find("Canvas/Game/Succeed/Panel/BoxArea/Box/Picture")->GetComponent<Image>()->sprite, "Pic/Box/0");
    for (int i = 1; i <= succeed.BM->TotalOB; ++i) EXPECT_EQ(succeed.BM->OB[i].Id, 0);
}

// ---- The clear

TEST_F(ResultScreenTest, AClearGivesItsFixedExperienceTheBestBoxAndTheAchievement) {
    ExpManager& em = EM();
    const float before = TotalExp(em);
    Succeed& succeed = Open<Succeed>();
    // 50000 points would earn a failed run 590 at rate 1; the clear pays its fixed 1100 times the
    // rate instead.
    succeed.Ini(8, 50000, 50000, 1.5f, &em, Tally(90, 100, 50000));

    EXPECT_EQ(TextAt("Canvas/Game/Succeed/Panel/Title"), "恭喜你成功通关!");
    EXPECT_FLOAT_EQ(TotalExp(em) - before, 1650);  // 1100 × 1.5, whatever the score
    EXPECT_EQ(succeed.BM->OB[1].Id, Succeed::kBoxType);
    EXPECT_EQ(TextAt("Canvas/Game/Succeed/Panel/BoxArea/Box/Message"),
              "恭喜获得:\n" + succeed.BM->BB[Succeed::kBoxType].Name);
    // The achievement is recorded in the frames after Ini rather than during it, so a few are
    // stepped before looking.
    t.Step(3, kFrame);
    EXPECT_TRUE(SceneLookup<Achievement>("Canvas")->Recorded("JiFenTongGuan"));

    t.Step(120, kFrame);
    EXPECT_EQ(succeed.CurLength, 1000);
    EXPECT_EQ(TextAt("Canvas/Game/Succeed/Panel/Exp/Value"), "1650");
}

// ---- The advertisement and the buttons

TYPED_TEST(BothScreensTest, TheAdvertisementMultipliesTheExperienceOnce) {
    ExpManager& em = this->EM();
    TypeParam& screen = this->template Open<TypeParam>();
    const std::string path = this->t.ActiveScene().PathOf(screen.gameObject());
    screen.Ini(6, 9000, 8000, 1, &em, this->Tally(60, 40, 8000));
    EXPECT_EQ(TextAt(path + "/Panel/Ad/Label"), "2倍经验");
    Button* ad = Find(path + "/Panel/Ad")->template GetComponent<Button>();
    const float granted = TotalExp(em);

    // An advertisement that does not finish grants nothing and keeps the offer.
    ad->Click();
    ASSERT_EQ(this->ads->shown.size(), 1u);
    this->ads->Fail();
    this->t.Step(2, kFrame);
    EXPECT_FLOAT_EQ(TotalExp(em), granted);
    EXPECT_TRUE(ad->interactable);

    ad->Click();
    this->ads->Complete();
    // The finish reaches the screen as the flag AS->IsShow, which it acts on in a frame of its
    // own; without this step the grant would not have happened yet.
    this->t.Step(1, kFrame);
    EXPECT_FLOAT_EQ(TotalExp(em) - granted, screen.ExpReward);  // AdMultiple 2: once more the same
    EXPECT_EQ(TextAt(path + "/Panel/Exp/Value"), NumberText::Fixed(screen.ExpReward * 2, 2));
    EXPECT_FALSE(ad->interactable);
    EXPECT_NE(ad->refusal, "") << "a tap on the spent offer says why";
    // The bonus arrives one frame later, long before the counter is through. Timer jumps to
    // ShowTime, so the running count cannot overwrite the doubled value.
    EXPECT_EQ(screen.Timer, screen.ShowTime);

    // The player still holds the request: a second finish, or the action called directly, adds nothing.
    this->ads->Complete();
    // Calls the action past the disabled button, so the screen itself has to refuse. The count of
    // 1 is the second request, as Fail removed the first.
    screen.ShowAdGetMultiple();
    EXPECT_EQ(this->ads->shown.size(), 1u);
    this->t.Step(2, kFrame);
    EXPECT_FLOAT_EQ(TotalExp(em) - granted, screen.ExpReward);
    EXPECT_FALSE(screen.AS->IsShow);
}

TYPED_TEST(BothScreensTest, WithoutAnExperienceManagerTheScreenStillShowsAndGrantsNothing) {
    this->EM();
    // Building the scene first means the file is compared with the state the manager left, not
    // with one from before it started.
    const std::string saved = test::ReadFile(this->t.DataFile("ExpData"));
    TypeParam& screen = this->template Open<TypeParam>();
    screen.Ini(6, 9000, 8000, 1, nullptr, this->Tally(60, 40, 8000));
    this->t.Step(130, kFrame);
    EXPECT_EQ(screen.T[0]->text, "最终分数:8.00E3");
    EXPECT_FALSE(screen.B->interactable) << "nothing to multiply";
    // Sets the flag a finished advertisement would set, going around the disabled button: the
    // screen must cope with the null manager there too.
    screen.AS->IsShow = true;
    this->t.Step(1, kFrame);
    EXPECT_EQ(test::ReadFile(this->t.DataFile("ExpData")), saved);
}

TYPED_TEST(BothScreensTest, ASecondIniGrantsNothingMore) {
    ExpManager& em = this->EM();
    TypeParam& screen = this->template Open<TypeParam>();
    screen.Ini(6, 9000, 8000, 1, &em, this->Tally(60, 40, 8000));
    const float granted = TotalExp(em);
    const int box = screen.BM->OB[1].Id;
    // The same call again must repeat neither grant. Stage 6 earns a box on either screen, so a
    // second grant would show up in slot 2.
    screen.Ini(6, 9000, 8000, 1, &em, this->Tally(60, 40, 8000));
    EXPECT_FLOAT_EQ(TotalExp(em), granted);
    EXPECT_EQ(screen.BM->OB[2].Id, 0) << "no second box beside " << box;
}

TYPED_TEST(BothScreensTest, BackLeadsToTheStartSceneAndTheLeaderboardOpensItsPanel) {
    TypeParam& screen = this->template Open<TypeParam>();
    const std::string path = this->t.ActiveScene().PathOf(screen.gameObject());
    screen.Ini(6, 9000, 8000, 1, &this->EM(), this->Tally(60, 40, 8000));
    this->t.Step(1, kFrame);
    Find(path + "/Panel/Rank")->template GetComponent<Button>()->Click();
    GameObject* panel = Find(path + "/Panel/Rank")->template GetComponent<OpenRankShow>()->RankShow.Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->ActiveInHierarchy());
    EXPECT_EQ(SceneManager::ActiveSceneName(), this->t.ActiveScene().Name());

    Find(path + "/Panel/Back")->template GetComponent<Button>()->Click();
    // The scene change takes effect in a later frame, so the active scene's name is checked only
    // after a few steps.
    this->t.Step(5, kFrame);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "StartGameScene");
}

// ---- The managers the run hands on

TEST_F(ResultScreenTest, TheRunReadsTheVIPLevelAndHandsTheScenesExperienceManagerToItsScreen) {
    // The save file has to be there before the manager is spawned. Level 2 brings the bonuses of
    // levels 1 and 2 together, as the two rates below show.
    test::WriteFile(t.DataFile("VIPData"), R"(<VIPData><Data Level="2" Watched="0"/></VIPData>)");
    test::SpawnAll(t, R"(<Object name="VIPManager"><VIPManager/></Object><Object name="ExpManager"><ExpManager/></Object>)" +
                          test::ControllerXml(R"(BasicMultipleRate="2" BasicExpRate="1" BasicEventRate="0")"));
    GameControl& gc = test::Controller();
    gc.Failpre = Resources::LoadTemplate("Prefabs/Fail");
    t.Step(1, 0);

    EXPECT_EQ(gc.VIPM.Get(), SceneLookup<VIPManager>("VIPManager"));
    EXPECT_FLOAT_EQ(gc.MultipleRate, 5);  // × 2.5 from VIP level 1
    EXPECT_FLOAT_EQ(gc.ExpRate, 2);       // + 1 from VIP level 2
    // Ends the run at the next frame, which creates the screen from Failpre under Canvas/Game. The
    // reward is then recomputed from the run's own score and the rate of 2.
    gc.RemainingTime = 0;
    t.Step(1, kFrame);
    Fail* fail = Find("Canvas/Game")->GetComponentInChildren<Fail>();
    ASSERT_NE(fail, nullptr);
    EXPECT_EQ(fail->EM.Get(), SceneLookup<ExpManager>("ExpManager"));
    EXPECT_EQ(fail->ExpReward, Fail::ExpForScore(gc.Score, 2));
}

}  // namespace
}  // namespace fw
