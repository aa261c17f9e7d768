#include "platform/engine/TaskQueue.h"

namespace fw {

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
    for (auto& work : now) work();
    return static_cast<int>(now.size());
}

bool MainThreadQueue::Empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

}  // namespace fw
