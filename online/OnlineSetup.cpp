/*
 * Reads the build's settings and starts the cloud and store services with them.
 */
#include "online/OnlineSetup.h"

#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/services/Services.h"

namespace fw {

const OnlineSettings& BuildSettings() {
    static OnlineSettings settings;
    static std::uint64_t engineId = 0;
    // The copy is tied to the engine's id: a new engine in the same process reloads it, and
    // references returned earlier then see the new values.
    if (engineId != Engine::Current().Id()) {
        settings = LoadOnlineSettings();
        engineId = Engine::Current().Id();
    }
    return settings;
}

bool InitCloud() { return Services::Cloud().Initialize(BuildSettings()); }

bool InitStoreSdk() { return Services::Account().Initialize(BuildSettings()); }

void StartOnlineServices() {
    InitCloud();
    InitStoreSdk();
}

}  // namespace fw
