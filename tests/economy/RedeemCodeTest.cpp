// Redeem codes: once per code, the mark saved before the grant, refused grants that keep the
// code, the fill-every-slot box, the pop-up texts and a failing disk.
#include <string>

#include <gtest/gtest.h>

#include "economy/CodeKeypad.h"
#include "economy/GainCode.h"
#include "foundation/UIController.h"
#include "economy/ResultControl.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Widgets.h"
#include "tests/economy/EconomyFixture.h"

namespace fw {
namespace {

// Each test drives the real code panel and then compares three things: the answer on the panel,
// the managers' state and the CodeData save. The save rows go in through Codes before
// SpawnManagers, so the managers start with them. Redeem opens a panel, submits one code, copies
// the answer out and closes the panel. The managers live on between calls, so a second Redeem in a
// test meets the slots, counts and used marks the first one left.
class RedeemCodeTest : public test::EconomyFixture {
  protected:
    // Holds copies of the texts, colours and size, because Redeem closes the panel that owns the
    // originals before it returns.
    struct Answer {
        std::string headline, detail;
        Color headlineColor, detailColor;
        float detailSize = 0;
    };
    // Opens the code panel, types the code and confirms, as the player would.
    Answer Redeem(const std::string& code) {
        GameObject* canvas = fx.ActiveScene().Find("Canvas");
        GameObject* panel = fx.engine->Instantiate(Resources::LoadTemplate("Prefabs/CodeShow"), &canvas->transform());
        EXPECT_NE(panel, nullptr);
        if (!panel) return {};
        // One frame passes between creating the panel and typing, so the panel's own start-up work
        // cannot overwrite the code set below.
        fx.Step();
        panel->transform().Find("Panel/Typed/Text")->gameObject().GetComponent<Text>()->text = code;
        // The handle gives null once the panel is destroyed, so the check after the next frame
        // does not have to touch a dangling pointer if a regression closes the panel.
        const Ref<GameObject> held(panel);
        panel->GetComponent<GainCode>()->CheckCode();
        fx.Step();
        EXPECT_TRUE(held.Get()) << "the panel stays for the next try";
        if (!held.Get()) return {};
        // Read before DoClose, since the answer is a child of the panel and goes with it.
        Answer a = AnswerOn(panel);
        panel->GetComponent<UIController>()->DoClose();
        fx.Step();
        return a;
    }
    // The one answer under the panel's field.
    static Answer AnswerOn(GameObject* panel) {
        // A count other than one fails the test: two would mean the answer to an earlier try was
        // left beside the new one. T[0] is the headline and T[1] the detail line.
        const auto answers = panel->transform().Find("Panel/Answer")->gameObject().GetComponentsInChildren<ResultControl>();
        EXPECT_EQ(answers.size(), 1u);
        if (answers.empty()) return {};
        const ResultControl* result = answers.front();
        return {result->T[0]->text, result->T[1]->text, result->T[0]->color, result->T[1]->color, result->T[1]->fontSize};
    }
    // Replaces the whole save document. Row order matters to the caller: where two rows share a
    // Content, the first one is the one redeemed.
    void Codes(const std::string& rows) { WriteSave("CodeData", "<CodeData>\n" + rows + "</CodeData>\n"); }
    // The texts go into the attributes unescaped, so arguments must not contain quotes, ampersands
    // or angle brackets. The attribute order here is also what the search for an unused row in the
    // saved text relies on.
    static std::string Row(const std::string& content, const std::string& type, const std::string& value,
                           const std::string& used = "0") {
        return "  <Code Content=\"" + content + "\" Type=\"" + type + "\" Value=\"" + value + "\" Used=\"" + used +
               "\"/>\n";
    }
    // Slots are numbered from 1 to TotalOB inclusive, and an Id of 0 means empty. Locked slots are
    // counted too if something was put in them.
    int FullSlots() {
        int n = 0;
        for (int i = 1; i <= BM()->TotalOB; ++i) n += BM()->OB[i].Id != 0;
        return n;
    }
};

TEST_F(RedeemCodeTest, ACodeGrantsOnceAndAnswersUsedAfterwards) {
    // The values tell the outcomes apart: 88.9 must be cut to 88, not rounded to 89, and a grant
    // from the second row would bring the total to 1088.
    Codes(Row("FIRST", "Fortune", "88.9") + Row("FIRST", "Fortune", "1000"));
    SpawnManagers();
    Answer a = Redeem("FIRST");
    EXPECT_EQ(a.headline, "恭喜你获得了:");
    EXPECT_EQ(a.detail, "88株幸运草");
    EXPECT_EQ(a.headlineColor, Color::Green());
    EXPECT_EQ(a.detailColor, (Color{1, 235.f / 255.f, 4.f / 255.f, 1}));
    EXPECT_EQ(FM()->Fortune, 88);
    EXPECT_NE(ReadSave("CodeData").find("Used=\"1\""), std::string::npos);

    // The twin with the same text is never reached.
    a = Redeem("FIRST");
    EXPECT_EQ(a.headline, "你已经使用该激活码了");
    EXPECT_EQ(a.detail, "更多激活码请到玩家社区查看");
    EXPECT_EQ(FM()->Fortune, 88);
}

TEST_F(RedeemCodeTest, AnUnknownCodeIsWrongInRedAndPointsToTheCommunity) {
    // The row with the empty Content is there for the last check. The typed variants differ from
    // ABC by case, by a trailing space and entirely, so a match that folded case or trimmed would
    // grant 5 and fail.
    Codes(Row("ABC", "Fortune", "5") + Row("", "Lottery", "2"));
    SpawnManagers();
    for (const char* typed : {"abc", "ABC ", "XYZ"}) {
        const Answer a = Redeem(typed);
        EXPECT_EQ(a.headline, "此激活码无效") << typed;
        EXPECT_EQ(a.headlineColor, Color::Red());
        EXPECT_EQ(a.detail, "更多激活码请到玩家社区查看");
        EXPECT_EQ(a.detailColor, Color::Green());
    }
    // Compared as a difference, so the test does not depend on how many chances a fresh save
    // starts with.
    const int chances = GWBM()->LotteryChances;
    EXPECT_EQ(Redeem("").detail, "2次抽奖机会") << "an empty code matches only an empty Content";
    EXPECT_EQ(GWBM()->LotteryChances, chances + 2);
}

// A mistyped code is mended in place: the typed text stays, one answer shows under the field at
// a time, and the mended code redeems in the same panel.
TEST_F(RedeemCodeTest, AWrongCodeKeepsThePanelAndTheTypedTextForTheNextTry) {
    Codes(Row("GIFT8", "Fortune", "8"));
    SpawnManagers();
    GameObject* canvas = fx.ActiveScene().Find("Canvas");
    GameObject* panel = fx.engine->Instantiate(Resources::LoadTemplate("Prefabs/CodeShow"), &canvas->transform());
    ASSERT_NE(panel, nullptr);
    fx.Step();
    Text* typed = panel->transform().Find("Panel/Typed/Text")->gameObject().GetComponent<Text>();
    typed->text = "GIFT9";
    // Goes through the button here, not CheckCode, so the prefab's wiring of Confirm is covered as
    // well.
    panel->transform().Find("Panel/Confirm")->gameObject().GetComponent<Button>()->Click();
    fx.Step();
    EXPECT_EQ(typed->text, "GIFT9");
    EXPECT_EQ(AnswerOn(panel).headline, "此激活码无效");
    EXPECT_EQ(fx.ActiveScene().Find("Result"), nullptr) << "no pop-up over the start screen";

    // Erasing takes the last character, GIFT9 to GIFT, and typing 8 makes it GIFT8. This works
    // only if the refused text was left in the field.
    panel->transform().Find("Panel/Keys")->gameObject().GetComponent<CodeKeypad>()->DoErase();
    panel->transform().Find("Panel/Keys")->gameObject().GetComponent<CodeKeypad>()->DoType("8");
    panel->GetComponent<GainCode>()->CheckCode();
    fx.Step();
    EXPECT_EQ(AnswerOn(panel).detail, "8株幸运草");
    EXPECT_EQ(FM()->Fortune, 8);
}

TEST_F(RedeemCodeTest, TheFillEverySlotBoxFillsThemAllAndWithNoRoomTheCodeStaysUnused) {
    // Type 5 is a box and Value its index in BB. Box 6 fills the whole bar, which leaves no slot
    // for box 2.
    Codes(Row("FILL", "5", "6") + Row("ONE", "5", "2"));
    SpawnManagers();
    int unlocked = 0;
    for (int i = 1; i <= BM()->TotalOB; ++i) unlocked += BM()->OB[i].Unlock;
    Answer a = Redeem("FILL");
    EXPECT_EQ(a.detail, BM()->BB[6].Name);
    // FullSlots looks at locked slots too. Since the loop below finds box 6 in each unlocked slot,
    // equal counts also prove that the locked ones stayed empty.
    EXPECT_EQ(FullSlots(), unlocked);
    for (int i = 1; i <= BM()->TotalOB; ++i) {
        if (BM()->OB[i].Unlock) {
            EXPECT_EQ(BM()->OB[i].Id, 6);
        }
    }

    a = Redeem("ONE");
    EXPECT_EQ(a.headline, "暂时无法领取");
    EXPECT_NE(a.detail.find("宝箱栏已满"), std::string::npos);
    EXPECT_NE(a.detail.find("激活码仍可使用"), std::string::npos) << "a full bar empties: the code works later";
    // FILL is already marked used in this file, so a search for Used="1" alone would hit its row.
    // The search therefore spells out the whole row of ONE.
    EXPECT_EQ(ReadSave("CodeData").find("Content=\"ONE\" Type=\"5\" Value=\"2\" Used=\"1\""), std::string::npos);
    EXPECT_NE(Redeem("ONE").headline, "你已经使用该激活码了") << "a refused code is not spent";
}

TEST_F(RedeemCodeTest, RefusedKindsValuesAndManagersKeepTheCodeAndSayWhy) {
    // NaN and 1e30 fail for different reasons: the first is not a number to compare, the second is
    // finite but far beyond an int. A range check written with plain comparisons could let NaN
    // through.
    Codes(Row("KIND", "7", "1") + Row("NAN", "Fortune", "NaN") + Row("HUGE", "Lottery", "1e30") +
          Row("NONE", "3", "42") + Row("OWNED", "1", "1"));
    SpawnManagers();
    const struct {
        const char* code;
        const char* why;
    } cases[] = {{"KIND", "未知的奖励"}, {"NAN", "奖励数值无效"}, {"HUGE", "奖励数值无效"},
                 {"NONE", "奖励物品不存在"}, {"OWNED", "已拥有该装饰"}};
    // None of these can ever grant (an owned decoration stays owned): none may say it still works.
    for (const auto& c : cases) {
        const Answer a = Redeem(c.code);
        // This headline is for refusals that are final. A full bar or a failed save gets the
        // longer one that says "for now", so the two must not be swapped.
        EXPECT_EQ(a.headline, "无法领取") << c.code;
        EXPECT_NE(a.detail.find(c.why), std::string::npos) << c.code << ": " << a.detail;
        EXPECT_EQ(a.detail.find("仍可使用"), std::string::npos) << c.code << ": " << a.detail;
    }
    // One look after the loop is enough, because a mark set by any of the five would still be in
    // the file.
    EXPECT_EQ(ReadSave("CodeData").find("Used=\"1\""), std::string::npos);
}

TEST_F(RedeemCodeTest, ACodeWhoseMarkCannotBeSavedGrantsNothingAndWorksLater) {
    Codes(Row("DISK", "Lottery", "5"));
    SpawnManagers();
    const int chances = GWBM()->LotteryChances;
    auto files = FaultyFiles();
    // Armed after SpawnManagers, so that saves made while spawning do not use up the failure. Only
    // the first rename fails, which is why the retry below succeeds without resetting anything.
    files->FailAt(test::FaultyFileOps::Step::Rename, 1);
    Answer a = Redeem("DISK");
    EXPECT_EQ(a.headline, "暂时无法领取");
    // Had the grant come before the mark, the chances would already be up by 5 here, and the retry
    // would grant a second time.
    EXPECT_EQ(GWBM()->LotteryChances, chances);
    EXPECT_EQ(ReadSave("CodeData").find("Used=\"1\""), std::string::npos);

    a = Redeem("DISK");
    EXPECT_EQ(a.detail, "5次抽奖机会");
    EXPECT_EQ(GWBM()->LotteryChances, chances + 5);
    EXPECT_EQ(Redeem("DISK").headline, "你已经使用该激活码了");
}

TEST_F(RedeemCodeTest, AtMostNinetyNineCodesAreRead) {
    std::string rows;
    // C99 is the last row read and C100 the first one dropped, so the two checks sit on both sides
    // of the limit.
    for (int i = 1; i <= 120; ++i) rows += Row("C" + std::to_string(i), "Fortune", "1");
    Codes(rows);
    SpawnManagers();
    EXPECT_EQ(Redeem("C99").headline, "恭喜你获得了:");
    EXPECT_EQ(Redeem("C100").headline, "此激活码无效");
}

TEST_F(RedeemCodeTest, TheShippedCodesAllGrantOnAFreshSave) {
    SpawnManagers();
    SaveDocument doc = SaveStore::Current().Open("CodeData");
    int codes = 0;
    for (pugi::xml_node code : doc.Root("CodeData").children("Code")) {
        ++codes;
        // The codes are redeemed in turn on the same managers, so they must also fit together: two
        // codes for one decoration, or a box when the bar is already full, would fail here.
        EXPECT_EQ(Redeem(code.attribute("Content").value()).headline, "恭喜你获得了:") << code.attribute("Content").value();
    }
    // Without this an empty list would pass, as the loop would check nothing.
    EXPECT_GT(codes, 0);
}

}  // namespace
}  // namespace fw
