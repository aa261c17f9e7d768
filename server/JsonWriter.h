// Answers of a fixed shape put together from their pieces, for the calls served most (a top list,
// an own rank, a post): a JSON tree built, dumped and freed per answer cost more CPU than the rest
// of the call. Every value is still encoded by nlohmann (its string escapes, its number format), so
// the text is what its dump of the same object gives, as long as the keys are written in its order
// (sorted). A string shown often (a top list's nicknames) is encoded once and kept, see Encoded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fw::server {

class JsonWriter {
public:
    explicit JsonWriter(size_t expectedSize = 128) { text_.reserve(expectedSize); }

    JsonWriter& BeginObject() { return Open('{'); }
    JsonWriter& EndObject() { return Close('}'); }
    JsonWriter& BeginArray() { return Open('['); }
    JsonWriter& EndArray() { return Close(']'); }
    JsonWriter& Key(std::string_view name);      // a plain name: written without escapes
    JsonWriter& String(std::string_view text);   // malformed UTF-8 becomes U+FFFD, as in dump
    JsonWriter& Encoded(std::string_view json);  // a value already encoded by EncodeString
    JsonWriter& Integer(long long value);
    JsonWriter& Number(double value);            // null when not finite, as in dump
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    std::string Take() { return std::move(text_); }

private:
    std::string text_;
    bool afterValue_ = false;  // the next value or key needs a comma first

    void Separate();
    JsonWriter& Open(char bracket);
    JsonWriter& Close(char bracket);
};

// A string as a JSON value, quoted and escaped by nlohmann.
std::string EncodeString(std::string_view text);

}  // namespace fw::server
