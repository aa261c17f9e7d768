/*
 * Registers the god-slaying run's component types under names equal to their class names. The
 * string is given apart from the type, so renaming a class leaves its registered name as it was
 * until the string is changed too.
 */
#include "game/GameRegistry.h"
#include "god_run/AttackObject.h"
#include "god_run/GodAutoMove.h"
#include "god_run/GodAutoPlayer.h"
#include "god_run/GodFail.h"
#include "god_run/GodGameControl.h"
#include "god_run/GodInitiate.h"
#include "god_run/GodObject.h"
#include "god_run/GodWeaponControl.h"
#include "platform/engine/ComponentRegistry.h"

namespace fw {

void RegisterGodRun(ComponentRegistry& registry) {
    registry.Register<GodGameControl>("GodGameControl");
    registry.Register<GodWeaponControl>("GodWeaponControl");
    registry.Register<GodInitiate>("GodInitiate");
    registry.Register<GodAutoMove>("GodAutoMove");
    // GodPlayerStat has no include named after it; its type comes in through one of the headers
    // above.
    registry.Register<GodPlayerStat>("GodPlayerStat");
    registry.Register<AttackObject>("AttackObject");
    registry.Register<GodObject>("GodObject");
    registry.Register<GodFail>("GodFail");
    registry.Register<GodAutoPlayer>("GodAutoPlayer");
}

}  // namespace fw
