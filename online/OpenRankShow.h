// The "排行榜" button of a result screen or the god weapon screen. At its first frame it takes
// the value of the run just played by its board `Type` ("Score" from the failure screen,
// "PassTime" from the success screen, "Power" from the god weapon manager); the other boards'
// screens set `Value` themselves (SetValue, SetUltimateScore). A press shows the panel and
// posts and fetches once per panel.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class CreateRankModel;
class GameObject;

class OpenRankShow : public Component {
public:
    Ref<GameObject> RankShow;                // the panel; made from RankShowpre at the first press when unset
    Prefab RankShowpre;                      // "Prefabs/RankShow"
    double Value = 0;                        // the value to post
    std::string Type;                        // the board (statistic name)
    Ref<CreateRankModel> CRM;                // found in the panel

    void Start() override;                   // takes the run's value by Type
    void SwitchShow();                       // the button

    void SetValue(double value) { Value = value; }
    // The endless run's score digits: nothing is posted for a score of 10 digits or fewer.
    void SetUltimateScore(const std::string& digits);

    static void Describe(Fields<OpenRankShow>& f);
};

}  // namespace fw
