#include "foundation/SaveMigration.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/SaveStore.h"
#include "foundation/WellFormed.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/XmlDepth.h"
#include "platform/text/NumberText.h"
#include "platform/time/DateTime.h"

namespace fw {
namespace {

const char* const kNone = "0";
const char* const kOwned = "1";

enum class OldFile { Missing, Unreadable, Read };

// The old file as it is on disk, without the store's creation from the default or its refusal:
// a migration only reads it, and the owner opens it afresh after.
OldFile ReadOld(SaveStore& store, const char* name, const char* root, pugi::xml_document& xml) {
    const std::string path = store.PathOf(name);
    std::string text;
    const FileStatus read = store.Files().ReadAll(path, text);
    if (!read) {
        if (read.err == ENOENT) return OldFile::Missing;
        Log::Write(path + ": not migrated: " + read.error + "; the file is kept as it is");
        return OldFile::Unreadable;
    }
    if (auto bad = NotWellFormed(text)) {
        Log::Write(path + ": not migrated: " + *bad + "; the file is left for its owner to keep aside");
        return OldFile::Unreadable;
    }
    const pugi::xml_parse_result parsed = xml.load_buffer(text.data(), text.size(), pugi::parse_full);
    if (!parsed || !xml.child(root)) {
        Log::Write(path + ": not migrated: " +
                   (parsed ? std::string("no root element ") + root : std::string(parsed.description())) +
                   "; the file is kept as it is");
        return OldFile::Unreadable;
    }
    // Deeper than the store reads: unreadable to it, so kept like any unreadable save.
    if (const pugi::xml_node deep = FirstElementDeeperThan(xml, SaveStore::kMaxNesting)) {
        Log::Write(path + ": not migrated: <" + deep.name() + "> is nested deeper than " +
                   std::to_string(SaveStore::kMaxNesting) + " elements; the file is kept as it is");
        return OldFile::Unreadable;
    }
    return OldFile::Read;
}

// The new version's default, to be filled and written over the old file.
bool ReadDefault(SaveStore& store, const char* name, const char* root, SaveDocument& fresh) {
    fresh = store.OpenTable(std::string("Data/") + name);
    if (!fresh.readable || !fresh.xml.child(root)) {
        Log::Write(std::string("Data/") + name + ": the new default is missing or broken; the old file is kept");
        return false;
    }
    return true;
}

bool WriteOver(SaveStore& store, const char* name, SaveDocument& fresh) {
    fresh.name = name;
    fresh.path = store.PathOf(name);
    fresh.readable = true;
    if (!store.Save(fresh)) return false;
    Log::Write(fresh.path + ": migrated to the new version's default");
    return true;
}

std::vector<pugi::xml_node> Named(pugi::xml_node root, const char* name) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node n : root.children(name)) out.push_back(n);
    return out;
}

std::string TextOr(pugi::xml_node node, const char* attribute, const char* fallback) {
    const char* value = node.attribute(attribute).value();
    return *value ? std::string(value) : std::string(fallback);
}

bool Owned(pugi::xml_node node) {
    const std::string value = node.attribute("Unlock").value();
    return !value.empty() && value != kNone;
}

// The numbers an owner needs from each element of its document, read as the owner reads them.
struct Rule {
    const char* element;
    std::vector<const char*> ints, int64s, floats;
    bool emptyIsZero = false;  // an older version's empty or absent count, which reads as 0
};

// Why the owner would refuse the old document, or none. A refused document is its owner's to
// keep aside: a migration that wrote over it would bring refused values back as progress.
std::optional<std::string> Refusal(pugi::xml_node root, const std::vector<Rule>& rules) {
    for (const Rule& rule : rules)
        for (pugi::xml_node node : root.children(rule.element)) {
            auto check = [&](const char* attribute, auto parse) -> std::optional<std::string> {
                const pugi::xml_attribute a = node.attribute(attribute);
                if (rule.emptyIsZero && !*a.value()) return std::nullopt;
                if (a && parse(a.value())) return std::nullopt;
                return std::string("element ") + rule.element + ": attribute " + attribute + " \"" +
                       std::string(a.value()).substr(0, 40) + "\" is " + (a ? "not a number" : "missing");
            };
            for (const char* a : rule.ints)
                if (auto why = check(a, [](const char* t) { return NumberText::TryParseInt(t).has_value(); })) return why;
            for (const char* a : rule.int64s)
                if (auto why = check(a, [](const char* t) { return NumberText::TryParseInt64(t).has_value(); })) return why;
            for (const char* a : rule.floats)
                if (auto why = check(a, [](const char* t) { return NumberText::TryParseFloat(t).has_value(); })) return why;
        }
    return std::nullopt;
}

