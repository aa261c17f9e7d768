#include "platform/services/Services.h"

#include "platform/engine/Engine.h"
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

}  // namespace fw
