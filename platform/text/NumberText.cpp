/*
 * Converts numbers to text and back along two separate paths. Writing turns a finite value into a
 * Decimal, rounds its digits there and lays them out with fixed decimals or in the general form;
 * NaN and infinities are answered before that, since a Decimal cannot hold them. Reading goes
 * through a core that reports a Problem instead of throwing, and thin wrappers turn it into a
 * ParseError or an empty optional, so the strict and the Try forms accept the same texts. No state
 * is kept between calls.
 */
#include "platform/text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <type_traits>

namespace fw::NumberText {
namespace {

// A finite number as its shortest round-trip digits: |value| = d1.d2d3... x 10^exponent.
// Rounding works on these digits rather than on the binary value, so a number shows the way it
// reads in a save file or the editor (2.675f is "2.675" there, hence "2.68", not "2.67").
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading or trailing zeros; empty means zero
    // The power of ten of the first digit: 1234.5 is "12345" with exponent 3, 0.05 is "5" with
    // exponent -2. Zero has exponent 0.
    int exponent = 0;
};

// Takes finite values only. 1500 prints as "1.5e+03" and becomes digits "15", exponent 3. T must
// stay the caller's own type: a float widened to double first would bring along extra digits of
// its binary value.
template <typename T>
Decimal ToDecimal(T value) {
    // The longest shortest-form double takes 24 characters, so to_chars cannot run out of room and
    // its error code needs no check.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));

    Decimal d;
    std::size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] != '.') d.digits += text[i];
    }
    ++i;  // 'e'
    // from_chars refuses a leading '+', so the exponent's sign is read by hand and applied
    // afterwards.
    const bool negativeExponent = text[i] == '-';
    ++i;  // the exponent always has a sign
    std::from_chars(text.data() + i, text.data() + text.size(), d.exponent);
    if (negativeExponent) d.exponent = -d.exponent;

    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.exponent = 0;
    return d;
}

// Keeps the first `keep` significant digits, rounding half away from zero on the next one.
// `keep` may be zero or negative when the rounding position lies left of the first digit.
void RoundToDigits(Decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The value is below a tenth of the last place kept, so it cannot round up: 0.0004 at two
    // decimals has exponent -4 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    // With keep 0 the first digit itself decides: 0.005 at two decimals drops its '5', rounds up
    // through the insert below and becomes "1" with exponent -2, which is 0.01.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        // Carries through trailing nines. 9.996 at two decimals keeps "999", which turns to "000";
        // the carry then leaves the front, giving "1000" with exponent 1, and trimming the zeros
        // leaves "1", read as 10.00.
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.exponent = 0;
}

// The digit at a decimal position: position 0 is the units, 1 the tens, -1 the tenths.
char DigitAt(const Decimal& d, int position) {
    // Positions outside the stored digits read as '0', which restores trimmed zeros and fills the
    // places between the point and a small number's first digit.
    const int index = d.exponent - position;
    if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[static_cast<std::size_t>(index)];
}

// Expects d to be rounded to `decimals` already, since further digits are cut off here without
// rounding.
std::string PlainText(const Decimal& d, int decimals) {
    std::string out;
    // A negative value that rounded to zero reads "0.00": a minus on nothing confuses players.
    if (d.negative && !d.digits.empty()) out += '-';
    // Starting no lower than the units gives numbers below 1 their leading zero: "5" with exponent
    // -2 prints as "0.05".
    for (int position = std::max(d.exponent, 0); position >= 0; --position) out += DigitAt(d, position);
    if (decimals > 0) {
        out += '.';
        for (int position = -1; position >= -decimals; --position) out += DigitAt(d, position);
    }
    return out;
}

template <typename T>
std::optional<std::string> NonFiniteText(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return std::nullopt;
}

constexpr int kMaxDecimals = 9;
constexpr int kGeneralDigits = 7;

template <typename T>
std::string FixedImpl(T value, int decimals) {
    if (auto text = NonFiniteText(value)) return *text;
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    Decimal d = ToDecimal(value);
    // There are exponent + 1 digits before the point, a negative count for small numbers.
    // 1234.5678 at one decimal keeps 3 + 1 + 1 = 5 digits: "12345" is followed by '6', so the
    // result is "1234.6".
    RoundToDigits(d, d.exponent + 1 + decimals);
    return PlainText(d, decimals);
}

