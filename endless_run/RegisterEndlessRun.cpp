/*
 * Puts the endless run's components into the registry passed in, tying a text name to each C++
 * type. The names equal their class names.
 */
#include "endless_run/ChooseEffect.h"
#include "endless_run/Click.h"
#include "endless_run/EffectManager.h"
#include "endless_run/EffectModel.h"
#include "endless_run/UltimateAutoMove.h"
#include "endless_run/UltimateAutoPlayer.h"
#include "endless_run/UltimateFail.h"
#include "endless_run/UltimateGameControl.h"
#include "endless_run/UltimatePlayerStat.h"
#include "game/GameRegistry.h"
#include "platform/engine/ComponentRegistry.h"

namespace fw {

// It creates no object: the components themselves appear later, for example when a scene is
// loaded. Renaming a string breaks whatever still asks for the old name.
void RegisterEndlessRun(ComponentRegistry& registry) {
    registry.Register<UltimateGameControl>("UltimateGameControl");
    registry.Register<UltimateAutoMove>("UltimateAutoMove");
    registry.Register<UltimatePlayerStat>("UltimatePlayerStat");
    registry.Register<Click>("Click");
    registry.Register<UltimateFail>("UltimateFail");
    registry.Register<EffectManager>("EffectManager");
    registry.Register<ChooseEffect>("ChooseEffect");
    registry.Register<EffectModel>("EffectModel");
    registry.Register<UltimateAutoPlayer>("UltimateAutoPlayer");
}

}  // namespace fw
