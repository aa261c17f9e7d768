// Tells the player, once, that a save could not be read and was kept aside: every scene holds
// one, and the first frame after a refusal shows the notice naming the copies kept.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;

class SaveNotice : public Component {
public:
    std::string Message;    // the words before the copies' names (scene)
    float Seconds = 6;      // how long the notice stays, in real time
    std::string LastShown;  // the last notice, for the console and tests

    void Update() override;

    static void Describe(Fields<SaveNotice>& f);
};

}  // namespace fw
