// The success screen, created by the run controller when the last goal is reached. For now it
// shows the final score and leads back to the start scene; the statistics lines, the experience,
// the box and the advertisement of the full screen build on this Ini.
#pragma once

#include <memory>

#include "classic_run/GameResult.h"
#include "classic_run/RunManagers.h"
#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class Text;

class Succeed : public Component {
public:
    Ref<Text> ScoreText;              // the final score line (template)
    int GoalStage = 0;                // the last stage
    float GoalScore = 0;              // the last goal, which is also the final score
    float FinalScore = 0;
    float ExpRate = 0;
    ExpManagerLink EM;                // experience manager, absent in scenes without one
    std::shared_ptr<GameResult> GR;   // the run's tally

    void Ini(int _GoalStage, float _GoalScore, float _FinalScore, float _ExpRate, ExpManagerLink _EM,
             std::shared_ptr<GameResult> _GR);

    static void Describe(Fields<Succeed>& f);
};

}  // namespace fw
