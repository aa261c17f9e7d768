/*
 * Encodes bytes as padded base64 and decodes it back through OpenSSL's block codec, correcting the
 * decoded length for padding.
 */
#include "platform/text/Base64.h"

#include <openssl/evp.h>

namespace fw {

std::string ToBase64(std::string_view bytes) {
    // A started group of 3 bytes takes 4 characters, so 4 bytes need 8; the codec's closing NUL
    // falls on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out(3 * (text.size() / 4), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // The codec counts the padding's zero bytes as data.
    std::size_t pad = 0;
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '=' && pad < 2; --i) ++pad;
    // "TQ==" decodes to n = 3 with pad = 2, which leaves 1 byte.
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

}  // namespace fw
