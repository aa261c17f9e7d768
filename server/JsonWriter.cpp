#include "server/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace fw::server {

void JsonWriter::Separate() {
    if (afterValue_) text_ += ',';
    afterValue_ = true;
}

JsonWriter& JsonWriter::Open(char bracket) {
    Separate();
    text_ += bracket;
    afterValue_ = false;
    return *this;
}

JsonWriter& JsonWriter::Close(char bracket) {
    text_ += bracket;
    afterValue_ = true;
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    Separate();
    text_ += '"';
    text_ += name;
    text_ += "\":";
    afterValue_ = false;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
    Separate();
    const size_t start = text_.size();
    text_ += '"';
    size_t run = 0;  // where the bytes to copy as they are begin
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            char32_t point = 0;
            const size_t length = Utf8PointAt(text, i, point);
            if (length == 0) {
                // Rare (nicknames are checked when an account is made): let nlohmann replace the
                // broken bytes exactly as its dump does.
                text_.resize(start);
                text_ += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                return *this;
            }
            i += length;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        text_.append(text.substr(run, i - run));
        switch (c) {
        case '"': text_ += "\\\""; break;
        case '\\': text_ += "\\\\"; break;
        case '\b': text_ += "\\b"; break;
        case '\f': text_ += "\\f"; break;
        case '\n': text_ += "\\n"; break;
        case '\r': text_ += "\\r"; break;
        case '\t': text_ += "\\t"; break;
        default: {
            static constexpr char digits[] = "0123456789abcdef";
            text_ += "\\u00";
            text_ += digits[c >> 4];
            text_ += digits[c & 15];
        }
        }
        run = ++i;
    }
    text_.append(text.substr(run));
    text_ += '"';
    return *this;
}

JsonWriter& JsonWriter::Integer(long long value) {
    Separate();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text_.append(digits, static_cast<size_t>(end - digits));
    return *this;
}

JsonWriter& JsonWriter::Number(double value) {
    if (!std::isfinite(value)) return Null();
    Separate();
    // nlohmann's own shortest round-trip form ("1.5", "20.0", "1e+300"), so clients read the same
    // digits whichever way an answer was written.
    char digits[64];
    const char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, value);
    text_.append(digits, static_cast<size_t>(end - digits));
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    Separate();
    text_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    Separate();
    text_ += "null";
    return *this;
}

size_t Utf8PointAt(std::string_view text, size_t at, char32_t& point) {
    const auto c = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    if (c < 0x80) { point = c; return 1; }
    if ((c & 0xE0) == 0xC0) { length = 2; point = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { length = 3; point = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { length = 4; point = c & 0x07; }
    else return 0;
    if (at + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        point = (point << 6) | (next & 0x3F);
    }
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    return length;
}

}  // namespace fw::server
