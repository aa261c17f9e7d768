// The failure screen, created by the run controller under its own object when a run is lost.
// Ini shows the run's statistics and grants the rewards at once: experience by the final score
// and, from the fourth stage on, a treasure box by lottery. The counter and the bar then run
// through every completed stage in unscaled time (the game is paused) and stop exactly on
// their targets. An advertisement multiplies the experience once.
//
// Contents: the rules both result screens share (statistics lines, box grant, bar) · Fail.
#pragma once

#include <array>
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
class BoxManager;
class Button;
class RectTransform;
class Text;

// ---- Shared with the success screen

inline constexpr int kResultStatLines = 9;  // T[0] to T[8]
inline constexpr float kResultBarTrack = 1000;  // the bar's track, canvas units; one stage fills it

// amount / seconds, or 0 when there is nothing to divide by: a run can end in its first frame.
float PerSecond(float amount, float seconds);
// The statistics lines T[0]..T[8]: final score, time, score per second, taps, taps per second,
// buffs, debuffs, speed changes, events.
std::array<std::string, kResultStatLines> ResultStatistics(const GameResult& gr, float finalScore);

// What a box grant shows in the box area.
struct BoxGrant {
    bool Gained = false;
    std::string Text;    // the box message
    std::string Sprite;  // the box picture; the empty box when none was gained
};
// Puts a box of `type` into a free slot. A type the box table lacks, a missing manager or a
// save that did not go through grants nothing and shows the empty box with `lostText`; a full
// bag names the box and says so.
BoxGrant GrantResultBox(BoxManager* bm, int type, const std::string& lostText);
void ShowBox(GameObject* boxModel, const BoxGrant& grant);        // first text and first image
void PlaceBar(RectTransform* bar, float length);                 // grows from the track's left edge

// ---- The failure screen

class Fail : public Component {
public:
    static constexpr int kFirstBoxStage = 4;  // stages 1 to 3 give no box

    Ref<GameObject> BoxModel;         // the box area: first text = message, first image = box (template)
    Ref<BoxManager> BM;               // on this screen's own object
    Ref<Text> Msg;                    // not used by the code (template)
    Ref<Text> TT;                     // the experience number (template)
    Ref<Text> GoalS;                  // the stage counter under the bar (template)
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
    int GS = 1;                       // stage the counter shows
    float ExpReward = 0;              // experience the run granted
    float CurLength = 0;              // animated bar length within the shown stage
    float CurExp = 0;                 // animated experience number
    float DeltaLength = 0;            // their growth per second
    float DeltaExp = 0;
    float Timer = 0;                  // seconds of animation done
    std::shared_ptr<AdState> AS;      // this screen's advertisement request
    std::shared_ptr<GameResult> GR;   // the run's tally, passed in by Ini
    int BoxType = 0;                  // the box drawn, 0 for none
    std::string NoBoxText;            // box message before the fourth stage (template)
    std::string LostBoxText;          // box message when a drawn box cannot be had (template)
    Color DisabledColor{0.55f, 0.58f, 0.66f, 1};  // the advertisement button once it has served
    bool AdGranted = false;           // the advertisement bonus was given; never twice

    void Awake() override;
    void Update() override;

    // Fills the screen and grants the rewards; only the first call counts.
    void Ini(int _GoalStage, float _GoalScore, float _FinalScore, float _ExpRate, ExpManagerLink _EM,
             std::shared_ptr<GameResult> _GR);

    void ReloadGame();                // back button: "StartGameScene"
    void ShowAdGetMultiple();         // advertisement button
    void DoRank();                    // leaderboard button; the leaderboards are not in yet

    // Experience for a final score F and a rate R: F·R/10 up to 1000, (F/100 + 90)·R up to
    // 50000, (F/20000000 + 590)·R above; never below 0.
    static float ExpForScore(float F, float R);
    // The box type of a lottery draw r in 1..100: 1 (50 %), 2 (35 %), 3 (10 %), 4 (5 %).
    static int BoxTypeForDraw(int r);
    // Total bar length: the completed stages in full and the lost one at F / GoalScore, which
    // is 0 without a positive goal and at most a full stage.
    static float BarTarget(int GoalStage, float GoalScore, float F);

    static void Describe(Fields<Fail>& f);

private:
    bool initialised_ = false;
    float barTarget_ = 0;  // where the bar ends, counting every completed stage in full
    void ShowProgress();   // counter, stage counter and bar from CurExp and CurLength
    void GrantAdBonus();
    void DisableAd();
};

}  // namespace fw
