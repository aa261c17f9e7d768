// The strict reading every save document, default and table must pass before the tree reader
// sees it: a non-validating XML 1.0 parser that the tree reader is too lenient to stand in for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fw {

// Why text is not a well-formed UTF-8 XML document (duplicate attributes, bytes that are not
// UTF-8, characters XML forbids, a declared encoding other than UTF-8, a document type), with
// its line and column; none when it is.
std::optional<std::string> NotWellFormed(std::string_view text);

}  // namespace fw
