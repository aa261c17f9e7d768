// The outside services the game talks to, one of each per running engine. Game code asks here
// at the moment it needs a service and never keeps the reference across frames, so a test or a
// later sign-in step can swap the implementation.
//
// Which implementation runs: each service is made on first use for the running engine, by the
// installed ServiceProvider when one is installed and makes it, else as the embedded local one
// (works offline, no setup). The app installs a provider before the first scene, e.g. the
// networked services for --server; a test swaps single services with the Set… calls.
#pragma once

#include <memory>

#include "platform/services/AccountService.h"
#include "platform/services/AdService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/CloudService.h"
#include "platform/services/ComplianceService.h"
#include "platform/services/StoreService.h"

namespace fw {

class Engine;

// Makes services for an engine. Every Make… may return null: that service is then the local
// one. A provider that makes several services that share state (a session) keeps that state
// itself; the account, compliance and cloud of one engine are asked of the same provider.
class ServiceProvider {
public:
    virtual ~ServiceProvider() = default;
    virtual std::shared_ptr<StoreService> MakeStore(Engine&) { return nullptr; }
    virtual std::shared_ptr<AdService> MakeAds(Engine&) { return nullptr; }
    virtual std::shared_ptr<AnalyticsService> MakeAnalytics(Engine&) { return nullptr; }
    virtual std::shared_ptr<AccountService> MakeAccount(Engine&) { return nullptr; }
    virtual std::shared_ptr<ComplianceService> MakeCompliance(Engine&) { return nullptr; }
    virtual std::shared_ptr<CloudService> MakeCloud(Engine&) { return nullptr; }
};

class Services {
public:
    // The provider every engine made afterwards (and the running one, for the services it has
    // not made yet) asks first; null: only the local services.
    static void SetProvider(std::shared_ptr<ServiceProvider> provider);

    // The store of the running engine: the one set with SetStore, else the provider's, else
    // the embedded local store over the engine's persistent data directory.
    static StoreService& Store();
    // Replaces the running engine's store; null goes back to the provider's or the local one.
    // A new engine starts afresh.
    static void SetStore(std::shared_ptr<StoreService> store);

    // The advertisement service; the local one's interstitial is an overlay of the running scene.
    static AdService& Ads();
    static void SetAds(std::shared_ptr<AdService> ads);

    // The analytics service; the local one appends JSON lines to the engine's data directory.
    static AnalyticsService& Analytics();
    static void SetAnalytics(std::shared_ptr<AnalyticsService> analytics);

    // The store account (sign-in, profile, log-out, community page); the local one keeps the
    // profile in the local store's database.
    static AccountService& Account();
    static void SetAccount(std::shared_ptr<AccountService> account);

    // The play-time compliance kit; the local one applies the rules of resource
    // "Config/Compliance" on the engine's date clock.
    static ComplianceService& Compliance();
    static void SetCompliance(std::shared_ptr<ComplianceService> compliance);

    // The cloud backend (statistics, leaderboards, data objects); the local one keeps boards in
    // SQLite under the data directory and serves data objects from resource "Config/CloudObjects".
    static CloudService& Cloud();
    static void SetCloud(std::shared_ptr<CloudService> cloud);
};

}  // namespace fw
