// The box screen of the scene "GodWeapon": the slot strip with its countdowns and lock rules,
// the detail panel with its advertisement and open button, the result panel, and the
// advertisement panel behind the weapon screen's upgrade button.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "platform/services/AdService.h"
#include "platform/services/Services.h"
#include "platform/ui/Widgets.h"
#include "progression/BoxControl.h"
#include "progression/BoxIntro.h"
#include "progression/BoxModel.h"
#include "progression/BoxResult.h"
#include "progression/CreateBoxModel.h"
#include "progression/LockedBox.h"
#include "tests/progression/BoxFixture.h"

namespace fw::test {
namespace {

// Holds every interstitial it is asked to show until the test ends it.
class FakeAds : public AdService {
  public:
    void Initialize(const std::string&, bool, AdInitializationListener*) override {}
    bool IsInitialized() const override { return true; }
    void Load(const std::string&, AdLoadListener*) override {}
    void Show(const std::string& unit, AdShowListener* listener) override {
        shown.emplace_back(unit, listener);
    }
    void SetBannerPosition(BannerPosition) override {}
    void LoadBanner(const std::string&, AdBannerListener*) override {}
    void ShowBanner(const std::string&, AdBannerListener*) override {}
    void HideBanner() override {}

    void Complete() {
        for (auto& [unit, listener] : shown)
            if (AdShowListener* l = listener.Get()) l->OnShowComplete(unit, AdCompletionState::Completed);
        shown.clear();
    }
    void Fail() {
        for (auto& [unit, listener] : shown)
            if (AdShowListener* l = listener.Get()) l->OnShowFailure(unit, AdError::Abandoned, "test");
        shown.clear();
    }
    std::vector<std::pair<std::string, AdListenerRef<AdShowListener>>> shown;
};

class BoxScreenTest : public BoxFixture {
  protected:
    BoxScreenTest() { Services::SetAds(ads); }
    ~BoxScreenTest() override { Services::SetAds(nullptr); }

    CreateBoxModel* Strip() { return SceneLookup<CreateBoxModel>("Strip"); }
    BoxModel* Entry(int slot) {
        GameObject* o = Strip()->Entries[slot - 1].Get();
        return o ? o->GetComponent<BoxModel>() : nullptr;
    }
    template <class T>
    T* Panel() {
        std::vector<T*> all = Find("Canvas")->GetComponentsInChildren<T>();
        return all.empty() ? nullptr : all.back();
    }
    int Ads(int slot) { return SceneLookup<BoxManager>("BoxManager")->OB[slot].Ads; }
    // The shipped box types with these slots.
    void WriteSlots(const std::string& slots) {
        const std::string shipped = *Resources::LoadText("Data/BoxData");
        WriteSave("BoxData", shipped.substr(0, shipped.find("  <OpenBox")) + slots +
                                 "  <TotalOpenTimes Amount=\"0\"/>\n</BoxData>\n");
    }

