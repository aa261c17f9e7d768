// How long a text attribute read from the game's resources may be, and where a node stands in
// the text it was parsed from. A template's attribute is copied into every object made from it,
// so one of a megabyte made every classic run take seconds: readers refuse it instead.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace fw {

// Longer than any text the game shows (the longest read-me topic is under 600 bytes), short
// enough that copying it per object costs nothing.
constexpr std::size_t kMaxResourceAttributeBytes = 8 * 1024;

struct LongAttribute {
    pugi::xml_node node;  // empty when every attribute fits
    pugi::xml_attribute attribute;
    explicit operator bool() const { return static_cast<bool>(node); }
};

// The first attribute (document order) whose value passes maxBytes.
LongAttribute FirstAttributeLongerThan(const pugi::xml_document& document, std::size_t maxBytes);

// The 1-based line of a byte offset into text (an offset past the end counts to the end).
int LineAt(std::string_view text, std::ptrdiff_t offset);

// "FILE:LINE: attribute 'A' of <E> is N bytes, more than M" for the long attribute of `source`.
std::string LongAttributeError(const std::string& file, std::string_view source, const LongAttribute& found,
                               std::size_t maxBytes);

}  // namespace fw
