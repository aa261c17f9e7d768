/*
 * Checks big-number arithmetic on decimal text, and the limb routines for long operands. Small
 * tables pin exact results, refused input and truncation by hand; randomized tests then compare
 * longer operands with a slow digit-by-digit product. The generators have fixed seeds, so a
 * failing operand pair comes back on the next run, but adding a draw shifts the operands that
 * follow it. A refused operand shows up as an unchanged value, not as an error.
 */
#include "endless_run/MyNumber.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "endless_run/DecimalLimbs.h"

namespace fw {
namespace {

enum class Op { Add, Minus, Multiple, Devide };

struct ArithmeticCase {
    const char* value;
    Op op;
    const char* operand;
    const char* result;
};

TEST(MyNumber, ArithmeticOnText) {
    const ArithmeticCase cases[] = {
        {"999", Op::Add, "1", "1000"},
        {"5", Op::Add, "", "5"},
        {"", Op::Add, "42", "42"},
        {"007", Op::Add, "5", "012"},                  // leading zeros survive addition
        {"1", Op::Add, "99999999999999999999", "100000000000000000000"},  // carry across a limb
        {"12", Op::Multiple, "12", "144"},
        {"55", Op::Multiple, "2", "110"},
        {"99", Op::Multiple, "99", "9801"},
        {"1.5", Op::Multiple, "3", "4"},
        {"3", Op::Multiple, "1.5", "4"},
        {"2.5", Op::Multiple, "4", "10"},
        {"0.5", Op::Multiple, "0.5", "0"},            // zero reads as zero, not ""
        {"0", Op::Multiple, "7", "0"},
        {"", Op::Multiple, "7", "0"},
        {"7", Op::Multiple, "", "0"},
        {"10000000000", Op::Multiple, "0.016666667", "166666670"},
        {"100", Op::Minus, "1", "99"},
        {"10", Op::Minus, "10", "0"},
        {"5", Op::Minus, "7", "0"},
        {"5", Op::Minus, "03", "2"},                   // values, not lengths, are compared
        {"0010", Op::Minus, "3", "7"},
        {"", Op::Minus, "3", "0"},
        {"9", Op::Minus, "", "9"},
        {"100", Op::Devide, "7", "14"},
        {"7", Op::Devide, "7", "1"},
        {"6", Op::Devide, "7", "0"},
        {"123456789012345678901234567890", Op::Devide, "987654321", "124999998873437499901"},
        {"5", Op::Devide, "0", "5"},                   // refused, kept
        {"", Op::Devide, "3", "0"},
    };
    for (const ArithmeticCase& c : cases) {
        MyNumber n(c.value);
        switch (c.op) {
        case Op::Add: n.Add(c.operand); break;
        case Op::Minus: n.Minus(c.operand); break;
        case Op::Multiple: n.Multiple(c.operand); break;
        case Op::Devide: n.Devide(c.operand); break;
        }
        EXPECT_EQ(n.Value, c.result) << c.value << " op " << static_cast<int>(c.op) << " " << c.operand;
    }
}

TEST(MyNumber, RefusesTextOutsideItsContractAndKeepsTheValue) {
    // Add and Minus take digits only, so even 1.0 is refused here although Multiple accepts a
    // decimal point.
    const char* bad[] = {"-5", "1e5", "1,000", "1.0", " 7", "1.000000E+07"};
    for (const char* b : bad) {
        MyNumber n("123");
        n.Add(b);
        n.Minus(b);
        EXPECT_EQ(n.Value, "123") << b;
        EXPECT_FALSE(MyNumber::Compare("999", b)) << b;
    }
    const char* badFactors[] = {"1E-05", "1.000000E+07", ".5", "1.2.3", "-2", "NaN"};
    for (const char* b : badFactors) {
        MyNumber n("123");
        n.Multiple(b);
        EXPECT_EQ(n.Value, "123") << b;
    }
    MyNumber corrupt("12x");
    corrupt.Add("1");
    EXPECT_EQ(corrupt.Value, "12x");  // a corrupt value is not made worse
}

TEST(MyNumber, CompareIsStrictAndIgnoresLeadingZeros) {
    struct Case {
        const char *a, *b;
        bool greater;
    } cases[] = {
        {"10", "9", true}, {"5", "5", false}, {"9", "10", false},
        {"5", "03", true}, {"007", "7", false}, {"", "0", false}, {"1", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(MyNumber::Compare(c.a, c.b), c.greater) << c.a << " > " << c.b;
    // As plain text 20 sorts before 3, so this passes only with a comparison by value.
    EXPECT_TRUE(MyNumber("20").Compare(MyNumber("3")));
}

TEST(MyNumber, HelpersOnReversedAndDecimalText) {
    EXPECT_EQ(MyNumber::Reverse("abc"), "cba");
    EXPECT_EQ(MyNumber::Reverse(""), "");
    // Both operands and the result run from the lowest digit up: 99 plus 1 is 100, written
    // backwards as 001.
    EXPECT_EQ(MyNumber::DontReverseAdd("99", "1"), "001");
    EXPECT_EQ(MyNumber::DontReverseAdd("", ""), "");
    // The point is removed and the digits after it are counted, so 12.345 gives 12345 with 3.
    const StrInt s = MyNumber::CountDotDigit("12.345");
    EXPECT_EQ(s.s, "12345");
    EXPECT_EQ(s.i, 3);
    EXPECT_EQ(MyNumber::CountDotDigit("12").i, 0);
}

// Check(3) keeps up to three leading digits in Main and puts the number of dropped digits in Sub:
// 12345 leaves 123 and 2. The exponent shown is the digit count minus 11, so 5 digits give E-6 and
// 11 digits give E0; zero is the exception and shows E0.
TEST(MyNumber, CheckAndScientificTextShowZeroAsZero) {
    struct Case {
        const char* value;
        const char* main;
        int sub;
        const char* shown;
    } cases[] = {
        {"12345", "123", 2, "1.23E-6"},
        {"10000000000", "100", 8, "1.00E0"},
        {"123456789012345", "123", 12, "1.23E4"},
        {"12", "12", 0, "1.20E-9"},   // fewer than three digits pads instead of reading past Main
        {"", "0", 0, "0.00E0"},
        {"0", "0", 0, "0.00E0"},
    };
    for (const Case& c : cases) {
        MyNumber n(c.value);
        // Both fields start with wrong contents, so a Check that leaves one untouched fails.
        n.Main = "stale";
        n.Sub = 99;
        n.Check(3);
        EXPECT_EQ(n.Main, c.main) << c.value;
        EXPECT_EQ(n.Sub, c.sub) << c.value;
        EXPECT_EQ(n.ScientificText(), c.shown) << c.value;
    }
}

// The text has nine decimals and no exponent, because Multiple refuses forms such as 1.000000E+07.
// Negative, infinite and NaN factors become 0.
TEST(MyNumber, FactorTextIsPlainDecimal) {
    EXPECT_EQ(MyNumber::FactorText(1e7), "10000000.000000000");
    EXPECT_EQ(MyNumber::FactorText(1e-5), "0.000010000");
    EXPECT_EQ(MyNumber::FactorText(-1), "0");
    EXPECT_EQ(MyNumber::FactorText(std::numeric_limits<double>::infinity()), "0");
    EXPECT_EQ(MyNumber::FactorText(std::numeric_limits<double>::quiet_NaN()), "0");
    MyNumber n("10000000000");
    n.Multiple(MyNumber::FactorText(1e7));
    EXPECT_EQ(n.Value, "100000000000000000");
}

// A digit-at-a-time schoolbook product, the plainest possible reference.
std::string ReferenceProduct(const std::string& a, const std::string& b) {
    // A product has at most as many digits as both operands together. Columns are summed first
    // without carrying: 99 times 99 gives 0, 81, 162, 81.
    std::vector<int> r(a.size() + b.size(), 0);
    for (std::size_t i = a.size(); i-- > 0;)
        for (std::size_t j = b.size(); j-- > 0;) r[i + j + 1] += (a[i] - '0') * (b[j] - '0');
    // Carrying from the right turns those columns into 9, 8, 0, 1. Index 0 only receives carries,
    // and the size bound keeps it to one digit.
    for (std::size_t k = r.size(); k-- > 1;) {
        r[k - 1] += r[k] / 10;
        r[k] %= 10;
    }
    std::string s;
    for (int d : r) s.push_back(static_cast<char>('0' + d));
    const std::size_t first = s.find_first_not_of('0');
    return first == std::string::npos ? "0" : s.substr(first);
}

std::string RandomDigits(std::mt19937_64& rng, std::size_t n, bool nines) {
    std::string s(n, '9');
    if (!nines)
        for (char& c : s) c = static_cast<char>('0' + rng() % 10);
    // The tests need exactly n significant digits, and a leading zero would shorten the number.
    if (s[0] == '0') s[0] = '1';
    return s;
}

TEST(DecimalLimbs, ProductsMatchTheReferenceAcrossTheKaratsubaSplit) {
    namespace DL = DecimalLimbs;
    std::mt19937_64 rng(11);
    // Nineteen nines fit an unsigned 64-bit word and twenty do not, so 18, 19 and 20 sit around
    // that edge.
    const std::size_t sizes[] = {1, 18, 19, 20, 38, 190, 1000, 2300};
    for (std::size_t na : sizes)
        for (std::size_t nb : sizes) {
            for (bool nines : {false, true}) {
                const std::string a = RandomDigits(rng, na, nines), b = RandomDigits(rng, nb, nines);
                const std::string expected = ReferenceProduct(a, b);
                // The low thresholds ask for the split on short operands too; the product must not
                // depend on the threshold.
                for (std::size_t threshold : {std::size_t{2}, std::size_t{3}, DL::kKaratsubaThreshold})
                    ASSERT_EQ(DL::Format(DL::Multiply(DL::Parse(a), DL::Parse(b), threshold)), expected)
                        << na << " x " << nb << " threshold " << threshold << (nines ? " nines" : "");
            }
        }
}

// Operands of up to 19 significant digits take a one-word path, longer ones the limbs: both
// truncate the exact product, with the point anywhere and leading zeros that do not count.
TEST(MyNumber, MultipleTruncatesTheExactProductOnBothSidesOfOneWord) {
    std::mt19937_64 rng(13);
    const std::size_t sizes[] = {1, 10, 18, 19, 20, 38};
    // Puts the point the given number of places from the right, padding so that a digit stands
    // before it: 5 with 3 decimals becomes 0.005, and 0 decimals adds no point.
    auto withPoint = [&](std::string digits, std::size_t decimals) {
        if (decimals >= digits.size()) digits.insert(0, decimals - digits.size() + 1, '0');
        if (decimals > 0) digits.insert(digits.size() - decimals, ".");
        return digits;
    };
    for (std::size_t na : sizes)
        for (std::size_t nb : sizes)
            for (bool nines : {false, true}) {
                const std::string a = RandomDigits(rng, na, nines), b = RandomDigits(rng, nb, nines);
                const std::size_t da = rng() % (na + 2), db = rng() % 3 == 0 ? 0 : rng() % (nb + 2);
                const std::string exact = ReferenceProduct(a, b);
                // The integer product carries da + db decimals, so cutting that many digits
                // truncates: 15 times 3 is 45, and with one decimal 4 remains. When no digit is
                // left the value is below 1 and reads 0.
                const std::string expected = exact.size() > da + db ? exact.substr(0, exact.size() - da - db) : "0";
                const std::string left = (rng() % 2 ? "000" : "") + withPoint(a, da), right = withPoint(b, db);
                MyNumber n(left);
                n.Multiple(right);
                ASSERT_EQ(n.Value, expected) << left << " x " << right;
            }
}

TEST(DecimalLimbs, TextRoundTripsAndDivisionIsExact) {
    namespace DL = DecimalLimbs;
    std::mt19937_64 rng(12);
    for (std::size_t n : {1, 19, 20, 57, 400}) {
        const std::string a = RandomDigits(rng, n, false);
        EXPECT_EQ(DL::Format(DL::Parse("000" + a)), a);
        const std::string d = RandomDigits(rng, 1 + n / 3, false);
        const DL::Limbs q = DL::Divide(DL::Parse(a), DL::Parse(d));
        const DL::Limbs back = DL::Multiply(q, DL::Parse(d));
        const DL::Limbs rest = DL::Subtract(DL::Parse(a), back);  // asserts q·d ≤ a
        // Just one quotient leaves a remainder from 0 up to but not including d, so this and the
        // subtraction fix q without a second division routine.
        EXPECT_LT(DL::Compare(rest, DL::Parse(d)), 0) << a << " / " << d;
    }
    EXPECT_EQ(DL::Format({}, 3), "000");
}

}  // namespace
}  // namespace fw
