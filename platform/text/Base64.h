// Base64 text of bytes and back (OpenSSL's codec), for binary files in JSON bodies (replays).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fw {

std::string ToBase64(std::string_view bytes);
std::optional<std::string> FromBase64(std::string_view text);  // nullopt for text that is not base64

}  // namespace fw
