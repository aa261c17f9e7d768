#include "foundation/Achievement.h"

#include <cctype>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/services/Services.h"

namespace fw {
namespace {

const char* const kDocument = "Achievement";
const char* const kReached = "1";

// Keys become attribute names of the save document; anything else would write a file that no
// longer parses.
bool UsableKey(const std::string& key) {
    if (key.empty() || !(std::isalpha(static_cast<unsigned char>(key[0])) || key[0] == '_')) return false;
    for (const char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

}  // namespace

// ---- Creation

void Achievement::Awake() {
    if (!loaded_) Load();
}

// ---- Operations

void Achievement::Achieve(const std::string& Name) {
    // A grantor's own creation-time code may run before this component's Awake.
    if (!loaded_) Load();
    if (!UsableKey(Name)) {
        Log::Write("Achievement: \"" + Name + "\" is not a usable achievement key; ignored");
        return;
    }
    if (inFlight_.contains(Name)) return;
    bool missing = false;
    for (const pugi::xml_node& child : xmlNodeList)
        if (ReadText(child, Name.c_str()).empty()) missing = true;
    if (!missing) return;

    // One report however many children lack the key: the store counts an achievement once.
    inFlight_.insert(Name);
    Spawn(AwaitAnswer(this, Name, Services::Store().ReachAchievement(Name)));
}

void Achievement::ShowAchievement() {
    Services::Store().ShowAchievementPage();
}

bool Achievement::Recorded(const std::string& key) const {
    if (xmlNodeList.empty()) return false;
    for (const pugi::xml_node& child : xmlNodeList)
        if (ReadText(child, key.c_str()).empty()) return false;
    return true;
}

// ---- Helpers

void Achievement::Load() {
    loaded_ = true;
    xml = SaveStore::Current().Open(kDocument);
    xml.reload = [this] { Load(); };
    const bool parsed = xml.readable;  // a file that does not parse is logged and refused by the store
    xmlNodeList = xml.Children(kDocument);
    if (parsed && !xml.readable) SaveStore::Current().Refuse(xml, kDocument, "no root element");
}

Task<void> Achievement::AwaitAnswer(Ref<Achievement> self, std::string key, Async<bool> answer) {
    const bool accepted = co_await answer;
    if (!self) {
        // The store keeps its record; this device's flag follows the next time the key is reached.
        Log::Write("Achievement: the store answered for \"" + key + "\" after its scene had ended");
        co_return;
    }
    self->inFlight_.erase(key);
    if (!accepted) {
        // Not recorded, so the next Achieve of the key reports it again instead of losing it.
        Log::Write("Achievement: the store did not take \"" + key +
                   "\"; it is reported again when next reached");
        co_return;
    }
    self->Record(key);
}

void Achievement::Record(const std::string& key) {
    bool changed = false;
    for (pugi::xml_node& child : xmlNodeList) {
        if (!ReadText(child, key.c_str()).empty()) continue;
        pugi::xml_attribute flag = child.attribute(key.c_str());
        if (!flag) flag = child.append_attribute(key.c_str());
        flag.set_value(kReached);
        changed = true;
    }
    if (changed) SaveStore::Current().Save(xml);
}

void Achievement::Describe(Fields<Achievement>& f) {
    f.Method("Achieve", &Achievement::Achieve).Method("ShowAchievement", &Achievement::ShowAchievement);
}

}  // namespace fw
