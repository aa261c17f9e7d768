// Waits for an outside call's answer the way the game does, stepping frames until it arrives.
#pragma once

#include <memory>
#include <optional>

#include "platform/engine/Task.h"
#include "tests/support/TestEngine.h"

namespace fw::test {

template <class T>
std::optional<T> Await(TestEngine& t, Async<T> answer, int maxFrames = 10) {
    auto slot = std::make_shared<std::optional<T>>();
    Spawn([](Async<T> a, std::shared_ptr<std::optional<T>> out) -> Task<void> { *out = co_await a; }(answer, slot));
    for (int i = 0; i < maxFrames && !slot->has_value(); ++i) t.Step(1, 0);
    return std::move(*slot);
}

}  // namespace fw::test
