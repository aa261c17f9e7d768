/*
 * Gives the game one service of each kind for the current engine, made when it is first asked for.
 * Each accessor goes through the EngineSlot of its service type, which tries the installed
 * provider and then falls back to the embedded local implementation. A change of engine id makes
 * the slot build its service anew. The setters put a ready service into the slot and bypass both
 * sources.
 */
#include "platform/services/Services.h"

#include "platform/engine/Engine.h"
#include "platform/services/LocalAccountService.h"
#include "platform/services/LocalAdService.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/LocalCloudService.h"
#include "platform/services/LocalComplianceService.h"
#include "platform/services/LocalStoreService.h"

namespace fw {
namespace {

// A static inside a function is built on first use, so a provider can be installed without regard
// to the order in which other files' statics start.
std::shared_ptr<ServiceProvider>& Provider() {
    static std::shared_ptr<ServiceProvider> provider;
    return provider;
}

// One service of each kind per running engine, like the save store: a new engine (a test, a
// restart) never sees the previous one's service or its open database.
template <class Service>
struct EngineSlot {
    std::shared_ptr<Service> service;
    std::uint64_t ownerId = 0;

    template <class FromProvider, class MakeLocal>
    Service& Get(FromProvider fromProvider, MakeLocal makeLocal) {
        Engine& engine = Engine::Current();
        // The null test covers a slot never filled and one cleared by Set with null.
        if (!service || ownerId != engine.Id()) {
            service = Provider() ? fromProvider(*Provider(), engine) : nullptr;
            // Null from the provider is no error: it means this kind stays local.
            if (!service) service = makeLocal(engine);
            // Recorded last, so if making the service throws, the next call tries again.
            ownerId = engine.Id();
        }
        // The reference holds only until the slot is filled again, so callers should ask anew
        // rather than keep it across engines or a Set.
        return *service;
    }
    // The replacement counts for the current engine only; under the next one Get goes back to the
    // provider or the local service.
    void Set(std::shared_ptr<Service> replacement) {
        service = std::move(replacement);
        ownerId = Engine::Current().Id();
    }
};

// Each service type gets its own static slot. It outlives the engine, so an old service stays
// until the slot is next filled.
template <class Service>
EngineSlot<Service>& Slot() {
    static EngineSlot<Service> slot;
    return slot;
}

}  // namespace

// Slots already filled for the current engine keep their service, so a provider has to be
// installed before the first accessor call it should affect.
void Services::SetProvider(std::shared_ptr<ServiceProvider> provider) { Provider() = std::move(provider); }

StoreService& Services::Store() {
    return Slot<StoreService>().Get([](ServiceProvider& p, Engine& e) { return p.MakeStore(e); },
                                    [](Engine& e) { return std::make_shared<LocalStoreService>(e.Config().dataDir); });
}

void Services::SetStore(std::shared_ptr<StoreService> store) { Slot<StoreService>().Set(std::move(store)); }

AdService& Services::Ads() {
    return Slot<AdService>().Get([](ServiceProvider& p, Engine& e) { return p.MakeAds(e); },
                                 [](Engine&) { return std::make_shared<LocalAdService>(LoadAdSettings()); });
}

void Services::SetAds(std::shared_ptr<AdService> ads) { Slot<AdService>().Set(std::move(ads)); }

AnalyticsService& Services::Analytics() {
    return Slot<AnalyticsService>().Get(
        [](ServiceProvider& p, Engine& e) { return p.MakeAnalytics(e); },
        [](Engine& e) { return std::make_shared<LocalAnalyticsService>(e.Config().dataDir); });
}

void Services::SetAnalytics(std::shared_ptr<AnalyticsService> analytics) {
    Slot<AnalyticsService>().Set(std::move(analytics));
}

AccountService& Services::Account() {
    return Slot<AccountService>().Get([](ServiceProvider& p, Engine& e) { return p.MakeAccount(e); },
                                      [](Engine& e) { return std::make_shared<LocalAccountService>(e.Config().dataDir); });
}

void Services::SetAccount(std::shared_ptr<AccountService> account) { Slot<AccountService>().Set(std::move(account)); }

ComplianceService& Services::Compliance() {
    return Slot<ComplianceService>().Get(
        [](ServiceProvider& p, Engine& e) { return p.MakeCompliance(e); },
        [](Engine& e) { return std::make_shared<LocalComplianceService>(e.Config().dataDir, LoadPlayTimeRules()); });
}

void Services::SetCompliance(std::shared_ptr<ComplianceService> compliance) {
    Slot<ComplianceService>().Set(std::move(compliance));
}

CloudService& Services::Cloud() {
    return Slot<CloudService>().Get([](ServiceProvider& p, Engine& e) { return p.MakeCloud(e); },
                                    [](Engine& e) { return std::make_shared<LocalCloudService>(e.Config().dataDir); });
}

void Services::SetCloud(std::shared_ptr<CloudService> cloud) { Slot<CloudService>().Set(std::move(cloud)); }

}  // namespace fw
