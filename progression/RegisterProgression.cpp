#include "game/GameRegistry.h"
#include "platform/engine/ComponentRegistry.h"

namespace fw {

void RegisterProgression(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace fw
