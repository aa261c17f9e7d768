#include "classic_run/Fail.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/BoxManager.h"
#include "progression/ExpManager.h"

namespace fw {
namespace {
const char* const kStageLabel = "阶段";

// The lottery from the fourth stage on: draws 1..100, the upper ends of each type's share.
constexpr int kDrawMin = 1, kDrawEnd = 101;
constexpr int kType1Upto = 50, kType2Upto = 85, kType3Upto = 95;

// The experience curve's pieces, meeting at 100 × R and 590 × R.
constexpr float kLowUpto = 1000, kMidUpto = 50000;
constexpr float kLowDivisor = 10;
constexpr float kMidDivisor = 100, kMidBase = 90;
constexpr float kHighDivisor = 20000000, kHighBase = 590;

constexpr int kCounterDecimals = 1;
}  // namespace

// ---- Creation

// The screen sits below the run controller, which may carry the advertisement player.
Fail::Fail() : ResultScreen("Fail", kCounterDecimals, AdPlayerPlace::ScreenOrAbove) {}

// ---- Rules

float Fail::ExpForScore(float F, float R) {
    float exp = 0;
    if (F <= kLowUpto) exp = F * R / kLowDivisor;
    else if (F <= kMidUpto) exp = (F / kMidDivisor + kMidBase) * R;
    else exp = (F / kHighDivisor + kHighBase) * R;
    // A score pushed below 0 by debuffs earns nothing rather than taking experience away.
    return std::isfinite(exp) ? std::max(exp, 0.f) : 0;
}

int Fail::BoxTypeForDraw(int r) {
    if (r <= kType1Upto) return 1;
    if (r <= kType2Upto) return 2;
    if (r <= kType3Upto) return 3;
    return 4;
}

float Fail::BarTarget(int GoalStage, float GoalScore, float F) {
    const float fraction = GoalScore > 0 ? std::clamp(F / GoalScore, 0.f, 1.f) : 0.f;
    const int completed = std::max(GoalStage, 1) - 1;
    return fraction * kResultBarTrack + static_cast<float>(completed) * kResultBarTrack;
}

void Fail::Describe(Fields<Fail>& f) {
    DescribeHead(f);
    f.Field("GoalS", &Fail::GoalS);
    DescribeBody(f);
    f.Field("BoxType", &Fail::BoxType).Field("NoBoxText", &Fail::NoBoxText);
    DescribeTail(f);
}

// ---- Hooks

void Fail::ShowOutcome() {
    BoxGrant box;
    if (GoalStage >= kFirstBoxStage) {
        BoxType = BoxTypeForDraw(Random::Range(kDrawMin, kDrawEnd));
        box = GrantResultBox(BM.Get(), BoxType, LostBoxText);
    } else {
        BoxType = 0;
        box.Text = NoBoxText;
        if (BM) box.Sprite = BM->BB[0].Spr;
    }
    ShowBox(BoxModel.Get(), box);
}

float Fail::ExperienceReward() const { return ExpForScore(FinalScore, ExpRate); }

float Fail::BarEnd() const { return BarTarget(GoalStage, GoalScore, FinalScore); }

void Fail::ShowStage() {
    // Every completed stage fills the bar once; a long frame may cross more than one.
    while (CurLength > kResultBarTrack) {
        ++GS;
        CurLength -= kResultBarTrack;
    }
    if (GoalS) GoalS->text = kStageLabel + NumberText::Int(GS);
}

// The end length counts every stage again from the first.
void Fail::RestartStageCount() { GS = 1; }

}  // namespace fw
