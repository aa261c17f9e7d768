// Answers of a fixed shape written straight into their text, for the calls served most (a top
// list, an own rank, a post): a JSON tree built, dumped and freed per answer cost more CPU than
// the rest of the call. The text is what nlohmann's dump of the same object gives, as long as the
// keys are written in its order (sorted): its own number formatting, its escapes.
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

// The length of the well-formed UTF-8 code point at text[at] and, through `point`, its value;
// 0 when the bytes there are not one (overlong, surrogate, above U+10FFFF, cut short).
size_t Utf8PointAt(std::string_view text, size_t at, char32_t& point);

}  // namespace fw::server
