// Coroutine tasks for outside calls. A service returns an Async<T>; game code writes
//     Task<void> SignIn() { auto user = co_await store.SignIn(); ... }
// and starts it with Spawn(SignIn()). Every resumption happens on the main thread, from the
// frame's continuation phase. Code after a co_await must re-check its Refs: the scene may have
// changed while it waited.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/engine/TaskQueue.h"

namespace fw {

// The running engine's queue, weakly: a completion that arrives after the engine is gone is dropped.
std::weak_ptr<MainThreadQueue> MainQueueHandle();

// The result slot of one outside call. Complete() may be called from any thread, once.
template <class T>
class Async {
public:
    struct State {
        std::mutex mutex;
        std::optional<T> value;
        std::coroutine_handle<> waiter;
        std::weak_ptr<MainThreadQueue> queue;
    };

    Async() : state_(std::make_shared<State>()) { state_->queue = MainQueueHandle(); }

    void Complete(T value) const {
        std::coroutine_handle<> resume;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->value) return;
            state_->value = std::move(value);
            resume = state_->waiter;
        }
        if (!resume) return;
        if (auto queue = state_->queue.lock()) queue->Post([resume] { resume.resume(); });
    }

    bool await_ready() const {
        std::lock_guard lock(state_->mutex);
        return state_->value.has_value();
    }
    bool await_suspend(std::coroutine_handle<> h) const {
        std::lock_guard lock(state_->mutex);
        if (state_->value) return false;
        state_->waiter = h;
        return true;
    }
    T await_resume() const { return std::move(*state_->value); }

private:
    std::shared_ptr<State> state_;
};

// A coroutine that runs eagerly until its first suspension. Awaiting a Task waits for it;
// Spawn() lets it run on its own and frees it when it ends.
template <class T = void>
class Task;

namespace detail {
void LogTaskFailure(std::exception_ptr error);  // a spawned task ended by an exception

struct PromiseBase {
    std::coroutine_handle<> continuation;
    bool detached = false;
    std::weak_ptr<MainThreadQueue> owner;  // the queue a detached task is adopted by
    std::exception_ptr error;
    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() { error = std::current_exception(); }
    template <class P>
    struct Final {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto& p = h.promise();
            if (p.continuation) return p.continuation;
            if (p.detached) {
                if (p.error) LogTaskFailure(p.error);
                if (auto queue = p.owner.lock()) queue->Forget(h);
                h.destroy();
            }
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
};
}  // namespace detail

template <class T>
class Task {
public:
    struct promise_type : detail::PromiseBase {
        std::optional<T> value;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        detail::PromiseBase::Final<promise_type> final_suspend() noexcept { return {}; }
        void return_value(T v) { value = std::move(v); }
    };
    explicit Task(std::coroutine_handle<promise_type> h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    ~Task() {
        if (h_) h_.destroy();
    }
    bool Done() const { return h_ && h_.done(); }
    bool await_ready() const { return h_.done(); }
    void await_suspend(std::coroutine_handle<> c) { h_.promise().continuation = c; }
    T await_resume() {
        if (h_.promise().error) std::rethrow_exception(h_.promise().error);
        return std::move(*h_.promise().value);
    }
    std::coroutine_handle<promise_type> Release() { return std::exchange(h_, {}); }

private:
    std::coroutine_handle<promise_type> h_;
};

template <>
class Task<void> {
public:
    struct promise_type : detail::PromiseBase {
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        detail::PromiseBase::Final<promise_type> final_suspend() noexcept { return {}; }
        void return_void() {}
    };
    explicit Task(std::coroutine_handle<promise_type> h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    ~Task() {
        if (h_) h_.destroy();
    }
    bool Done() const { return h_ && h_.done(); }
    bool await_ready() const { return h_.done(); }
    void await_suspend(std::coroutine_handle<> c) { h_.promise().continuation = c; }
    void await_resume() {
        if (h_.promise().error) std::rethrow_exception(h_.promise().error);
    }
    std::coroutine_handle<promise_type> Release() { return std::exchange(h_, {}); }

private:
    std::coroutine_handle<promise_type> h_;
};

// Runs a task to its end without anyone awaiting it; a failure is logged, never thrown.
void Spawn(Task<void> task);

}  // namespace fw
