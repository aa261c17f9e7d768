/*
 * Loads the decoration table from a save document and keeps the table, the choice per type and the
 * document in step. Awake resets everything, opens the document and hands its children, in
 * document order, to LoadTotal, LoadDecoration and LoadChoose. A missing root or a format error
 * goes to the store's Refuse, and Awake runs again if that returns true. UnlockDecoration and
 * ChangeChoose pass the Loaded check first, then change both the table and the XML before saving.
 * Ids come from the order of the decorations within their type, so the order in the file matters.
 */
#include "progression/DecorationManager.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/text/NumberText.h"

namespace fw {
namespace {
const char* const kDocument = "DecorationData";
const char* const kRoot = "DecorationData";
const char* const kTotalElement = "Total";
const char* const kDecorationElement = "Decoration";
const char* const kChooseElement = "Choose";
const char* const kChoosePrefix = "C";
const char* const kSpritePrefix = "Material/";
const char* const kLocked = "0";
const char* const kOwned = "1";
const char* const kLogPrefix = "DecorationData.xml: ";

constexpr int kQualities = 6;  // C entries; quality 0 does not exist

bool Named(const pugi::xml_node& node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

// Text attributes are as required as the numbers: a decoration without a name could never be
// unlocked by name, so a missing one stops the load like a missing number does.
std::string RequireText(const SaveDocument& doc, const pugi::xml_node& element, const char* attribute) {
    const pugi::xml_attribute value = element.attribute(attribute);
    if (!value)
        throw SaveFormatError(doc.path + ": element " + element.name() + ": attribute " + attribute +
                              ": missing");
    return value.value();
}

// Gives "C2" for type 2, the attribute that ChangeChoose writes and LoadChoose reads.
std::string ChooseAttribute(int type) {
    return kChoosePrefix + NumberText::Int(type);
}

// The node is passed by value but is only a handle, so the change lands in the document it belongs
// to.
void SetAttribute(pugi::xml_node node, const std::string& name, const std::string& value) {
    pugi::xml_attribute a = node.attribute(name.c_str());
    if (!a) a = node.append_attribute(name.c_str());
    a.set_value(value.c_str());
}
}  // namespace

// ---- Creation

void DecorationManager::Awake() {
    // Awake also runs as the reload callback and after a refusal, so every table and counter must
    // start empty. Otherwise RealTotal would count on from the last load and the ids would shift.
    for (auto& row : D) row.fill(Decoration{});
    C = {Color::Clear(), Color::White(), Color::Green(), Color{0, 0, 1, 1}, Color{1, 0, 1, 1}, Color{1, 1, 0, 1}};
    Choose.fill(0);
    RealTotal.fill(0);
    typeFullLogged_.fill(false);
    Total = 0;
    TypeTotal = 0;

    xml = SaveStore::Current().Open(kDocument);
    // Open's result replaces xml as a whole, so the callback is set on each load. It captures this
    // and is valid only while the manager exists.
    xml.reload = [this] { Awake(); };
    const bool parsed = xml.readable;
    xmlNodeList = xml.Children(kRoot);
    if (parsed && !xml.readable && SaveStore::Current().Refuse(xml, kRoot, "no root element")) return Awake();
    // Also reached when a missing root was not refused. The tables stay empty, so Loaded is false
    // for every slot.
    if (!xml.readable) {
        Log::Write(kLogPrefix + std::string("no decorations loaded: ") + xml.error);
        return;
    }

    std::string element;
    try {
        for (const pugi::xml_node& node : xmlNodeList) {
            // Remembered outside the try block so that the handler can name the element that
            // failed.
            element = node.name();
            // Total has to stand before Choose in the file: LoadChoose runs up to TypeTotal, which
            // is 0 until this element is read.
            if (Named(node, kTotalElement)) LoadTotal(node);
            if (Named(node, kDecorationElement)) LoadDecoration(node);
            if (Named(node, kChooseElement)) LoadChoose(node);
        }
    } catch (const SaveFormatError& e) {
        // The file is kept for the player as a dated copy; play goes on from the default.
        if (SaveStore::Current().Refuse(xml, element, e.what())) Awake();
    }
}

// ---- Operations

void DecorationManager::UnlockDecoration(int _Type, int _Id) {
    if (!Loaded(_Type, _Id)) {
        Log::Write(kLogPrefix + std::string("no decoration ") + NumberText::Int(_Type) + "/" +
                   NumberText::Int(_Id) + " to unlock");
        return;
    }
    Decoration& d = D[_Type][_Id];
    for (pugi::xml_node& node : xmlNodeList)
        if (Named(node, kDecorationElement) && d.Name == node.attribute("Name").value())
            SetAttribute(node, "Unlock", kOwned);
    d.Unlock = true;
    SaveStore::Current().Save(xml);
}

void DecorationManager::ChangeChoose(int _Type, int _Id) {
    if (!Loaded(_Type, _Id)) {
        Log::Write(kLogPrefix + std::string("no decoration ") + NumberText::Int(_Type) + "/" +
                   NumberText::Int(_Id) + " to choose");
        return;
    }
    // Set before the XML is touched, because a Choose element created below takes its values from
    // this array.
    Choose[_Type] = _Id;
    bool written = false;
    for (pugi::xml_node& node : xmlNodeList)
        if (Named(node, kChooseElement)) {
            SetAttribute(node, ChooseAttribute(_Type), NumberText::Int(_Id));
            written = true;
        }
    // A document without the element would lose the choice at the next scene. The new one
    // carries every type's choice, since the next load needs them all.
    if (!written && xml.readable) {
        pugi::xml_node node = xml.Root(kRoot).append_child(kChooseElement);
        // Running to the larger of the two writes this choice even when TypeTotal is below _Type.
        // With TypeTotal 4 and _Type 2, the new element gets C1 to C4.
        for (int i = 1; i <= std::max(TypeTotal, _Type); ++i)
            SetAttribute(node, ChooseAttribute(i), NumberText::Int(Choose[i]));
        // The cached list does not follow the document by itself; without this the next
        // ChangeChoose would miss the new element and append another.
        xmlNodeList.push_back(node);
    }
    SaveStore::Current().Save(xml);
}

const Decoration* DecorationManager::Chosen(int type) const {
    // The type is checked first because it indexes Choose. Loaded then turns down id 0, the value
    // of a type with no choice.
    if (!ValidType(type) || !Loaded(type, Choose[type])) return nullptr;
    return &D[type][Choose[type]];
}

Color DecorationManager::QualityColor(int quality) const {
    return quality >= 1 && quality < kQualities ? C[quality] : Color::White();
}

bool DecorationManager::Loaded(int type, int id) const {
    // The order matters: both range checks must pass before D is indexed.
    return ValidType(type) && ValidId(id) && D[type][id].Exists;
}

void DecorationManager::Describe(Fields<DecorationManager>& f) {
    f.Derived("Total", &DecorationManager::Total).Derived("TypeTotal", &DecorationManager::TypeTotal);
}

// ---- Helpers

void DecorationManager::LoadTotal(const pugi::xml_node& node) {
    const int types = ReadInt(xml, node, "Type");
    // The upper limit keeps each type that LoadChoose visits on a valid row of D. A refused value
    // leaves TypeTotal as it was.
    if (types < 0 || types >= kTypes) {
        Log::Write(kLogPrefix + std::string("Total Type ") + NumberText::Int(types) + " is not 0 to " +
                   NumberText::Int(kTypes - 1) + "; ignored");
        return;
    }
    TypeTotal = types;
}

void DecorationManager::LoadDecoration(const pugi::xml_node& node) {
    // Everything is read before anything is counted, so a bad attribute leaves no half entry.
    const int type = ReadInt(xml, node, "Type");
    Decoration d;
    d.Name = RequireText(xml, node, "Name");
    d.Intro = RequireText(xml, node, "Intro");
    d.MultipleRate = ReadFloat(xml, node, "MultipleRate");
    d.MoveSpeed = ReadFloat(xml, node, "MoveSpeed");
    d.EventRate = ReadFloat(xml, node, "EventRate");
    d.ExpRate = ReadFloat(xml, node, "ExpRate");
    const int quality = ReadInt(xml, node, "Quality");
    // The attribute must be present, but any text other than "0" counts as owned.
    d.Unlock = RequireText(xml, node, "Unlock") != kLocked;

    // Tested after the reads, so an unreadable attribute stops the load even in a decoration whose
    // type would be skipped.
    if (!ValidType(type)) {
        Log::Write(kLogPrefix + std::string("decoration ") + d.Name + ": type " + NumberText::Int(type) +
                   " is not 1 to " + NumberText::Int(kTypes - 1) + "; skipped");
        return;
    }
    // With kIds at 100, the 99th decoration of a type still fits (98 + 1 = 99) and the 100th is
    // dropped.
    if (RealTotal[type] + 1 >= kIds) {
        if (!typeFullLogged_[type])
            Log::Write(kLogPrefix + std::string("more than ") + NumberText::Int(kIds - 1) + " decorations of type " +
                       NumberText::Int(type) + "; the rest are not read and stay in the file");
        typeFullLogged_[type] = true;
        return;
    }
    // A quality out of range does not cost the decoration its slot: it stays at 0, which
    // QualityColor answers with white.
    if (quality >= 1 && quality < kQualities) {
        d.Quality = quality;
    } else {
        Log::Write(kLogPrefix + std::string("decoration ") + d.Name + ": quality " + NumberText::Int(quality) +
                   " is not 1 to " + NumberText::Int(kQualities - 1) + "; ignored");
    }

    // Skipped decorations have returned by now and use up no id. The second one accepted for type
    // 3 gets id 2 and the sprite path "Material/3/2".
    const int id = ++RealTotal[type];
    ++Total;
    d.Spr = kSpritePrefix + NumberText::Int(type) + "/" + NumberText::Int(id);
    d.Exists = true;
    D[type][id] = std::move(d);
}

void DecorationManager::LoadChoose(const pugi::xml_node& node) {
    for (int i = 1; i <= TypeTotal; ++i) {
        const std::string attribute = ChooseAttribute(i);
        const int id = ReadInt(xml, node, attribute.c_str());
        // Only the range is checked, since the decoration itself may stand later in the file;
        // Chosen tests whether it exists.
        if (!ValidId(id)) {
            Log::Write(kLogPrefix + std::string("Choose ") + attribute + " = " + NumberText::Int(id) +
                       " is not 1 to " + NumberText::Int(kIds - 1) + "; ignored");
            continue;
        }
        Choose[i] = id;
    }
}

}  // namespace fw
