// A player's first start through the console, as docs/console.md shows it: the introduction
// once, a purchase, a mistyped and then mended redeem code and a gift claim, then a second
// start that greets no more.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Console.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

// Returns the number of failed commands and hands back the output as one string, not as lines,
// because the test searches for an answer that itself contains a line break.
int RunScript(Engine& engine, const std::string& script, std::string& out) {
    std::ostringstream text;
    Console console(engine, text);
    std::istringstream in(script);
    const int failed = console.Run(in);
    out = text.str();
    return failed;
}

// The fortune adds up across the script: the mended code gives 100, the purchase takes 5 to leave
// 95, and the gift adds 1 to make 96, which must still be there after the second load. The refused
// code has to stay in the typed text, since one DoErase and one DoType 6 are all that turn it into
// the accepted one. The second start is a reload of the scene on the same engine, six hours later
// by the clock.
TEST(EconomySession, AFirstStartBuysRedeemsAndClaimsAndTheSecondStartGreetsNoMore) {
    test::TestEngine env;
    env.FirstStart();
    Log::Capture log;
    std::string out;
    const int failed = RunScript(*env.engine,
                                 "load StartGameScene\n"
                                 "step 2\n"
                                 "expect Canvas/TextScene GameObject.active true\n"
                                 "click Canvas/TextScene/Start\n"
                                 "step 2\n"
                                 "click Canvas/Economy/Code\n"
                                 "step 2\n"
                                 "set Canvas/CodeShow/Panel/Typed/Text Text.text FORKWAY2025\n"
                                 "click Canvas/CodeShow/Panel/Confirm\n"
                                 "step 2\n"
                                 "expect Canvas/CodeShow/Panel/Answer/CodeResult/Headline Text.text 此激活码无效\n"
                                 "expect Canvas/CodeShow/Panel/Typed/Text Text.text FORKWAY2025\n"
                                 "call Canvas/CodeShow/Panel/Keys CodeKeypad.DoErase\n"
                                 "call Canvas/CodeShow/Panel/Keys CodeKeypad.DoType 6\n"
                                 "click Canvas/CodeShow/Panel/Confirm\n"
                                 "step 2\n"
                                 "expect Canvas/CodeShow/Panel/Answer/CodeResult/Detail Text.text 100株幸运草\n"
                                 "click Canvas/CodeShow/Panel/Close\n"
                                 "expect FortuneManager FortuneManager.Fortune 100\n"
                                 "click Canvas/Economy/Shop\n"
                                 "step 2\n"
                                 "click Canvas/ShopShow/Panel/List/ShopModel/BuyButton\n"
                                 "expect Canvas/ShopShow ShopManager.LastMessage 购买成功：经验药水\n"
                                 "expect FortuneManager FortuneManager.Fortune 95\n"
                                 "click Canvas/ShopShow/Panel/Close\n"
                                 "expect Canvas/Economy/DailyReward/Badge GameObject.active true\n"
                                 "click Canvas/Economy/DailyReward\n"
                                 "step 2\n"
                                 "click Canvas/RewardShow/Panel/Gift6/Claim\n"
                                 "get Canvas/RewardShow/Panel/Gift6/Status Text.text\n"
                                 "expect FortuneManager FortuneManager.Fortune 96\n"
                                 "now +6h\n"
                                 "load StartGameScene\n"
                                 "step 2\n"
                                 "expect VersionReader VersionReader.IsNew false\n"
                                 "expect FortuneManager FortuneManager.Fortune 96\n"
                                 "tree Canvas\n",
                                 out);
    // On a failure the whole output is printed, so the command that broke can be found among the
    // answers.
    EXPECT_EQ(failed, 0) << out;
    EXPECT_NE(out.find("领取成功~ 1株幸运草\n6小时后可再次领取"), std::string::npos) << "what came and when it is back\n" << out;
    // Keeps only the text from the last "Canvas[" on. This works because tree is the script's last
    // command; anything printed after it would be searched as well, and without the cut the
    // answers from the first start would be searched too.
    const std::string lastTree = out.substr(out.rfind("Canvas["));
    EXPECT_EQ(lastTree.find("TextScene"), std::string::npos) << "the introduction only once\n" << lastTree;
    // Guards the check above: an empty or cut-off tree would also lack TextScene, so the tree must
    // show a part of the menu that is expected to be there.
    EXPECT_NE(lastTree.find("Economy["), std::string::npos) << lastTree;
}

}  // namespace
}  // namespace fw
