#include "platform/engine/TaskQueue.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/Log.h"

namespace fw {

MainThreadQueue::~MainThreadQueue() {
    // The resumptions still queued would run tasks into an engine that is gone: drop them first,
    // then free the frames of the tasks that were waiting, which frees the tasks they awaited.
    pending_.clear();
    std::vector<std::coroutine_handle<>> waiting;
    waiting.swap(adopted_);
    for (std::coroutine_handle<> task : waiting) task.destroy();
}

void MainThreadQueue::Adopt(std::coroutine_handle<> task) { adopted_.push_back(task); }

void MainThreadQueue::Forget(std::coroutine_handle<> task) {
    adopted_.erase(std::remove(adopted_.begin(), adopted_.end(), task), adopted_.end());
}

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

int MainThreadQueue::Drain() {
    // Work posted while draining waits for the next frame, so a chain of calls cannot stall one.
    std::vector<std::function<void()>> now;
    {
        std::lock_guard lock(mutex_);
        now.swap(pending_);
    }
    // One failing item must not take the rest of the batch, and the resumptions in it, along.
    for (auto& work : now) {
        try {
            work();
        } catch (const std::exception& e) {
            Log::Write(std::string("main-thread work failed: ") + e.what());
        } catch (...) {
            Log::Write("main-thread work failed with an unknown error");
        }
    }
    return static_cast<int>(now.size());
}

bool MainThreadQueue::Empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

}  // namespace fw
