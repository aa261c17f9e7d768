/*
 * Checks a typed name and identity number step by step and reduces them to a birth year and month,
 * or to the message for the first check that fails. The shape of the number is tested before its
 * date and check digit, because that arithmetic needs text already known to be digits of full
 * length. The age test later works on the year and month alone.
 */
#include "platform/services/RealNameCheck.h"

#include <cctype>

namespace fw {
namespace {

constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
constexpr const char* kCheckDigits = "10X98765432";
constexpr std::size_t kIdLength = 18;
constexpr int kEarliestBirthYear = 1900;
constexpr int kAdultMonths = 18 * 12;
constexpr int kNameMinCharacters = 2, kNameMaxCharacters = 20;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a name of two three-byte
// characters counts as 2, not 6.
int Characters(const std::string& utf8) {
    int n = 0;
    for (const unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string Trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

int Digits(const std::string& s, std::size_t from, std::size_t count) {
    int v = 0;
    for (std::size_t i = from; i < from + count; ++i) v = v * 10 + (s[i] - '0');
    return v;
}

}  // namespace

char IdentityCheckDigit(const std::string& first17) {
    int sum = 0;
    // The weighted sum modulo 11 picks the character: a remainder of 0 gives '1' and 2 gives 'X'.
    for (std::size_t i = 0; i < 17 && i < first17.size(); ++i) sum += (first17[i] - '0') * kWeights[i];
    return kCheckDigits[sum % 11];
}

IdentityCheck CheckIdentity(const std::string& name, const std::string& idNumber, DateTime today) {
    IdentityCheck out;
    const std::string trimmedName = Trimmed(name);
    const int nameLength = Characters(trimmedName);
    if (nameLength < kNameMinCharacters || nameLength > kNameMaxCharacters) {
        out.problem = "请输入真实姓名(2至20个字)";
        return out;
    }
    std::string id = Trimmed(idNumber);
    if (!id.empty() && id.back() == 'x') id.back() = 'X';
    bool wellFormed = id.size() == kIdLength;
    for (std::size_t i = 0; wellFormed && i < kIdLength - 1; ++i)
        wellFormed = std::isdigit(static_cast<unsigned char>(id[i])) != 0;
    if (wellFormed) wellFormed = std::isdigit(static_cast<unsigned char>(id.back())) || id.back() == 'X';
    if (!wellFormed || id[0] == '0') {
        out.problem = "身份证号码应为18位，前17位为数字，最后一位为数字或X";
        return out;
    }
    const int year = Digits(id, 6, 4), month = Digits(id, 10, 2), day = Digits(id, 12, 2);
    const auto birthDay = DateTime::FromFields(year, month, day);
    if (!birthDay || year < kEarliestBirthYear || *birthDay > today) {
        out.problem = "身份证号码中的出生日期无效";
        return out;
    }
    if (IdentityCheckDigit(id.substr(0, 17)) != id.back()) {
        out.problem = "身份证号码校验位不正确，请核对后重新输入";
        return out;
    }
    out.birth = BirthMonth{year, month};
    return out;
}

bool IsMinor(BirthMonth birth, DateTime today) {
    // Born in May 2006, someone has 216 months in May 2024 and is still a minor; June gives 217
    // and ends it.
    const int months = (today.Year() - birth.year) * 12 + (today.Month() - birth.month);
    return months <= kAdultMonths;
}

}  // namespace fw