    std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
};

TEST(BoxTexts, CountdownsAndBarsOfTheEntryAndThePanel) {
    const TimeSpan dayAndMore = TimeSpan::FromDays(1) + TimeSpan::FromHours(2) + TimeSpan::FromMinutes(5);
    EXPECT_EQ(BoxModel::Countdown(dayAndMore), "1天2时5分");
    EXPECT_EQ(BoxIntro::Countdown(dayAndMore), "2:5:0");
    EXPECT_EQ(BoxModel::Countdown(TimeSpan::FromSeconds(4430)), "1时13分50秒");
    EXPECT_EQ(BoxIntro::Countdown(TimeSpan::FromSeconds(59)), "0:0:59");

    struct Case {
        std::int64_t left, total;
        float length;
    };
    const Case bars[] = {
        {3600, 7200, 500}, {7200, 7200, 0},
        {0, 7200, 1000},   {0, 0, 1000},  // a box without a wait: nothing to divide by
        {9000, 7200, 0},                  // more left than the whole wait never draws backwards
        {-60, 7200, 1000},
    };
    for (const Case& c : bars)
        EXPECT_FLOAT_EQ(BoxModel::BarLength(TimeSpan::FromSeconds(c.left), TimeSpan::FromSeconds(c.total)),
                        c.length)
            << c.left << " of " << c.total;
}

// One walk through the screen: a waiting box at level 20 and VIP 3, an empty slot, a ready box
// and the locked slots; an advertisement; the ready moment; opening once; back to the screen.
TEST_F(BoxScreenTest, StripCountsDownOpensOnceAndReloadsEmptied) {
    WriteSave("ExpData",
              "<ExpData>\n  <Current Level=\"20\" Exp=\"0\"/>\n  <LevelUp BasicExp=\"10\"/>\n</ExpData>\n");
    WriteSave("VIPData", "<VIPData>\n  <Data Level=\"3\" Watched=\"0\"/>\n</VIPData>\n");
    // Shipped type 3 waits two hours: 4430 s at level 20 and VIP 3.
    WriteSlots(Slot(3, true, Now().ToString()) + Slot(0, true) + Slot(1, true, "2026/1/1 9:00:00") +
               FreeSlots(0, 6));
    ASSERT_TRUE(game.Load("GodWeapon"));
    game.Step();

    CreateBoxModel* strip = Strip();
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->Entries.size(), 9u);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(strip->Entries[k]->ActiveSelf(), k < 3) << "entry " << k;

    BoxModel* waiting = Entry(1);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->T[0]->text, "白银宝箱");
    EXPECT_EQ(waiting->T[1]->text, "蕴含着无穷神器之力");
    EXPECT_EQ(waiting->I[1]->sprite, "Pic/Box/3");
    EXPECT_EQ(waiting->TotalOpenTime.TotalSecondsInt(), 4431);  // 4430.77 s, rounded up
    EXPECT_EQ(waiting->Process->text, "1时13分51秒");
    EXPECT_EQ(Entry(2)->T[0]->text, "空");
    EXPECT_EQ(Entry(2)->T[1]->text, "空荡荡的~");
    EXPECT_FALSE(Entry(2)->B->interactable);
    EXPECT_EQ(Entry(3)->Process->text, "已开启");
    EXPECT_FLOAT_EQ(Entry(3)->ChangeTrans->size.x, 1000);
    EXPECT_EQ(strip->Entries[3]->GetComponent<LockedBox>()->T->text, "累计游戏10次");
    EXPECT_EQ(strip->Entries[6]->GetComponent<LockedBox>()->T->text, "最高分数达到20000");

    strip->DoTurn(10);
    EXPECT_EQ(strip->Shown, 6);
    EXPECT_TRUE(strip->Entries[8]->ActiveSelf());
    EXPECT_FALSE(strip->Entries[0]->ActiveSelf());
    strip->DoTurn(-10);
    // A console may turn by any int; the strip still stops at its ends.
    strip->DoTurn(INT_MAX);
    strip->DoTurn(INT_MAX);
    EXPECT_EQ(strip->Shown, 6);
    strip->DoTurn(INT_MIN);
    EXPECT_EQ(strip->Shown, 0);

