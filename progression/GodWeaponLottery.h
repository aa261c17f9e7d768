// The lottery screen: shows the chances left and spends them on fragments. Each draw button
// passes its multiple; one draw gives all of its fragments to one weapon, every weapon alike.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace fw {

template <class T>
class Fields;
class Text;
class GodWeaponBagManager;

class GodWeaponLottery : public Component {
  public:
    Ref<GodWeaponBagManager> GWBM;  // found by name
    std::vector<Ref<Text>> T;       // [0] chances left, [1] the last draw (scene)

    void Start() override;
    void Update() override;

    // Spends Multiple chances on Multiple fragments of one weapon drawn at random. Nothing
    // happens with fewer chances, an empty bag or a multiple below 1.
    void DoLottery(int Multiple);

    static void Describe(Fields<GodWeaponLottery>& f);

  private:
    GodWeaponBagManager* Manager();  // a click can come before the first frame
};

}  // namespace fw
