#include "progression/GodWeaponManager.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/text/NumberText.h"
#include "progression/GodWeaponBag.h"

namespace fw {
namespace {
const char* const kWeaponDocument = "GodWeaponData";
const char* const kWeaponElement = "GodWeapon";
const char* const kGodRoot = "GodData";
const char* const kGodElement = "God";
const char* const kGodSpritePrefix = "Pic/God/Campaign";
const char* const kWeaponSpritePrefix = "Pic/GodWeapon/";
const char* const kKilled = "1";

// What passes a cap is converted, never lost: per 1.0 of the rate or multiplier above it.
constexpr float kImmuneToDefense = 60;
constexpr float kDoubleRateToDamage = 300;
constexpr float kDoubleAmountToDamage = 15;
// The most any stat or effect strength is kept at, either way: past it, or infinite, it would
// leave a weapon document that never reads back.
constexpr double kStatCeiling = NumberText::kLargestSavedFloat;
constexpr int kEmptyStar = 1;  // a weapon document may leave Star empty
constexpr float kEmptyX = 0;   // and X

bool Named(const pugi::xml_node& node, const char* name) {
    return std::string_view(node.name()) == name;
}

void WriteStats(pugi::xml_node node, const GodWeapon& w) {
    WriteFloat(node, "Damage", w.Damage);
    WriteFloat(node, "Defense", w.Defense);
    WriteFloat(node, "Health", w.Health);
    WriteFloat(node, "ImmuneRate", w.ImmuneRate);
    WriteFloat(node, "DoubleAmount", w.DoubleAmount);
    WriteFloat(node, "DoubleRate", w.DoubleRate);
}

void WriteIdentity(pugi::xml_node node, const GodWeapon& w) {
    WriteText(node, "Name", w.Name);
    WriteText(node, "Intro", w.Intro);
    WriteInt(node, "Star", w.Star);
    WriteFloat(node, "X", w.X);
}

// Health is divided by in every health bar, so a value that is not positive cannot stand.
float PositiveHealth(float health, float safe, const std::string& where) {
    if (health > 0) return health;
    Log::Write(where + ": Health " + NumberText::General(health) + " is not positive; read as " +
               NumberText::General(safe));
    return safe;
}

float Kept(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<float>(std::clamp(value, -kStatCeiling, kStatCeiling));
}

// Summed in double, so a stat near the limit plus an increment lands on the ceiling, not past it.
void Add(float& stat, double amount) {
    stat = Kept(static_cast<double>(stat) + amount);
}

// Returns what passed the cap and leaves the value at the cap.
float Overflow(float& value, float cap) {
    if (value <= cap) return 0;
    const float over = value - cap;
    value = cap;
    return over;
}
}  // namespace

// ---- Creation

void GodWeaponManager::Awake() {
    GodTotal = 0;
    GW = GodWeapon{};
    G = {};
    LoadGods();
    LoadWeapon();
}

// ---- Operations

void GodWeaponManager::RenewKillGod(int Id) {
    if (!ValidGod(Id, GodTotal)) {
        Log::Write("GodWeaponManager: RenewKillGod(" + NumberText::Int(Id) + "): no such god, " +
                   NumberText::Int(GodTotal) + " are loaded");
        return;
    }
    if (G[Id].Kill) return;
    G[Id].Kill = true;

    SaveStore& store = SaveStore::Current();
    xml = store.Open(GodDocument());
    xmlNodeList = xml.Children(kGodRoot);
    // God Id is the Id-th God element, counted as loading counts them, whatever lies between.
    int counter = 0;
    for (pugi::xml_node node : xmlNodeList) {
        if (!Named(node, kGodElement) || ++counter != Id) continue;
        WriteText(node, "Kill", kKilled);
        store.Save(xml);
        return;
    }
    Log::Write(GodDocument() + ": no God element " + NumberText::Int(Id) +
               " any more; the kill is not saved");
}

void GodWeaponManager::Upgrade(float A1, float A2, float A3, float A4, float A5, float A6) {
    float a[] = {A1, A2, A3, A4, A5, A6};
    for (float& v : a) {
        // One NaN would be written as "NaN" and make the document unreadable for good.
        if (std::isfinite(v)) continue;
        Log::Write("GodWeaponManager: Upgrade: an increment that is not a number is taken as 0");
        v = 0;
    }
    xml = SaveStore::Current().Open(kWeaponDocument);
    xml.reload = [this] { LoadWeapon(); };
    xmlNodeList = xml.Children(kWeaponDocument);

    Add(GW.Damage, a[0]);
    Add(GW.Defense, a[1]);
    Add(GW.Health, a[2]);  // MaxHealth takes the new value at the next loading
    Add(GW.ImmuneRate, a[3]);
    Add(GW.Defense, Overflow(GW.ImmuneRate, GodWeapon::kMaxImmuneRate) * kImmuneToDefense);
    Add(GW.DoubleRate, a[4]);
    Add(GW.Damage, Overflow(GW.DoubleRate, GodWeapon::kMaxDoubleRate) * kDoubleRateToDamage);
    Add(GW.DoubleAmount, a[5]);
    Add(GW.Damage, Overflow(GW.DoubleAmount, GodWeapon::kMaxDoubleAmount) * kDoubleAmountToDamage);

    for (pugi::xml_node node : WeaponElements()) WriteStats(node, GW);
    SaveStore::Current().Save(xml);
}

void GodWeaponManager::ChangeGodWeapon(const GodWeaponBag& GWB) {
    xml = SaveStore::Current().Open(kWeaponDocument);
    xml.reload = [this] { LoadWeapon(); };
    xmlNodeList = xml.Children(kWeaponDocument);

    // The picture keeps the old name's until the next loading.
    GW.Name = GWB.Name;
    GW.Intro = GWB.Intro;
    GW.Star = GWB.Star;
    GW.X = Kept(GWB.FinalX());

    for (pugi::xml_node node : WeaponElements()) WriteIdentity(node, GW);
    SaveStore::Current().Save(xml);
}

float GodWeaponManager::Power() const {
    return GW.Power();
}

std::string GodWeaponManager::GodDocument() const {
    return std::string(kGodRoot) + Campaign;
}

// ---- Helpers

void GodWeaponManager::LoadGods() {
    SaveStore& store = SaveStore::Current();
    xml = store.Open(GodDocument());
    const bool parsed = xml.readable;
    xmlNodeList = xml.Children(kGodRoot);
    if (parsed && !xml.readable && store.Refuse(xml, kGodRoot, "no root element")) return LoadGods();
    int beyond = 0;
    for (const pugi::xml_node& node : xmlNodeList) {
        if (!Named(node, kGodElement)) continue;
        if (GodTotal == kGods - 1) {
            ++beyond;
            continue;
        }
        try {
            God god;
            god.Name = ReadText(node, "Name");
            god.Intro = ReadText(node, "Intro");
            god.MaxHealth = ReadFloat(xml, node, "Health");
            god.MinDamage = ReadFloat(xml, node, "MinDamage");
            god.MaxDamage = ReadFloat(xml, node, "MaxDamage");
            god.Exp = ReadFloat(xml, node, "Exp");
            god.Kill = ReadText(node, "Kill") == kKilled;
            const std::string index = NumberText::Int(GodTotal + 1);
            god.MaxHealth = PositiveHealth(god.MaxHealth, God::kSafeHealth, GodDocument() + ": God " + index);
            god.Health = god.MaxHealth;
            god.Spr = kGodSpritePrefix + Campaign + "/" + index;
            G[++GodTotal] = std::move(god);
        } catch (const SaveFormatError& e) {
            if (store.Refuse(xml, node.name(), e.what())) {
                GodTotal = 0;
                return LoadGods();
            }
            break;
        }
    }
    if (beyond > 0)
        Log::Write(GodDocument() + ": " + NumberText::Int(beyond) + " gods beyond the " +
                   NumberText::Int(kGods - 1) + "th are not read");
}

void GodWeaponManager::LoadWeapon() {
    SaveStore& store = SaveStore::Current();
    xml = store.Open(kWeaponDocument);
    xml.reload = [this] { LoadWeapon(); };
    const bool parsed = xml.readable;  // a file that does not parse is logged and refused by the store
    xmlNodeList = xml.Children(kWeaponDocument);
    // Refused for the scene like a bad value: every later Upgrade reopens the file, and a box
    // opened into a weapon that can never be saved would be spent for nothing.
    if (parsed && !xml.readable && store.Refuse(xml, kWeaponDocument, "no root element")) return LoadWeapon();
    for (const pugi::xml_node& node : xmlNodeList) {
        if (!Named(node, kWeaponElement)) continue;
        // Read whole or not at all: a bad value leaves the weapon as it was before this element.
        try {
            GodWeapon w = GW;
            w.Name = ReadText(node, "Name");
            w.Intro = ReadText(node, "Intro");
            w.X = ReadText(node, "X").empty() ? kEmptyX : ReadFloat(xml, node, "X");
            w.Star = ReadText(node, "Star").empty() ? kEmptyStar : ReadInt(xml, node, "Star");
            w.Damage = ReadFloat(xml, node, "Damage");
            w.Defense = ReadFloat(xml, node, "Defense");
            w.MaxHealth = PositiveHealth(ReadFloat(xml, node, "Health"), GodWeapon::kSafeHealth,
                                         std::string(kWeaponDocument) + ": GodWeapon");
            w.Health = w.MaxHealth;
            w.ImmuneRate = ReadFloat(xml, node, "ImmuneRate");
            w.DoubleAmount = ReadFloat(xml, node, "DoubleAmount");
            w.DoubleRate = ReadFloat(xml, node, "DoubleRate");
            if (w.Star < 0) {
                Log::Write(std::string(kWeaponDocument) + ": GodWeapon: Star " + NumberText::Int(w.Star) +
                           " is negative; read as 0");
                w.Star = 0;
            }
            w.Spr = kWeaponSpritePrefix + w.Name;
            GW = std::move(w);
        } catch (const SaveFormatError& e) {
            if (store.Refuse(xml, node.name(), e.what())) return LoadWeapon();
            break;
        }
    }
}

std::vector<pugi::xml_node> GodWeaponManager::WeaponElements() {
    std::vector<pugi::xml_node> out;
    for (const pugi::xml_node& node : xmlNodeList)
        if (Named(node, kWeaponElement)) out.push_back(node);
    if (!out.empty() || !xml.readable) return out;
    pugi::xml_node root = xml.Root(kWeaponDocument);
    if (!root) return out;
    pugi::xml_node added = root.append_child(kWeaponElement);
    WriteIdentity(added, GW);
    WriteStats(added, GW);
    xmlNodeList.push_back(added);
    out.push_back(added);
    return out;
}

void GodWeaponManager::Describe(Fields<GodWeaponManager>& f) {
    f.Field("Campaign", &GodWeaponManager::Campaign).Derived("GodTotal", &GodWeaponManager::GodTotal);
}

}  // namespace fw
