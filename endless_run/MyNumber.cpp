#include "endless_run/MyNumber.h"

#include <algorithm>
#include <cmath>

#include "endless_run/DecimalLimbs.h"
#include "platform/engine/Log.h"
#include "platform/text/NumberText.h"

namespace fw {
namespace {

namespace DL = DecimalLimbs;
__extension__ typedef unsigned __int128 Wide;  // GCC and Clang on 64-bit targets

// Operands of up to 19 significant digits each, the size of a frame's score step, multiply in
// one 128-bit product with no limbs or texts in between.
constexpr int kSmallDigits = 19;
constexpr int kWideDigits = 38;  // every product of two small operands has at most this many
constexpr std::uint64_t kPower10[kSmallDigits + 1] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull,
    10000000ull, 100000000ull, 1000000000ull, 10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull,
    100000000000000ull, 1000000000000000ull, 10000000000000000ull, 100000000000000000ull, 1000000000000000000ull,
    10000000000000000000ull};

// The digits of decimal text as one word, and how many follow the point; false past 19 digits.
bool SmallOperand(std::string_view text, std::uint64_t& value, int& decimals) {
    value = 0;
    decimals = 0;
    int digits = 0;
    bool point = false;
    for (const char c : text) {
        if (c == '.') {
            point = true;
            continue;
        }
        decimals += point;
        if (digits == 0 && c == '0') continue;
        if (++digits > kSmallDigits) return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

// The whole-number part of a × b for small operands (digit texts checked by the caller).
bool SmallProduct(std::string_view a, std::string_view b, std::string& out) {
    std::uint64_t x, y;
    int dx, dy;
    if (!SmallOperand(a, x, dx) || !SmallOperand(b, y, dy)) return false;
    Wide product = static_cast<Wide>(x) * y;
    // Dropping the exact product's decimals truncates toward zero.
    for (int decimals = dx + dy; decimals > 0 && product != 0; decimals -= kSmallDigits)
        product /= kPower10[std::min(decimals, kSmallDigits)];
    // Two words of 19 digits each, so the digits come from word divisions.
    const auto high = static_cast<std::uint64_t>(product / DL::kBase);
    std::uint64_t low = static_cast<std::uint64_t>(product % DL::kBase);
    char text[kWideDigits];
    char* p = text + sizeof text;
    for (int k = 0; k < kSmallDigits && (high != 0 || low != 0 || p == text + sizeof text); ++k) {
        *--p = static_cast<char>('0' + low % 10);
        low /= 10;
    }
    for (std::uint64_t rest = high; rest != 0; rest /= 10) *--p = static_cast<char>('0' + rest % 10);
    out.assign(p, text + sizeof text);
    return true;
}

// Decimals kept in a factor's text: a frame time of 1/1000 s still has six significant digits.
constexpr int kFactorDecimals = 9;
// A refused operand is named in the log, shortened so a runaway text cannot flood it.
constexpr std::size_t kLoggedChars = 40;

std::string Shortened(std::string_view text) {
    if (text.size() <= kLoggedChars) return std::string(text);
    return std::string(text.substr(0, kLoggedChars)) + "... (" + NumberText::Int(static_cast<std::int64_t>(text.size())) +
           " characters)";
}

}  // namespace

bool MyNumber::IsWholeText(std::string_view text) {
    // Empty text passes too, so a caller that needs at least one digit must test for that itself.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool MyNumber::IsDecimalText(std::string_view text) {
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) return IsWholeText(text);
    // "5." passes and ".5" does not. "1.2.3" fails because its second point falls in the part that
    // must be all digits.
    return point > 0 && IsWholeText(text.substr(0, point)) && IsWholeText(text.substr(point + 1));
}

std::string MyNumber::FactorText(double factor) {
    if (!std::isfinite(factor) || factor <= 0) return "0";
    return NumberText::Fixed(factor, kFactorDecimals);
}

bool MyNumber::Accepts(std::string_view operation, std::string_view b, bool decimal) const {
    const auto fits = decimal ? IsDecimalText : IsWholeText;
    if (fits(Value) && fits(b)) return true;
    // When both operands are bad, the log names Value.
    const std::string_view bad = fits(Value) ? b : std::string_view(Value);
    Log::Write("MyNumber: " + std::string(operation) + " refuses \"" + Shortened(bad) + "\" (" +
               (decimal ? "not digits with at most one point" : "not digit text") + "); the value " +
               Shortened(Value) + " is kept");
    return false;
}

std::string MyNumber::Reverse(std::string_view c) {
    return std::string(c.rbegin(), c.rend());
}

void MyNumber::Add(const std::string& b) {
    if (!Accepts("Add", b, false)) return;
    if (Value.empty()) {
        Value = b;
        return;
    }
    if (b.empty()) return;
    // Leading zeros count towards the width and are kept: "007" plus "5" gives "012". A carry can
    // still widen the text, as "99" plus "1" gives "100".
    const std::size_t width = std::max(Value.size(), b.size());
    Value = DL::Format(DL::Add(DL::Parse(Value), DL::Parse(b)), width);
}

std::string MyNumber::DontReverseAdd(std::string_view a, std::string_view b) {
    if (a.empty() && b.empty()) return "";
    // The texts here run from the lowest digit up: "21" and "9" stand for 12 and 9, and their sum
    // 21 comes back as "12".
    MyNumber sum(Reverse(a));
    sum.Add(Reverse(b));
    return Reverse(sum.Value);
}

void MyNumber::Minus(const std::string& b) {
    if (Value.empty()) {
        Value = "0";
        return;
    }
    if (!Accepts("Minus", b, false) || b.empty()) return;
    const DL::Limbs left = DL::Parse(Value), right = DL::Parse(b);
    // Stops at zero when b is equal or larger, which also keeps Subtract's rule that its left side
    // is not the smaller.
    Value = DL::Compare(left, right) > 0 ? DL::Format(DL::Subtract(left, right)) : "0";
}

void MyNumber::Multiple(const std::string& b) {
    if (Value.empty() || b.empty()) {
        Value = "0";
        return;
    }
    if (!Accepts("Multiple", b, true)) return;
    if (SmallProduct(Value, b, Value)) return;
    const StrInt left = CountDotDigit(Value), right = CountDotDigit(b);
    const std::size_t decimals = static_cast<std::size_t>(left.i) + static_cast<std::size_t>(right.i);
    std::string product;
    DL::AppendText(DL::Multiply(DL::Parse(left.s), DL::Parse(right.s)), product);
    // The exact product's last digits are its decimals: cutting them truncates toward zero.
    Value = product.size() > decimals ? product.substr(0, product.size() - decimals) : "0";
}

StrInt MyNumber::CountDotDigit(std::string_view c) {
    StrInt r;
    r.s.reserve(c.size());
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (c[k] == '.') {
            r.i = static_cast<int>(c.size() - k - 1);
        } else {
            r.s.push_back(c[k]);
        }
    }
    return r;
}

