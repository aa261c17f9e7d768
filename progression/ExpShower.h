// The player's level and a bar of the experience toward the next one, drawn once at the first
// frame on a 1000-unit track.
#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class ExpManager;
class Image;
class RectTransform;
class Text;

class ExpShower : public Component {
  public:
    static constexpr float kTrackLength = 1000;  // the bar's full width, canvas units
    static constexpr float kBarHeight = 100;

    Ref<RectTransform> ChangeTrans;  // the bar, set in the scene
    std::vector<Ref<Image>> I;       // images under this object, hierarchy order
    std::vector<Ref<Text>> T;        // texts under it: T[0] level, T[1] experience
    Ref<ExpManager> EM;              // set in the scene, else the one on "ExpManager"

    void Start() override;

    // The bar's width for an experience and a need: 0 when there is nothing to divide by or
    // nothing gathered, never beyond the track.
    static float BarWidth(float curExp, float needExp);

    static void Describe(Fields<ExpShower>& f);
};

}  // namespace fw
