// The "排行榜" button of a result screen or the god weapon screen. At its first frame (or at a
// press that comes before it) it takes the value of the run just played by its board `Type`:
// "Score" from the failure screen, "PassTime" from the success screen, the kills from the
// god-slaying result panel (on the board of that run's campaign, whatever board the template
// names), the endless score's head from the endless run on "Canvas", "Power" from the god weapon
// manager. A screen may also set `Value` itself (SetValue, SetUltimateScore). A press shows the
// panel and posts and fetches once per panel; the panel this button made goes with the button.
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

    void Start() override;                   // takes the run's value by Type (or the first press does)
    void OnDestroy() override;               // removes the panel it made
    void SwitchShow();                       // the button

    void SetValue(double value) { Value = value; }
    // The endless run's score digits: nothing is posted for a score of 10 digits or fewer.
    void SetUltimateScore(const std::string& digits);

    // The board of a god-slaying run's campaign: "God" for the standard run (""), "Campaign" +
    // the campaign otherwise ("Exam" → "CampaignExam").
    static std::string GodBoard(const std::string& campaign);
    static bool IsGodBoard(const std::string& type);

    static void Describe(Fields<OpenRankShow>& f);

private:
    void TakeRunValue();
    bool took_ = false;       // the run's value is taken
    bool madePanel_ = false;  // RankShow came from RankShowpre, so it is this button's to remove
};

}  // namespace fw
