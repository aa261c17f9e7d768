// Random secrets and their digests. A token or account secret is 256 random bits written as 64
// hex digits; Redis only ever holds its SHA-256 digest, so a copy of the database signs nobody in.
#pragma once

#include <string>
#include <string_view>

namespace fw::server {

std::string RandomHex(size_t bytes);           // from the system's secure generator
std::string Sha256Hex(std::string_view text);
bool IsHex(std::string_view text, size_t length);  // exactly `length` lower- or upper-case hex digits
bool ConstantTimeEqual(std::string_view a, std::string_view b);

}  // namespace fw::server
