#include "foundation/SaveMigration.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/SaveStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/XmlDepth.h"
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

// The common frame: old file and new default read, the carry applied, the default written.
template <class Carry>
bool Migrate(SaveStore& store, const char* name, Carry carry) {
    pugi::xml_document old;
    const OldFile state = ReadOld(store, name, name, old);
    if (state == OldFile::Missing) return true;
    if (state == OldFile::Unreadable) return false;
    SaveDocument fresh;
    if (!ReadDefault(store, name, name, fresh)) return false;
    carry(old.child(name), fresh.xml.child(name));
    return WriteOver(store, name, fresh);
}

}  // namespace

bool FixDecoration(SaveStore& store) {
    return Migrate(store, "DecorationData", [](pugi::xml_node old, pugi::xml_node fresh) {
        const auto was = Named(old, "Decoration");
        const auto now = Named(fresh, "Decoration");
        for (std::size_t i = 0; i < now.size() && i < was.size(); ++i)
            if (Owned(was[i])) WriteText(now[i], "Unlock", kOwned);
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
    return Migrate(store, "BoxData", [](pugi::xml_node old, pugi::xml_node fresh) {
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
    return Migrate(store, "CodeData", [](pugi::xml_node old, pugi::xml_node fresh) {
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
    return Migrate(store, "GodWeaponBag", [](pugi::xml_node old, pugi::xml_node fresh) {
        const auto was = Named(old, "GodWeapon");
        const auto now = Named(fresh, "GodWeapon");
        for (std::size_t i = 0; i < now.size(); ++i) {
            // A weapon new in this version starts with no stars and no fragments.
            WriteText(now[i], "Star", i < was.size() ? TextOr(was[i], "Star", kNone) : kNone);
            WriteText(now[i], "Amount", i < was.size() ? TextOr(was[i], "Amount", kNone) : kNone);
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
