/*
 * Events gather in queues until BeginFrame swaps them in as the frame's own, which the static
 * Input calls then read through the current engine.
 */
#include "platform/engine/Input.h"

#include "platform/engine/Engine.h"

namespace fw {

void InputState::QueueTap(Vector2 p) { queuedTaps_.push_back(p); }
void InputState::QueueKeyDown(std::string key) { queuedKeys_.emplace_back(std::move(key), true); }
void InputState::QueueKeyUp(std::string key) { queuedKeys_.emplace_back(std::move(key), false); }

void InputState::QueueText(std::string utf8) { queuedText_ += utf8; }

void InputState::BeginFrame() {
    text_.swap(queuedText_);
    queuedText_.clear();
    keysDown_.clear();
    // Replayed in order: "a" pressed and released between two frames ends up in keysDown_ but not
    // in keysHeld_, so a quick press still registers.
    for (auto& [key, down] : queuedKeys_) {
        if (down) {
            keysDown_.insert(key);
            keysHeld_.insert(key);
        } else {
            keysHeld_.erase(key);
        }
    }
    keyEvents_.swap(queuedKeys_);
    queuedKeys_.clear();
    taps_.swap(queuedTaps_);
    queuedTaps_.clear();
    // The last of several taps wins; without a tap the pointer stays where it was.
    if (!taps_.empty()) pointer_ = taps_.back();
}

bool Input::GetKeyDown(std::string_view key) { return Engine::Current().Input().KeyDown(key); }
bool Input::GetKey(std::string_view key) { return Engine::Current().Input().Key(key); }
bool Input::GetMouseButtonDown(int button) { return button == 0 && Engine::Current().Input().PointerDown(); }
Vector2 Input::PointerPosition() { return Engine::Current().Input().Pointer(); }

}  // namespace fw
