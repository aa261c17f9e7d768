/*
 * Fills the end panel's texts and starts the next run from its button. UltimateGameControl creates
 * the panel and calls Ini; labels missing from the template are skipped.
 */
#include "endless_run/UltimateFail.h"

#include "endless_run/UltimateGameControl.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/ui/Widgets.h"

namespace fw {

void UltimateFail::Awake() {
    GC = SceneLookup<UltimateGameControl>("Canvas");
}

void UltimateFail::Ini(const std::string& reason, const std::string& before, const std::string& after) {
    if (Reason) Reason->text = reason;
    if (ScoreBefore) ScoreBefore->text = "本轮分数:" + before;
    if (ScoreAfter) ScoreAfter->text = "数量级减半后:" + after;
}

void UltimateFail::StartGame() {
    // EndGame has already cut the score and reset fuel and speed, so raising the flag and
    // restarting time is enough.
    if (GC) GC->GameStatus = true;
    Time::SetTimeScale(1);
    Destroy(&gameObject());
}

void UltimateFail::Describe(Fields<UltimateFail>& f) {
    f.Field("Reason", &UltimateFail::Reason)
        .Field("ScoreBefore", &UltimateFail::ScoreBefore)
        .Field("ScoreAfter", &UltimateFail::ScoreAfter)
        .Method("StartGame", &UltimateFail::StartGame);
}

}  // namespace fw
