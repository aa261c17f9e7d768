#include <memory>

#include "foundation/SaveStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace fw {

SaveStore& SaveStore::Current() {
    // One store per running engine; a new engine (a test, a restart) gets a fresh one.
    static std::unique_ptr<SaveStore> store;
    static const Engine* owner = nullptr;
    static std::uint64_t ownerId = 0;
    Engine& engine = Engine::Current();
    if (!store || owner != &engine || ownerId != engine.Id()) {
        store = std::make_unique<SaveStore>(engine.Config().dataDir,
                                            [](std::string_view path) { return Resources::LoadText(path); });
        store->UseClock([] { return Time::Now(); });
        owner = &engine;
        ownerId = engine.Id();
    }
    store->SyncWithScene(engine.SceneGeneration());
    return *store;
}

}  // namespace fw
