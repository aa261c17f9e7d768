// Work handed back to the main thread: completions of outside calls are posted here from any
// thread and run in the frame's continuation phase, so game code never needs a lock.
#pragma once

#include <coroutine>
#include <functional>
#include <mutex>
#include <vector>

namespace fw {

class MainThreadQueue {
public:
    MainThreadQueue() = default;
    ~MainThreadQueue();  // frees the spawned tasks still waiting for an answer that will never come
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    void Post(std::function<void()> work);  // any thread
    int Drain();                            // main thread; returns how many ran
    bool Empty() const;

    // Spawned tasks whose resumption comes through this queue: a task that ends forgets itself,
    // one still waiting when the queue goes is destroyed with it (main thread).
    void Adopt(std::coroutine_handle<> task);
    void Forget(std::coroutine_handle<> task);

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::coroutine_handle<>> adopted_;
};

}  // namespace fw
