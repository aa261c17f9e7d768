// A decoration button of the menu: opens the list panel "Prefabs/DecorationShow" for its type
// over the menu and hides the menu until the panel closes.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;

class OpenSelect : public Component {
public:
    Ref<Transform> CanvasTrans;              // the UI root the panel goes under
    Ref<GameObject> UI;                      // the menu group hidden behind the panel
    int Type = 1;                            // decoration type to list, 1 to 4
    Prefab Pre;                              // "Prefabs/DecorationShow", loaded at the first frame

    void Start() override;

    void DoOpen();

    static void Describe(Fields<OpenSelect>& f);
};

}  // namespace fw
