/*
 * Makes hex secrets and digests with OpenSSL and takes session tokens apart. RandomHex and
 * Sha256Hex both write their bytes through ToHex, so their text is lower case and twice as long as
 * the data.
 */
#include "server/Secrets.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace fw::server {
namespace {

std::string ToHex(const unsigned char* data, size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        // The high half comes first: 0x3f gives '3' (63 >> 4), then 'f' (63 & 15).
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

}  // namespace

std::string RandomHex(size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("the secure random generator failed");
    return ToHex(buffer.data(), bytes);
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return ToHex(digest, sizeof digest);
}

bool IsHex(std::string_view text, size_t length) {
    if (text.size() != length) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

std::optional<SessionToken> ParseSessionToken(std::string_view text) {
    // The size, 97 in all, is checked first so that text[32] exists.
    if (text.size() != 32 + 1 + 64 || text[32] != '.') return std::nullopt;
    SessionToken token{std::string(text.substr(0, 32)), std::string(text.substr(33))};
    if (!IsHex(token.playerId, 32) || !IsHex(token.secret, 64)) return std::nullopt;
    return token;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp needs equal sizes; its time does not depend on where the texts differ.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace fw::server