bool MyNumber::Compare(const std::string& b) const {
    return Compare(Value, b);
}

bool MyNumber::Compare(std::string_view a, std::string_view b) {
    if (!IsWholeText(a) || !IsWholeText(b)) {
        Log::Write("MyNumber: Compare refuses \"" + Shortened(IsWholeText(a) ? b : a) + "\" (not digit text)");
        return false;
    }
    // Strictly greater, so equal numbers give false, just as refused text does. Leading zeros make
    // no difference, since Parse drops them.
    return DL::Compare(DL::Parse(a), DL::Parse(b)) > 0;
}

bool MyNumber::Compare(const MyNumber& b) const {
    return Compare(Value, b.Value);
}

void MyNumber::Check(int Digit) {
    if (Value.empty()) Value = "0";
    const std::size_t keep = static_cast<std::size_t>(std::max(Digit, 0));
    if (Value.size() <= keep) {
        Main = Value;
        Sub = 0;
    } else {
        // Main takes the leading digits and Sub counts those cut off: "1234567" with a Digit of 3
        // gives "123" and 4.
        Main = Value.substr(0, keep);
        Sub = static_cast<int>(Value.size() - keep);
    }
}

void MyNumber::Devide(const std::string& b) {
    if (Value.empty()) {
        Value = "0";
        return;
    }
    if (!Accepts("Devide", b, false) || b.empty()) return;
    const DL::Limbs divisor = DL::Parse(b);
    // Parse turns "0" and "000" alike into an empty vector. Divide would subtract such a divisor
    // forever.
    if (divisor.empty()) {
        Log::Write("MyNumber: Devide refuses a zero divisor; the value " + Shortened(Value) + " is kept");
        return;
    }
    Value = DL::Format(DL::Divide(DL::Parse(Value), divisor));
}

std::string MyNumber::ScientificText() const {
    // The digits are cut, not rounded; the exponent divides the units of 10^-10 back out.
    std::string digits = Main.empty() ? "0" : Main;
    const bool zero = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; }) && Sub == 0;
    if (zero) return "0.00E0";
    // Main "123" with Sub 9 is a number of 12 digits, 1.23E11 units, shown as 1.23E1.
    const int exponent = Sub + static_cast<int>(digits.size()) - 11;
    // Padding must follow the exponent, which counts the real digits: a lone "5" shows as
    // 5.00E-10.
    digits.resize(std::max<std::size_t>(digits.size(), 3), '0');
    return digits.substr(0, 1) + "." + digits.substr(1, 2) + "E" + NumberText::Int(exponent);
}

std::string MyNumber::Normal(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string("0") : std::string(digits.substr(first));
}

MyNumber FieldCodec<MyNumber>::Parse(std::string_view text, const ResolveContext&) {
    if (text.empty() || !MyNumber::IsWholeText(text))
        throw FieldError("\"" + std::string(text.substr(0, 40)) + "\" is not a whole number in digits");
    return MyNumber(MyNumber::Normal(text));
}

}  // namespace fw
