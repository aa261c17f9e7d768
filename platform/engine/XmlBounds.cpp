/*
 * Finds the first overlong attribute in a parsed document, turns byte offsets into line numbers,
 * and combines both into an error message.
 */
#include "platform/engine/XmlBounds.h"

#include <algorithm>
#include <cstring>

namespace fw {

LongAttribute FirstAttributeLongerThan(const pugi::xml_document& document, std::size_t maxBytes) {
    // pugixml's walker keeps its own stack, so a deep document costs no call stack here.
    struct Walker : pugi::xml_tree_walker {
        std::size_t max = 0;
        LongAttribute found;
        bool for_each(pugi::xml_node& node) override {
            for (pugi::xml_attribute a : node.attributes()) {
                // Measures bytes, not characters, and the limit itself still fits: with a maximum
                // of 8192, a value of 8193 bytes is the shortest one reported.
                if (std::strlen(a.value()) > max) {
                    found = {node, a};
                    return false;
                }
            }
            return true;
        }
    } walker;
    walker.max = maxBytes;
    // pugixml's traverse() is not const, though this walker only reads the nodes.
    const_cast<pugi::xml_document&>(document).traverse(walker);
    return walker.found;
}

int LineAt(std::string_view text, std::ptrdiff_t offset) {
    if (offset <= 0) return 1;
    const auto end = text.begin() + std::min<std::ptrdiff_t>(offset, static_cast<std::ptrdiff_t>(text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

std::string LongAttributeError(const std::string& file, std::string_view source, const LongAttribute& found,
                               std::size_t maxBytes) {
    return file + ":" + std::to_string(LineAt(source, found.node.offset_debug())) + ": attribute '" +
           found.attribute.name() + "' of <" + found.node.name() + "> is " + std::to_string(std::strlen(found.attribute.value())) +
           " bytes long, more than the " + std::to_string(maxBytes) + " a resource attribute may hold";
}

}  // namespace fw
