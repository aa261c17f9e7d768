/*
 * Turns the stacked buffs and debuffs of the endless run into seven multipliers and hands them to
 * the controller. Loading fills the catalogue and the numbered entries of both sides, and a
 * recalculation joins the two by name. A choice is first only remembered; confirming it raises the
 * counts, writes them back and recalculates. Entries keep the order of their document nodes, and
 * saving relies on that order to put each count back where it came from.
 */
#include "endless_run/EffectManager.h"

#include <algorithm>
#include <limits>

#include "endless_run/UltimateGameControl.h"
#include "foundation/ListBound.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"

namespace fw {
namespace {
const char* const kDocument = "EffectData";
const char* const kCatalogueTable = "Data/EffectCatalogue";
const char* const kController = "Canvas";
// A rate multiplier this small stands for "never": the fruits' intervals are its inverse.
constexpr float kSmallestRate = 1e-3f;
}  // namespace

// ---- Creation

void EffectManager::Awake() {
    // The controller, the catalogue and the stacks must all be in place before ReCalculate, which
    // reads the last two and pushes the result to the first.
    GC = SceneLookup<UltimateGameControl>(kController);
    LoadCatalogue();
    LoadEffects();
    ReCalculate();
}

// ---- Operations

Effect EffectManager::GetEffect(bool Buff) {
    const int total = Buff ? TotalBuffEffect : TotalDebuffEffect;
    if (total < 1) return Effect{};  // a document without that side: an empty card
    // With three effects on the side this is Range(1, 4), so entries 1 to 3 can be drawn and the
    // unused entry 0 cannot. The card gets a copy, whose Amount does not follow later stacking.
    const int index = Random::Range(1, total + 1);
    return Buff ? BE[index] : DE[index];
}

// The sides are independent, and a later choice on a side replaces the earlier one. Id must not be
// 0, because HasChoice reads 0 as nothing chosen.
void EffectManager::ChangeChoose(int Id, bool Buff, const Effect& MyEffect) {
    if (Buff) {
        BuffId = Id;
        BuffEffect = MyEffect;
    } else {
        DebuffId = Id;
        DebuffEffect = MyEffect;
    }
}

void EffectManager::ClearChoose() {
    BuffId = DebuffId = 0;
    BuffEffect = DebuffEffect = Effect{};
}

void EffectManager::ConfirmChoose() {
    if (!HasChoice()) {
        Log::Write("EffectManager: a choice needs one buff and one debuff; nothing is stacked");
        return;
    }
    // A count read at the int's top stays there: one more would wrap below zero, which the
    // next load refuses.
    auto stack = [](Effect& e) {
        if (e.Amount < std::numeric_limits<int>::max()) ++e.Amount;
    };
    // Matching goes by name, so document entries that share the chosen name are all raised.
    for (int i = 1; i <= TotalBuffEffect; ++i)
        if (BE[i].Name == BuffEffect.Name) stack(BE[i]);
    for (int i = 1; i <= TotalDebuffEffect; ++i)
        if (DE[i].Name == DebuffEffect.Name) stack(DE[i]);
    // Clearing has to wait until both loops have read the chosen names. Once it is done, a second
    // confirm without a new choice is refused.
    ClearChoose();
    SaveData();
    ReCalculate();
}

void EffectManager::ReCalculate() {
    // Starting again from 1 makes the result depend on the current counts alone, so repeated calls
    // do not pile up.
    EventRate = FuelCooldown = SpeedCooldown = FuelPerClick = MoveSpeedPerClick = FuelDecreaseRate =
        SpeedDecreaseRate = 1;
    // Stacks never go away, so without a bound a player of a few hundred runs would start every
    // run drained before the first fruit: the counts of a name add up, then stop at its bound.
    std::vector<long long> stacks(catalogue_.size(), 0);
    // Catalogue rows may share a name: each then receives the full count, which lets one effect
    // change several multipliers, and the last such row supplies the Intro. The sums are long long
    // because several int counts can add up past an int.
    auto count = [this, &stacks](Effect& e) {
        e.Intro.clear();
        for (std::size_t c = 0; c < catalogue_.size(); ++c) {
            if (catalogue_[c].Name != e.Name) continue;
            e.Intro = catalogue_[c].Intro;
            stacks[c] += e.Amount;
        }
    };
    for (int i = 1; i <= TotalBuffEffect; ++i) count(BE[i]);
    for (int i = 1; i <= TotalDebuffEffect; ++i) count(DE[i]);
    for (std::size_t c = 0; c < catalogue_.size(); ++c) {
        const CatalogueEntry& entry = catalogue_[c];
        // With 30 stacks, a MaxStacks of 20 and a Change of 0.05, 20 stacks count and the
        // multiplier gains 1. A MaxStacks of 0 switches the row off.
        const long long counted = entry.MaxStacks >= 0 ? std::min<long long>(stacks[c], entry.MaxStacks) : stacks[c];
        *entry.Multiplier += entry.Change * static_cast<float>(counted);
    }
    // Enough debuff stacks would turn a multiplier negative: a speed fruit would then slow the
    // hero. Held at zero, the fruit just stops helping.
    for (float* m : {&EventRate, &FuelCooldown, &SpeedCooldown, &FuelPerClick, &MoveSpeedPerClick, &FuelDecreaseRate,
                     &SpeedDecreaseRate})
        *m = std::max(*m, 0.f);
    // Both cooldowns were summed as rates and become intervals here: a rate of 2 gives 0.5, and a
    // rate of 0 gives about 1000 instead of a division by zero.
    FuelCooldown = 1 / std::max(FuelCooldown, kSmallestRate);
    SpeedCooldown = 1 / std::max(SpeedCooldown, kSmallestRate);
    if (GC) GC->ReCalculate(this);
}

void EffectManager::SaveData() {
    if (!xml.readable) {
        Log::Write(std::string(kDocument) + ": the stacks are not written: " + xml.error);
        return;
    }
    // These counters advance over the same nodes as LoadEffects did, so the third Buff node gets
    // BE[3]. Nodes beyond the loaded totals keep the Amount they have.
    int buff = 0, debuff = 0;
    for (pugi::xml_node child : xmlNodeList) {
        const std::string_view name = child.name();
        if (name == "Buff" && buff < TotalBuffEffect) {
            WriteInt(child, "Amount", BE[++buff].Amount);
        } else if (name == "Debuff" && debuff < TotalDebuffEffect) {
            WriteInt(child, "Amount", DE[++debuff].Amount);
        }
    }
    SaveStore::Current().Save(xml);
}

// ---- Loading

float* EffectManager::MultiplierNamed(std::string_view name) {
    // A null return makes LoadCatalogue drop the row. For the two cooldowns, Change applies to the
    // rate, so a positive one shortens the final interval.
    if (name == "EventRate") return &EventRate;
    if (name == "FuelCooldown") return &FuelCooldown;
    if (name == "SpeedCooldown") return &SpeedCooldown;
    if (name == "FuelPerClick") return &FuelPerClick;
    if (name == "MoveSpeedPerClick") return &MoveSpeedPerClick;
    if (name == "FuelDecreaseRate") return &FuelDecreaseRate;
    if (name == "SpeedDecreaseRate") return &SpeedDecreaseRate;
    return nullptr;
}

void EffectManager::LoadCatalogue() {
    catalogue_.clear();
    SaveDocument table = SaveStore::Current().OpenTable(kCatalogueTable);
    // Every effect's recalculation walks the catalogue: a hand-grown table must not slow it.
    ListBound rows(table.name, "catalogue entries");
    for (const pugi::xml_node& row : table.Children("EffectCatalogue")) {
        if (!rows.Admit()) break;
        CatalogueEntry entry;
        entry.Name = ReadText(row, "Name");
        entry.Intro = ReadText(row, "Intro");
        // The pointer leads into this very object, so a catalogue entry must not be used with
        // another EffectManager.
        entry.Multiplier = MultiplierNamed(ReadText(row, "Multiplier"));
        const auto change = NumberText::TryParseFloat(ReadText(row, "Change"));
        if (entry.Name.empty() || !entry.Multiplier || !change) {
            Log::Write(table.name + ": catalogue entry \"" + entry.Name + "\" has no name, a multiplier unknown to " +
                       "the run or an unreadable Change; it changes nothing");
            continue;
        }
        entry.Change = *change;
        // Without a MaxStacks the entry keeps -1, meaning no bound. A negative or unreadable one
        // is logged and ends the same way.
        if (const std::string bound = ReadText(row, "MaxStacks"); !bound.empty()) {
            const auto max = NumberText::TryParseInt(bound);
            if (max && *max >= 0)
                entry.MaxStacks = *max;
            else
                Log::Write(table.name + ": catalogue entry \"" + entry.Name + "\" has an unreadable MaxStacks \"" + bound +
                           "\"; all its stacks count");
        }
        catalogue_.push_back(std::move(entry));
    }
}

void EffectManager::LoadEffects() {
    // The totals restart because this method calls itself again after a refusal. Entries left
    // above the new totals are harmless, since readers stop at the total.
    TotalBuffEffect = TotalDebuffEffect = 0;
    xml = SaveStore::Current().Open(kDocument);
    const bool parsed = xml.readable;
    xmlNodeList = xml.Children(kDocument);
    // Children can itself mark a parsed document unreadable. When Refuse returns true, the
    // document is opened and read afresh; otherwise loading goes on with the nodes at hand.
    if (parsed && !xml.readable && SaveStore::Current().Refuse(xml, kDocument, "no root element"))
        return LoadEffects();
    // The limit is 99 a side, because entry 0 is unused and the pre-increment below must stay
    // within the 100 slots.
    ListBound buffs(xml.path, "buffs", kEffects - 1), debuffs(xml.path, "debuffs", kEffects - 1);
    for (const pugi::xml_node& child : xmlNodeList) {
        const std::string_view name = child.name();
        const bool buff = name == "Buff";
        if (!buff && name != "Debuff") continue;
        int& total = buff ? TotalBuffEffect : TotalDebuffEffect;
        if (!(buff ? buffs : debuffs).Admit()) continue;  // the other side may still have room
        int amount = 0;
        try {
            amount = ReadInt(xml, child, "Amount");
        } catch (const SaveFormatError& e) {
            if (SaveStore::Current().Refuse(xml, child.name(), e.what())) return LoadEffects();
            break;
        }
        if (amount < 0) {
            if (SaveStore::Current().Refuse(xml, child.name(), "Amount " + NumberText::Int(amount) + " is below zero"))
                return LoadEffects();
            break;
        }
        // The total grows only after Amount has passed both checks, so a refused node never takes
        // a slot and the entries before it stay loaded. Intro is left for ReCalculate.
        Effect& e = buff ? BE[++total] : DE[++total];
        e.Name = ReadText(child, "Name");
        e.Amount = amount;
    }
}

void EffectManager::Describe(Fields<EffectManager>& f) {
    f.Derived("TotalBuffEffect", &EffectManager::TotalBuffEffect)
        .Derived("TotalDebuffEffect", &EffectManager::TotalDebuffEffect)
        .Derived("BuffId", &EffectManager::BuffId)
        .Derived("DebuffId", &EffectManager::DebuffId)
        .Derived("EventRate", &EffectManager::EventRate)
        .Derived("FuelCooldown", &EffectManager::FuelCooldown)
        .Derived("SpeedCooldown", &EffectManager::SpeedCooldown)
        .Derived("FuelPerClick", &EffectManager::FuelPerClick)
        .Derived("MoveSpeedPerClick", &EffectManager::MoveSpeedPerClick)
        .Derived("FuelDecreaseRate", &EffectManager::FuelDecreaseRate)
        .Derived("SpeedDecreaseRate", &EffectManager::SpeedDecreaseRate)
        .Method("ConfirmChoose", &EffectManager::ConfirmChoose);
}

}  // namespace fw
