#include "classic_run/RunManagers.h"

#include "platform/engine/World.h"

namespace fw {
namespace {
constexpr int kNoVIP = 0;

// Seam: becomes SceneLookup<Manager>(name) once the manager class exists.
Ref<Component> ManagerOn(std::string_view objectName) {
    GameObject* object = Find(objectName);
    if (!object || object->Components().empty()) return nullptr;
    return object->Components().front().get();
}
}  // namespace

ExpManagerLink FindExpManager() { return ManagerOn("ExpManager"); }

VIPManagerLink FindVIPManager() { return ManagerOn("VIPManager"); }

int VIPLevelOf(const VIPManagerLink& vipm) {
    // Seam: returns vipm->VIPLevel once VIPManager exists; no level can be read before that.
    (void)vipm;
    return kNoVIP;
}

}  // namespace fw
