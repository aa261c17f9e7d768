#include "game/GameRegistry.h"
#include "platform/engine/ComponentRegistry.h"

namespace fw {

void RegisterClassicRun(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace fw
