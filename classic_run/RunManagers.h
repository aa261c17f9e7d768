// The managers of other subsystems that the classic run reads or hands on, found by object
// name. VIPManager and ExpManager are not built yet: until they are, these seams give what a
// scene without them gives (VIP level 0, no experience manager). When the classes land, only
// the aliases and the bodies here change, not the run's rules or its calls.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace fw {

using ExpManagerLink = Ref<Component>;  // becomes Ref<ExpManager>
using VIPManagerLink = Ref<Component>;  // becomes Ref<VIPManager>

ExpManagerLink FindExpManager();             // on the object "ExpManager"; absent without one
VIPManagerLink FindVIPManager();             // on the object "VIPManager"; absent without one
int VIPLevelOf(const VIPManagerLink& vipm);  // 0 without a manager

}  // namespace fw
