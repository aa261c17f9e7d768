// Exact non-negative whole numbers in base 10^19 limbs, least significant limb first: the
// arithmetic under MyNumber. Decimal limbs make text in and out linear in the digits (19 digits
// per limb, no base conversion), which is what a score that is always shown and saved as text
// needs; products use schoolbook columns below a measured size and Karatsuba above it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw::DecimalLimbs {

using Limb = std::uint64_t;
using Limbs = std::vector<Limb>;  // no high zero limbs; zero is the empty vector

inline constexpr Limb kBase = 10'000'000'000'000'000'000ull;  // 10^19, the largest power of 10 in a word
inline constexpr int kDigitsPerLimb = 19;

// Products of two operands of at least this many limbs each are split (Karatsuba); smaller
// ones use schoolbook columns. Measured with bench/MyNumberBench (the Karatsuba threshold runs).
inline constexpr std::size_t kKaratsubaThreshold = 48;

// Digit text only ("" and all-zero texts are zero). Callers check the text first.
Limbs Parse(std::string_view digits);
// Decimal text without leading zeros, left-padded with '0' to at least minWidth characters;
// zero is "0" unless minWidth asks for more.
std::string Format(const Limbs& value, std::size_t minWidth = 1);
// Appends Format(value) to out; used where a caller cuts digits off the end afterwards.
void AppendText(const Limbs& value, std::string& out);

int Compare(const Limbs& a, const Limbs& b);        // -1, 0 or 1
Limbs Add(const Limbs& a, const Limbs& b);
Limbs Subtract(const Limbs& a, const Limbs& b);     // a - b; a must not be smaller than b
Limbs Multiply(const Limbs& a, const Limbs& b, std::size_t karatsubaThreshold = kKaratsubaThreshold);
// Truncating quotient; b must not be zero.
Limbs Divide(const Limbs& a, const Limbs& b);

}  // namespace fw::DecimalLimbs
