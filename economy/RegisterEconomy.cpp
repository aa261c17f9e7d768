#include "economy/CreateVIPModel.h"
#include "economy/VIPManager.h"
#include "economy/VIPModel.h"
#include "platform/engine/ComponentRegistry.h"

namespace fw {

// Called by RegisterGameComponents (game/GameRegistry) with the other subsystems.
void RegisterEconomy(ComponentRegistry& registry) {
    registry.Register<VIPManager>("VIPManager");
    registry.Register<VIPModel>("VIPModel");
    registry.Register<CreateVIPModel>("CreateVIPModel");
}

}  // namespace fw
