#include "classic_run/Succeed.h"

#include <algorithm>
#include <cmath>

#include "classic_run/Fail.h"
#include "economy/InterstitialAdExample.h"
#include "foundation/Achievement.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/BoxManager.h"
#include "progression/ExpManager.h"

namespace fw {
namespace {
const char* const kAdSuffix = "倍经验";  // after the advertisement's factor
const char* const kClearKey = "JiFenTongGuan";
const char* const kAchievementObject = "Canvas";
const char* const kStartScene = "StartGameScene";
}  // namespace

// ---- Creation

void Succeed::Awake() {
    AS = std::make_shared<AdState>();
    BM = GetComponent<BoxManager>();
    Timer = 0;
    GS = 1;
    ExpReward = 0;
    T.clear();
    for (Text* text : gameObject().GetComponentsInChildren<Text>()) T.emplace_back(text);
    if (AdText) AdText->text = NumberText::Fixed(AdMultiple, 0) + kAdSuffix;

    if (!MyAc) MyAc = SceneLookup<Achievement>(kAchievementObject);
    if (MyAc) MyAc->Achieve(kClearKey);
    else Log::Write("Succeed: no Achievement on Canvas; the clear is not recorded as an achievement");
}

// ---- Each frame: the counter and the bar run in unscaled time, since the run stopped time.

void Succeed::Update() {
    if (!initialised_) return;
    if (Timer < ShowTime) {
        const float dt = Time::UnscaledDeltaTime();
        Timer += dt;
        if (Timer >= ShowTime) {
            // The last frame lands on the targets: a frame's growth past them would show more
            // experience than was granted and push the bar out of its track.
            CurExp = ExpReward;
            CurLength = kResultBarTrack;
        } else {
            CurExp += dt * DeltaExp;
            CurLength += dt * DeltaLength;
        }
        ShowProgress();
    }
    if (AS && AS->IsShow) GrantAdBonus();
}

// ---- Operations

void Succeed::Ini(int _GoalStage, float _GoalScore, float _FinalScore, float _ExpRate, ExpManagerLink _EM,
                  std::shared_ptr<GameResult> _GR) {
    if (initialised_) {
        Log::Write("Succeed: Ini again on the same screen; its rewards were already granted");
        return;
    }
    initialised_ = true;
    GoalStage = _GoalStage;
    GoalScore = _GoalScore;
    FinalScore = _FinalScore;
    ExpRate = _ExpRate;
    EM = _EM;
    GR = _GR ? std::move(_GR) : std::make_shared<GameResult>();

    const auto lines = ResultStatistics(*GR, FinalScore);
    for (std::size_t i = 0; i < lines.size() && i < T.size(); ++i)
        if (T[i]) T[i]->text = lines[i];
    if (SucceedText) SucceedText->text = Headline;

    ShowBox(BoxModel.Get(), GrantResultBox(BM.Get(), kBoxType, LostBoxText));

    const float exp = ExpRate * kClearExp;
    ExpReward = std::isfinite(exp) ? std::max(exp, 0.f) : 0;
    if (ShowTime > 0) {
        DeltaLength = kResultBarTrack / ShowTime;
        DeltaExp = ExpReward / ShowTime;
    } else {
        // Nothing to animate: the end state at once, rather than a division by zero.
        DeltaLength = DeltaExp = 0;
        CurExp = ExpReward;
        CurLength = kResultBarTrack;
    }
    ShowProgress();

    if (EM) {
        EM->AddExp(ExpReward);
    } else {
        Log::Write("Succeed: no ExpManager in the scene; " + NumberText::General(ExpReward) +
                   " experience not granted");
        DisableAd();  // nothing to multiply
    }
}

void Succeed::ReloadGame() { SceneManager::LoadSceneAsync(kStartScene); }

void Succeed::ShowAdGetMultiple() {
    if (AdGranted || !EM) return;  // the bonus was given, or there is nothing to multiply
    auto* player = GetComponent<InterstitialAdExample>();
    if (!player) {
        Log::Write("Succeed: no InterstitialAdExample on the screen; no advertisement");
        return;
    }
    player->ShowAd(AS);
}

void Succeed::DoRank() {
    Log::Write("Succeed: leaderboard pressed (time " + NumberText::Fixed(GR ? GR->Live : 0.f, 2) +
               " s); the leaderboards come with the online services");
}

void Succeed::Describe(Fields<Succeed>& f) {
    f.Field("BoxModel", &Succeed::BoxModel)
        .Field("BM", &Succeed::BM)
        .Field("Msg", &Succeed::Msg)
        .Field("TT", &Succeed::TT)
        .Field("SucceedText", &Succeed::SucceedText)
        .Field("AdText", &Succeed::AdText)
        .Field("B", &Succeed::B)
        .Field("ChangeTrans", &Succeed::ChangeTrans)
        .Field("EM", &Succeed::EM)
        .Field("ShowTime", &Succeed::ShowTime)
        .Field("AdMultiple", &Succeed::AdMultiple)
        .Field("GoalStage", &Succeed::GoalStage)
        .Field("GoalScore", &Succeed::GoalScore)
        .Field("FinalScore", &Succeed::FinalScore)
        .Field("ExpRate", &Succeed::ExpRate)
        .Field("GS", &Succeed::GS)
        .Field("ExpReward", &Succeed::ExpReward)
        .Field("CurLength", &Succeed::CurLength)
        .Field("CurExp", &Succeed::CurExp)
        .Field("DeltaLength", &Succeed::DeltaLength)
        .Field("DeltaExp", &Succeed::DeltaExp)
        .Field("Timer", &Succeed::Timer)
        .Field("MyAc", &Succeed::MyAc)
        .Field("Headline", &Succeed::Headline)
        .Field("LostBoxText", &Succeed::LostBoxText)
        .Field("DisabledColor", &Succeed::DisabledColor)
        .Field("AdGranted", &Succeed::AdGranted)
        .Method("ReloadGame", &Succeed::ReloadGame)
        .Method("ShowAdGetMultiple", &Succeed::ShowAdGetMultiple)
        .Method("DoRank", &Succeed::DoRank);
}

// ---- Helpers

void Succeed::GrantAdBonus() {
    AS->IsShow = false;
    // A second advertisement finishing (a request the player still held) earns nothing more.
    if (AdGranted || !EM) return;
    AdGranted = true;
    EM->AddExp(ExpReward * (AdMultiple - 1));
    if (TT) TT->text = NumberText::Fixed(ExpReward * AdMultiple, 2);
    Timer = ShowTime;  // the animation stops where it is
    DisableAd();
}

void Succeed::ShowProgress() {
    if (TT) TT->text = NumberText::Fixed(CurExp, 0);
    PlaceBar(ChangeTrans.Get(), CurLength);
}

void Succeed::DisableAd() {
    if (!B) return;
    B->interactable = false;
    if (auto* image = B->gameObject().GetComponent<Image>()) image->color = DisabledColor;
}

}  // namespace fw
