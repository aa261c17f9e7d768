// The start panel of a run scene: the scene waits (time scale 0) until the player starts it.
#pragma once

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;

class StartGame : public Component {
public:
    void Awake() override;                   // pauses the scene

    void DoStartGame();                      // time scale 1 and the panel goes away

    static void Describe(Fields<StartGame>& f);
};

}  // namespace fw
