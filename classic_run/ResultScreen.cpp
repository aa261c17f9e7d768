/*
 * Turns the outcome of a run into statistics, rewards and a short animation. Awake has to come
 * before Ini: it collects the texts, finds the box manager and resets the counters that Ini then
 * fills. Ini stores the run's values, lets the derived screen's hooks supply the outcome, the
 * experience and the bar's end, and credits the experience straight away, so Update merely
 * animates numbers already settled. An advertisement request travels through the shared AdState:
 * ShowAdGetMultiple hands it to the player, and Update polls its flag to pay the bonus.
 */
#include "classic_run/ResultScreen.h"

#include <cmath>

#include "classic_run/ShowNum.h"
#include "economy/InterstitialAdExample.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/BoxManager.h"
#include "progression/ExpManager.h"

namespace fw {
namespace {
// Statistics line prefixes; each is followed by a number.
const char* const kFinalScoreLabel = "最终分数:";
const char* const kLiveLabel = "存活时长:";
const char* const kScoreRateLabel = "平均每秒得分:";
const char* const kClickLabel = "总点击次数:";
const char* const kClickRateLabel = "平均每秒点击:";
const char* const kBuffLabel = "累计增益:";
const char* const kDebuffLabel = "累计减益:";
const char* const kSpeedLabel = "累计变速:";
const char* const kEventLabel = "特殊事件:";
const char* const kTimesSuffix = "次";

const char* const kGainedPrefix = "恭喜获得:\n";   // followed by the box's name
const char* const kBagFullSuffix = "\n可惜背包已满";
const char* const kAdSuffix = "倍经验";           // after the advertisement's factor

const char* const kStartScene = "StartGameScene";

constexpr int kShowNumTwoDecimals = 100;  // ShowNum precision
constexpr float kBarHeight = 100;

// Slots count from 1 to TotalOB. One is free only if it is unlocked, holds no box (Id 0) and does
// not report as opened. GrantResultBox uses this after a failed grant to tell a full bag from a
// failed save.
bool HasFreeSlot(const BoxManager& bm) {
    for (int i = 1; i <= bm.TotalOB; ++i)
        if (bm.OB[i].Unlock && bm.OB[i].Id == 0 && !bm.Opened(i)) return true;
    return false;
}
}  // namespace

// ---- Rules both screens share

float PerSecond(float amount, float seconds) {
    // Written as a negated comparison so that NaN also ends here; seconds <= 0 would let it
    // through.
    if (!(seconds > 0)) return 0;
    const float rate = amount / seconds;
    // A very small time can overflow the quotient to infinity, which is shown as 0 as well.
    // Normally 300 points in 20 seconds give 15.
    return std::isfinite(rate) ? rate : 0;
}

// The order is fixed, because Ini writes line i into T[i]. The first line shows the finalScore
// argument while the score rate divides gr.Score, so the tally's Score must be set before this
// call.
std::array<std::string, kResultStatLines> ResultStatistics(const GameResult& gr, float finalScore) {
    const auto times = [](int count) { return NumberText::Int(count) + kTimesSuffix; };
    return {
        kFinalScoreLabel + ShowNum(finalScore, kShowNumTwoDecimals),
        kLiveLabel + NumberText::Fixed(gr.Live, 2),
        kScoreRateLabel + ShowNum(PerSecond(gr.Score, gr.Live), kShowNumTwoDecimals),
        kClickLabel + NumberText::Fixed(gr.Click, 0),
        kClickRateLabel + NumberText::Fixed(PerSecond(gr.Click, gr.Live), 2),
        kBuffLabel + times(gr.Buff),
        kDebuffLabel + times(gr.Debuff),
        kSpeedLabel + times(gr.Speed),
        kEventLabel + times(gr.Event),
    };
}

BoxGrant GrantResultBox(BoxManager* bm, int type, const std::string& lostText) {
    BoxGrant grant;
    grant.Text = lostText;
    if (!bm) {
        Log::Write("result screen: no BoxManager on the screen; box type " + NumberText::Int(type) + " not granted");
        return grant;
    }
    // Entry 0 of the box table supplies the picture for "no box", which is why valid types start
    // at 1. It is set before the range check so that a rejected type still has a picture.
    grant.Sprite = bm->BB[0].Spr;
    if (type < 1 || type > bm->TotalBB) {
        Log::Write("result screen: the box table has no type " + NumberText::Int(type) + " (it holds " +
                   NumberText::Int(bm->TotalBB) + "); no box granted");
        return grant;
    }
    const BasicBox& box = bm->BB[type];
    grant.Gained = bm->GainOpenBox(type);
    // Not gained with a slot still free means the box file could not be written: the box is
    // lost, but the bag is not full.
    if (grant.Gained || !HasFreeSlot(*bm)) {
        // With a full bag the box is named and pictured although Gained stays false; the suffix
        // tells the player it was not kept.
        grant.Text = kGainedPrefix + box.Name + (grant.Gained ? "" : kBagFullSuffix);
        grant.Sprite = box.Spr;
    }
    return grant;
}

void ShowBox(GameObject* boxModel, const BoxGrant& grant) {
    if (!boxModel) return;
    if (auto* text = boxModel->GetComponentInChildren<Text>()) text->text = grant.Text;
    // An empty sprite name, as left by a missing manager, keeps the picture the template came
    // with.
    if (auto* image = boxModel->GetComponentInChildren<Image>(); image && !grant.Sprite.empty())
        image->sprite = grant.Sprite;
}

void PlaceBar(RectTransform* bar, float length) {
    if (!bar) return;
    // The position is the bar's middle, measured from the track's middle. A length of 400 gives
    // 200 - 500 = -300, so a bar with a centred pivot covers -500 to -100 and its left end stays
    // put as it grows.
    bar->SetAnchoredPosition({length * 0.5f - kResultBarTrack * 0.5f, 0});
    bar->size = {length, kBarHeight};
}

// ---- Creation

ResultScreen::ResultScreen(const char* logName, int counterDecimals, AdPlayerPlace adPlayerPlace)
    : logName_(logName), counterDecimals_(counterDecimals), adPlayerPlace_(adPlayerPlace) {}

void ResultScreen::Awake() {
    AS = std::make_shared<AdState>();
    BM = GetComponent<BoxManager>();
    Timer = 0;
    GS = 1;
    ExpReward = 0;
    T.clear();
    // Ini relies on this order: the first nine texts found receive the statistics.
    for (Text* text : gameObject().GetComponentsInChildren<Text>()) T.emplace_back(text);
    if (AdText) AdText->text = NumberText::Fixed(AdMultiple, 0) + kAdSuffix;
}

// ---- Each frame: the counter and the bar run in unscaled time, since the run stopped time.

void ResultScreen::Update() {
    // Before Ini there are no targets or growth rates to animate towards.
    if (!initialised_) return;
    if (Timer < ShowTime) {
        const float dt = Time::UnscaledDeltaTime();
        Timer += dt;
        // With 100 experience over 2 seconds the counter grows by 50 a second; a last frame ending
        // at 2.02 seconds would show 101 without this branch.
        if (Timer >= ShowTime) {
            // The last frame lands on the targets: a frame's growth past them would show more
            // experience than was granted and push the bar out of its track.
            CurExp = ExpReward;
            // The bar's end counts the full stages again from the start, so the stage count must
            // restart before ShowProgress folds that whole length; otherwise stages already
            // counted would be added twice.
            RestartStageCount();
            CurLength = barTarget_;
        } else {
            CurExp += dt * DeltaExp;
            CurLength += dt * DeltaLength;
        }
        ShowProgress();
    }
    // Polled outside the timer branch, since an advertisement may finish long after the animation
    // has ended.
    if (AS && AS->IsShow) GrantAdBonus();
}

// ---- Operations

void ResultScreen::Ini(int _GoalStage, float _GoalScore, float _FinalScore, float _ExpRate, ExpManagerLink _EM,
                       std::shared_ptr<GameResult> _GR) {
    if (initialised_) {
        Log::Write(std::string(logName_) + ": Ini again on the same screen; its rewards were already granted");
        return;
    }
    initialised_ = true;
    GoalStage = _GoalStage;
    GoalScore = _GoalScore;
    FinalScore = _FinalScore;
    ExpRate = _ExpRate;
    EM = _EM;
    // A missing tally becomes an empty one, so the statistics show zeros and later reads of GR
    // need no check.
    GR = _GR ? std::move(_GR) : std::make_shared<GameResult>();

    const auto lines = ResultStatistics(*GR, FinalScore);
    // Stops at the shorter of the two lists, so a template with fewer texts just loses the last
    // lines.
    for (std::size_t i = 0; i < lines.size() && i < T.size(); ++i)
        if (T[i]) T[i]->text = lines[i];

    ShowOutcome();

    // Both hooks read the values stored above, so they must run after those assignments. The
    // growth rates below are derived from their results.
    ExpReward = ExperienceReward();
    barTarget_ = BarEnd();
    if (ShowTime > 0) {
        DeltaLength = barTarget_ / ShowTime;
        DeltaExp = ExpReward / ShowTime;
    } else {
        // Nothing to animate: the end state at once, rather than a division by zero.
        DeltaLength = DeltaExp = 0;
        CurExp = ExpReward;
        CurLength = barTarget_;
    }
    // Draws the starting state now, so the template's placeholder values do not show until the
    // first Update. When ShowTime is not positive this is also the final state, as Update then
    // skips the animation.
    ShowProgress();

    if (EM) {
        EM->AddExp(ExpReward);
    } else {
        Log::Write(std::string(logName_) + ": no ExpManager in the scene; " + NumberText::General(ExpReward) +
                   " experience not granted");
        DisableAd();  // nothing to multiply
    }
}

void ResultScreen::ReloadGame() { SceneManager::LoadSceneAsync(kStartScene); }

void ResultScreen::PlayAgain() { SceneManager::LoadSceneAsync(SceneManager::ActiveSceneName()); }

void ResultScreen::ShowAdGetMultiple() {
    if (AdGranted || !EM) return;  // the bonus was given, or there is nothing to multiply
    InterstitialAdExample* player = FindAdPlayer();
    if (!player) {
        const char* where = adPlayerPlace_ == AdPlayerPlace::ScreenOrAbove ? "on the screen or above it" : "on the screen";
        Log::Write(std::string(logName_) + ": no InterstitialAdExample " + where + "; no advertisement");
        return;
    }
    // The player gets this screen's own request object; pressing the button grants nothing by
    // itself.
    player->ShowAd(AS);
}

// ---- Helpers

void ResultScreen::GrantAdBonus() {
    // Cleared first, so one finished advertisement is handled once and not again in each following
    // frame.
    AS->IsShow = false;
    // A second advertisement finishing (a request the player still held) earns nothing more.
    if (AdGranted || !EM) return;
    AdGranted = true;
    // Ini has already credited ExpReward, so only the difference is added: with 100 experience and
    // a factor of 2, another 100 makes 200.
    EM->AddExp(ExpReward * (AdMultiple - 1));
    // Shows the multiplied total. Ending the timer below keeps ShowProgress from overwriting it in
    // the next frame.
    if (TT) TT->text = NumberText::Fixed(ExpReward * AdMultiple, 2);
    Timer = ShowTime;  // the animation stops where it is
    DisableAd();
}

void ResultScreen::ShowProgress() {
    if (TT) TT->text = NumberText::Fixed(CurExp, counterDecimals_);
    ShowStage();
    // Comes after ShowStage, which may have shortened CurLength to fit the current stage.
    PlaceBar(ChangeTrans.Get(), CurLength);
}

void ResultScreen::DisableAd() {
    if (!B) return;
    B->interactable = false;
    if (auto* image = B->gameObject().GetComponent<Image>()) image->color = DisabledColor;
}

InterstitialAdExample* ResultScreen::FindAdPlayer() const {
    if (adPlayerPlace_ == AdPlayerPlace::ScreenOrAbove)
        return gameObject().GetComponentInParent<InterstitialAdExample>();
    return GetComponent<InterstitialAdExample>();
}

}  // namespace fw
