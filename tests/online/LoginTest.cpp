// The sign-in scene against the embedded services: one sign-in at a time, 500 acting once,
// errors shown with a way to retry, refusals for minors at the door and in game, and log-out.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "online/ComplianceGate.h"
#include "online/LoginIni.h"
#include "platform/engine/Log.h"
#include "platform/services/LocalAccountService.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/RealNameCheck.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Widgets.h"
#include "tests/online/OnlineFakes.h"
#include "tests/support/TestEngine.h"

namespace fw {
namespace {

constexpr float kFrame = 1.f / 60;

// The first seventeen digits are a fixed six, the eight of the birth date and a fixed "123"; the
// eighteenth is computed from them. "19900307" gives 11010119900307123 plus its check digit, so
// tests differ only in the age they claim.
std::string IdFor(const std::string& birth /* yyyymmdd */) {
    const std::string first17 = "110101" + birth + "123";
    return first17 + IdentityCheckDigit(first17);
}

class LoginTest : public ::testing::Test {
protected:
    test::TestEngine t;

    // Declared after the engine because its initializer reads t.data; members are built in
    // declaration order. The test keeps this pointer to switch failures on and to read signIns.
    std::shared_ptr<test::FailingAccount> account =
        std::make_shared<test::FailingAccount>(std::make_shared<LocalAccountService>(t.data.Path()));

    // The account is in place before the screen starts the services.
    void SetUp() override {
        Services::SetAccount(account);
        ASSERT_TRUE(t.Load("Login"));
    }
    // Answers still on their way (the notice of a Login just loaded) land before the engine goes.
    void TearDown() override { t.Step(10, 0); }

