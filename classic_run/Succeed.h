// The success screen: shown when the last goal is reached. Records the clear as an
// achievement when it appears; a clear earns a fixed experience by the experience rate and
// always the clear's box. Its bar runs one full track and it has no stage counter.
#pragma once

#include <string>

#include "classic_run/ResultScreen.h"

namespace fw {

class Achievement;

class Succeed : public ResultScreen {
public:
    static constexpr int kBoxType = 6;          // a clear always brings this box type
    static constexpr float kClearExp = 1100;    // experience of a clear per unit of rate

    Ref<Text> SucceedText;            // the headline (template)
    Ref<Achievement> MyAc;            // the recorder on "Canvas"; may be absent
    std::string Headline;             // shown in SucceedText (template)

    Succeed();

    void Awake() override;

    // Ini ignores GoalStage and GoalScore here: a clear is scored by its final goal alone.

    static void Describe(Fields<Succeed>& f);

protected:
    void ShowOutcome() override;      // the headline and the clear's box
    float ExperienceReward() const override;
    float BarEnd() const override;
};

}  // namespace fw
