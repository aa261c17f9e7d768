// The read-me panel's body: shows the topic of "Data/ReadMe" whose title matches, with every
// backslash-n of the text turned into a line break.
#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class Text;

class TextReader : public Component {
public:
    std::string Title;                       // topic shown; may be preset in the scene
    Ref<GameObject> TextShow;                // the reader panel
    Ref<Text> TT;                            // the title text
    Ref<Text> T;                             // the body: the reader's own text
    std::string Content;                     // body of the last topic found, as written
    SaveDocument xml;                        // the table "Data/ReadMe"
    std::vector<pugi::xml_node> xmlNodeList; // its topics

    void Awake() override;

    void Ini(std::string s);                 // shows topic s; no match keeps the previous body
    void DoClose();                          // hides the reader panel

    static void Describe(Fields<TextReader>& f);

private:
    void Lookup(const std::string& title);
};

}  // namespace fw
