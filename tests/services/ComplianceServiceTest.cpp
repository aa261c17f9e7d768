// The embedded compliance kit: the real-name form's checks, the play-time rules for minors, the
// results it reports (once, to the one listener still listening) and the play time it counts.
#include "platform/services/LocalComplianceService.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services/Services.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Widgets.h"
#include "tests/support/Await.h"

namespace fw {
namespace {

// Dereferences the result without a check, so it is only for dates known to exist.
DateTime At(int y, int mo, int d, int h, int mi = 0) { return *DateTime::FromFields(y, mo, d, h, mi); }

// A valid number for that birth date (region 110101, sequence 123).
std::string IdFor(int year, int month, int day) {
    // Pads to two digits, so 3 becomes "03"; without it the number would come out too short.
    auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    // For 7 March 1990 this gives 110101 1990 03 07 123, that is 6 + 4 + 2 + 2 + 3 = 17 digits,
    // and the check digit makes 18. The date is not examined, which lets the tests build
    // well-formed numbers for impossible ages.
    const std::string first17 = "110101" + std::to_string(year) + two(month) + two(day) + "123";
    return first17 + IdentityCheckDigit(first17);
}

// Each refused row spoils one thing about an otherwise good entry, while the second row shows that
// spaces around both name and number are ignored.
TEST(RealNameCheck, AcceptsOnlyANameAndAWellFormedNumberWithItsCheckDigit) {
    const DateTime today = At(2026, 1, 5, 9);
    const std::string good = IdFor(1990, 3, 7);
    std::string wrongDigit = good;
    // Replaces the last character by a digit that is certain to differ, whatever the right one is,
    // X included.
    wrongDigit.back() = wrongDigit.back() == '0' ? '1' : '0';
    struct Case {
        std::string name, id;
        bool accepted;
    };
    const Case cases[] = {
        {"张三", good, true},
        {"  李四 ", " " + good + " ", true},
        {"张三", wrongDigit, false},
        {"张三", good.substr(0, 17), false},
        {"张三", "11010119900230123X", false},  // February 30
        {"张三", IdFor(2027, 1, 1), false},     // born after today
        {"张三", IdFor(1899, 12, 31), false},
        {"张三", "A" + good.substr(1), false},
        {"", good, false},
        {"张", good, false},
    };
    for (const Case& c : cases) {
        const IdentityCheck check = CheckIdentity(c.name, c.id, today);
        // A check yields either a birth month or a problem text, never both and never neither.
        EXPECT_EQ(check.birth.has_value(), c.accepted) << c.name << " " << c.id << ": " << check.problem;
        EXPECT_EQ(check.problem.empty(), c.accepted) << c.id;
    }
    const IdentityCheck born = CheckIdentity("张三", good, today);
    EXPECT_EQ(born.birth->year, 1990);
    EXPECT_EQ(born.birth->month, 3);

    // The check digit 10 is written X, in either case.
    for (int seq = 100; seq < 200; ++seq) {
        // Only some numbers have X as their check digit, so the loop tries sequence numbers until
        // one does, then tests it in lower case.
        const std::string first17 = "11010120000101" + std::to_string(seq);
        if (IdentityCheckDigit(first17) != 'X') continue;
        EXPECT_TRUE(CheckIdentity("王五", first17 + "x", today).birth.has_value());
        break;
    }
}

// Only the birth's year and month are known, so the rule cannot tell the day. Someone born in
// January 2008 counts as a minor until the last hour of January 2026 and as an adult from midnight
// on 1 February.
TEST(RealNameCheck, TheMonthOfTheEighteenthBirthdayStillCountsAsMinor) {
    EXPECT_TRUE(IsMinor({2008, 1}, At(2026, 1, 31, 23)));
    EXPECT_FALSE(IsMinor({2008, 1}, At(2026, 2, 1, 0)));
    EXPECT_FALSE(IsMinor({2007, 12}, At(2026, 1, 5, 9)));
    EXPECT_TRUE(IsMinor({2015, 6}, At(2026, 1, 5, 9)));
}

TEST(PlayTimeRules, MinorsPlayOnlyOnAllowedDaysAndHoursUpToTheDailyLimit) {
    test::TestEngine t;
    const PlayTimeRules rules = LoadPlayTimeRules();
    struct Case {
        DateTime now;
        // Seconds already played that day.
        std::int64_t played;
        int code;
    };
    // The limits are tested on both sides: 20:00 is allowed and 19:59 is not, 3599 seconds leave
    // one to play and 3600 leave none. The Saturday row lies within the allowed hours, so only the
    // daily limit can refuse it.
    const Case cases[] = {
        {At(2026, 1, 9, 20, 30), 0, ComplianceCode::kMayPlay},           // Friday
        {At(2026, 1, 11, 20, 0), 3599, ComplianceCode::kMayPlay},        // Sunday, a second left
        {At(2026, 1, 9, 19, 59), 0, ComplianceCode::kOutsideHours},
        {At(2026, 1, 9, 21, 0), 0, ComplianceCode::kOutsideHours},       // until is excluded
        {At(2026, 1, 5, 20, 30), 0, ComplianceCode::kOutsideHours},      // Monday
        {At(2026, 10, 1, 20, 30), 0, ComplianceCode::kMayPlay},          // a Thursday holiday
        {At(2026, 1, 10, 20, 30), 3600, ComplianceCode::kDailyLimitReached},
    };
    for (const Case& c : cases) EXPECT_EQ(rules.Decide(c.now, c.played), c.code) << c.now.ToString();
    // The smaller of two remainders counts. At 20:30 the hour closes in 1800 s while 3600 s of the
    // limit are left, so 1800; after 3000 s played only 600 s of the limit are left, so 600.
    EXPECT_EQ(rules.RemainingSeconds(At(2026, 1, 9, 20, 30), 0), 30 * 60);
    EXPECT_EQ(rules.RemainingSeconds(At(2026, 1, 9, 20, 30), 3000), 600);
    // Weekdays run from 1 for Monday to 7 for Sunday.
    EXPECT_EQ(Weekday(At(2026, 1, 5, 9)), 1);
    EXPECT_EQ(Weekday(At(2026, 1, 11, 9)), 7);
}

// Records what the kit reports. Codes and messages are added together, so the same index in both
// belongs to one result; errors are kept apart.
class Listener : public ComplianceListener {
public:
    std::vector<int> codes;
    std::vector<std::string> messages, errors;
    void OnComplianceResult(int code, const std::string& message) override {
        codes.push_back(code);
        messages.push_back(message);
    }
    void OnComplianceError(const std::string& message) override { errors.push_back(message); }
};

// Puts a canvas and an initialised kit in place, and drives the real-name form through its own
// fields and buttons, as a player would.
class ComplianceKitTest : public ::testing::Test {
protected:
    test::TestEngine t;
    Listener listener;

