/*
 * Loads a table of topics once in Awake and puts the matching topic's text into the Text on the
 * same object. Lookup serves both a preset title and later Ini calls; its nodes point into xml, so
 * that document must stay loaded as long as the list is used.
 */
#include "foundation/TextReader.h"

#include <cstring>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kTable = "Data/ReadMe";
const char* const kRoot = "ReadMe";
const char* const kEscapedBreak = "\\n";

std::string WithLineBreaks(std::string text) {
    const std::size_t width = std::strlen(kEscapedBreak);
    // The two-character mark shrinks to one, so at + 1 is the next unread character: in a\nb the
    // mark at 1 is replaced and the search resumes at b, index 2.
    for (std::size_t at = text.find(kEscapedBreak); at != std::string::npos; at = text.find(kEscapedBreak, at + 1))
        text.replace(at, width, "\n");
    return text;
}
}  // namespace

// ---- Creation

void TextReader::Awake() {
    T = GetComponent<Text>();
    xml = SaveStore::Current().OpenTable(kTable);
    xmlNodeList = xml.Children(kRoot);
    // The table is loaded before this exit, so a later Ini can still find its topic.
    if (Title.empty()) {
        if (TextShow) TextShow->SetActive(false);
        return;
    }
    Lookup(Title);
}

// ---- Operations

void TextReader::Ini(std::string s) {
    Title = std::move(s);
    if (TT) TT->text = Title;
    Lookup(Title);
}

void TextReader::DoClose() {
    if (TextShow) TextShow->SetActive(false);
}

void TextReader::Describe(Fields<TextReader>& f) {
    f.Field("Title", &TextReader::Title)
        .Field("TextShow", &TextReader::TextShow)
        .Field("TT", &TextReader::TT)
        .Field("Content", &TextReader::Content)
        .Method("Ini", &TextReader::Ini)
        .Method("DoClose", &TextReader::DoClose);
}

// ---- Helpers

// Every matching topic is taken in turn, so the last one in the table wins.
void TextReader::Lookup(const std::string& title) {
    // A matching topic without a Text attribute empties Content, since pugixml reads a missing
    // attribute as "".
    for (const pugi::xml_node& topic : xmlNodeList)
        if (title == topic.attribute("Title").value()) Content = topic.attribute("Text").value();
    if (T) T->text = WithLineBreaks(Content);
}

}  // namespace fw