template <typename T>
std::string GeneralImpl(T value) {
    if (auto text = NonFiniteText(value)) return *text;
    Decimal d = ToDecimal(value);
    RoundToDigits(d, kGeneralDigits);
    // Negative zero ends here too and loses its sign.
    if (d.digits.empty()) return "0";

    // Read after rounding, because a carry can raise it: the double 9999999.6 has exponent 6,
    // rounds to "1" with exponent 7 and so prints as "1E+07".
    const int e = d.exponent;
    if (e >= -4 && e < kGeneralDigits) {
        // Digits left over after the integer part: 12.5 has 3 - 2 = 1, 0.00025 has 2 - (-3) = 5.
        // For 1500 the difference is -2, hence the lower bound of 0.
        const int decimals = std::max(0, static_cast<int>(d.digits.size()) - (e + 1));
        return PlainText(d, decimals);
    }
    std::string out;
    if (d.negative) out += '-';
    out += d.digits[0];
    if (d.digits.size() > 1) {
        out += '.';
        out.append(d.digits, 1);
    }
    out += 'E';
    out += e < 0 ? '-' : '+';
    const std::string exponentDigits = Int(e < 0 ? -e : e);
    if (exponentDigits.size() < 2) out += '0';
    out += exponentDigits;
    return out;
}

// ---- parsing ---------------------------------------------------------------------------------

enum class Problem { None, Empty, Malformed, OutOfRange };

// Tabs count as blanks as well, but line breaks do not, so a number with a newline behind it is
// malformed.
std::string_view Trim(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A plain range test, good for negative char values too (bytes of UTF-8 text), which std::isdigit
// must not be given.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void Throw(Problem problem, std::string_view text) {
    const std::string quoted = "\"" + std::string(text) + "\"";
    switch (problem) {
        case Problem::Empty:
            throw ParseError("empty text where a number is needed");
        case Problem::OutOfRange:
            throw ParseError(quoted + " is out of range");
        default:
            throw ParseError(quoted + " is not a number");
    }
}

template <typename T>
Problem ParseIntegerCore(std::string_view text, T& out) {
    text = Trim(text);
    if (text.empty()) return Problem::Empty;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A second sign, as in "--5", fails here. What passes is digits only, so overflow is the one
    // error from_chars can still report.
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) return Problem::Malformed;

    std::uint64_t magnitude = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (result.ec == std::errc::result_out_of_range) return Problem::OutOfRange;

    using U = std::make_unsigned_t<T>;
    // The negative side reaches one further: for int, "-2147483648" passes while "2147483648" does
    // not. Adding the 1 in the unsigned type avoids signed overflow.
    const std::uint64_t limit = negative ? static_cast<std::uint64_t>(U(std::numeric_limits<T>::max()) + 1u)
                                         : static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    if (magnitude > limit) return Problem::OutOfRange;
    // Negating in the unsigned type keeps the minimum value free of signed overflow.
    out = static_cast<T>(negative ? U(0u - static_cast<U>(magnitude)) : static_cast<U>(magnitude));
    return Problem::None;
}

