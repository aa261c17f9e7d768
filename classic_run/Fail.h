// The failure screen: shown when a run is lost. Experience follows the final score and, from
// the fourth stage on, a treasure box is drawn by lottery. The bar runs through every
// completed stage, counting them under it.
#pragma once

#include <string>

#include "classic_run/ResultScreen.h"

namespace fw {

class Fail : public ResultScreen {
public:
    static constexpr int kFirstBoxStage = 4;  // stages 1 to 3 give no box

    Ref<Text> GoalS;                  // the stage counter under the bar (template)
    int BoxType = 0;                  // the box drawn, 0 for none
    std::string NoBoxText;            // box message before the fourth stage (template)

    Fail();

    // Experience for a final score F and a rate R: F·R/10 up to 1000, (F/100 + 90)·R up to
    // 50000, (F/20000000 + 590)·R above; never below 0.
    static float ExpForScore(float F, float R);
    // The box type of a lottery draw r in 1..100: 1 (50 %), 2 (35 %), 3 (10 %), 4 (5 %).
    static int BoxTypeForDraw(int r);
    // Total bar length: the completed stages in full and the lost one at F / GoalScore, which
    // is 0 without a positive goal and at most a full stage.
    static float BarTarget(int GoalStage, float GoalScore, float F);

    static void Describe(Fields<Fail>& f);

protected:
    void ShowOutcome() override;      // the box, by lottery from the fourth stage
    float ExperienceReward() const override;
    float BarEnd() const override;
    void ShowStage() override;
    void RestartStageCount() override;
};

}  // namespace fw
