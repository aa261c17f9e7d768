// The god-slaying run's battle controller: the player's weapon against the gods of the
// scene's campaign, one after the other in list order. Sits on the UI root "Canvas", tagged
// "GodGameController", through which the road, the walker and the encounters find it.
//
// The controller owns the battle: MyGod and MyGW are its own copies of the current god and of
// the weapon, and every pickup, god block and effect acts on them. The managers keep what was
// loaded, so the weapon's power read after a lost run is its real power, not one with its
// health spent.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "god_run/GodResult.h"
#include "platform/engine/Component.h"
#include "platform/engine/Template.h"
#include "progression/Decoration.h"
#include "progression/God.h"
#include "progression/GodWeapon.h"

namespace fw {

template <class T>
class Fields;
class Text;
class Image;
class RectTransform;
class DecorationManager;
class ExpManager;
class GodWeaponManager;
class GodWeaponBagManager;
class GodWeaponControl;

class GodGameControl : public Component {
  public:
    static constexpr int kDecorations = 10;  // MyD entries, indexed by decoration type
    static constexpr float kBarWidth = 900;  // full width of both health bars

    Ref<Image> GodImage;                         // picture of the current god (scene)
    Ref<Text> T0, T1, T2;                        // god name, god health, weapon health (scene)
    Ref<RectTransform> ChangeTrans0;             // god health bar (scene)
    Ref<RectTransform> ChangeTrans1;             // weapon health bar (scene)
    Ref<GameObject> Player;                      // the walking character
    Prefab StopPic;                              // pause panel (scene)
    float BasicMoveSpeed = 3.5f;                 // base walking speed, units per second (scene)
    float BasicExpRate = 1;                      // base experience factor (scene; not applied)
    float ExpRate = 0;                           // with the decorations' bonuses (not applied)
    int HeroId = 0, FootPrintId = 0, MapId = 0;  // chosen decorations of types 1, 2 and 3
    int GodId = 1;                               // the current god's index in the list, from 1
    float MoveSpeed = 0;                         // BasicMoveSpeed plus the decorations' bonuses
    Prefab TapCircle, Textpre, Failpre;          // "Prefabs/TapCircle", "Prefabs/Text", "Prefabs/GodFail"
    bool GameStatus = false;                     // the run is going
    Ref<DecorationManager> DM;
    Ref<ExpManager> EM;
    Ref<GodWeaponManager> GWM;
    Ref<GodWeaponBagManager> GWBM;
    Ref<GodWeaponControl> GWC;                 // on the same object
    std::array<Decoration, kDecorations> MyD;  // chosen decoration per type
    God MyGod;                                 // the god being fought, at the health it has left
    GodWeapon MyGW;                            // the weapon in this battle
    std::shared_ptr<GodResult> GR;             // the run's tally, shared with the result panel
    std::string TapSprite;                     // sprite of the chosen tap circle, "" for the template's
    std::string ClearedText;                   // the god bar's text once every god is defeated (scene)

    void Start() override;
    void Update() override;

    void EndGame();   // ends the run once; only the battle step calls it
    void StopGame();  // pause button: time scale 0 and the pause panel
    void BackToStart();  // the pause panel's 返回主页: the run is given up, with no reward
    void MyTap();     // a tap marker at the pointer

    // The god being fought, or none once every god is defeated or the run has ended.
    God* CurrentGod();
    int GodTotal() const;  // gods in the list, 0 without a manager
    // A floating text of the run: it goes when the run ends, so none stays over the result panel.
    void KeepText(Text* label);
    void ShowText(const std::string& text, float fontSize, Color color, float offsetY, double lifeSeconds);

    // Lottery chances for k gods defeated: 0, 1, 2, 3 by bands, then k − 7; k in a campaign.
    static int ChancesFor(int kills, bool campaign);

    static void Describe(Fields<GodGameControl>& f);

  private:
    bool ended_ = false;
    std::vector<Ref<GameObject>> runTexts_;

    void ApplyDecorations();
    void DefeatGod();
    void ShowGod();
    void ShowDisplay();
};

}  // namespace fw
