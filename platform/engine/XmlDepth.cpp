#include "platform/engine/XmlDepth.h"

namespace fw {

pugi::xml_node FirstElementDeeperThan(const pugi::xml_document& document, int maxNesting) {
    // pugixml's walker keeps its own stack, so a hostile depth costs no call stack here.
    struct DepthWalker : pugi::xml_tree_walker {
        int max = 0;
        pugi::xml_node found;
        bool for_each(pugi::xml_node& node) override {
            // depth() is 0 for the document's own children.
            if (node.type() == pugi::node_element && depth() + 1 > max) {
                found = node;
                return false;
            }
            return true;
        }
    } walker;
    walker.max = maxNesting;
    const_cast<pugi::xml_document&>(document).traverse(walker);
    return walker.found;
}

}  // namespace fw
