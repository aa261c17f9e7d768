// The gear button's settings panel, kept in the scene rather than made from a template so the
// camera and the music can show their values on it. Opening it steps the menu and its backdrop
// aside and shows a stretch of road, so the camera's field of view is seen as it changes.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;

class SettingsPanel : public Component {
public:
    Ref<GameObject> Panel;                   // the settings panel, hidden until opened
    std::vector<Ref<GameObject>> Hide;       // hidden while it is open: the menu, the backdrop
    Ref<GameObject> Preview;                 // world objects the live view shows; may be absent

    void DoOpen();
    void DoClose();

    static void Describe(Fields<SettingsPanel>& f);

private:
    void Show(bool open);
};

}  // namespace fw
