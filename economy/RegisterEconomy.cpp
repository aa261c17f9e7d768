#include "economy/AdsInitializer.h"
#include "economy/BannerAdExample.h"
#include "economy/CreateVIPModel.h"
#include "economy/InterstitialAdExample.h"
#include "economy/VIPManager.h"
#include "economy/VIPModel.h"
#include "platform/engine/ComponentRegistry.h"

namespace fw {

// Called by RegisterGameComponents (game/GameRegistry) with the other subsystems.
void RegisterEconomy(ComponentRegistry& registry) {
    registry.Register<VIPManager>("VIPManager");
    registry.Register<VIPModel>("VIPModel");
    registry.Register<CreateVIPModel>("CreateVIPModel");
    registry.Register<InterstitialAdExample>("InterstitialAdExample");
    registry.Register<BannerAdExample>("BannerAdExample");
    registry.Register<AdsInitializer>("AdsInitializer");
}

}  // namespace fw