    waiting->B->Click();
    game.Step();
    BoxIntro* intro = Panel<BoxIntro>();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->T[0]->text, "白银宝箱");
    EXPECT_EQ(intro->StatText[0]->text, "在以下奖励中随机选择3项");
    EXPECT_EQ(intro->StatText[1]->text, "攻击:4~8");
    EXPECT_EQ(intro->StatText[4]->text, "免疫几率:0.5%~1.2%");
    EXPECT_EQ(intro->Process->text, "1:13:51");
    EXPECT_FALSE(intro->B->interactable);
    EXPECT_EQ(intro->B->GetComponent<Image>()->color, intro->ShutColor);

    // An advertisement that does not finish gives nothing; a finished one 45 minutes to every box.
    intro->MyShowAd();
    ads->Fail();
    game.Step();
    EXPECT_EQ(Ads(1), 0);
    intro->MyShowAd();
    ads->Complete();
    game.Step(2);
    EXPECT_EQ(Ads(1), 1);
    EXPECT_EQ(Ads(2), 0);
    EXPECT_EQ(Ads(3), 1);
    EXPECT_EQ(waiting->LeftTime.TotalSecondsInt(), 1731);

    // At exactly zero the panel already opens; the entry says so a second later.
    game.clock->Advance(TimeSpan::FromSeconds(1731));
    game.Step();
    EXPECT_EQ(waiting->Process->text, "0时0分0秒");
    EXPECT_EQ(intro->Process->text, "已开启");
    ASSERT_TRUE(intro->B->interactable);
    EXPECT_EQ(intro->B->GetComponent<Image>()->color, intro->OpenColor);
    game.clock->Advance(TimeSpan::FromSeconds(1));
    game.Step();
    EXPECT_EQ(waiting->Process->text, "已开启");

    GodWeaponManager* weapon = SceneLookup<GodWeaponManager>("GodWeaponManager");
    intro->B->Click();
    const float damage = weapon->GW.Damage, health = weapon->GW.Health;
    intro->B->Click();
    intro->OpenBox();
    EXPECT_EQ(weapon->GW.Damage, damage);
    EXPECT_EQ(weapon->GW.Health, health);
    EXPECT_EQ(Find("Canvas")->GetComponentsInChildren<BoxResult>().size(), 1u);
    EXPECT_EQ(SceneLookup<BoxManager>("BoxManager")->TotalOpenTimes, 1);

    Panel<BoxResult>()->DoClose();
    game.Step(3);
    ASSERT_EQ(SceneManager::ActiveSceneName(), "GodWeapon");
    ASSERT_NE(Strip(), nullptr);
    ASSERT_NE(Entry(1), nullptr);
    EXPECT_EQ(Entry(1)->T[0]->text, "空");
    EXPECT_EQ(Entry(3)->Process->text, "已开启") << "the other box still waits to be opened";
}

TEST_F(BoxScreenTest, UpgradeButtonOffersTheAdvertisementPanel) {
    WriteSlots(Slot(2, true, Now().ToString()) + FreeSlots(2, 8));
    ASSERT_TRUE(game.Load("GodWeapon"));
    game.Step();
    game.ActiveScene().FindPath("Canvas/Upgrade")->GetComponent<Button>()->Click();
    game.Step();
    BoxControl* control = Panel<BoxControl>();
    ASSERT_NE(control, nullptr);

    control->WatchAd();
    ASSERT_EQ(ads->shown.size(), 1u);
    ads->Complete();
    game.Step(2);
    EXPECT_EQ(Ads(1), 1);
    EXPECT_FALSE(control->AS->IsShow) << "lowered once granted";
    game.Step(2);
    EXPECT_EQ(Ads(1), 1);

    control->DoClose();
    game.Step();
    EXPECT_EQ(Panel<BoxControl>(), nullptr);
}

}  // namespace
}  // namespace fw::test

namespace fw::test {
namespace {

// A slot index set from outside after the strip was built: the entry logs it once per bad
// value and shows what it showed, frame after frame.
TEST_F(BoxScreenTest, AnEntrysSlotSetOutOfRangeIsLoggedOnceAndIgnored) {
    WriteSlots(Slot(3, true, Now().ToString()) + FreeSlots(0, 8));
    ASSERT_TRUE(game.Load("GodWeapon"));
    game.Step();
    BoxModel* entry = Entry(1);
    ASSERT_NE(entry, nullptr);
    const std::string shown = entry->Process->text;
    for (int bad : {1000000, -1, 0, 10}) {
        Log::Capture log;
        entry->OBId = bad;
        game.Step(5);
        int lines = 0;
        for (const std::string& line : log.Lines())
            if (line.find("BoxModel: OBId " + std::to_string(bad) + " is outside 1 to 9") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1) << bad;
        EXPECT_EQ(entry->Process->text, shown) << bad;
    }
    entry->OBId = 1;
    game.Step();
    EXPECT_EQ(entry->Process->text, shown);
}

}  // namespace
}  // namespace fw::test
