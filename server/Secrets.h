// Random secrets and their digests. A token or account secret is 256 random bits written as 64
// hex digits; Redis only ever holds its SHA-256 digest, so a copy of the database signs nobody in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fw::server {

std::string RandomHex(size_t bytes);           // from the system's secure generator
std::string Sha256Hex(std::string_view text);
bool IsHex(std::string_view text, size_t length);  // exactly `length` lower- or upper-case hex digits
bool ConstantTimeEqual(std::string_view a, std::string_view b);

// A session token is "<player id>.<secret>": the player's 32-digit id, so the server finds the
// player's keys before it reads anything, and 64 hex digits of secret, of which only the
// digest is stored.
struct SessionToken {
    std::string playerId;
    std::string secret;
    std::string Text() const { return playerId + "." + secret; }
};
std::optional<SessionToken> ParseSessionToken(std::string_view text);  // nothing when malformed

}  // namespace fw::server
