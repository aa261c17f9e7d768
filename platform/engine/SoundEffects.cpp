/*
 * Keeps requested sound names in one process-wide queue, emptied through TakeQueued, beside a
 * single shared volume that starts at 1.
 */
#include "platform/engine/SoundEffects.h"

#include <algorithm>
#include <cmath>

namespace fw {
namespace {

// Everything runs on the main thread, like the rest of the engine.
std::vector<std::string>& Queue() {
    static std::vector<std::string> queue;
    return queue;
}
float& VolumeSetting() {
    static float volume = 1;
    return volume;
}

}  // namespace

void SoundEffects::Play(std::string_view name) {
    if (name.empty()) return;
    std::vector<std::string>& queue = Queue();
    // With 16 names waiting the oldest is dropped, so a seventeenth request still gets in.
    if (queue.size() >= kQueueLimit) queue.erase(queue.begin());
    queue.emplace_back(name);
}

// NaN would pass through clamp unchanged, so non-finite input becomes 0.
void SoundEffects::SetVolume(float volume) { VolumeSetting() = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f; }

float SoundEffects::Volume() { return VolumeSetting(); }

std::vector<std::string> SoundEffects::TakeQueued() {
    std::vector<std::string> out;
    out.swap(Queue());
    return out;
}

}  // namespace fw
