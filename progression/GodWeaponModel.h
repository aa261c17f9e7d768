// One entry of the bag list: the weapon's picture, name, intro, stars, fragments, the cost of
// the next star and its effect strength, with the upgrade and equip buttons.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "progression/GodWeaponBag.h"

namespace fw {

template <class T>
class Fields;
class Text;
class Image;
class Button;
class GodWeaponBagManager;

class GodWeaponModel : public Component {
  public:
    int Id = 0;                // the weapon's place in the bag, from 1
    GodWeaponBag MyGodWeapon;  // the weapon as the bag holds it, refreshed every frame
    Ref<GodWeaponBagManager> GWBM;
    std::vector<Ref<Button>> B;  // [0] upgrade, [1] equip (template)
    std::vector<Ref<Text>> T;    // every text under the entry, hierarchy order
    std::vector<Ref<Image>> I;   // [0] the picture, [1] the never-obtained cover (template)
    std::string MaxedText;       // shown on the upgrade button at the table's top star (template)
    std::string FirstStarText;   // after the strength of a weapon not owned yet, which is its first star's (template)
    std::string EquippedText;    // the notice after 装备, before the weapon's name (template)
    bool IsIni = false;

    void Awake() override;
    void Update() override;

    void Ini(int _Id, const GodWeaponBag& _MyGodWeapon, GodWeaponBagManager* _GWBM);
    void ChangeGodWeapon();  // button: equip this weapon (owned ones only)
    void Upgrade();          // button: buy the next star

    static void Describe(Fields<GodWeaponModel>& f);

  private:
    void Refresh();  // MyGodWeapon from the bag, then texts and buttons
    void ShowValues();
    void ShowButtons();
};

}  // namespace fw