    // Looked up on each call, since loading a scene replaces its objects and a kept reference
    // would dangle.
    LoginIni& Screen() { return *SceneLookup<LoginIni>("Canvas"); }
    Button& LoginButton() { return *Find("Canvas/Login")->GetComponent<Button>(); }
    Button& RetryButton() { return *Find("Canvas/FCM")->GetComponent<Button>(); }
    std::string Status() { return Find("Canvas/Status")->GetComponent<Text>()->text; }
    // Null while no form is open, which tests check; the button and status helpers above
    // dereference at once and need the Login scene active.
    GameObject* Form() { return t.ActiveScene().FindPath("Canvas/RealNameForm"); }
    // Sets the texts directly, without the keyboard. The ASSERT leaves only this helper, so a
    // calling test runs on after a missing form.
    void Fill(const std::string& id) {
        ASSERT_NE(Form(), nullptr) << "the real-name form is open";
        t.ActiveScene().FindPath("Canvas/RealNameForm/Panel/Name")->GetComponent<InputField>()->text = "张三";
        t.ActiveScene().FindPath("Canvas/RealNameForm/Panel/Id")->GetComponent<InputField>()->text = id;
        t.ActiveScene().FindPath("Canvas/RealNameForm/Panel/Submit")->GetComponent<Button>()->Click();
    }
    // The first wait covers the sign-in answer and the opening of the form, the second the
    // verification and, for an admitted player, the change of scene.
    void SignInAndVerify(const std::string& id) {
        LoginButton().Click();
        t.Step(8, kFrame);
        Fill(id);
        t.Step(6, kFrame);
    }
    // Counts matching lines, not matches, reading the log afresh each time. A log that cannot be
    // opened counts as 0.
    int AnalyticsLines(const std::string& fragment) {
        std::ifstream in(LocalAnalyticsService::PathFor(t.data.Path()));
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find(fragment) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(LoginTest, ASecondPressWhilePendingStartsNothingAnd500ActsOnce) {
    EXPECT_FALSE(RetryButton().interactable);
    LoginButton().Click();
    // The first press has already switched the button off, so this tests the handler's own guard
    // rather than the button's.
    Screen().OnLoginClicked();  // a second press reaching the handler directly
    EXPECT_FALSE(LoginButton().interactable) << "off while the sign-in is pending";
    t.Step(8, kFrame);
    EXPECT_EQ(account->signIns, 1);
    EXPECT_EQ(Status(), "登陆成功");
    EXPECT_EQ(Screen().unionid.size(), 32u);

    Fill(IdFor("19900307"));
    // One frame is enough for the result but not for the scene change, so the screen can still be
    // examined below.
    t.Step(1, kFrame);
    EXPECT_EQ(Status(), "实名认证成功!");
    EXPECT_TRUE(Screen().Entering());
    // A second 500 before the start scene is there changes nothing.
    Screen().OnComplianceResult(ComplianceCode::kMayPlay, "实名认证成功!");
    t.Step(5, kFrame);
    EXPECT_EQ(t.ActiveScene().Name(), "StartGameScene");
    EXPECT_EQ(AnalyticsLines("\"player\""), 1) << "the player was given to the analytics once";
}

TEST_F(LoginTest, ALateReportReachesNoDestroyedScreenAndReturningRegistersNoSecondListener) {
    LoginButton().Click();
    t.Step(8, kFrame);
    ASSERT_NE(Form(), nullptr);
    // A copy, because the loads below destroy the screen that holds the id.
    const std::string player = Screen().unionid;
    ASSERT_TRUE(t.Load("Login"));  // the screen is made again while the kit waits
    ASSERT_TRUE(t.Load("Login"));
    // The reloaded screens have not signed in, so the kit is started with the saved id. Fill
    // follows without a frame between and needs the form open by then.
    Services::Compliance().StartUp(player, true);
    Fill(IdFor("19900307"));
    t.Step(6, kFrame);
    EXPECT_EQ(t.ActiveScene().Name(), "StartGameScene");
    EXPECT_EQ(AnalyticsLines("\"player\""), 1) << "one listener heard the one 500";
}

TEST_F(LoginTest, SignInErrorsAndKitErrorsAreShownAndLeaveARetry) {
    account->failSignIn = true;
    LoginButton().Click();
    t.Step(4, kFrame);
    EXPECT_EQ(Status(), "Login Error:3 message:网络不可用");
    EXPECT_TRUE(LoginButton().interactable);

    account->failSignIn = false;
    LoginButton().Click();
    t.Step(8, kFrame);
    // The form opened by the sign-in stays up through this error, which is why its Close button
    // can be pressed below.
    Screen().OnComplianceError("记录无法读取");
    EXPECT_EQ(Status(), "防沉迷服务出错：记录无法读取，请重试");
    EXPECT_TRUE(LoginButton().interactable);
    EXPECT_TRUE(RetryButton().interactable);

    // Closing the form is a failed verification: the retry opens it again.
    t.ActiveScene().FindPath("Canvas/RealNameForm/Panel/Close")->GetComponent<Button>()->Click();
    t.Step(3, kFrame);
    EXPECT_EQ(Status(), "实名认证未成功,请再次尝试!");
    EXPECT_EQ(Screen().code, ComplianceCode::kRealNameFailed);
    ASSERT_TRUE(RetryButton().interactable);
    RetryButton().Click();
    t.Step(3, kFrame);
    EXPECT_NE(Form(), nullptr);
}

TEST_F(LoginTest, AMinorIsRefusedOutsideTheHoursAndSentBackWhenTheTimeEnds) {
    // Born in May 2014, the player is eleven in January 2026.
    SignInAndVerify(IdFor("20140501"));  // Monday 9:00
    EXPECT_EQ(t.ActiveScene().Name(), "Login");
    EXPECT_EQ(Screen().code, ComplianceCode::kOutsideHours);
    EXPECT_NE(Status().find("当前不是未成年人可以游戏的时段"), std::string::npos) << Status();
    EXPECT_TRUE(LoginButton().interactable);

    t.clock->Set(*DateTime::FromFields(2026, 1, 9, 20, 15));  // Friday evening
    // No form is filled this time: the identity given in the first attempt still counts, and only
    // the hour has changed.
    LoginButton().Click();
    t.Step(10, kFrame);
    ASSERT_EQ(t.ActiveScene().Name(), "StartGameScene");
    // The limit lies between these two settings: at 20:59 the minor still plays, at 21:00 the
    // session ends.
    t.clock->Set(*DateTime::FromFields(2026, 1, 9, 20, 59));
    t.Step(3, kFrame);
    EXPECT_EQ(t.ActiveScene().Name(), "StartGameScene");
    t.clock->Set(*DateTime::FromFields(2026, 1, 9, 21, 0));
    t.Step(3, kFrame);
    ASSERT_EQ(t.ActiveScene().Name(), "Login") << "the minor does not play on";
    EXPECT_NE(Status().find("本次可游戏时间已结束"), std::string::npos) << Status();
}

TEST_F(LoginTest, LogOutDeletesTheAchievementsOnlyOnceSignedOutAndReturnsToLogin) {
    SignInAndVerify(IdFor("19900307"));
    ASSERT_EQ(t.ActiveScene().Name(), "StartGameScene");
    t.Step(2, kFrame);
    ASSERT_TRUE(std::filesystem::exists(t.DataFile("Achievement"))) << "the start scene opened it";
    // This reference serves both presses, which holds only because the failed log-out leaves the
    // scene loaded.
    Button& logOut = *t.ActiveScene().FindPath("Canvas/Menu/Account/LogOut")->GetComponent<Button>();

    account->failLogOut = true;
    logOut.Click();
    t.Step(4, kFrame);
    EXPECT_TRUE(std::filesystem::exists(t.DataFile("Achievement"))) << "a failed log-out loses nothing";
    EXPECT_EQ(t.ActiveScene().Name(), "StartGameScene");

    account->failLogOut = false;
    logOut.Click();
    t.Step(4, kFrame);
    EXPECT_FALSE(std::filesystem::exists(t.DataFile("Achievement")));
    EXPECT_EQ(t.ActiveScene().Name(), "Login");
    EXPECT_FALSE(ComplianceGate::Current().InGame());
}

}  // namespace
}  // namespace fw
