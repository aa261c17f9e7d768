// The success screen, created by the run controller under its own object when the last goal
// is reached. Records the clear as an achievement when it appears; Ini shows the run's
// statistics and grants the rewards at once: a fixed experience by the experience rate and
// always the clear's box. The counter and one full bar then run in unscaled time (the game is
// paused) and stop exactly on their targets. An advertisement multiplies the experience once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "classic_run/GameResult.h"
#include "classic_run/RunManagers.h"
#include "economy/AdState.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace fw {

template <class T>
class Fields;
class Achievement;
class BoxManager;
class Button;
class RectTransform;
class Text;

class Succeed : public Component {
public:
    static constexpr int kBoxType = 6;          // a clear always brings this box type
    static constexpr float kClearExp = 1100;    // experience of a clear per unit of rate

    Ref<GameObject> BoxModel;         // the box area: first text = message, first image = box (template)
    Ref<BoxManager> BM;               // on this screen's own object
    Ref<Text> Msg;                    // not used by the code (template)
    Ref<Text> TT;                     // the experience number (template)
    Ref<Text> SucceedText;            // the headline (template)
    Ref<Text> AdText;                 // the advertisement button's caption (template)
    std::vector<Ref<Text>> T;         // every text under the screen, hierarchy order; T[0..8] statistics
    Ref<Button> B;                    // the advertisement button (template)
    Ref<RectTransform> ChangeTrans;   // the bar (template)
    ExpManagerLink EM;                // passed in by Ini; absent in a scene without one
    float ShowTime = 2;               // seconds the counter and the bar run (template)
    float AdMultiple = 2;             // experience factor for watching an advertisement (template)
    int GoalStage = 0;                // what Ini was given: the stage the run ended in,
    float GoalScore = 0;              // that stage's goal,
    float FinalScore = 0;             // the final score
    float ExpRate = 0;                // and the experience factor
    int GS = 1;                       // not shown: a clear has no stage counter
    float ExpReward = 0;              // experience the run granted
    float CurLength = 0;              // animated bar length
    float CurExp = 0;                 // animated experience number
    float DeltaLength = 0;            // their growth per second
    float DeltaExp = 0;
    float Timer = 0;                  // seconds of animation done
    std::shared_ptr<AdState> AS;      // this screen's advertisement request
    std::shared_ptr<GameResult> GR;   // the run's tally, passed in by Ini
    Ref<Achievement> MyAc;            // the recorder on "Canvas"; may be absent
    std::string Headline;             // shown in SucceedText (template)
    std::string LostBoxText;          // box message when the box cannot be had (template)
    Color DisabledColor{0.55f, 0.58f, 0.66f, 1};  // the advertisement button once it has served
    bool AdGranted = false;           // the advertisement bonus was given; never twice

    void Awake() override;
    void Update() override;

    // Fills the screen and grants the rewards; only the first call counts. GoalStage and
    // GoalScore are not used: a clear is scored by its final goal alone.
    void Ini(int _GoalStage, float _GoalScore, float _FinalScore, float _ExpRate, ExpManagerLink _EM,
             std::shared_ptr<GameResult> _GR);

    void ReloadGame();                // back button: "StartGameScene"
    void ShowAdGetMultiple();         // advertisement button
    void DoRank();                    // leaderboard button; the leaderboards are not in yet

    static void Describe(Fields<Succeed>& f);

private:
    bool initialised_ = false;
    void ShowProgress();   // counter and bar from CurExp and CurLength
    void GrantAdBonus();
    void DisableAd();
};

}  // namespace fw
