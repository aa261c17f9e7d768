// Starting the online services with the build's settings. The sign-in screen does it in its
// order (cloud backend, store, compliance kit); a scene loaded directly (--skip-login, the
// console) gets the same start from the first component that needs a service.
#pragma once

#include "platform/services/OnlineSettings.h"

namespace fw {

// The build's settings, read once per running engine.
const OnlineSettings& BuildSettings();
bool InitCloud();     // the cloud backend; again is harmless
bool InitStoreSdk();  // the store account; again is harmless
void StartOnlineServices();  // both

}  // namespace fw
