#include "platform/services/Services.h"

#include "platform/engine/Engine.h"
#include "platform/services/LocalAdService.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/LocalStoreService.h"

namespace fw {
namespace {

// One store per running engine, like the save store: a new engine (a test, a restart) never
// sees the previous one's store or its open database.
struct StoreSlot {
    std::shared_ptr<StoreService> store;
    std::uint64_t ownerId = 0;
};

StoreSlot& Slot() {
    static StoreSlot slot;
    return slot;
}

// The same per-engine rule for every other service: made on first use for the running engine.
template <class Service>
struct EngineSlot {
    std::shared_ptr<Service> service;
    std::uint64_t ownerId = 0;

    template <class MakeLocal>
    Service& Get(MakeLocal makeLocal) {
        Engine& engine = Engine::Current();
        if (!service || ownerId != engine.Id()) {
            service = makeLocal(engine);
            ownerId = engine.Id();
        }
        return *service;
    }
    void Set(std::shared_ptr<Service> replacement) {
        service = std::move(replacement);
        ownerId = Engine::Current().Id();
    }
};

EngineSlot<AdService>& AdSlot() {
    static EngineSlot<AdService> slot;
    return slot;
}

EngineSlot<AnalyticsService>& AnalyticsSlot() {
    static EngineSlot<AnalyticsService> slot;
    return slot;
}

}  // namespace

StoreService& Services::Store() {
    StoreSlot& slot = Slot();
    Engine& engine = Engine::Current();
    if (!slot.store || slot.ownerId != engine.Id()) {
        slot.store = std::make_shared<LocalStoreService>(engine.Config().dataDir);
        slot.ownerId = engine.Id();
    }
    return *slot.store;
}

void Services::SetStore(std::shared_ptr<StoreService> store) {
    StoreSlot& slot = Slot();
    slot.store = std::move(store);
    slot.ownerId = Engine::Current().Id();
}

AdService& Services::Ads() {
    return AdSlot().Get([](Engine&) { return std::make_shared<LocalAdService>(LoadAdSettings()); });
}

void Services::SetAds(std::shared_ptr<AdService> ads) { AdSlot().Set(std::move(ads)); }

AnalyticsService& Services::Analytics() {
    return AnalyticsSlot().Get(
        [](Engine& engine) { return std::make_shared<LocalAnalyticsService>(engine.Config().dataDir); });
}

void Services::SetAnalytics(std::shared_ptr<AnalyticsService> analytics) {
    AnalyticsSlot().Set(std::move(analytics));
}

}  // namespace fw
