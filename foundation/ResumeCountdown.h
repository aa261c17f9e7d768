// The count before a paused run goes on: the pause panel's "继续" opens it instead of setting
// the time going, so the player sees the road again before it moves. It shows 3, 2, 1 over
// Seconds of unscaled time (the game's time stands still meanwhile), then sets the time
// scale to 1 and goes. Its backdrop takes the taps, so nothing turns or pauses during the count.
#pragma once

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class Text;

class ResumeCountdown : public Component {
public:
    Ref<Text> Number;                        // the count shown (template)
    float Seconds = 3;                       // unscaled seconds before the time runs (template)
    float Timer = 0;                         // unscaled seconds counted so far

    void Awake() override;                   // holds the time and shows the first number
    void Update() override;

    static void Describe(Fields<ResumeCountdown>& f);

private:
    int shown_ = 0;                          // the number on screen, 0 before the first

    void Show(int number);
};

}  // namespace fw
