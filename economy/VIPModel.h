// One card of the VIP screen: a level's perks, the amount that leads to the next level and the
// level's badge.
#pragma once

#include <vector>

#include "economy/VIP.h"
#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class Image;
class Text;

class VIPModel : public Component {
public:
    VIP MyVIP;                      // the row shown
    std::vector<Ref<Text>> T;       // the card's texts in hierarchy order: perks, amount
    std::vector<Ref<Image>> I;      // its images in hierarchy order: background, badge
    bool IsIni = false;             // filled

    // `top`: the table's last row, which has no next level to promise.
    void Ini(const VIP& row, bool top = false);

    static void Describe(Fields<VIPModel>& f);
};

}  // namespace fw
