/*
 * Adds the three decoration components to the caller's registry, each keyed by a string equal to
 * its class name.
 */
#include "game/GameRegistry.h"
#include "platform/engine/ComponentRegistry.h"
#include "progression/CreateDecorationModel.h"
#include "progression/DecorationManager.h"
#include "progression/DecorationModel.h"

namespace fw {

void RegisterProgression(ComponentRegistry& registry) {
    registry.Register<DecorationManager>("DecorationManager");
    registry.Register<CreateDecorationModel>("CreateDecorationModel");
    registry.Register<DecorationModel>("DecorationModel");
}

}  // namespace fw
