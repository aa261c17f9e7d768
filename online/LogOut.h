// The log-out control: signs the player out of the store and the compliance kit and returns to
// "Login". The achievements document goes only once the store has signed the player out, so a
// failed log-out loses nothing.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

namespace fw {

template <class T>
class Fields;
class Text;

class LogOut : public Component {
public:
    Ref<Text> label;  // optional: says what happened when the log-out fails

    void DoLogOut();
    bool Pending() const { return pending_; }

    static constexpr const char* kAchievementDocument = "Achievement";
    static void Describe(Fields<LogOut>& f);

private:
    bool pending_ = false;
    static Task<void> Run(Ref<LogOut> self);
};

}  // namespace fw
