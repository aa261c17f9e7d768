// Taps, pointer and keys. The window or the console queues events; each frame takes the queued
// ones, so "went down this frame" holds for exactly one frame.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace fw {

class InputState {
public:
    // Pointer positions are canvas units: 1080 × 2400, origin at the centre, y up.
    void QueueTap(Vector2 canvasPosition);
    void QueueKeyDown(std::string key);
    void QueueKeyUp(std::string key);
    void QueueText(std::string utf8);  // typed text (a key's character or an input method's word)
    void SetPointer(Vector2 canvasPosition) { pointer_ = canvasPosition; }

    void BeginFrame();  // moves the queued events into this frame
    bool KeyDown(std::string_view key) const { return keysDown_.contains(std::string(key)); }
    bool Key(std::string_view key) const { return keysHeld_.contains(std::string(key)); }
    bool PointerDown() const { return !taps_.empty(); }
    Vector2 Pointer() const { return pointer_; }
    const std::vector<Vector2>& TapsThisFrame() const { return taps_; }
    const std::string& TextThisFrame() const { return text_; }  // UTF-8, in typing order
    // This frame's key presses (true) and releases (false), in the order they came.
    const std::vector<std::pair<std::string, bool>>& KeyEventsThisFrame() const { return keyEvents_; }

private:
    std::vector<Vector2> queuedTaps_, taps_;
    std::vector<std::pair<std::string, bool>> queuedKeys_, keyEvents_;
    std::set<std::string> keysDown_, keysHeld_;
    std::string queuedText_, text_;
    Vector2 pointer_;
};

class Input {
public:
    static bool GetKeyDown(std::string_view key);  // "a", "space", "escape", ...
    static bool GetKey(std::string_view key);
    static bool GetMouseButtonDown(int button);    // 0: a tap happened this frame
    static Vector2 PointerPosition();              // canvas units
};

}  // namespace fw
