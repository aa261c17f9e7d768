#include "classic_run/Succeed.h"

#include "classic_run/ShowNum.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kFinalScoreLabel = "最终分数:";
constexpr int kTwoDecimals = 100;
}  // namespace

void Succeed::Ini(int _GoalStage, float _GoalScore, float _FinalScore, float _ExpRate, ExpManagerLink _EM,
               std::shared_ptr<GameResult> _GR) {
    GoalStage = _GoalStage;
    GoalScore = _GoalScore;
    FinalScore = _FinalScore;
    ExpRate = _ExpRate;
    EM = _EM;
    GR = std::move(_GR);
    if (ScoreText) ScoreText->text = kFinalScoreLabel + ShowNum(FinalScore, kTwoDecimals);
}

void Succeed::Describe(Fields<Succeed>& f) {
    f.Field("ScoreText", &Succeed::ScoreText)
        .Field("GoalStage", &Succeed::GoalStage)
        .Field("GoalScore", &Succeed::GoalScore)
        .Field("FinalScore", &Succeed::FinalScore)
        .Field("ExpRate", &Succeed::ExpRate);
}

}  // namespace fw
