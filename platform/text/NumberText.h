// The one place that turns numbers into player-facing or saved text and back, independent of
// the process locale: every save file and every label goes through here.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fw {

// Thrown by the strict parsers; what() names the offending text.
class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace NumberText {

// Fixed decimals ("0", "0.0", "0.00" for decimals 0, 1, 2), rounding half away from zero on the
// number's shortest exact-round-trip decimal form, so 2.675f shows as "2.68". decimals is
// clamped to 0..9. NaN and infinities read "NaN", "Infinity" and "-Infinity" here and in General.
std::string Fixed(float value, int decimals);
std::string Fixed(double value, int decimals);

// The general short form: at most 7 significant digits, trailing zeros dropped, exponent form
// ("1.234568E+07", "1E-05") when the decimal exponent is below -4 or at least 7.
std::string General(float value);
std::string General(double value);

// The largest magnitude a saved float may hold: nearer the float's limit the 7-digit general
// form rounds past it ("3.402824E+38") and would not read back.
inline constexpr float kLargestSavedFloat = 1e38f;

// A float as a save document holds it: the general form of the nearest value within
// ±kLargestSavedFloat (infinities included), NaN as "0". ParseFloat always takes it back, so no
// writer can leave a document its reader refuses.
std::string SavedFloat(float value);

std::string Int(std::int64_t value);

// Strict parsing: optional surrounding ASCII spaces and one sign; anything else, empty text or
// an out-of-range value throws ParseError. Floats accept decimal and exponent forms and must
// be finite.
int ParseInt(std::string_view text);
std::int64_t ParseInt64(std::string_view text);
float ParseFloat(std::string_view text);
double ParseDouble(std::string_view text);

std::optional<int> TryParseInt(std::string_view text);
std::optional<std::int64_t> TryParseInt64(std::string_view text);
std::optional<float> TryParseFloat(std::string_view text);

}  // namespace NumberText
}  // namespace fw
