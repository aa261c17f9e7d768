/*
 * Fills OnlineSettings from a table that ties each field to an XML attribute and, where one is
 * given, an environment variable. The file's value is set first and a non-empty variable then
 * replaces it, so the environment can supply values even when the file is unreadable.
 */
#include "platform/services/OnlineSettings.h"

#include <cstdlib>
#include <optional>

#include <pugixml.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace fw {
namespace {

const char* const kSettings = "Config/Online";

struct Entry {
    const char* element;
    const char* attribute;
    const char* variable;
    // A pointer to member lets one loop write every field; a further text setting needs a struct
    // field and a table row.
    std::string OnlineSettings::*field;
};

// A null variable, as for Region, means that the environment cannot override the value.
const Entry kEntries[] = {
    {"ClientId", "value", "FORKWAY_CLIENT_ID", &OnlineSettings::clientId},
    {"ClientToken", "value", "FORKWAY_CLIENT_TOKEN", &OnlineSettings::clientToken},
    {"ServerAddress", "value", "FORKWAY_SERVER_URL", &OnlineSettings::serverAddress},
    {"Region", "value", nullptr, &OnlineSettings::region},
    {"PrivacyUrl", "value", "FORKWAY_PRIVACY_URL", &OnlineSettings::privacyUrl},
    {"Analytics", "channel", "FORKWAY_ANALYTICS_CHANNEL", &OnlineSettings::analyticsChannel},
    {"Analytics", "gameVersion", "FORKWAY_GAME_VERSION", &OnlineSettings::gameVersion},
    {"Notice", "id", "FORKWAY_NOTICE_ID", &OnlineSettings::noticeId},
};

}  // namespace

OnlineSettings LoadOnlineSettings() {
    OnlineSettings s;
    const std::optional<std::string> text = Resources::LoadText(kSettings);
    pugi::xml_document doc;
    const bool read = text && doc.load_buffer(text->data(), text->size()) && doc.child("Online");
    if (!read) Log::Write(std::string("online: ") + kSettings + " is missing or malformed; the online settings are empty");
    // After a failed read this is a null node, on which pugixml lookups give null attributes, so
    // the loop can still run.
    const pugi::xml_node root = doc.child("Online");
    for (const Entry& e : kEntries) {
        const pugi::xml_attribute value = root.child(e.element).attribute(e.attribute);
        // An attribute that is present but empty overwrites the field, while an absent one leaves
        // its default.
        if (value) s.*e.field = value.as_string();
        else if (read) Log::Write(std::string("online: ") + kSettings + ": " + e.element + " " + e.attribute + " is missing");
        // The values are the build's accounts and keys: name the variable, never what it holds.
        if (e.variable)
            if (const char* v = std::getenv(e.variable); v && *v) s.*e.field = v;
    }
    return s;
}

}  // namespace fw
