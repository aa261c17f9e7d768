/*
 * Starts the store SDK before asking for its page, since the sign-in screen may have been skipped.
 */
#include "online/OpenMoment.h"

#include "online/OnlineSetup.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/services/Services.h"

namespace fw {

void OpenMoment::DoOpen() {
    InitStoreSdk();
    Services::Account().ShowCommunityPage();
}

void OpenMoment::Describe(Fields<OpenMoment>& f) { f.Method("DoOpen", &OpenMoment::DoOpen); }

}  // namespace fw
