// A menu button that loads a scene by name, or removes itself.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;

class GotoScene : public Component {
public:
    std::string SceneName;                   // scene to load (set on the button)

    void DoGo();                             // loads SceneName in the background, then switches
    void DoClose();                          // removes the button's object

    static void Describe(Fields<GotoScene>& f);
};

}  // namespace fw
