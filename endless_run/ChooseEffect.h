// The special event's choice panel: buff and debuff cards, and a confirm button that is only
// pressable once one of each is chosen. The run stays paused while it is open.
#pragma once

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class Button;
class EffectManager;
class UltimateGameControl;

class ChooseEffect : public Component {
public:
    Ref<Button> B;                // the confirm button, set in the template
    Ref<EffectManager> EM;
    Ref<UltimateGameControl> GC;

    void Awake() override;
    void Update() override;       // runs while paused: enables B, closes when the run ended

    void DoConfirm();             // stacks the choice, resumes the run, closes the panel

    static void Describe(Fields<ChooseEffect>& f);
};

}  // namespace fw
