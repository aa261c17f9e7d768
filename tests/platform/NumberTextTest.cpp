/*
 * Checks that numbers turn into exact texts and back, mostly from tables of inputs and expected
 * results. Fixed, General and Int write the texts. The Parse functions read them and throw
 * ParseError on bad input, while the TryParse functions return an empty optional. The last tests
 * repeat a few of these calls under changed process locales, which must make no difference and are
 * reset after each test.
 */
#include "platform/text/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <vector>

namespace fw {
namespace {

using namespace NumberText;

// Holds finished texts: every formatting call in a table has already run by the time ExpectTexts
// compares the first row.
struct TextCase {
    std::string actual;
    std::string expected;
};

void ExpectTexts(const std::vector<TextCase>& cases) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Names the failing row by its index from 0, since the values alone do not show which call
        // produced them.
        SCOPED_TRACE("case " + std::to_string(i));
        EXPECT_EQ(cases[i].actual, cases[i].expected);
    }
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Rounding works on the shortest decimal text that reads back as the same value. 1.005f is stored
// as about 1.004999995, but its shortest text is "1.005", so two decimals give "1.01". Widening
// the float to double before rounding would give "1.00".
TEST(NumberTextFixed, RoundsHalfAwayFromZeroOnTheShortestForm) {
    ExpectTexts({
        {Fixed(2.675f, 2), "2.68"},  // binary value is below 2.675, the text is not
        {Fixed(0.125, 2), "0.13"},
        {Fixed(-0.125, 2), "-0.13"},
        {Fixed(1.005f, 2), "1.01"},
        {Fixed(9.96f, 1), "10.0"},  // carry into a new integer digit
        {Fixed(999.5f, 0), "1000"},
        {Fixed(0.5, 0), "1"},
        {Fixed(-0.5, 0), "-1"},
        {Fixed(0.05f, 1), "0.1"},  // rounding digit is the first significant one
        {Fixed(0.04, 1), "0.0"},
        {Fixed(0.0004, 2), "0.00"},  // rounding position left of every digit
        {Fixed(0.35f, 2), "0.35"},
        {Fixed(1.5, 3), "1.500"},
        {Fixed(123.456, 0), "123"},
        {Fixed(0.0f, 2), "0.00"},
    });
}

// A value that rounds to zero loses its minus sign, as -0.004f does at two decimals. Large values
// are filled with zeros after their shortest digits: 1e20f prints as 1 and twenty zeros, although
// the stored float is slightly different.
TEST(NumberTextFixed, NegativeZeroLargeValuesAndSpecials) {
    ExpectTexts({
        {Fixed(-0.004f, 2), "0.00"},
        {Fixed(-0.0, 1), "0.0"},
        {Fixed(1e20f, 0), "100000000000000000000"},
        {Fixed(-1e20f, 1), "-100000000000000000000.0"},
        {Fixed(1e300, 0), "1" + std::string(300, '0')},
        {Fixed(kNaN, 2), "NaN"},
        {Fixed(kInf, 2), "Infinity"},
        {Fixed(-static_cast<double>(kInf), 0), "-Infinity"},
        {Fixed(1.25, -3), "1"},  // decimals clamp to 0..9
        {Fixed(0.1, 12), "0.100000000"},
    });
}

// The exponent is judged after rounding to seven digits. From -4 to 6 the number is written
// plainly, otherwise with a signed exponent of at least two digits. So 9999999 stays plain and
// 12345678 becomes "1.234568E+07".
TEST(NumberTextGeneral, SevenSignificantDigitsAndExponentThresholds) {
    ExpectTexts({
        {General(1500.f), "1500"},
        {General(0.35f), "0.35"},
        {General(-3.5), "-3.5"},
        {General(0.f), "0"},
        {General(-0.0), "0"},
        {General(0.1 + 0.2), "0.3"},
        {General(1234567.f), "1234567"},
        {General(1234567.5f), "1234568"},
        {General(9999999.f), "9999999"},
        {General(12345678.f), "1.234568E+07"},
        {General(-12345678.f), "-1.234568E+07"},
        {General(9999999.5f), "1E+07"},  // rounding carries into an eighth digit
        {General(99999995.0), "1E+08"},
        {General(0.0001f), "0.0001"},
        {General(0.00001f), "1E-05"},
        {General(0.000099999995), "0.0001"},  // rounding lifts it back over the threshold
        {General(0.000012345678), "1.234568E-05"},
        {General(1e-30f), "1E-30"},
        {General(123456789012.f), "1.234568E+11"},
        {General(1e100), "1E+100"},
        {General(kNaN), "NaN"},
        {General(-kInf), "-Infinity"},
    });
}

// The smallest 64-bit value has no positive counterpart, so code that negates first and then
// prints digits would overflow on the last row.
TEST(NumberTextInt, PlainDecimalAcrossTheRange) {
    ExpectTexts({
        {Int(0), "0"},
        {Int(-42), "-42"},
        {Int(std::numeric_limits<std::int64_t>::max()), "9223372036854775807"},
        {Int(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
    });
}

TEST(NumberTextParse, AcceptsDecimalAndExponentForms) {
    const struct {
        const char* text;
        float asFloat;
        double asDouble;
    } floats[] = {
        {"0.35", 0.35f, 0.35}, {"1500", 1500.f, 1500.0},    {"1.2E+07", 1.2e7f, 1.2e7},
        {"1e-5", 1e-5f, 1e-5}, {".5", 0.5f, 0.5},           {"5.", 5.f, 5.0},
        {"-0", 0.f, 0.0},      {"-2.5", -2.5f, -2.5},       {" \t+2.5 ", 2.5f, 2.5},
        {"1e-60", 0.f, 1e-60}, {"3.4e38", 3.4e38f, 3.4e38}, {"0.1", 0.1f, 0.1},
    };
    // Results are compared exactly, not within a tolerance. For 1e-60 the float result is a plain
    // 0, as too small a value is not an error.
    for (const auto& c : floats) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseFloat(c.text), c.asFloat);
        EXPECT_EQ(TryParseFloat(c.text), c.asFloat);
        EXPECT_EQ(ParseDouble(c.text), c.asDouble);
    }
    EXPECT_EQ(ParseDouble("1e300"), 1e300);
    EXPECT_EQ(ParseDouble("-1e-400"), 0.0);
    // -0 and 0 compare equal, so the table row cannot show that the sign is kept.
    EXPECT_TRUE(std::signbit(ParseFloat("-0")));

    // Each row goes through the 32-bit and 64-bit functions alike, so the values stop at the
    // 32-bit limits.
    const struct {
        const char* text;
        std::int64_t expected;
    } ints[] = {
        {"42", 42},
        {" -7\t", -7},
        {"+0", 0},
        {"-0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
    };
    for (const auto& c : ints) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseInt(c.text), c.expected);
        EXPECT_EQ(TryParseInt(c.text), c.expected);
        EXPECT_EQ(ParseInt64(c.text), c.expected);
    }
    EXPECT_EQ(ParseInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(ParseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(ParseInt64(Int(-1234567890123)), -1234567890123);
}

TEST(NumberTextParse, RejectsEverythingElse) {
    // Rejected by all parsers. "inf" and "Infinity" are among them, so the special texts Fixed and
    // General can write do not all read back.
    const char* notNumbers[] = {"",       "  ",  "nan",  "inf",   "-inf", "Infinity", "0x10", "1,5",
                                "1.5abc", "abc", ".",    "-",     "+-1",  "--1",      "1e",   "1e+",
                                "e5",     "1 5", "1..5", "1e5.5", "½",    "1_000"};
    for (const char* text : notNumbers) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseFloat(text), ParseError);
        EXPECT_THROW(ParseDouble(text), ParseError);
        EXPECT_THROW(ParseInt(text), ParseError);
        EXPECT_THROW(ParseInt64(text), ParseError);
        EXPECT_EQ(TryParseFloat(text), std::nullopt);
        EXPECT_EQ(TryParseInt(text), std::nullopt);
        EXPECT_EQ(TryParseInt64(text), std::nullopt);
    }

