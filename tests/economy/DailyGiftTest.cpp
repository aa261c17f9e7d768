// Timed gifts: countdowns, the advertisement claim for a multiple without a second grant, the
// badge, claims saved before the grant, short and damaged records, and a clock moved back and
// forward.
#include <string>

#include <gtest/gtest.h>

#include "economy/DailyReward.h"
#include "economy/RewardModel.h"
#include "economy/VIPManager.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Widgets.h"
#include "tests/economy/EconomyFixture.h"

namespace fw {
namespace {

// Drives the gift panel's cards through their public calls, with a clock the test moves by hand
// and save files it writes itself. A test writes the claim record first, then calls Open, which
// spawns the managers and the panel, and then presses cards and steps frames so that they react.
// Results are read from the cards, the managers that receive the gifts and the saved record.
// Frames do not move the clock, which is why exact countdowns and claim times can be compared.
class DailyGiftTest : public test::EconomyFixture {
  protected:
    // The managers, the scene's gift records and the gift panel, one frame on.
    void Open(int vipLevel = 0) {
        // Written before the managers and the gift panel exist, so the level is on disk whenever
        // they come to read it.
        WriteSave("VIPData", "<VIPData><Data Level=\"" + std::to_string(vipLevel) + "\" Watched=\"0\"/></VIPData>");
        SpawnManagers();
        dr = fx.Spawn(R"(<Object name="DailyReward"><DailyReward/></Object>)")->GetComponent<DailyReward>();
        dr->Switch();
        fx.Step(2);
    }
    // Looked up by name on each call, so a test that reopens the panel does not hold on to a card
    // from the earlier opening. The three helpers below use the result unchecked and need the
    // panel open.
    RewardModel* Card(int id) {
        GameObject* card = fx.ActiveScene().Find("Gift" + std::to_string(id));
        return card ? card->GetComponent<RewardModel>() : nullptr;
    }
    std::string StatusOf(int id) { return Card(id)->T[2]->text; }
    bool ClaimOn(int id) { return Card(id)->B[0]->interactable; }
    bool AdsOn(int id) { return Card(id)->B[1]->interactable; }
    // Call it before Open: the record is read when DailyReward starts, and a later write would not
    // reach it.
    void Record(const std::string& times) {
        WriteSave("RewardRecord", "<RewardRecord>" + times + "</RewardRecord>");
    }
    // The position decides the gift: the first entry is gift 1. "0" stands for never claimed.
    static std::string Times(std::initializer_list<std::string> times) {
        std::string out;
        for (const std::string& t : times) out += "<Reward Time=\"" + t + "\"/>";
        return out;
    }
    std::string Ago(TimeSpan span) const { return (fx.clock->Now() - span).ToString(); }
    // The advertisement player raising the card's request, as a finished advertisement does.
    void AdvertisementEnds(int id) {
        // Only raises the flag; the card acts on it during the following frame. A card that is not
        // waiting for an advertisement grants nothing.
        Card(id)->AS->IsShow = true;
        fx.Step();
    }

    // Closes the gift panel and opens it again, as the player would, with this VIP level.
    void Reopen(int vipLevel) {
        // Expects the panel to be open, because Switch toggles: on a closed panel the two calls
        // would open it and then close it. The level is rewritten between them, so the new opening
        // picks it up.
        dr->Switch();
        fx.Step();
        WriteSave("VIPData", "<VIPData><Data Level=\"" + std::to_string(vipLevel) + "\" Watched=\"0\"/></VIPData>");
        dr->Switch();
        fx.Step(2);
    }

