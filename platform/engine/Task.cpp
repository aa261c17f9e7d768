/*
 * Starts tasks nobody awaits, logs their failures, and hands those still suspended to the running
 * engine's queue.
 */
#include "platform/engine/Task.h"

#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace fw {

std::weak_ptr<MainThreadQueue> MainQueueHandle() { return Engine::Current().QueueHandle(); }

void detail::LogTaskFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Write(std::string("task failed: ") + e.what());
    } catch (...) {
        Log::Write("task failed with an unknown error");
    }
}

void Spawn(Task<void> task) {
    auto handle = task.Release();
    if (!handle) return;
    // A task that ended before being detached kept its frame and error at its final suspend, so
    // both are dealt with here.
    if (handle.done()) {
        if (handle.promise().error) detail::LogTaskFailure(handle.promise().error);
        handle.destroy();
        return;
    }
    // From here the final suspend logs, forgets and frees the frame itself.
    handle.promise().detached = true;
    std::weak_ptr<MainThreadQueue> queue = MainQueueHandle();
    handle.promise().owner = queue;
    if (auto q = queue.lock()) q->Adopt(handle);
}

}  // namespace fw
