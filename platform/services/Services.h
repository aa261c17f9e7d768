// The outside services the game talks to, one of each per running engine. Game code asks here
// at the moment it needs a service and never keeps the reference across frames, so a test or a
// later sign-in step can swap the implementation.
#pragma once

#include <memory>

#include "platform/services/StoreService.h"

namespace fw {

class Services {
public:
    // The store of the running engine: the one set with SetStore, else the embedded local
    // store over the engine's persistent data directory, created on first use.
    static StoreService& Store();
    // Replaces the running engine's store; null goes back to the local one. A new engine starts
    // with the local store again.
    static void SetStore(std::shared_ptr<StoreService> store);
};

}  // namespace fw