    void SetUp() override {
        t.Spawn(R"(<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/></Object>)");
        Kit().Initialize(ComplianceSettings{"game"}, &listener);
    }
    // Throws if the installed service is another implementation; the tests need the local one for
    // its form and its counters.
    LocalComplianceService& Kit() { return dynamic_cast<LocalComplianceService&>(Services::Compliance()); }
    GameObject* Form() { return Kit().Form(); }
    template <class T>
    T* InForm(const char* path) {
        // Null when the path or the component is missing. The form itself must be open, since it
        // is dereferenced first.
        Transform* tr = Form()->transform().Find(path);
        return tr ? tr->gameObject().GetComponent<T>() : nullptr;
    }
    // Sets the texts directly and presses the button. The result is reported in a later frame, so
    // the steps belong to the submission.
    void FillAndSubmit(const std::string& name, const std::string& id) {
        InForm<InputField>("Panel/Name")->text = name;
        InForm<InputField>("Panel/Id")->text = id;
        InForm<Button>("Panel/Submit")->Click();
        t.Step(2, 0);
    }
    // Only for a player not yet verified, because it insists on the form appearing. The birth date
    // inside the number decides whether the player is then treated as a minor.
    void Verify(const std::string& player, const std::string& id) {
        Kit().StartUp(player, true);
        ASSERT_NE(Form(), nullptr);
        FillAndSubmit("张三", id);
    }
};

// Walks from a refused entry through a correction to a stored verification, then looks into the
// database file itself for what must not be there.
TEST_F(ComplianceKitTest, TheFormVerifiesOnceAndKeepsOnlyTheBirthMonth) {
    Kit().StartUp("player-1", true);
    ASSERT_NE(Form(), nullptr) << "an unverified player gets the form";
    FillAndSubmit("张三", "110101199003071230");  // wrong check digit
    // A mistake in the form is not a result: the listener hears nothing, and the problem is shown
    // in the form.
    EXPECT_TRUE(listener.codes.empty());
    ASSERT_NE(Form(), nullptr) << "the form stays for a correction";
    EXPECT_NE(InForm<Text>("Panel/Problem")->text.find("校验位"), std::string::npos);

    const std::string id = IdFor(1990, 3, 7);
    FillAndSubmit("张三", id);
    EXPECT_EQ(listener.codes, std::vector<int>{ComplianceCode::kMayPlay});
    EXPECT_EQ(listener.messages[0], "实名认证成功!");
    // The form goes away a frame after the success is reported.
    t.Step(1, 0);
    EXPECT_EQ(Form(), nullptr);
    ASSERT_TRUE(Kit().VerifiedBirth("player-1").has_value());
    EXPECT_EQ(Kit().VerifiedBirth("player-1")->month, 3);

    // The raw bytes are searched, because SQLite keeps text as it is; a query would see only the
    // columns it names.
    std::ifstream db(t.data.Path() + "/compliance/local-compliance.sqlite", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(db)), std::istreambuf_iterator<char>());
    // Searching for the first 17 digits also finds a number stored without its check digit.
    EXPECT_EQ(bytes.find(id.substr(0, 17)), std::string::npos) << "the number is never stored";
    EXPECT_EQ(bytes.find("张三"), std::string::npos) << "nor the name";

