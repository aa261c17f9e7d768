/*
 * Builds JSON by appending to one string, with afterValue_ alone deciding where commas go. Callers
 * keep the order: in an object, a Key before each value.
 */
#include "server/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace fw::server {

// After "[" the flag is false, so 1 then 2 gives "[1,2".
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
    // A closed container is itself a value, even an empty one, which left the flag false.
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

std::string EncodeString(std::string_view text) {
    // Compact, non-ASCII kept as UTF-8; without replace, malformed input would throw.
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

JsonWriter& JsonWriter::String(std::string_view text) { return Encoded(EncodeString(text)); }

JsonWriter& JsonWriter::Encoded(std::string_view json) {
    Separate();
    text_ += json;
    return *this;
}

JsonWriter& JsonWriter::Integer(long long value) {
    Separate();
    // The longest value takes 20 characters, sign included, so to_chars always fits.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text_.append(digits, static_cast<size_t>(end - digits));
    return *this;
}

JsonWriter& JsonWriter::Number(double value) {
    // Tested before Separate, since Null adds its own comma.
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

}  // namespace fw::server