    // Null until Open has run.
    DailyReward* dr = nullptr;
};

TEST_F(DailyGiftTest, CardsCountDownAndTurnReadyWhenTheirCooldownHasPassed) {
    const TimeSpan h = TimeSpan::FromHours(1);
    // Gift 2 has used 1 of its 7 days, so 6 days remain; gift 3 has used 3570 of 3600 seconds, so
    // 30 remain; gift 4 has used 1 of 3 hours, so 2 remain. From a day upwards the text shows
    // days, hours and minutes, below that hours, minutes and seconds.
    Record(Times({"0", Ago(TimeSpan::FromDays(1)), Ago(TimeSpan::FromSeconds(3570)), Ago(h)}));
    Open();
    EXPECT_EQ(StatusOf(1), "可以领取了~") << "never claimed";
    EXPECT_EQ(Card(1)->T[2]->color, Color::Green());
    EXPECT_TRUE(ClaimOn(1));
    EXPECT_TRUE(AdsOn(1));
    EXPECT_EQ(StatusOf(2), "冷却时间剩余:\n6天0时0分");
    EXPECT_EQ(StatusOf(3), "冷却时间剩余:\n0时0分30秒");
    EXPECT_EQ(Card(3)->T[2]->color, Color::Red());
    EXPECT_FALSE(ClaimOn(3));
    EXPECT_EQ(StatusOf(4), "冷却时间剩余:\n2时0分0秒");

    // Brings the remaining time to exactly zero, which already counts as ready.
    fx.clock->Advance(TimeSpan::FromSeconds(30));
    fx.Step();
    EXPECT_EQ(StatusOf(3), "可以领取了~");
    EXPECT_TRUE(ClaimOn(3));
}

TEST_F(DailyGiftTest, TheAdvertisementClaimGrantsTheMultipleOnceAndNeverTheGiftBeside) {
    Open();
    ExpManager* em = EM();
    // A level this far away keeps the grants from levelling up, so CurExp stays the plain sum of
    // what was given.
    em->NeedExp = 1e9f;
    em->CurExp = 0;
    RewardModel* card = Card(1);
    EXPECT_EQ(card->TT->text, "30倍奖励");
    card->AdsGet();
    EXPECT_FALSE(ClaimOn(1));
    EXPECT_FALSE(AdsOn(1));
    card->Get();  // a press that reached the claim button in the same frame
    card->AdsGet();
    fx.Step();
    EXPECT_FLOAT_EQ(em->CurExp, 0) << "nothing while the advertisement plays";
    AdvertisementEnds(1);
    // The gift of 500 times 30. Had the Get above also counted, the sum would be 15500.
    EXPECT_FLOAT_EQ(em->CurExp, 15000);
    EXPECT_EQ(StatusOf(1), "领取成功~ 15000经验\n1天后可再次领取") << "the multiplied gift, and when it is back";
    EXPECT_FALSE(ClaimOn(1));
    EXPECT_FALSE(AdsOn(1));
    card->Get();
    AdvertisementEnds(1);
    EXPECT_FLOAT_EQ(em->CurExp, 15000);
    EXPECT_EQ(dr->StartTime[1], fx.clock->Now());
}

TEST_F(DailyGiftTest, AClaimedCardIgnoresAnAdvertisementThatEndsLater) {
    Open();
    EM()->NeedExp = 1e9f;
    EM()->CurExp = 0;
    Card(3)->Get();
    EXPECT_FLOAT_EQ(EM()->CurExp, 150);
    // The reverse order of the test before: the plain claim comes first, so asking for the
    // advertisement and its end must both leave the 150 alone.
    Card(3)->AdsGet();
    AdvertisementEnds(3);
    EXPECT_FLOAT_EQ(EM()->CurExp, 150);
}

TEST_F(DailyGiftTest, GiftsWithoutAMultiplierNeverOfferTheAdvertisement) {
    Open();
    EXPECT_EQ(Card(8)->TT->text, "无法加倍");
    EXPECT_TRUE(ClaimOn(8));
    EXPECT_FALSE(AdsOn(8));
    Card(8)->AdsGet();
    EXPECT_FALSE(Card(8)->Pending);
}

TEST_F(DailyGiftTest, OnlyTheFourMainGiftsLightTheBadge) {
    const std::string now = test::TestStartTime().ToString();
    // Gifts 5 to 8 are ready from the start, yet the badge must stay dark because only the first
    // four count.
    Record(Times({now, now, now, now, "0", "0", "0", "0"}));
    Open();
    EXPECT_FALSE(dr->CanReward());
    // Of the first four gifts only gift 3 has a cooldown this short.
    fx.clock->Advance(TimeSpan::FromHours(1));
    EXPECT_TRUE(dr->CanReward()) << "the hourly gift";
}

TEST_F(DailyGiftTest, AClaimWhoseSaveFailsGrantsNothingAndCanBeMadeAgain) {
    Open();
    const int chances = GWBM()->LotteryChances;
    auto files = FaultyFiles();
    // Armed after Open, so the write that fails is the claim's own. Only that one fails, which
    // lets the second Get succeed.
    files->FailAt(test::FaultyFileOps::Step::Write, 1);
    Card(4)->Get();
    EXPECT_EQ(GWBM()->LotteryChances, chances);
    EXPECT_EQ(StatusOf(4), "存档无法写入，请稍后再试");
    EXPECT_TRUE(ClaimOn(4));
    EXPECT_EQ(ReadSave("RewardRecord").find(fx.clock->Now().ToString()), std::string::npos);
    Card(4)->Get();
    EXPECT_EQ(GWBM()->LotteryChances, chances + 3);
    EXPECT_NE(ReadSave("RewardRecord").find(fx.clock->Now().ToString()), std::string::npos);
}

TEST_F(DailyGiftTest, AnOlderShortRecordIsPaddedSoEveryClaimIsKept) {
    Record(Times({"0", "0", "0"}));
    Open();
    EXPECT_EQ(dr->TotalReward, 8);
    Card(7)->Get();
    EXPECT_EQ(StatusOf(7), "领取成功~ 30次抽奖机会\n12小时后可再次领取");
    // A second component has to load the record from disk, so this proves that the claim was saved
    // and not just held in memory.
    DailyReward* again = fx.Spawn(R"(<Object name="Again"><DailyReward/></Object>)")->GetComponent<DailyReward>();
    EXPECT_EQ(again->StartTime[7], fx.clock->Now());
    EXPECT_GT(again->Remaining(7, TimeSpan::FromHours(12)), TimeSpan{});
}

TEST_F(DailyGiftTest, ABoxGiftWithNoFreeSlotIsNotRecorded) {
    Open(4);
    EXPECT_EQ(Card(1)->RewardType, "Box");
    EXPECT_EQ(Card(1)->RewardValue, 8);
    // Needs the BoxManager that Open spawned, so it cannot come earlier.
    FillBoxSlots();
    Card(1)->Get();
    EXPECT_EQ(StatusOf(1), "宝箱栏已满");
    EXPECT_TRUE(ClaimOn(1));
    EXPECT_EQ(dr->StartTime[1], NeverClaimed());
}

TEST_F(DailyGiftTest, TheGiftFollowsTheVIPLevelAndAboveTheTableTheTopRow) {
    struct Case {
        int vip;
        const char* name;
        const char* type;
        int amount;
        float ads;
    };
    // A multiplier of 0 marks a gift that cannot be multiplied.
    const Case cases[] = {{0, "VIP0每日礼包:", "Exp", 500, 30}, {3, "VIP3每日礼包:", "Lottery", 40, 15},
                          {5, "VIP5每日礼包:", "Box", 9, 0}};
    Open(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vip);
        Reopen(c.vip);
        EXPECT_EQ(Card(1)->T[0]->text, c.name);
        EXPECT_EQ(Card(1)->RewardType, c.type);
        EXPECT_EQ(Card(1)->RewardValue, c.amount);
        EXPECT_EQ(Card(1)->CanAds, c.ads);
    }
    // A level past the gift table's rows, as a longer VIP table would allow.
    SceneLookup<VIPManager>("VIPManager")->VIPLevel = 9;
    // The level was changed in memory only, so the card is filled again in place; reopening
    // through the helper would write another level to the save.
    Card(8)->Ini();
    EXPECT_EQ(Card(8)->T[1]->text, "10000经验");
    EXPECT_EQ(Card(8)->RewardValue, 10000);
}

TEST_F(DailyGiftTest, ATimeInTheFutureOrUnreadableRestartsTheCooldownFromNowAndIsSaved) {
    const std::string future = (fx.clock->Now() + TimeSpan::FromDays(4000)).ToString();
    // One entry lies 4000 days ahead and one names a thirteenth month. Both must restart with
    // their full cooldown, 1 and 7 days, and not stay locked for years or open at once.
    Record(Times({future, "2026/13/45 9:00", "0", "0", "0", "0", "0", "0"}));
    Open();
    const std::string now = fx.clock->Now().ToString();
    EXPECT_EQ(dr->StartTime[1], fx.clock->Now());
    EXPECT_EQ(dr->StartTime[2], fx.clock->Now());
    EXPECT_EQ(StatusOf(1), "冷却时间剩余:\n1天0时0分");
    EXPECT_EQ(StatusOf(2), "冷却时间剩余:\n7天0时0分");
    EXPECT_EQ(ReadSave("RewardRecord").find(future), std::string::npos);
    EXPECT_NE(ReadSave("RewardRecord").find(now), std::string::npos);
}

TEST_F(DailyGiftTest, AClockMovedBackAndForwardNeverGrantsAGiftTwice) {
    Open();
    EM()->NeedExp = 1e9f;
    EM()->CurExp = 0;
    Card(3)->Get();
    EXPECT_FLOAT_EQ(EM()->CurExp, 150);
    fx.clock->Advance(-TimeSpan::FromDays(2));  // back
    fx.Step();
    // The claim now lies 2 days ahead, which would leave 49 hours by plain subtraction; the answer
    // is held to the cooldown's own hour.
    EXPECT_EQ(dr->Remaining(3, TimeSpan::FromHours(1)), TimeSpan::FromHours(1));
    // 58 days after the claim, far past the cooldown. The card still refuses, because a claimed
    // card stays claimed until the panel is opened again.
    fx.clock->Advance(TimeSpan::FromDays(60));  // far forward
    fx.Step(2);
    Card(3)->Get();
    Card(3)->Get();
    EXPECT_FLOAT_EQ(EM()->CurExp, 150) << "claimed on this screen already";
    // Opened again, the passed cooldown gives one more gift, then the cooldown holds.
    Reopen(0);
    // The first press grants another 150, and the second finds the card claimed.
    Card(3)->Get();
    Card(3)->Get();
    EXPECT_FLOAT_EQ(EM()->CurExp, 300);
    Reopen(0);
    EXPECT_FALSE(ClaimOn(3));
    Card(3)->Get();
    EXPECT_FLOAT_EQ(EM()->CurExp, 300);
}

}  // namespace
}  // namespace fw