// Reads "[sign](digits[.digits]|.digits)[(e|E)[sign]digits]" in full. from_chars alone would
// also take "inf", "nan" and hexadecimal, and stops quietly at junk.
template <typename T>
Problem ParseFloatCore(std::string_view text, T& out) {
    text = Trim(text);
    if (text.empty()) return Problem::Empty;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }

    std::size_t i = 0;
    const auto skipDigits = [&] {
        const std::size_t start = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        return i - start;
    };
    const std::size_t integerStart = i;
    const std::size_t integerDigits = skipDigits();
    // These positions and counts are kept for the out-of-range case below, which has to find the
    // first non-zero digit again.
    std::size_t fractionStart = i;
    std::size_t fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        fractionStart = i;
        fractionDigits = skipDigits();
    }
    if (integerDigits + fractionDigits == 0) return Problem::Malformed;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        const std::size_t exponentStart = i;
        if (skipDigits() == 0) return Problem::Malformed;
        // The cap keeps a long run of exponent digits from overflowing. This copy serves only the
        // choice between zero and out of range; from_chars reads the exponent from the text
        // itself.
        for (std::size_t k = exponentStart; k < i; ++k)
            exponent = std::min(exponent * 10 + (text[k] - '0'), 100000L);
        if (negativeExponent) exponent = -exponent;
    }
    if (i != text.size()) return Problem::Malformed;

    T value{};
    // The sign was removed above because from_chars refuses '+'; a minus is applied at the end, so
    // "-0" gives negative zero.
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small to represent is zero; too large is an error. Which one it is follows from
        // the position of the first significant digit.
        long firstDigit = 0;  // decimal exponent of the first non-zero digit, before `exponent`
        std::size_t k = integerStart;
        while (k < integerStart + integerDigits && text[k] == '0') ++k;
        if (k < integerStart + integerDigits) {
            firstDigit = static_cast<long>(integerStart + integerDigits - k) - 1;
        } else {
            k = fractionStart;
            while (k < fractionStart + fractionDigits && text[k] == '0') ++k;
            firstDigit = -static_cast<long>(k - fractionStart) - 1;
        }
        // The sign of the sum is enough, as both ends of the float range lie far from 1. "12e400"
        // gives 1 + 400 and is refused; "0.001e-400" gives -3 - 400 and becomes zero.
        if (firstDigit + exponent >= 0) return Problem::OutOfRange;
        value = T(0);
    } else if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) {
        return Problem::Malformed;
    }
    if (!std::isfinite(value)) return Problem::OutOfRange;
    out = negative ? -value : value;
    return Problem::None;
}

// The core trims its own copy of the view, so the error message quotes the text as the caller
// passed it, blanks included.
template <typename T, typename Core>
T ParseOrThrow(std::string_view text, Core core) {
    T value{};
    const Problem problem = core(text, value);
    if (problem != Problem::None) Throw(problem, text);
    return value;
}

template <typename T, typename Core>
std::optional<T> ParseOrNothing(std::string_view text, Core core) {
    T value{};
    if (core(text, value) != Problem::None) return std::nullopt;
    return value;
}

}  // namespace

std::string Fixed(float value, int decimals) {
    return FixedImpl(value, decimals);
}
std::string Fixed(double value, int decimals) {
    return FixedImpl(value, decimals);
}
std::string General(float value) {
    return GeneralImpl(value);
}
std::string General(double value) {
    return GeneralImpl(value);
}

std::string SavedFloat(float value) {
    // Tested first because std::clamp would hand a NaN straight back. Infinities do clamp, to
    // "1E+38" or "-1E+38".
    if (std::isnan(value)) return "0";
    return GeneralImpl(std::clamp(value, -kLargestSavedFloat, kLargestSavedFloat));
}

std::string Int(std::int64_t value) {
    // The longest value, the int64 minimum, takes 20 characters. to_chars writes no terminator, so
    // the end pointer sets the length.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Limits are those of the result type: "2147483648" throws here but is read by ParseInt64.
int ParseInt(std::string_view text) {
    return ParseOrThrow<int>(text, ParseIntegerCore<int>);
}
std::int64_t ParseInt64(std::string_view text) {
    return ParseOrThrow<std::int64_t>(text, ParseIntegerCore<std::int64_t>);
}
// "1e39" throws here although ParseDouble reads it; "1e-50" quietly becomes 0.
float ParseFloat(std::string_view text) {
    return ParseOrThrow<float>(text, ParseFloatCore<float>);
}
double ParseDouble(std::string_view text) {
    return ParseOrThrow<double>(text, ParseFloatCore<double>);
}

// An empty result does not say which Problem occurred; callers who need to tell them apart use the
// throwing form's message.
std::optional<int> TryParseInt(std::string_view text) {
    return ParseOrNothing<int>(text, ParseIntegerCore<int>);
}
std::optional<std::int64_t> TryParseInt64(std::string_view text) {
    return ParseOrNothing<std::int64_t>(text, ParseIntegerCore<std::int64_t>);
}
std::optional<float> TryParseFloat(std::string_view text) {
    return ParseOrNothing<float>(text, ParseFloatCore<float>);
}

}  // namespace fw::NumberText
