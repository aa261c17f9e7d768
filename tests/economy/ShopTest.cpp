// Clovers, the reward dispatch and the shop: sums held within their types, payment before the
// grant, nothing charged for a reward that cannot be granted, failed saves, and the shop screen.
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "economy/CreateShopModel.h"
#include "economy/ShopManager.h"
#include "economy/ShopModel.h"
#include "platform/ui/Widgets.h"
#include "tests/economy/EconomyFixture.h"

namespace fw {
namespace {

// Each test starts with no managers in the scene, so it can write its own save first and then call
// SpawnManagers(), which makes the managers read it.
class ShopTest : public test::EconomyFixture {
  protected:
    // An achievement counts as reached whether it is already recorded or still being reported, so
    // callers need not step frames until the report has finished.
    bool Reached(const char* key) { return Ac()->Recorded(key) || Ac()->Reporting(key); }
    // Spawns a new shop object on each call and returns null if the scene text is refused. The
    // managers must exist first, and a second call stands for opening the shop again.
    ShopManager* OpenShop() {
        GameObject* shop = fx.Spawn(R"(<Object name="ShopShow"><ShopManager/></Object>)");
        return shop ? shop->GetComponent<ShopManager>() : nullptr;
    }
    // Slots count from 1, so 0 can mean "not found". ADD_FAILURE marks the test as failed but lets
    // it run on with that 0.
    int ItemOf(ShopManager& sm, const std::string& name) {
        for (int i = 1; i <= sm.ShopTotal; ++i)
            if (sm.S[i].Name == name) return i;
        ADD_FAILURE() << "no item " << name;
        return 0;
    }
};

TEST_F(ShopTest, CloverSumsStayWithinTheirTypesAndOnlyPositiveAmountsCount) {
    struct Case {
        const char* what;
        int fortune;
        std::int64_t total;
        int amount;
        bool granted;
        int wantFortune;
        std::int64_t wantTotal;
    };
    constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
    // In the second row the held sum would be INT_MAX + 95 and is cut to INT_MAX, while the 64-bit
    // total takes the full 95 beyond it. In the third, kTop - 1 + 10 would overflow and stops at
    // kTop.
    const Case cases[] = {
        {"a plain gain", 50, 950, 100, true, 150, 1050},
        {"held clovers stop at the int's top", INT_MAX - 5, INT_MAX - 5, 100, true, INT_MAX, INT_MAX + std::int64_t{95}},
        {"the total stops at its top", 0, kTop - 1, 10, true, 10, kTop},
        {"zero is ignored", 7, 7, 0, false, 7, 7},
        {"a negative amount pays nothing out", 7, 7, -50, false, 7, 7},
    };
    SpawnManagers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FortuneManager* fm = FM();
        // One manager serves the whole table, so both sums are set afresh and no row depends on
        // the one before.
        fm->Fortune = c.fortune;
        fm->Total = c.total;
        EXPECT_EQ(fm->AddFortune(c.amount), c.granted);
        EXPECT_EQ(fm->Fortune, c.wantFortune);
        EXPECT_EQ(fm->Total, c.wantTotal);
    }
    // The last grant was written as 64-bit text and reads back.
    fx.Spawn(R"(<Object name="Again"><FortuneManager/></Object>)");
    // A second manager has just the save to go by. It must show 10 and kTop from the third row,
    // since the two ignored rows set 7 in memory without saving it.
    FortuneManager* again = fx.ActiveScene().Find("Again")->GetComponent<FortuneManager>();
    EXPECT_EQ(again->Fortune, 10);
    EXPECT_EQ(again->Total, kTop);
}

TEST_F(ShopTest, GainsReportTheCloverAchievementsAndSpendingNeverLowersTheTotal) {
    SpawnManagers();
    FortuneManager* fm = FM();
    fm->Fortune = 50;
    fm->Total = 950;
    // The total goes from 950 to 1050, enough for the first achievement and too little for the
    // second.
    ASSERT_TRUE(fm->AddFortune(100));
    EXPECT_TRUE(Reached("Fortune001"));
    EXPECT_FALSE(Reached("Fortune002"));

    fm->Fortune = 150;
    // The price equals the balance, the edge at which a purchase still succeeds. The total stays
    // at 950 + 100 = 1050.
    EXPECT_TRUE(fm->Buy(150));
    EXPECT_EQ(fm->Fortune, 0);
    EXPECT_EQ(fm->Total, 1050);
    EXPECT_FALSE(fm->Buy(1));
    EXPECT_FALSE(fm->Buy(-5)) << "a negative price would pay out";
    EXPECT_EQ(fm->Fortune, 0);
}

TEST_F(ShopTest, AMissingFortuneChildIsCreatedSoTheGainIsKept) {
    // The save has a Total child but no Fortune child, so the held sum starts at 0 and the total
    // at 3. After a gain of 20 they must read 20 and 23.
    WriteSave("FortuneData", "<FortuneData><Total Amount=\"3\"/></FortuneData>");
    SpawnManagers();
    ASSERT_TRUE(FM()->AddFortune(20));
    fx.Spawn(R"(<Object name="Again"><FortuneManager/></Object>)");
    FortuneManager* again = fx.ActiveScene().Find("Again")->GetComponent<FortuneManager>();
    EXPECT_EQ(again->Fortune, 20);
    EXPECT_EQ(again->Total, 23);
}

TEST_F(ShopTest, AFailedSaveChangesNoCloversInMemoryOrOnDisk) {
    SpawnManagers();
    FM()->AddFortune(40);
    const std::string before = ReadSave("FortuneData");
    auto files = FaultyFiles();
    // A save can break while the text is written or later, when the file is renamed into place.
    // Either way the old file and the old sums must survive.
    for (auto step : {test::FaultyFileOps::Step::Write, test::FaultyFileOps::Step::Rename}) {
        files->FailAt(step, 1);
        EXPECT_FALSE(FM()->AddFortune(5));
        // An armed failure is spent on one operation, so it is armed again for the purchase.
        files->FailAt(step, 1);
        EXPECT_FALSE(FM()->Buy(5));
        EXPECT_EQ(FM()->Fortune, 40);
        EXPECT_EQ(FM()->Total, 40);
        EXPECT_EQ(ReadSave("FortuneData"), before);
    }
}

TEST_F(ShopTest, RewardDispatchTruncatesValuesAndRefusesWhatItCannotGrant) {
    SpawnManagers();
    RewardManager* rm = RM();
    EXPECT_TRUE(rm->Reward("Box", 8.9f));
    // 8.9 is cut to 8, not rounded to 9, and the box lands in the first slot.
    EXPECT_EQ(BM()->OB[1].Id, 8);
    EXPECT_FALSE(rm->Reward("Decoration", 3)) << "the one-value form has no decoration";
    EXPECT_TRUE(rm->Reward("Decoration", 2, 3));
    EXPECT_TRUE(DM()->D[2][3].Unlock);
    EXPECT_FALSE(rm->Reward("Decoration", 2, 3)) << "already owned";

    // Converting NaN or 1e20 to int is undefined behaviour in C++, so such values have to be
    // refused before any conversion.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1e20f;
    const int chances = GWBM()->LotteryChances;
    struct Case {
        const char* type;
        float v1, v2;
        RewardRefusal want;
    };
    // BadValue is for numbers that give no usable amount: 0.5 clovers truncate to 0, which is not
    // a gain. NoSuchItem is for well-formed numbers that match nothing, such as box 42.
    const Case refused[] = {
        {"Gold", 1, 0, RewardRefusal::UnknownKind},   {"Lottery", nan, 0, RewardRefusal::BadValue},
        {"Lottery", huge, 0, RewardRefusal::BadValue}, {"Lottery", -3, 0, RewardRefusal::BadValue},
        {"Fortune", 0.5f, 0, RewardRefusal::BadValue}, {"Box", 42, 0, RewardRefusal::NoSuchItem},
        {"Decoration", 9, 1, RewardRefusal::NoSuchItem}, {"Exp", INFINITY, 0, RewardRefusal::BadValue},
    };
    // The query and the grant are checked together, because a caller that asks first relies on
    // both giving the same answer.
    for (const Case& c : refused) {
        EXPECT_EQ(rm->CanReward(c.type, c.v1, c.v2), c.want) << c.type << " " << c.v1;
        EXPECT_FALSE(rm->Reward(c.type, c.v1, c.v2));
    }
    EXPECT_EQ(GWBM()->LotteryChances, chances);
    EXPECT_EQ(FM()->Fortune, 0);
}

TEST_F(ShopTest, AKindWhoseManagerIsMissingGrantsNothing) {
    // The dispatcher stands alone here, so these requests fail for want of a manager and not
    // because of their values.
    fx.Spawn(R"(<Object name="RewardManager"><RewardManager/></Object>)");
    for (const char* type : {"Exp", "Box", "Lottery", "Fortune"})
        EXPECT_EQ(RM()->CanReward(type, 5, 0), RewardRefusal::NoManager) << type;
    EXPECT_EQ(RM()->CanReward("Decoration", 1, 1), RewardRefusal::NoManager);
}

TEST_F(ShopTest, TwoPressesInOneFrameBuyOnceForOnePrice) {
    SpawnManagers();
    ShopManager* sm = OpenShop();
    const int box = ItemOf(*sm, "木质宝箱");
    // The balance covers exactly one box, and no frame is stepped between the two presses. The
    // second press must therefore see the balance already reduced to 0.
    FM()->AddFortune(sm->S[box].Cost);
    sm->Buy(box);
    sm->Buy(box);
    EXPECT_EQ(FM()->Fortune, 0);
    EXPECT_EQ(sm->LastMessage, "幸运草不足");
    int boxes = 0;
    // A slot whose Id is 0 is empty, so each comparison adds 1 for an occupied slot.
    for (int i = 1; i <= BM()->TotalOB; ++i) boxes += BM()->OB[i].Id != 0;
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(sm->BuyTotal, 1);
}

TEST_F(ShopTest, ARewardThatCannotBeGrantedChargesNothing) {
    SpawnManagers();
    ShopManager* sm = OpenShop();
    // The balance is far above the prices used here, so a refusal comes from the reward and not
    // from a lack of clovers.
    FM()->AddFortune(10000);
    const int held = FM()->Fortune;

    FillBoxSlots();
    sm->Buy(ItemOf(*sm, "黄金宝箱"));
    EXPECT_EQ(sm->LastMessage, "宝箱栏已满");

    const int decoration = ItemOf(*sm, "熔岩之夜");
    sm->Buy(decoration);
    EXPECT_EQ(FM()->Fortune, held - sm->S[decoration].Cost);
    sm->Buy(decoration);
    EXPECT_EQ(sm->LastMessage, "已拥有该装饰");

    // Valid ids run from 1 to ShopTotal. These values lie just outside both ends or far beyond
    // them and must be turned down before they index the item array.
    for (int id : {0, -1, sm->ShopTotal + 1, INT_MAX}) sm->Buy(id);
    EXPECT_EQ(sm->LastMessage, "该商品无法购买");
    // Across all the presses in this test one price was paid, for the decoration.
    EXPECT_EQ(FM()->Fortune, held - sm->S[decoration].Cost);
    EXPECT_EQ(sm->BuyTotal, 1);
}

TEST_F(ShopTest, APaymentTheDiskRefusedGrantsNothing) {
    SpawnManagers();
    ShopManager* sm = OpenShop();
    FM()->AddFortune(100);
    const int lottery = ItemOf(*sm, "三次抽奖");
    const int chances = GWBM()->LotteryChances;
    auto files = FaultyFiles();
    files->FailAt(test::FaultyFileOps::Step::Write, 1);  // the payment is the first save
    sm->Buy(lottery);
    EXPECT_EQ(GWBM()->LotteryChances, chances);
    EXPECT_EQ(FM()->Fortune, 100);
    EXPECT_EQ(sm->BuyTotal, 0);
    sm->Buy(lottery);  // the disk is back
    // The item costs 10 clovers and gives three chances, so the successful retry leaves 100 - 10 =
    // 90. The failed attempt took nothing.
    EXPECT_EQ(GWBM()->LotteryChances, chances + 3);
    EXPECT_EQ(FM()->Fortune, 90);
}

TEST_F(ShopTest, AnExperienceItemScalesWithTheLevel) {
    // Nine earlier purchases are on record, so the one made below is the tenth.
    WriteSave("ShopData", R"(<ShopData><Shop Name="经验" Type="Exp" Description="" Cost="1" Value1="20" Value2=""/>
      <BuyTotal Amount="9"/></ShopData>)");
    SpawnManagers();
    EM()->Level = 7;
    EM()->CurExp = 0;
    // A very high need keeps the gain from causing a promotion, which would use up the points
    // being measured. The item gives 20 × level 7 = 140.
    EM()->NeedExp = 1e9f;
    FM()->AddFortune(1);
    ShopManager* sm = OpenShop();
    sm->Buy(1);
    EXPECT_FLOAT_EQ(EM()->CurExp, 140);
    EXPECT_EQ(sm->BuyTotal, 10);
    EXPECT_FALSE(Reached("Shop001")) << "purchases are checked when the shop opens";
    // The second opening starts from a count of 10, and its check then reaches the achievement.
    OpenShop();
    EXPECT_TRUE(Reached("Shop001"));
}

TEST_F(ShopTest, RowsWithANegativeCostAndRowsBeyondNinetyNineAreNotSold) {
    // The unsellable row comes first. If it took a slot, S[1] would hold it and the numbered rows
    // would shift by one, so S[99] would not be "99".
    std::string doc = "<ShopData>\n  <Shop Name=\"负\" Type=\"Fortune\" Description=\"\" Cost=\"-10\" Value1=\"1\" Value2=\"\"/>\n";
    for (int i = 1; i <= 120; ++i)
        doc += "  <Shop Name=\"" + std::to_string(i) + "\" Type=\"Lottery\" Description=\"\" Cost=\"1\" Value1=\"1\" Value2=\"\"/>\n";
    WriteSave("ShopData", doc + "</ShopData>\n");
    SpawnManagers();
    ShopManager* sm = OpenShop();
    EXPECT_EQ(sm->ShopTotal, 99);
    EXPECT_EQ(sm->S[1].Name, "1");
    EXPECT_EQ(sm->S[99].Name, "99");
}

TEST_F(ShopTest, TheShopScreenMakesACardPerItemWhoseButtonFollowsTheBalance) {
    SpawnManagers();
    GameObject* canvas = fx.ActiveScene().Find("Canvas");
    GameObject* shop = fx.engine->Instantiate(Resources::LoadTemplate("Prefabs/ShopShow"), &canvas->transform());
    ASSERT_NE(shop, nullptr);
    // The list needs frames to make its cards and the cards need to initialise themselves before
    // they are inspected.
    fx.Step(2);
    auto* list = shop->GetComponentInChildren<CreateShopModel>();
    ASSERT_NE(list, nullptr);
    const int items = shop->GetComponent<ShopManager>()->ShopTotal;
    EXPECT_EQ(list->Total, items);
    ASSERT_EQ(static_cast<int>(list->Cards.size()), items);
    auto* first = list->Cards[0]->GetComponent<ShopModel>();
    ASSERT_TRUE(first->IsIni);
    EXPECT_FALSE(first->BuyButton->interactable);
    // Exactly the price is enough to enable the button, and the change shows after the next frame.
    FM()->AddFortune(first->MyShop.Cost);
    fx.Step();
    EXPECT_TRUE(first->BuyButton->interactable);
    EXPECT_EQ(first->T[2]->text, std::to_string(first->MyShop.Cost));

    // One turn moves on a full page of Visible cards, so card 0 is hidden and the card at index
    // Visible is shown. This needs a shop with more items than fit on a page.
    list->DoTurn(1);
    EXPECT_FALSE(list->Cards[0]->ActiveSelf());
    EXPECT_TRUE(list->Cards[list->Visible]->ActiveSelf());
    // A huge turn must stop at the last page, which holds the last item, and must not overflow the
    // page arithmetic.
    list->DoTurn(INT_MAX);
    EXPECT_TRUE(list->Cards[items - 1]->ActiveSelf());
}

TEST_F(ShopTest, AnEmptyShopHasAListOfWidthZero) {
    // The save is valid but has no Shop rows, so the width must come out as 0 and not as a
    // negative or leftover size.
    WriteSave("ShopData", "<ShopData><BuyTotal Amount=\"0\"/></ShopData>");
    SpawnManagers();
    GameObject* shop = fx.engine->Instantiate(Resources::LoadTemplate("Prefabs/ShopShow"),
                                              &fx.ActiveScene().Find("Canvas")->transform());
    fx.Step();
    auto* list = shop->GetComponentInChildren<CreateShopModel>();
    EXPECT_EQ(list->Total, 0);
    EXPECT_EQ(list->GetComponent<RectTransform>()->size.x, 0);
}

}  // namespace
}  // namespace fw
