// The mode chooser: opens "Prefabs/ChooseGameMode" over the menu and hides the menu until it closes.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;

class ChooseGameMode : public Component {
public:
    Ref<Transform> CanvasTrans;              // the UI root the panel goes under
    Ref<GameObject> UI;                      // the menu group hidden behind the panel
    Prefab Pre;                              // "Prefabs/ChooseGameMode", loaded at the first frame

    void Start() override;

    void DoOpen();

    static void Describe(Fields<ChooseGameMode>& f);
};

}  // namespace fw
