// The weapon screen of the scene "GodWeapon": the equipped weapon's picture, identity and six
// stats with its combat power, filled once at the first frame. Its upgrade button opens the
// treasure-box panel, through which the stats grow.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class Text;
class Image;
class GodWeaponManager;

class GodWeaponScene : public Component {
  public:
    std::vector<Ref<Text>> T;   // every text under the screen, hierarchy order: name, intro, 6 stats, power
    Ref<Image> I;               // the first image under the screen: the weapon's picture
    Ref<GodWeaponManager> GWM;  // set in the scene; else found by name
    Prefab Modelpre;            // the box panel, "Prefabs/Box"

    void Start() override;

    void OpenUpgrade();  // button: the box panel under the UI root "Canvas"

    static void Describe(Fields<GodWeaponScene>& f);
};

}  // namespace fw
