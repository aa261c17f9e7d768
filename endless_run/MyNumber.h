// A non-negative whole number held as decimal text, with exact text arithmetic: the endless
// run's lifelong score and score rate, which grow far past what a float holds. The text is the
// number (saved and shown as it is); the arithmetic runs on machine-word limbs underneath.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/FieldCodec.h"

namespace fw {

// CountDotDigit's result: the digits without the point, and how many followed it.
struct StrInt {
    std::string s;
    int i = 0;
};

class MyNumber {
public:
    std::string Value;  // digits, most significant first; "" reads as zero
    std::string Main;   // after Check: the leading digits of Value
    int Sub = 0;        // after Check: how many digits of Value follow Main

    MyNumber() = default;
    explicit MyNumber(std::string value) : Value(std::move(value)) {}

    // Whole-number text: digits only, "" allowed (zero). What Add, Minus and Compare accept.
    static bool IsWholeText(std::string_view text);
    // Whole-number text without its leading zeros ("0" for zero): what every number entering
    // from a file, a scene or the console becomes, since the display and the end's cut count
    // digits and would read "0012" as a number of four.
    static std::string Normal(std::string_view digits);
    // Decimal text: digits with at most one point that has a digit before it. What Multiple accepts.
    static bool IsDecimalText(std::string_view text);
    // Plain decimal text for a factor of Multiple: fixed point, never an exponent; a negative
    // or non-finite factor reads "0", so it adds nothing instead of corrupting the product.
    static std::string FactorText(double factor);

    static std::string Reverse(std::string_view c);
    // Value + b. Leading zeros of the operands survive: "007" + "5" is "012".
    void Add(const std::string& b);
    // The sum of two numbers both written least significant digit first, written the same way.
    static std::string DontReverseAdd(std::string_view a, std::string_view b);
    // Value - b, or "0" when b is not smaller; leading zeros never change the answer.
    void Minus(const std::string& b);
    // The whole-number part of Value × b; either may carry decimals ("1.5" × "3" is "4").
    void Multiple(const std::string& b);
    static StrInt CountDotDigit(std::string_view c);
    bool Compare(const std::string& b) const;                   // Value > b
    static bool Compare(std::string_view a, std::string_view b);  // a > b
    bool Compare(const MyNumber& b) const;                      // Value > b.Value
    // Main = the first Digit characters of Value, Sub = how many follow; "" becomes "0".
    void Check(int Digit);
    // Value / b, truncated; a zero b is refused and Value kept.
    void Devide(const std::string& b);

    // After Check(3): "1.23E4" for a value in units of 10^-10 (the first three digits, cut,
    // and the digit count less 11). Values shorter than three digits pad with zeros.
    std::string ScientificText() const;

private:
    bool Accepts(std::string_view operation, std::string_view b, bool decimal) const;
};

// Scene files and the console set a MyNumber from digit text; anything else is refused with
// the field unchanged.
template <>
struct FieldCodec<MyNumber> {
    static constexpr bool kReference = false;
    static MyNumber Parse(std::string_view text, const ResolveContext&);
    static std::string Format(const MyNumber& value) { return value.Value; }
};

}  // namespace fw