    // Either not written as whole numbers, even where the value is whole as in "1e3", or one step
    // outside the 32-bit range.
    const char* notInts[] = {"1.5", "1e3", "2147483648", "-2147483649", "5."};
    for (const char* text : notInts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseInt(text), ParseError);
        EXPECT_EQ(TryParseInt(text), std::nullopt);
    }
    EXPECT_EQ(ParseInt64("2147483648"), 2147483648LL);
    EXPECT_EQ(TryParseInt64("9223372036854775808"), std::nullopt);
    EXPECT_EQ(TryParseInt64("-9223372036854775809"), std::nullopt);
    EXPECT_EQ(TryParseInt64("99999999999999999999999999"), std::nullopt);

    EXPECT_EQ(TryParseFloat("3.5e38"), std::nullopt);  // beyond float, fine for double
    EXPECT_EQ(ParseDouble("3.5e38"), 3.5e38);
    // Too large a value is an error, unlike too small a one, which becomes zero.
    EXPECT_THROW(ParseDouble("1e309"), ParseError);
    EXPECT_THROW(ParseDouble("-1e400"), ParseError);
}

TEST(NumberTextParse, ErrorsQuoteTheText) {
    const auto messageOf = [](auto parse) -> std::string {
        try {
            parse();
        } catch (const ParseError& e) {
            return e.what();
        }
        // Returned when nothing was thrown, so a missing error shows up as a text mismatch.
        return "no error";
    };
    EXPECT_EQ(messageOf([] { ParseFloat("abc"); }), "\"abc\" is not a number");
    // The quoted text keeps its outer spaces, although parsing ignores them.
    EXPECT_EQ(messageOf([] { ParseInt(" 1.5x "); }), "\" 1.5x \" is not a number");
    EXPECT_EQ(messageOf([] { ParseInt("  "); }), "empty text where a number is needed");
    // For values out of range only the quoted text is checked, which leaves the rest of the
    // wording free to change.
    EXPECT_NE(messageOf([] { ParseInt("2147483648"); }).find("\"2147483648\""), std::string::npos);
    EXPECT_NE(messageOf([] { ParseFloat("1e39"); }).find("\"1e39\""), std::string::npos);
}

