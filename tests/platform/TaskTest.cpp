// Coroutine tasks: outside completions come back on the main thread in the frame's continuation
// phase, and failures are logged rather than thrown.
#include "platform/engine/Task.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "tests/platform/EngineFixture.h"

namespace fw {
namespace {

// What a coroutine leaves behind for its test to check. Coroutines hold it by reference, so it has
// to outlive any frame that may still resume.
struct Trace {
    std::vector<std::string> steps;
    std::thread::id resumedOn;
    int value = 0;
};

// The Async is taken by value, so the frame keeps its own handle while the test completes another
// copy; the copies must share one completion. Each side of the wait leaves a step, which tells a
// task that is still suspended from one that has resumed.
Task<void> AwaitOnce(Async<int> pending, Trace& trace) {
    trace.steps.push_back("before");
    trace.value = co_await pending;
    trace.resumedOn = std::this_thread::get_id();
    trace.steps.push_back("after");
}

TEST(Task, CompletionFromAnotherThreadResumesOnTheMainThreadWhenTheFrameDrains) {
    test::EngineFixture fx;
    Async<int> pending;
    Trace trace;
    Spawn(AwaitOnce(pending, trace));
    EXPECT_THAT(trace.steps, testing::ElementsAre("before"));  // runs eagerly to its first wait

    std::thread worker([pending] { pending.Complete(41); });
    // The id is read before join, since a joined thread reports an empty id. Joining before the
    // checks means the completion has already happened, so nothing here depends on timing.
    const std::thread::id workerId = worker.get_id();
    worker.join();
    pending.Complete(99);  // a second completion is ignored
    EXPECT_THAT(trace.steps, testing::ElementsAre("before"));  // posted, not run
    EXPECT_FALSE(fx.engine->Queue().Empty());

    fx.Step();
    EXPECT_THAT(trace.steps, testing::ElementsAre("before", "after"));
    EXPECT_EQ(trace.value, 41);
    EXPECT_EQ(trace.resumedOn, std::this_thread::get_id());
    EXPECT_NE(trace.resumedOn, workerId);
    EXPECT_TRUE(fx.engine->Queue().Empty());
}

TEST(Task, ACompletionArrivingAfterTheEngineIsGoneIsDropped) {
    // Both live outside the inner scope so that they outlast the engine. The task is kept here
    // instead of being spawned, so its frame still exists when the late completion arrives, and
    // only the dropped post keeps "after" out of the trace.
    std::optional<Async<int>> pending;
    std::optional<Task<void>> waiting;
    Trace trace;
    {
        test::EngineFixture fx;
        pending.emplace();
        waiting.emplace(AwaitOnce(*pending, trace));
    }
    pending->Complete(7);  // the queue it would post to died with its engine
    EXPECT_THAT(trace.steps, testing::ElementsAre("before"));
}

// Owns a flag it raises when the frame holding it is freed.
struct FreedFlag {
    bool* freed;
    ~FreedFlag() { *freed = true; }
};

Task<void> AwaitForever(Async<int> pending, Trace& trace, bool& freed) {
    // A local of the coroutine, so it is destroyed when the suspended frame is freed, even though
    // the body never reaches its end.
    FreedFlag flag{&freed};
    co_await AwaitOnce(pending, trace);
}

TEST(Task, ASpawnedTaskStillWaitingWhenItsEngineGoesIsFreedWithItAndNeverResumed) {
    std::optional<Async<int>> pending;
    Trace trace;
    bool freed = false;
    {
        test::EngineFixture fx;
        pending.emplace();
        Spawn(AwaitForever(*pending, trace, freed));
        // An ordinary frame must not free a task that is merely waiting.
        fx.Step();
        EXPECT_FALSE(freed);
    }
    EXPECT_TRUE(freed) << "the frame of a task whose answer never came leaked with its engine";
    pending->Complete(7);
    EXPECT_THAT(trace.steps, testing::ElementsAre("before"));
}

TEST(Task, AnAlreadyCompletedAsyncDoesNotWaitForAFrame) {
    test::EngineFixture fx;
    Async<int> done;
    done.Complete(5);
    Trace trace;
    // The value is there before the wait begins, so the whole body runs inside Spawn and no Step
    // is needed.
    Spawn(AwaitOnce(done, trace));
    EXPECT_THAT(trace.steps, testing::ElementsAre("before", "after"));
    EXPECT_EQ(trace.value, 5);
}

Task<int> Doubled(Async<int> pending) { co_return 2 * co_await pending; }

Task<void> Chain(Async<int> first, Async<int> second, Trace& trace) {
    const int a = co_await Doubled(first);
    const int b = co_await Doubled(second);
    trace.value = a + b;
    trace.steps.push_back("done");
}

TEST(Task, AwaitedTasksHandTheirValueToTheCallerOneFrameAtATime) {
    test::EngineFixture fx;
    Async<int> first, second;
    Trace trace;
    Spawn(Chain(first, second, trace));
    // Chain already waits on the first value, so its completion is posted and the trace stays
    // empty until Step. That frame then runs straight through the second wait: 2 * 10 + 2 * 1 =
    // 22.
    first.Complete(10);
    second.Complete(1);  // done before anyone waits on it: no further frame needed
    EXPECT_TRUE(trace.steps.empty());
    fx.Step();
    EXPECT_THAT(trace.steps, testing::ElementsAre("done"));
    EXPECT_EQ(trace.value, 22);
}

Task<void> FailAtOnce() {
    throw std::runtime_error("no network");
    // Never reached, but it makes this function a coroutine. Without it the exception would leave
    // the call itself, before Spawn had a task to watch.
    co_return;
}

Task<int> FailLater(Async<int> pending) {
    const int v = co_await pending;
    if (v < 0) throw std::runtime_error("refused " + std::to_string(v));
    co_return v;
}

Task<void> Caller(Async<int> pending, Trace& trace) {
    // The failure is rethrown at this co_await, so neither the assignment nor the step after it
    // happens.
    trace.value = co_await FailLater(pending);
    trace.steps.push_back("unreachable");
}

TEST(Task, ASpawnedTaskThatThrowsIsLoggedAndEnds) {
    test::EngineFixture fx;
    // Capturing starts before Spawn because the first task fails while Spawn is still running.
    Log::Capture log;
    Spawn(FailAtOnce());
    EXPECT_TRUE(log.Contains("task failed: no network")) << testing::PrintToString(log.Lines());

    // Thrown after a wait, inside an awaited task: it reaches the spawned caller and its log.
    Async<int> pending;
    Trace trace;
    Spawn(Caller(pending, trace));
    pending.Complete(-3);
    fx.Step();
    EXPECT_TRUE(log.Contains("task failed: refused -3")) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(trace.steps.empty());
    fx.Step();  // nothing is left behind to run again
    // One line for each of the two failed tasks, and none added by the extra frame.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(Task, AFailingPostedItemIsLoggedAndTheRestOfItsBatchStillRuns) {
    test::EngineFixture fx;
    Log::Capture log;
    std::vector<int> ran;
    // The items capture by reference and run only in the Step below, so the vector must still be
    // alive then. The second item's exception has to be caught per item, or 3 would never be
    // added.
    fx.engine->Queue().Post([&] { ran.push_back(1); });
    fx.engine->Queue().Post([] { throw std::runtime_error("reply was not JSON"); });
    fx.engine->Queue().Post([&] { ran.push_back(3); });
    fx.Step();
    EXPECT_THAT(ran, testing::ElementsAre(1, 3));
    EXPECT_TRUE(log.Contains("main-thread work failed: reply was not JSON")) << testing::PrintToString(log.Lines());
}

}  // namespace
}  // namespace fw
