// The god-slaying run's result panel: the run's statistics, the lottery chances and the
// experience granted, the names of the gods defeated one after another, the god-slaying
// achievements, and the way back to the start scene.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "god_run/GodResult.h"
#include "platform/engine/Component.h"
#include "platform/engine/IndexCheck.h"

namespace fw {

template <class T>
class Fields;
class Text;
class Achievement;

class GodFail : public Component {
  public:
    static constexpr int kStatLines = 9;  // T[0] to T[8], first in the panel's hierarchy

    std::vector<Ref<Text>> T;  // every text under the panel, hierarchy order
    Ref<Text> TT;              // the god-name line (template)
    Ref<Text> Exp;             // the experience granted (template)
    Ref<Text> AC;              // the lottery chances granted (template)
    float ShowTime = 2;        // seconds over which the names are shown (template)
    int GodId = 1;             // the name being shown, from 1
    int Kill = 0;              // names to show
    float Timer = 0;           // seconds since the last name change
    float ChangeName = 0;      // seconds per name
    std::shared_ptr<GodResult> GR;
    Ref<Achievement> MyAc;  // on "Canvas"

    void Awake() override;
    // Runs on the real frame time: the run has stopped the game's.
    void Update() override;

    void Ini(std::shared_ptr<GodResult> _GR);
    void CheckAchieve();
    void ReloadGame();  // the button: back to the start scene
    // "再来一局": the same run scene (campaign included) again. The chances, the experience
    // and the kill flags were saved when the run ended, so going home first would add nothing.
    void PlayAgain();

    // The achievement keys k kills reach: "CampaignExam00n" in the campaign "Exam",
    // "TuShen00n" in every other run.
    static std::vector<std::string> AchievementsFor(int kills, const std::string& campaign);

    static void Describe(Fields<GodFail>& f);

  private:
    IndexCheck nameCheck_{"GodFail: GodId"};

    void SetLine(int i, const std::string& text);
};

}  // namespace fw