// A locale with a comma for the decimal point, as many players' devices have.
class CommaDecimals : public std::numpunct<char> {
  protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // A group size of three, given as a character code. Without it the thousands separator would
    // not be used.
    std::string do_grouping() const override { return "\3"; }
};

// Puts the process back on the "C" locale whatever the test did.
class LocaleTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // The C locale and the C++ global locale are both process-wide, and a change left in
        // either would reach later tests.
        std::setlocale(LC_ALL, "C");
        std::locale::global(std::locale::classic());
    }

    static void ExpectUnaffected() {
        EXPECT_EQ(Fixed(0.35f, 2), "0.35");
        EXPECT_EQ(General(1500.f), "1500");
        EXPECT_EQ(General(1234.5), "1234.5");
        EXPECT_EQ(ParseFloat("0.35"), 0.35f);
        EXPECT_EQ(ParseDouble("1234.5"), 1234.5);
        // The comma is refused even where it is the local decimal point, and so is the dot as a
        // thousands separator below.
        EXPECT_EQ(TryParseFloat("0,35"), std::nullopt);
        EXPECT_EQ(TryParseInt("1.500"), std::nullopt);
    }
};

TEST_F(LocaleTest, GermanProcessLocaleChangesNothing) {
    // Must come before the std::locale below, whose constructor throws when the system does not
    // have the named locale.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    }
    std::locale::global(std::locale("de_DE.UTF-8"));
    ExpectUnaffected();
}

TEST_F(LocaleTest, CommaNumpunctGlobalLocaleChangesNothing) {
    // The locale takes ownership of the facet, so there is nothing to delete. This variant needs
    // no installed locale and still runs where the German test is skipped.
    std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    ExpectUnaffected();
}

}  // namespace
}  // namespace fw