    Kit().StartUp("player-1", true);  // verified: no form again
    t.Step(2, 0);
    EXPECT_EQ(Form(), nullptr);
    // A verified player still gets a result for each StartUp, only without the form.
    EXPECT_EQ(listener.codes.size(), 2u);
}

TEST_F(ComplianceKitTest, ClosingTheFormReports9002AndAnEmptyPlayerIsRefused) {
    Kit().StartUp("player-2", true);
    InForm<Button>("Panel/Close")->Click();
    t.Step(2, 0);
    EXPECT_EQ(listener.codes, std::vector<int>{ComplianceCode::kRealNameFailed});
    EXPECT_EQ(listener.messages[0], "实名认证未成功,请再次尝试!");
    // An empty player is answered through the listener too, with a code and without a form.
    Kit().StartUp("", true);
    t.Step(2, 0);
    EXPECT_EQ(listener.codes.back(), ComplianceCode::kNotStarted);
}

TEST_F(ComplianceKitTest, AMinorOutsideTheAllowedHoursIsRefusedWithTheRules) {
    // The verification itself succeeds. The single result that follows already comes from the
    // play-time rules, so a minor never hears a success first and a refusal afterwards.
    Verify("kid", IdFor(2014, 5, 1));  // Monday 9:00
    ASSERT_EQ(listener.codes.size(), 1u);
    EXPECT_EQ(listener.codes[0], ComplianceCode::kOutsideHours);
    EXPECT_NE(listener.messages[0].find("20:00-21:00"), std::string::npos) << listener.messages[0];
    EXPECT_TRUE(IsComplianceRefusal(listener.codes[0]));
}

// Played time is counted from clock differences: 20:00 to 20:30 adds 1800 s, the step back to
// 20:10 adds nothing, and 20:10 to 20:40 adds another 1800 s. That makes 3600 s, the daily limit,
// while the allowed hour still has 20 minutes to go.
TEST_F(ComplianceKitTest, AMinorsTimeRunsOutInGameOnceAndTheDayStaysUsedUp) {
    // Set before verifying, because the result depends on the time at which the player is let in.
    t.clock->Set(At(2026, 1, 9, 20, 0));  // Friday
    Verify("kid", IdFor(2014, 5, 1));
    ASSERT_EQ(listener.codes, std::vector<int>{ComplianceCode::kMayPlay});
    // Counting starts here; being verified and allowed to play does not count as playing.
    Kit().EnterGame();
    t.clock->Set(At(2026, 1, 9, 20, 30));
    t.Step(5, 0);
    t.clock->Set(At(2026, 1, 9, 20, 10));  // set back: counts nothing
    t.Step(5, 0);
    EXPECT_EQ(Kit().PlayedSeconds("kid", t.clock->Now()), 30 * 60);
    EXPECT_EQ(listener.codes.size(), 1u);
    t.clock->Set(At(2026, 1, 9, 20, 40));  // 60 minutes counted now
    t.Step(10, 0);
    ASSERT_EQ(listener.codes.size(), 2u) << "reported once, not every frame";
    EXPECT_EQ(listener.codes[1], ComplianceCode::kPlayTimeEnded);
    // Running out of time also leaves the game, so the following frames have nothing more to count
    // or report.
    EXPECT_FALSE(Kit().InGame());

    // The used-up time is kept for the day: starting again at 20:40, within the allowed hours, is
    // refused for the limit.
    Kit().StartUp("kid", true);
    t.Step(2, 0);
    EXPECT_EQ(listener.codes.back(), ComplianceCode::kDailyLimitReached);
}

// Results are delivered a frame or more after StartUp, and in that gap the listener can be
// replaced, stop listening or be destroyed. Each of the three is tried in turn.
TEST_F(ComplianceKitTest, OnlyTheListenerStillListeningHearsResults) {
    Verify("adult", IdFor(1990, 3, 7));
    ASSERT_EQ(listener.codes.size(), 1u);

    Listener second;
    // Initialising again replaces the listener but keeps the verification, so the adult gets a
    // result without a form.
    Kit().Initialize(ComplianceSettings{"game"}, &second);  // a screen made again
    Kit().StartUp("adult", true);
    t.Step(2, 0);
    EXPECT_EQ(listener.codes.size(), 1u) << "replaced: the first hears nothing more";
    EXPECT_EQ(second.codes.size(), 1u);

    Kit().StartUp("adult", true);
    second.StopListening();  // a result already on its way is dropped
    t.Step(2, 0);
    EXPECT_EQ(second.codes.size(), 1u);
    {
        // Lives only to the end of this block, so it is destroyed while the answer to StartUp is
        // still pending.
        auto gone = std::make_unique<Listener>();
        Kit().Initialize(ComplianceSettings{"game"}, gone.get());
        Kit().StartUp("adult", true);
    }
    t.Step(2, 0);  // its screen was destroyed before the answer: nothing touched
}

}  // namespace
}  // namespace fw
