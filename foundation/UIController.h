// A panel's close button and pause switch. A panel opened over a menu remembers the menu in GO
// and shows it again when it closes.
#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;

class UIController : public Component {
public:
    Ref<GameObject> GO;                      // shown again on close; set by the opener

    void Ini(GameObject* _GO);
    void DoClose();                          // shows GO when set, then removes the panel
    void SwitchTime();                       // time scale 1 <-> 0

    // What every menu opener does: the panel from the template under the parent, remembering
    // and hiding the menu; `prepare` sees the panel before the menu goes. A panel without a
    // UIController could never give the menu back, so the menu then stays shown. Returns the
    // panel, or null when the template or parent is absent.
    static GameObject* OpenPanel(const Prefab& panel, Transform* parent, GameObject* menu,
                                 const std::function<void(GameObject&)>& prepare = {});

    static void Describe(Fields<UIController>& f);
};

}  // namespace fw
