// The lottery screen: shows the chances left and spends them on fragments. Each draw button
// passes its multiple; one draw gives all of its fragments to one weapon, every weapon alike.
// The draw is granted and saved at once; the screen then reveals it, turning through the
// weapons and slowing down onto the one drawn, with its sound at the end. The draw buttons look
// off while a reveal runs or the chances do not cover their multiple, and a tap on one then
// says which of the two holds it.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace fw {

template <class T>
class Fields;
class Text;
class Button;
class Image;
class GodWeaponBagManager;

class GodWeaponLottery : public Component {
  public:
    Ref<GodWeaponBagManager> GWBM;  // found by name
    std::vector<Ref<Text>> T;       // [0] chances left, [1] the last draw (scene)
    std::vector<Ref<Button>> B;     // the draw buttons, each passing its multiple (scene)
    Ref<Image> Picture;             // the weapon turning in the reveal; may be absent
    float RevealSeconds = 1.2f;     // how long the reveal turns, in real time
    std::string RevealRefusal;      // said when a draw button is tapped during a reveal (template)
    float RevealLeft = 0;           // real seconds still to turn; 0 once shown

    void Start() override;
    void Update() override;

    // Spends Multiple chances on Multiple fragments of one weapon drawn at random. Nothing
    // happens with fewer chances, an empty bag or a multiple below 1.
    void DoLottery(int Multiple);

    static void Describe(Fields<GodWeaponLottery>& f);

  private:
    GodWeaponBagManager* Manager();  // a click can come before the first frame
    void ShowWeapon(int id, int multiple, bool won = true);
    void ShowButtons(const GodWeaponBagManager& bag);

    int drawn_ = 0, multiple_ = 0;   // the draw being revealed
    int turning_ = 0;                // the weapon the reveal shows now
    float nextTurn_ = 0;             // real seconds to the next turn
};

}  // namespace fw
