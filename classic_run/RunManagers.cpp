/*
 * Finds other subsystems' managers by object name and reads the VIP level through a link that may
 * be empty, giving 0 then.
 */
#include "classic_run/RunManagers.h"

#include "economy/VIPManager.h"
#include "platform/engine/World.h"
#include "progression/ExpManager.h"

namespace fw {
namespace {
constexpr int kNoVIP = 0;
}  // namespace

ExpManagerLink FindExpManager() { return SceneLookup<ExpManager>("ExpManager"); }

VIPManagerLink FindVIPManager() { return SceneLookup<VIPManager>("VIPManager"); }

int VIPLevelOf(const VIPManagerLink& vipm) { return vipm ? vipm->VIPLevel : kNoVIP; }

}  // namespace fw
