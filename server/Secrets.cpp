#include "server/Secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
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
    // Every API call hashes its session token. OpenSSL's one-shot SHA256() looks the algorithm up
    // again (under a lock) and allocates a context each time, which cost more than the hashing:
    // the algorithm is fetched once and each thread keeps its context.
    static EVP_MD* const algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    thread_local const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!algorithm || !context || EVP_DigestInit_ex2(context.get(), algorithm, nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), text.data(), text.size()) != 1 || EVP_DigestFinal_ex(context.get(), digest, &size) != 1)
        throw std::runtime_error("SHA-256 failed");
    return ToHex(digest, size);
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
