#include "platform/render/SoundEffectPlayer.h"

#include <cctype>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/SoundEffects.h"
#include "platform/render/AudioDevice.h"

namespace fw {
namespace {

constexpr int kChannels = 16;  // enough for a fast tapper over a chime and a stage fanfare

// Only plain names: a request can never reach a file outside Audio/Sfx.
bool SafeName(const std::string& name) {
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return !name.empty();
}

}  // namespace

SoundEffectPlayer::SoundEffectPlayer(std::string resourceRoot, AudioDevice& device)
    : root_(std::move(resourceRoot)), device_(device) {}

SoundEffectPlayer::~SoundEffectPlayer() {
    if (device_.Ready()) Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
}

void SoundEffectPlayer::PlayQueued() {
    const std::vector<std::string> names = SoundEffects::TakeQueued();
    // Asking the mixer while the worker thread still opens it would race with that open.
    if (names.empty() || !device_.Ready()) return;
    if (!channelsSet_) {
        Mix_AllocateChannels(kChannels);
        channelsSet_ = true;
    }
    const int volume = static_cast<int>(std::lround(SoundEffects::Volume() * MIX_MAX_VOLUME));
    if (volume <= 0) return;
    for (const std::string& name : names) {
        Mix_Chunk* chunk = Chunk(name);
        if (!chunk) continue;
        Mix_VolumeChunk(chunk, volume);
        // All channels busy: the effect is skipped rather than cutting one off.
        if (Mix_PlayChannel(-1, chunk, 0) >= 0) ++played_;
    }
}

Mix_Chunk* SoundEffectPlayer::Chunk(const std::string& name) {
    if (auto it = chunks_.find(name); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (!SafeName(name)) {
        Log::Write("sound effect \"" + name + "\" is not a plain name; not played");
    } else {
        const std::string file = root_ + "/Audio/Sfx/" + name + ".wav";
        chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) Log::Write("sound effect " + file + " cannot be read: " + Mix_GetError());
    }
    chunks_[name] = chunk;
    return chunk;
}

}  // namespace fw
