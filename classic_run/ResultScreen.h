// What the failure and the success screen have in common. Both are created by the run
// controller under its own object when a run ends; Ini shows the run's statistics and grants
// the rewards at once. The experience counter and the bar then run in unscaled time (the game
// is paused) and stop exactly on their targets. An advertisement multiplies the experience once.
// The screens differ only in how they reward the run and what the bar shows, through the hooks.
//
// Contents: the rules both screens share (statistics lines, box grant, bar) · ResultScreen.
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
class InterstitialAdExample;
class RectTransform;
class Text;

// ---- Rules both screens share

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

// ---- The screen

class ResultScreen : public Component {
public:
    Ref<GameObject> BoxModel;         // the box area: first text = message, first image = box (template)
    Ref<BoxManager> BM;               // on this screen's own object
    Ref<Text> Msg;                    // not used by the code (template)
    Ref<Text> TT;                     // the experience number (template)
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
    int GS = 1;                       // stage the counter shows, on a screen that has one
    float ExpReward = 0;              // experience the run granted
    float CurLength = 0;              // animated bar length within the shown stage
    float CurExp = 0;                 // animated experience number
    float DeltaLength = 0;            // their growth per second
    float DeltaExp = 0;
    float Timer = 0;                  // seconds of animation done
    std::shared_ptr<AdState> AS;      // this screen's advertisement request
    std::shared_ptr<GameResult> GR;   // the run's tally, passed in by Ini
    std::string LostBoxText;          // box message when a box cannot be had (template)
    Color DisabledColor{0.36f, 0.39f, 0.47f, 1};  // the advertisement button once it has served
    bool AdGranted = false;           // the advertisement bonus was given; never twice

    void Awake() override;
    void Update() override;

    // Fills the screen and grants the rewards; only the first call counts.
    void Ini(int _GoalStage, float _GoalScore, float _FinalScore, float _ExpRate, ExpManagerLink _EM,
             std::shared_ptr<GameResult> _GR);

    void ReloadGame();                // back button: "StartGameScene"
    // "再来一局": the same run scene again. Everything the run earned was granted and saved
    // in Ini, so going home first would add nothing.
    void PlayAgain();
    void ShowAdGetMultiple();         // advertisement button

protected:
    // Where the advertisement player is looked for: the screens are placed differently.
    enum class AdPlayerPlace { Screen, ScreenOrAbove };

    // logName prefixes this screen's log lines; counterDecimals is the animated counter's precision.
    ResultScreen(const char* logName, int counterDecimals, AdPlayerPlace adPlayerPlace);

    // Each screen interleaves its own fields with the shared ones and the console lists them in
    // registration order; so the shared ones come in three runs to keep that order.
    template <class S>
    static void DescribeHead(Fields<S>& f);  // BoxModel .. TT
    template <class S>
    static void DescribeBody(Fields<S>& f);  // AdText .. Timer
    template <class S>
    static void DescribeTail(Fields<S>& f);  // LostBoxText .. AdGranted, ReloadGame, ShowAdGetMultiple

    // The screen's own rewards and texts, shown during Ini after the statistics lines.
    virtual void ShowOutcome() = 0;
    virtual float ExperienceReward() const = 0;  // from the values Ini stored
    virtual float BarEnd() const = 0;            // the bar's final length, every full stage counted
    // Between the counter and the bar each time they are shown: a stage counter folds the
    // length back into one track.
    virtual void ShowStage() {}
    virtual void RestartStageCount() {}          // before the bar lands on its end

    const char* LogName() const { return logName_; }

private:
    const char* logName_;
    int counterDecimals_;
    AdPlayerPlace adPlayerPlace_;
    bool initialised_ = false;
    float barTarget_ = 0;

    void ShowProgress();   // counter, stage and bar from CurExp and CurLength
    void GrantAdBonus();
    void DisableAd();
    InterstitialAdExample* FindAdPlayer() const;

    // A shared field as a member of the screen S, which the field list is typed by.
    template <class S, class V>
    static V S::*Own(V ResultScreen::*member) { return member; }
};

// Instantiated only in each screen's Describe, where Fields and the field types are complete.

template <class S>
void ResultScreen::DescribeHead(Fields<S>& f) {
    f.Field("BoxModel", Own<S>(&ResultScreen::BoxModel))
        .Field("BM", Own<S>(&ResultScreen::BM))
        .Field("Msg", Own<S>(&ResultScreen::Msg))
        .Field("TT", Own<S>(&ResultScreen::TT));
}

template <class S>
void ResultScreen::DescribeBody(Fields<S>& f) {
    f.Field("AdText", Own<S>(&ResultScreen::AdText))
        .Field("B", Own<S>(&ResultScreen::B))
        .Field("ChangeTrans", Own<S>(&ResultScreen::ChangeTrans))
        .Field("EM", Own<S>(&ResultScreen::EM))
        .Field("ShowTime", Own<S>(&ResultScreen::ShowTime))
        .Field("AdMultiple", Own<S>(&ResultScreen::AdMultiple))
        .Field("GoalStage", Own<S>(&ResultScreen::GoalStage))
        .Field("GoalScore", Own<S>(&ResultScreen::GoalScore))
        .Field("FinalScore", Own<S>(&ResultScreen::FinalScore))
        .Field("ExpRate", Own<S>(&ResultScreen::ExpRate))
        .Field("GS", Own<S>(&ResultScreen::GS))
        .Field("ExpReward", Own<S>(&ResultScreen::ExpReward))
        .Field("CurLength", Own<S>(&ResultScreen::CurLength))
        .Field("CurExp", Own<S>(&ResultScreen::CurExp))
        .Field("DeltaLength", Own<S>(&ResultScreen::DeltaLength))
        .Field("DeltaExp", Own<S>(&ResultScreen::DeltaExp))
        .Field("Timer", Own<S>(&ResultScreen::Timer));
}

template <class S>
void ResultScreen::DescribeTail(Fields<S>& f) {
    f.Field("LostBoxText", Own<S>(&ResultScreen::LostBoxText))
        .Field("DisabledColor", Own<S>(&ResultScreen::DisabledColor))
        .Field("AdGranted", Own<S>(&ResultScreen::AdGranted))
        .Method("ReloadGame", &ResultScreen::ReloadGame)
        .Method("PlayAgain", &ResultScreen::PlayAgain)
        .Method("ShowAdGetMultiple", &ResultScreen::ShowAdGetMultiple);
}

}  // namespace fw
