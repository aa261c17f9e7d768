#include "online/AnalyticsInitialization.h"

#include "platform/services/Services.h"

namespace fw {

void AnalyticsInitialization::Start() {
    // The local service needs no start beyond being made; a networked one connects here.
    Services::Analytics();
}

}  // namespace fw
