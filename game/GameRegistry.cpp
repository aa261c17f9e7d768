/*
 * Hands the one global component registry first to the engine's own registration function, then in
 * turn to the one for each game area.
 */
#include "game/GameRegistry.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineComponents.h"

namespace fw {

void RegisterGameComponents() {
    ComponentRegistry& r = ComponentRegistry::Global();
    RegisterEngineComponents(r);
    RegisterFoundation(r);
    RegisterProgression(r);
    RegisterClassicRun(r);
    RegisterEconomy(r);
    RegisterGodWeapon(r);
    RegisterExperience(r);
    RegisterBoxes(r);
    RegisterOnline(r);
}

}  // namespace fw
