// One entry of the god list: name, intro, health, damage range, experience and power, the
// god's picture, and a mark that shows only while the god has not been defeated.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "progression/God.h"

namespace fw {

template <class T>
class Fields;
class Text;
class Image;

class GodModel : public Component {
  public:
    God MyGod;                  // the god shown
    std::vector<Ref<Text>> T;   // every text under the entry, hierarchy order
    std::vector<Ref<Image>> I;  // every image: [1] the picture, [3] the not-yet-defeated mark
    bool IsIni = false;

    void Awake() override;

    void Ini(const God& _MyGod);

    static void Describe(Fields<GodModel>& f);
};

}  // namespace fw
