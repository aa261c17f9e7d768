// Owns the player's god weapon, the god list of the scene's campaign and both save documents,
// GodWeaponData.xml and GodData<Campaign>.xml. Lives on the scene object "GodWeaponManager" and
// loads when created, so that run controllers and screens find the data at their first frame.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"
#include "progression/God.h"
#include "progression/GodWeapon.h"

namespace fw {

template <class T>
class Fields;
struct GodWeaponBag;

class GodWeaponManager : public Component {
  public:
    static constexpr int kGods = 100;  // capacity of G: gods 1 to 99, entry 0 unused

    std::string Campaign;                     // "" standard run, "Exam", "Children"; set in the scene
    GodWeapon GW;                             // the player's weapon
    std::array<God, kGods> G;                 // the campaign's gods in fighting order, from 1
    int GodTotal = 0;                         // gods loaded
    SaveDocument xml;                         // the document last loaded
    std::vector<pugi::xml_node> xmlNodeList;  // its root's children

    void Awake() override;

    // God Id (1 to GodTotal) has been defeated: sets and saves its kill flag once. An Id out
    // of range is logged and changes nothing.
    void RenewKillGod(int Id);
    // Adds to damage, defense, health, immune rate, critical rate and critical multiplier,
    // turns what passes a cap into damage or defense, and saves.
    void Upgrade(float A1, float A2, float A3, float A4, float A5, float A6);
    // Equips a bag weapon: name, intro, star and effect strength change; the combat stats stay.
    void ChangeGodWeapon(const GodWeaponBag& GWB);
    float Power() const;  // GW's combat power

    std::string GodDocument() const;  // "GodData" + Campaign
    static bool ValidGod(int id, int total) { return id >= 1 && id <= total; }

    static void Describe(Fields<GodWeaponManager>& f);

  private:
    void LoadGods();
    void LoadWeapon();
    // The weapon elements to write; one is added to a document that has none, so a change
    // is never silently dropped.
    std::vector<pugi::xml_node> WeaponElements();
};

}  // namespace fw