// The common frame: old file and new default read, the carry applied, the default written.
template <class Carry>
bool Migrate(SaveStore& store, const char* name, const std::vector<Rule>& rules, Carry carry) {
    pugi::xml_document old;
    const OldFile state = ReadOld(store, name, name, old);
    if (state == OldFile::Missing) return true;
    if (state == OldFile::Unreadable) return false;
    if (auto why = Refusal(old.child(name), rules)) {
        Log::Write(store.PathOf(name) + ": not migrated: " + *why + "; the file is left for its owner to keep aside");
        return false;
    }
    SaveDocument fresh;
    if (!ReadDefault(store, name, name, fresh)) return false;
    carry(old.child(name), fresh.xml.child(name));
    return WriteOver(store, name, fresh);
}

}  // namespace

// A decoration is its type and its place among the decorations of that type (the id choices and
// rewards name), not its place in the whole list: authors add new ones after the last of their
// type, which shifts every later entry of the list.
std::vector<std::pair<int, int>> Identities(const std::vector<pugi::xml_node>& decorations) {
    std::map<int, int> counted;
    std::vector<std::pair<int, int>> ids;
    for (pugi::xml_node d : decorations) {
        const int type = NumberText::TryParseInt(d.attribute("Type").value()).value_or(0);
        ids.emplace_back(type, ++counted[type]);
    }
    return ids;
}

const std::vector<Rule> kDecorationRules = {
    {"Total", {"Type"}, {}, {}},
    {"Decoration", {"Type", "Quality"}, {}, {"MultipleRate", "MoveSpeed", "EventRate", "ExpRate"}},
    {"Choose", {"C1", "C2", "C3", "C4"}, {}, {}},
};

bool FixDecoration(SaveStore& store) {
    return Migrate(store, "DecorationData", kDecorationRules, [](pugi::xml_node old, pugi::xml_node fresh) {
        const auto was = Named(old, "Decoration");
        const auto wasIds = Identities(was);
        std::set<std::pair<int, int>> owned;
        for (std::size_t i = 0; i < was.size(); ++i)
            if (Owned(was[i])) owned.insert(wasIds[i]);
        const auto now = Named(fresh, "Decoration");
        const auto nowIds = Identities(now);
        for (std::size_t i = 0; i < now.size(); ++i)
            if (owned.contains(nowIds[i])) WriteText(now[i], "Unlock", kOwned);
        const pugi::xml_node oldChoose = old.child("Choose");
        if (!oldChoose) return;
        for (pugi::xml_node choose : fresh.children("Choose"))
            for (const char* c : {"C1", "C2", "C3", "C4"})
                if (oldChoose.attribute(c)) WriteText(choose, c, oldChoose.attribute(c).value());
    });
}

bool FixLevelReward(SaveStore& store) {
    const char* const name = "LevelReward";
    pugi::xml_document old;
    const OldFile state = ReadOld(store, name, name, old);
    if (state == OldFile::Unreadable) return false;
    if (state == OldFile::Read)
        if (auto why = Refusal(old.child(name), {{"Reward", {"Level"}, {}, {}}})) {
            Log::Write(store.PathOf(name) + ": not migrated: " + *why + "; the file is left for its owner to keep aside");
            return false;
        }
    SaveDocument fresh;
    if (!ReadDefault(store, name, name, fresh)) return false;
    // A claim is the decoration it gave: a reward for the same decoration stays claimed, so a
    // reordered or extended list never hands it out twice.
    std::set<std::pair<std::string, std::string>> claimed;
    if (state == OldFile::Read)
        for (pugi::xml_node r : old.child(name).children("Reward"))
            if (std::strcmp(r.attribute("Used").value(), kNone) != 0 && *r.attribute("Used").value())
                claimed.insert({r.attribute("Type").value(), r.attribute("More").value()});
    for (pugi::xml_node r : fresh.xml.child(name).children("Reward"))
        if (claimed.contains({r.attribute("Type").value(), r.attribute("More").value()})) WriteText(r, "Used", kOwned);
    return WriteOver(store, name, fresh);
}

