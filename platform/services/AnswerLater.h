// An answer that arrives in the next continuation phase, the way an outside service's answer
// would: whoever asked sees the operation pending for at least one frame, as with a network.
#pragma once

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Task.h"

namespace fw {

template <class T>
Async<T> AnswerLater(T value) {
    Async<T> answer;
    Engine::Current().Queue().Post([answer, value = std::move(value)]() mutable { answer.Complete(std::move(value)); });
    return answer;
}

}  // namespace fw
