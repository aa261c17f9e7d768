// A label that shows the clovers held, "幸运草：N", from the scene's FortuneManager: panels made
// from templates cannot point at the scene's manager, so they show it through this.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class FortuneManager;
class Text;

class FortuneShow : public Component {
public:
    Ref<FortuneManager> FM;            // set in the scene, else "FortuneManager"
    Ref<Text> T;                       // set in the scene, else the text on this object
    std::string Prefix = "幸运草：";

    void Start() override;
    void Update() override;

    static void Describe(Fields<FortuneShow>& f);
};

}  // namespace fw
