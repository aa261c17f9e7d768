#include "foundation/WellFormed.h"

#include <cstdint>
#include <cstring>
#include <strings.h>

#include <expat.h>

namespace fw {
namespace {

struct Check {
    XML_Parser parser = nullptr;
    std::string why;  // a refusal of our own, beyond what the parser reports

    void Stop(std::string reason) {
        if (why.empty()) why = std::move(reason);
        XML_StopParser(parser, XML_FALSE);
    }
};

// Saves are written as UTF-8; a document declaring anything else was not written by the game
// and would be read with the wrong meaning.
void OnDeclaration(void* data, const XML_Char*, const XML_Char* encoding, int) {
    auto* check = static_cast<Check*>(data);
    if (encoding != nullptr && ::strcasecmp(encoding, "UTF-8") != 0)
        check->Stop(std::string("declared encoding ") + encoding + " is not UTF-8");
}

// No save has a document type; one could declare entities that expand without bound.
void OnDoctype(void* data, const XML_Char* name, const XML_Char*, const XML_Char*, int) {
    static_cast<Check*>(data)->Stop(std::string("document type ") + name + " is not allowed");
}

}  // namespace

std::optional<std::string> NotWellFormed(std::string_view text) {
    Check check;
    // No encoding given: the parser takes the declaration's, so a wrong one is seen above.
    check.parser = XML_ParserCreate(nullptr);
    if (check.parser == nullptr) return std::string("out of memory checking the document");
    XML_SetUserData(check.parser, &check);
    XML_SetXmlDeclHandler(check.parser, OnDeclaration);
    XML_SetStartDoctypeDeclHandler(check.parser, OnDoctype);

    std::optional<std::string> result;
    const int size = text.size() > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(text.size());
    if (XML_Parse(check.parser, text.data(), size, XML_TRUE) != XML_STATUS_OK || size != static_cast<int>(text.size())) {
        const std::string reason = !check.why.empty() ? check.why : XML_ErrorString(XML_GetErrorCode(check.parser));
        result = "not well-formed XML: " + reason + " at line " +
                 std::to_string(XML_GetCurrentLineNumber(check.parser)) + ", column " +
                 std::to_string(XML_GetCurrentColumnNumber(check.parser) + 1);
    }
    XML_ParserFree(check.parser);
    return result;
}

}  // namespace fw
