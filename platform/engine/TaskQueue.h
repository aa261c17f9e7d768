// Work handed back to the main thread: completions of outside calls are posted here from any
// thread and run in the frame's continuation phase, so game code never needs a lock.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace fw {

class MainThreadQueue {
public:
    void Post(std::function<void()> work);  // any thread
    int Drain();                            // main thread; returns how many ran
    bool Empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace fw
