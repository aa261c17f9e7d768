/*
 * Builds a horizontal strip of reward entries from a save document and writes claims back into it.
 * Start opens the document, offers one with no root or with an unreadable Level to the store's
 * Refuse, then creates the entries and centres the first open one. Each entry is given its number
 * among the Reward elements, and DoUse and IsUsed find the element again by that number. DoTurn
 * changes Shown; Centre then clamps it, sets the buttons and moves the strip.
 */
#include "progression/CreateLevelReward.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "foundation/ListBound.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/PageTurn.h"
#include "platform/ui/Widgets.h"
#include "progression/DecorationManager.h"
#include "progression/ExpManager.h"
#include "progression/LevelRewardModel.h"

namespace fw {
namespace {
const char* const kDocument = "LevelReward";
const char* const kRoot = "LevelReward";
const char* const kRewardElement = "Reward";
const char* const kDecorationObject = "DecorationManager";
const char* const kExpObject = "ExpManager";
const char* const kEntryTemplate = "Prefabs/LevelRewardModel";
const char* const kClaimed = "1";
const char* const kLogPrefix = "CreateLevelReward: ";

bool Named(const pugi::xml_node& node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

// The decoration types a reward may name; any other Type text leaves the entry as the template
// shows it.
std::optional<int> DecorationType(const std::string& text) {
    const std::optional<int> type = NumberText::TryParseInt(text);
    // The number written back must equal the text, so a form such as "02" is turned down even if
    // it parses as 2.
    if (!type || NumberText::Int(*type) != text || !DecorationManager::ValidType(*type)) return std::nullopt;
    return type;
}
}  // namespace

// ---- First frame

void CreateLevelReward::Start() {
    if (!DM) DM = SceneLookup<DecorationManager>(kDecorationObject);
    if (!EM) EM = SceneLookup<ExpManager>(kExpObject);
    if (!DM || !EM) Log::Write(kLogPrefix + std::string("a manager is missing; no reward can be claimed"));
    if (!Modelpre) Modelpre = Resources::LoadTemplate(kEntryTemplate);

    SaveStore& store = SaveStore::Current();
    xml = store.Open(kDocument);
    // Kept from before Children runs, so that a document that parsed but has no root can be told
    // from one that did not parse.
    const bool parsed = xml.readable;  // a file that does not parse is logged and refused by the store
    xmlNodeList = xml.Children(kRoot);
    if (parsed && !xml.readable && store.Refuse(xml, kRoot, "no root element")) return Start();
    // Checked before any entry is made: a list set aside starts again from its default.
    for (const pugi::xml_node& child : xmlNodeList) {
        if (!Named(child, kRewardElement)) continue;
        try {
            // The value is dropped; the call is made only for the exception it may throw.
            ReadInt(xml, child, "Level");
        } catch (const SaveFormatError& e) {
            // When Refuse returns true, Start runs again from the top; no entry exists yet, so
            // none is doubled. Otherwise the list below ends at this same element.
            if (store.Refuse(xml, kRewardElement, e.what())) return Start();
            break;
        }
    }

    std::vector<GameObject*> entries;
    int firstOpen = 0;
    int c = 0;
    ListBound rewards(xml.path, "rewards");
    for (const pugi::xml_node& child : xmlNodeList) {
        if (!Named(child, kRewardElement)) continue;
        if (!rewards.Admit()) break;
        int level = 0;
        try {
            level = ReadInt(xml, child, "Level");
        } catch (const SaveFormatError& e) {
            // Refused above: the list ends before the unreadable reward.
            break;
        }
        // Counted even when no entry can be instantiated, so that a reward's number stays its
        // position among the Reward elements.
        ++c;
        const std::string type = ReadText(child, "Type");
        const std::string more = ReadText(child, "More");
        const std::string used = ReadText(child, "Used");
        // Numbers start at 1, so 0 means that no open reward has been found yet.
        if (used != kClaimed && firstOpen == 0) firstOpen = c;
        GameObject* entry = Modelpre ? Instantiate(Modelpre, transform()) : nullptr;
        // A null entry is stored too: index i must stay reward i + 1 for the placement below.
        entries.push_back(entry);
        if (!entry) continue;
        auto* model = entry->GetComponent<LevelRewardModel>();
        const std::optional<int> t = DecorationType(type);
        if (model && t)
            model->Ini(*t, NumberText::TryParseInt(more).value_or(0), level, used, DM.Get(), EM.Get(), c,
                       this);
    }
    if (!Modelpre) Log::Write(kLogPrefix + std::string("the entry ") + kEntryTemplate + " is missing");

    Total = c;
    const float length = static_cast<float>(Total) * kEntryPitch;
    // The entries are spread evenly about the strip's centre: three of them give a length of 3300
    // and x values of -1100, 0 and 1100.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i])
            entries[i]->transform().localPosition.x =
                -length / 2 + kEntryPitch * (static_cast<float>(i) + 0.5f);
    if (auto* strip = GetComponent<RectTransform>()) strip->size = {length, 0};

    // Taken before Centre first moves the strip. Centre offsets from this value each time, so
    // repeated turns do not add up.
    baseX_ = transform().localPosition.x;
    // With all rewards claimed the strip opens on the last one; an empty list gives 0, which
    // Centre raises to 1.
    Shown = firstOpen > 0 ? firstOpen : Total;
    Centre();
}

// ---- Buttons

void CreateLevelReward::DoUse(int _Id) {
    // The node is a handle into xml's tree, so the attribute set through it is part of the
    // document that Save receives.
    pugi::xml_node reward = RewardElement(_Id);
    if (!reward) {
        Log::Write(kLogPrefix + std::string("DoUse(") + NumberText::Int(_Id) + "): no such reward");
        return;
    }
    if (ReadText(reward, "Used") == kClaimed) return;
    pugi::xml_attribute used = reward.attribute("Used");
    if (!used) used = reward.append_attribute("Used");
    used.set_value(kClaimed);
    SaveStore::Current().Save(xml);
}

void CreateLevelReward::DoTurn(int step) {
    Shown = Turned(Shown, step);
    Centre();
}

bool CreateLevelReward::IsUsed(int _Id) const {
    const pugi::xml_node reward = RewardElement(_Id);
    return reward && ReadText(reward, "Used") == kClaimed;
}

void CreateLevelReward::Describe(Fields<CreateLevelReward>& f) {
    f.Field("Previous", &CreateLevelReward::Previous).Field("Next", &CreateLevelReward::Next);
    f.Field("DM", &CreateLevelReward::DM)
        .Field("EM", &CreateLevelReward::EM)
        .Field("Modelpre", &CreateLevelReward::Modelpre)
        .Derived("Total", &CreateLevelReward::Total)
        .Field("Shown", &CreateLevelReward::Shown)
        .Method("DoUse", &CreateLevelReward::DoUse)
        .Method("DoTurn", &CreateLevelReward::DoTurn);
}

// ---- Helpers

// Reward Id is the Id-th Reward element, counted as the list counts them; one past the list's
// bound is not on the strip and cannot be claimed.
pugi::xml_node CreateLevelReward::RewardElement(int id) const {
    if (id < 1 || id > Total) return {};
    int i = 0;
    // The name test comes first, so ++i runs only for Reward elements and other siblings do not
    // shift the numbering.
    for (const pugi::xml_node& child : xmlNodeList)
        if (Named(child, kRewardElement) && ++i == id) return child;
    return {};
}

void CreateLevelReward::Centre() {
    // std::clamp needs an upper bound no lower than the lower one, so an empty list uses 1 instead
    // of 0.
    Shown = std::clamp(Shown, 1, std::max(Total, 1));
    ShowTurnButtons(Previous.Get(), Next.Get(), Shown <= 1, Shown >= Total);
    const float length = static_cast<float>(Total) * kEntryPitch;
    // The placement formula from Start, with Shown counted from 1: for 3 entries and Shown 3 it
    // gives 1100, so the strip moves 1100 to the negative side of baseX_ and brings that entry to
    // the middle.
    const float entryX = Total > 0 ? -length / 2 + kEntryPitch * (static_cast<float>(Shown) - 0.5f) : 0;
    transform().localPosition.x = baseX_ - entryX;
}

}  // namespace fw
