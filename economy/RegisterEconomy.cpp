/*
 * Pairs each component type of the economy with a string name in the registry it is handed. The
 * single function keeps no state of its own, so its whole effect lies in that registry. A
 * component added to this subsystem needs both its header included here and a Register line.
 */
#include "economy/AdsInitializer.h"
#include "economy/BannerAdExample.h"
#include "economy/CodeKeypad.h"
#include "economy/CreateShopModel.h"
#include "economy/CreateVIPModel.h"
#include "economy/DailyReward.h"
#include "economy/FortuneManager.h"
#include "economy/FortuneShow.h"
#include "economy/GainCode.h"
#include "economy/InterstitialAdExample.h"
#include "economy/ResultControl.h"
#include "economy/RewardModel.h"
#include "economy/RewardManager.h"
#include "economy/ShopManager.h"
#include "economy/ShopModel.h"
#include "economy/VIPManager.h"
#include "economy/VIPModel.h"
#include "platform/engine/ComponentRegistry.h"

namespace fw {

// Called by RegisterGameComponents (game/GameRegistry) with the other subsystems.
void RegisterEconomy(ComponentRegistry& registry) {
    // Each name repeats its type's spelling, and a renamed class needs both changed by hand,
    // because nothing ties the string to the template argument. These names are separate from the
    // object names SceneLookup takes, even where the text is equal.
    registry.Register<VIPManager>("VIPManager");
    registry.Register<VIPModel>("VIPModel");
    registry.Register<CreateVIPModel>("CreateVIPModel");
    registry.Register<InterstitialAdExample>("InterstitialAdExample");
    registry.Register<BannerAdExample>("BannerAdExample");
    registry.Register<AdsInitializer>("AdsInitializer");
    registry.Register<FortuneManager>("FortuneManager");
    registry.Register<FortuneShow>("FortuneShow");
    registry.Register<RewardManager>("RewardManager");
    registry.Register<ShopManager>("ShopManager");
    registry.Register<ShopModel>("ShopModel");
    registry.Register<CreateShopModel>("CreateShopModel");
    registry.Register<GainCode>("GainCode");
    registry.Register<ResultControl>("ResultControl");
    registry.Register<CodeKeypad>("CodeKeypad");
    registry.Register<DailyReward>("DailyReward");
    registry.Register<RewardModel>("RewardModel");
}

}  // namespace fw
