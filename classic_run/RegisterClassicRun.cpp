/*
 * Makes the classic run's components known to the component registry, each under a name equal to
 * its class name.
 */
#include "classic_run/AutoMove.h"
#include "classic_run/AutoPlayer.h"
#include "classic_run/Branch.h"
#include "classic_run/Fail.h"
#include "classic_run/GameControl.h"
#include "classic_run/MapInitiate.h"
#include "classic_run/PlayerStat.h"
#include "classic_run/RewardObject.h"
#include "classic_run/StatReader.h"
#include "classic_run/Succeed.h"
#include "classic_run/TapCircleControl.h"
#include "game/GameRegistry.h"
#include "platform/engine/ComponentRegistry.h"

namespace fw {

// The names are plain strings, so renaming a class does not change its registered name.
// ResultScreen has no entry because it is abstract and cannot be created itself. A new component
// needs both its include and its line here.
void RegisterClassicRun(ComponentRegistry& registry) {
    registry.Register<GameControl>("GameControl");
    registry.Register<MapInitiate>("MapInitiate");
    registry.Register<Branch>("Branch");
    registry.Register<AutoMove>("AutoMove");
    registry.Register<PlayerStat>("PlayerStat");
    registry.Register<TapCircleControl>("TapCircleControl");
    registry.Register<RewardObject>("RewardObject");
    registry.Register<Fail>("Fail");
    registry.Register<Succeed>("Succeed");
    registry.Register<StatReader>("StatReader");
    registry.Register<AutoPlayer>("AutoPlayer");
}

}  // namespace fw
