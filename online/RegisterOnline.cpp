/*
 * Adds the online component classes to the registry the caller passes in. Each call builds a
 * class's entry by running its Describe, so later lookups by name or by C++ type can find it.
 */
#include "game/GameRegistry.h"
#include "online/AnalyticsInitialization.h"
#include "online/CreateRankModel.h"
#include "online/GameUpload.h"
#include "online/LogOut.h"
#include "online/LoginIni.h"
#include "online/Notification.h"
#include "online/OpenMoment.h"
#include "online/OpenRankShow.h"
#include "online/RankManager.h"
#include "online/RankModel.h"
#include "online/StatUpload.h"
#include "platform/engine/ComponentRegistry.h"

namespace fw {

// The quoted text is the lookup key. A name already present is skipped, so a second call changes
// nothing.
void RegisterOnline(ComponentRegistry& registry) {
    registry.Register<LoginIni>("LoginIni");
    registry.Register<LogOut>("LogOut");
    registry.Register<AnalyticsInitialization>("AnalyticsInitialization");
    registry.Register<RankManager>("RankManager");
    registry.Register<OpenRankShow>("OpenRankShow");
    registry.Register<CreateRankModel>("CreateRankModel");
    registry.Register<RankModel>("RankModel");
    registry.Register<GameUpload>("GameUpload");
    registry.Register<StatUpload>("StatUpload");
    registry.Register<Notification>("Notification");
    registry.Register<OpenMoment>("OpenMoment");
}

}  // namespace fw
