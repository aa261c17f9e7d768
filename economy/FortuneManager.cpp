/*
 * Holds the clover balance and the lifetime total, and keeps both in step with their save
 * document. Awake loads them, AddFortune and Buy change them, and Update copies them to the
 * optional labels. Both operations go through Write, which saves first and sets the members only
 * on success. AddFortune also reports achievements, inside one transaction with the new counts.
 */
#include "economy/FortuneManager.h"

#include <climits>
#include <cstring>
#include <limits>
#include <string>

#include "foundation/Achievement.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kDocument = "FortuneData";
const char* const kRoot = "FortuneData";
const char* const kFortuneElement = "Fortune";
const char* const kTotalElement = "Total";
const char* const kAchievementObject = "Canvas";
const char* const kLogPrefix = "FortuneData.xml: ";

// A lifetime total and the achievement key reported once that total is reached.
struct Tier {
    std::int64_t total;
    const char* key;
};
constexpr Tier kTiers[] = {
    {1000, "Fortune001"}, {10000, "Fortune002"}, {100000, "Fortune003"}, {1000000, "Fortune004"}};

bool Named(const pugi::xml_node& node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

// Compares before adding, because signed overflow is undefined in C++. With a at 5 below the
// maximum and b = 10, the result is the maximum. Only the upper end is guarded; AddFortune passes
// positive amounts.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    if (b > 0 && a > std::numeric_limits<std::int64_t>::max() - b) return std::numeric_limits<std::int64_t>::max();
    return a + b;
}
}  // namespace

// ---- Creation

void FortuneManager::Awake() {
    if (!MyAc) MyAc = SceneLookup<Achievement>(kAchievementObject);
    Load();
}

// ---- Each frame

void FortuneManager::Update() {
    if (CurF) CurF->text = NumberText::Int(Fortune);
    if (TotalF) TotalF->text = NumberText::Int(Total);
}

// ---- Operations

bool FortuneManager::AddFortune(int Amount) {
    if (Amount <= 0) {
        Log::Write(kLogPrefix + std::string("AddFortune(") + NumberText::Int(Amount) + ") ignored");
        return false;
    }
    // Held clovers stop at the int's top instead of wrapping to a negative balance.
    const std::int64_t held = std::min<std::int64_t>(std::int64_t{Fortune} + Amount, INT_MAX);
    // The clovers and the achievements they earn are one change: an achievement never stands
    // for clovers the save lost, nor is one lost for clovers kept.
    SaveStore::Transaction change(SaveStore::Current());
    // Write comes first because CheckAchieve reads the new Total: 500 added to a Total of 800
    // gives 1300, which reaches Fortune001. A failed Write returns before Commit.
    if (!Write(static_cast<int>(held), SaturatingAdd(Total, Amount))) return false;
    CheckAchieve();
    return change.Commit();
}

bool FortuneManager::Buy(int Amount) {
    // These checks keep the balance from going below 0 and stop a negative amount from adding
    // clovers. An amount of 0 passes and still saves.
    if (Amount < 0 || Fortune < Amount) return false;
    return Write(Fortune - Amount, Total);
}

void FortuneManager::CheckAchieve() {
    if (!MyAc) return;
    // Reports each tier reached, not just the newest: a Total of 12000 reports Fortune001 and
    // Fortune002 on every call.
    for (const Tier& t : kTiers)
        if (Total >= t.total) MyAc->Achieve(t.key);
}

bool FortuneManager::CanSave() const {
    return xml.readable && !SaveStore::Current().IsRefused(xml.name);
}

// ---- Helpers

void FortuneManager::Load() {
    SaveStore& store = SaveStore::Current();
    xml = store.Open(kDocument);
    xml.reload = [this] { Load(); };
    // Remembers whether the document was readable before Children looked for the root, so that
    // only a missing root is refused here.
    const bool parsed = xml.readable;
    xmlNodeList = xml.Children(kRoot);
    if (parsed && !xml.readable && store.Refuse(xml, kRoot, "no root element")) return Load();
    Fortune = 0;
    Total = 0;
    // Follows the element being read, so a format error is reported against the right one. It
    // starts as the root in case nothing has been read yet.
    const char* element = kRoot;
    try {
        for (const pugi::xml_node& node : xmlNodeList) {
            element = node.name();
            // If an element occurs twice, the last one counts. Write sets all of them to the same
            // value, so they agree after a save.
            if (Named(node, kFortuneElement)) Fortune = ReadInt(xml, node, "Amount");
            if (Named(node, kTotalElement)) Total = ReadInt64(xml, node, "Amount");
        }
    } catch (const SaveFormatError& e) {
        // When Refuse returns false, loading goes on with what was read before the error; a count
        // not reached stays 0, and Total is then raised to at least Fortune below.
        if (store.Refuse(xml, element, e.what())) return Load();
    }
    if (Fortune < 0) {
        Log::Write(kLogPrefix + std::string("Fortune ") + NumberText::Int(Fortune) + " is negative; 0 is used");
        Fortune = 0;
    }
    if (Total < Fortune) Total = Fortune;  // what is held was gained at some time
}

bool FortuneManager::Write(int fortune, std::int64_t total) {
    if (!CanSave()) {
        Log::Write(kLogPrefix + std::string("cannot be saved; the clovers stay at ") + NumberText::Int(Fortune));
        return false;
    }
    // A document without one of the two children would drop that count at the next scene.
    pugi::xml_node root = xml.Root(kRoot);
    bool hasFortune = false, hasTotal = false;
    for (const pugi::xml_node& node : xmlNodeList) {
        hasFortune = hasFortune || Named(node, kFortuneElement);
        hasTotal = hasTotal || Named(node, kTotalElement);
    }
    // New children also join xmlNodeList, so the loop below fills them in and a later call does
    // not append them again.
    if (!hasFortune) xmlNodeList.push_back(root.append_child(kFortuneElement));
    if (!hasTotal) xmlNodeList.push_back(root.append_child(kTotalElement));

    // The old text of each changed child, kept beside its node. An xml_node is a handle, so the
    // copies here still refer to the nodes in the document and can restore them.
    std::vector<std::pair<pugi::xml_node, std::string>> before;
    for (pugi::xml_node& node : xmlNodeList) {
        if (Named(node, kFortuneElement)) {
            before.emplace_back(node, node.attribute("Amount").value());
            WriteInt(node, "Amount", fortune);
        }
        if (Named(node, kTotalElement)) {
            before.emplace_back(node, node.attribute("Amount").value());
            WriteInt(node, "Amount", total);
        }
    }
    if (!SaveStore::Current().Save(xml)) {
        // Memory and file keep agreeing: the change that did not reach the disk did not happen.
        for (auto& [node, value] : before) WriteText(node, "Amount", value);
        return false;
    }
    // Reached only after a successful save, so on failure the members still hold the old counts.
    Fortune = fortune;
    Total = total;
    return true;
}

void FortuneManager::Describe(Fields<FortuneManager>& f) {
    // The name AddFortune is bound to AddFortuneAction, which drops the bool result.
    f.Derived("Fortune", &FortuneManager::Fortune)
        .Derived("Total", &FortuneManager::Total)
        .Field("MyAc", &FortuneManager::MyAc)
        .Field("CurF", &FortuneManager::CurF)
        .Field("TotalF", &FortuneManager::TotalF)
        .Method("AddFortune", &FortuneManager::AddFortuneAction)
        .Method("CheckAchieve", &FortuneManager::CheckAchieve);
}

}  // namespace fw
