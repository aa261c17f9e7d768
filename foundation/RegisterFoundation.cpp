#include "game/GameRegistry.h"
#include "platform/engine/ComponentRegistry.h"

namespace fw {

void RegisterFoundation(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace fw
