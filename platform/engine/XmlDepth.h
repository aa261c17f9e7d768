// How deep a document read from outside nests its elements, found without recursion: every
// reader that walks a tree recursively (template checks and builds, object trees) or indents it
// on save refuses a document deeper than it can handle, before walking it.
#pragma once

#include <pugixml.hpp>

namespace fw {

// The first element (document order) whose nesting passes maxNesting, the document's root
// element counting as 1; an empty node when there is none.
pugi::xml_node FirstElementDeeperThan(const pugi::xml_document& document, int maxNesting);

}  // namespace fw
