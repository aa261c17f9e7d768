// The advertisement panel of the box screen: one finished advertisement takes 45 minutes off
// every box in a slot.
#pragma once

#include <memory>

#include "economy/AdState.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace fw {

template <class T>
class Fields;
class BoxManager;

class BoxControl : public Component {
  public:
    Ref<BoxManager> BM;           // set in the scene, else the one on "BoxManager"
    std::shared_ptr<AdState> AS;  // this panel's advertisement request

    void Awake() override;
    void Update() override;

    void WatchAd();  // button
    void DoClose();  // button

    static void Describe(Fields<BoxControl>& f);
};

}  // namespace fw
