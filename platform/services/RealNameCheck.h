// Checks of the real-name form: a name and an 18-character resident identity number (17 digits
// and a check digit, 0-9 or X, by the ISO 7064 MOD 11-2 rule, with the birth date in digits 7
// to 14). Only the birth year and month leave here; the number itself is never kept.
#pragma once

#include <optional>
#include <string>

#include "platform/time/DateTime.h"

namespace fw {

struct BirthMonth {
    int year = 0;
    int month = 0;
};

struct IdentityCheck {
    std::optional<BirthMonth> birth;  // set when the identity passed
    std::string problem;              // the form's message when it did not
};

// `today` bounds the birth date (no birth in the future).
IdentityCheck CheckIdentity(const std::string& name, const std::string& idNumber, DateTime today);

// The check digit ('0'..'9' or 'X') of the first 17 digits.
char IdentityCheckDigit(const std::string& first17);

// Whether someone born in that month is under 18 on `today`. Without the day of birth, the
// whole month of the 18th birthday still counts as under 18.
bool IsMinor(BirthMonth birth, DateTime today);

}  // namespace fw