bool FixBox(SaveStore& store) {
    static const std::vector<Rule> rules = {{"OpenBox", {"Id", "Ads"}, {}, {}, true},
                                            {"TotalOpenTimes", {}, {"Amount"}, {}, true}};
    return Migrate(store, "BoxData", rules, [](pugi::xml_node old, pugi::xml_node fresh) {
        const auto was = Named(old, "OpenBox");
        const auto now = Named(fresh, "OpenBox");
        const std::string nowText = Time::Now().ToString();
        for (std::size_t i = 0; i < now.size() && i < was.size(); ++i) {
            WriteText(now[i], "Id", TextOr(was[i], "Id", kNone));
            WriteText(now[i], "Ads", TextOr(was[i], "Ads", kNone));
            const std::string start = TextOr(was[i], "Start", kNone);
            WriteText(now[i], "Start", start == kNone ? nowText : start);
            WriteText(now[i], "Unlock", Owned(was[i]) ? kOwned : kNone);
        }
        // Kept also when the new default has more slots: the tally is progress like the slots.
        const pugi::xml_node total = old.child("TotalOpenTimes");
        for (pugi::xml_node t : fresh.children("TotalOpenTimes")) WriteText(t, "Amount", TextOr(total, "Amount", kNone));
    });
}

bool FixCode(SaveStore& store) {
    return Migrate(store, "CodeData", {}, [](pugi::xml_node old, pugi::xml_node fresh) {
        // By text, not position: a code list with codes added or removed keeps each player's
        // redeemed codes redeemed, and never spends a code the player did not use.
        std::set<std::string> used;
        for (pugi::xml_node c : old.children("Code"))
            if (std::strcmp(c.attribute("Used").value(), kNone) != 0) used.insert(c.attribute("Content").value());
        for (pugi::xml_node c : fresh.children("Code"))
            if (used.contains(c.attribute("Content").value())) WriteText(c, "Used", kOwned);
    });
}

bool FixGodWeaponBag(SaveStore& store) {
    static const std::vector<Rule> rules = {{"GodWeapon", {"Star", "Amount"}, {}, {}, true},
                                            {"GodWeapon", {}, {}, {"Basic"}},
                                            {"Lottery", {"Chances"}, {}, {}, true},
                                            {"TotalLotteryTimes", {}, {"Amount"}, {}, true}};
    return Migrate(store, "GodWeaponBag", rules, [](pugi::xml_node old, pugi::xml_node fresh) {
        // A weapon is its name (its picture, its effect and the equipped weapon go by it), not its
        // place in the bag: a weapon added anywhere, or one moved, keeps every other's progress.
        std::map<std::string, pugi::xml_node> was;
        for (pugi::xml_node w : old.children("GodWeapon")) was.emplace(w.attribute("Name").value(), w);
        for (pugi::xml_node w : fresh.children("GodWeapon")) {
            const auto it = was.find(w.attribute("Name").value());
            // A weapon new in this version starts with no stars and no fragments.
            WriteText(w, "Star", it != was.end() ? TextOr(it->second, "Star", kNone) : kNone);
            WriteText(w, "Amount", it != was.end() ? TextOr(it->second, "Amount", kNone) : kNone);
        }
        const std::string chances = TextOr(old.child("Lottery"), "Chances", kNone);
        for (pugi::xml_node l : fresh.children("Lottery")) WriteText(l, "Chances", chances);
        const std::string total = TextOr(old.child("TotalLotteryTimes"), "Amount", kNone);
        for (pugi::xml_node t : fresh.children("TotalLotteryTimes")) WriteText(t, "Amount", total);
    });
}

bool MigrateSaves(SaveStore& store) {
    // Every one runs even when an earlier one failed: each document stands alone.
    bool all = true;
    all = FixDecoration(store) && all;
    all = FixLevelReward(store) && all;
    all = FixBox(store) && all;
    all = FixCode(store) && all;
    all = FixGodWeaponBag(store) && all;
    return all;
}

}  // namespace fw
