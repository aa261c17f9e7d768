#include "platform/engine/ComponentRegistry.h"
#include "progression/CreateLevelReward.h"
#include "progression/ExpManager.h"
#include "progression/ExpShower.h"
#include "progression/LevelRewardModel.h"

namespace fw {

// Experience, the level bar and the level rewards.
void RegisterExperience(ComponentRegistry& registry) {
    registry.Register<ExpManager>("ExpManager");
    registry.Register<ExpShower>("ExpShower");
    registry.Register<CreateLevelReward>("CreateLevelReward");
    registry.Register<LevelRewardModel>("LevelRewardModel");
}

}  // namespace fw
