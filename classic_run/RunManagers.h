// The managers of other subsystems that the classic run reads or hands on, found by object
// name. A scene without one of them plays on: no VIP bonus, no experience granted.
#pragma once

#include "platform/engine/Ref.h"

namespace fw {

class ExpManager;
class VIPManager;

using ExpManagerLink = Ref<ExpManager>;
using VIPManagerLink = Ref<VIPManager>;

ExpManagerLink FindExpManager();             // on the object "ExpManager"; absent without one
VIPManagerLink FindVIPManager();             // on the object "VIPManager"; absent without one
int VIPLevelOf(const VIPManagerLink& vipm);  // 0 without a manager

}  // namespace fw
