// The outside services the game talks to, one of each per running engine. Game code asks here
// at the moment it needs a service and never keeps the reference across frames, so a test or a
// later sign-in step can swap the implementation.
#pragma once

#include <memory>

#include "platform/services/AdService.h"
#include "platform/services/AnalyticsService.h"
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

    // The advertisement service: the one set with SetAds, else the embedded local one (its
    // interstitial is an overlay of the running scene), with the build's settings.
    static AdService& Ads();
    static void SetAds(std::shared_ptr<AdService> ads);  // null: back to the local one

    // The analytics service: the one set with SetAnalytics, else the embedded local one that
    // appends to the engine's data directory.
    static AnalyticsService& Analytics();
    static void SetAnalytics(std::shared_ptr<AnalyticsService> analytics);  // null: back to the local one
};

}  // namespace fw
