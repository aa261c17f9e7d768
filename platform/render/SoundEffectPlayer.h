// Plays the sound effects the game asked for this frame through the sound device the music
// shares, each on a free channel at the one volume setting. Effects are loaded on first use from
// resources/Audio/Sfx/<name>.wav; a missing one is logged once. While the device is still opening,
// or when it could not be opened, nothing plays and the requests are dropped.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <string>

namespace fw {

class AudioDevice;

class SoundEffectPlayer {
public:
    SoundEffectPlayer(std::string resourceRoot, AudioDevice& device);  // the device outlives the player
    ~SoundEffectPlayer();
    SoundEffectPlayer(const SoundEffectPlayer&) = delete;
    SoundEffectPlayer& operator=(const SoundEffectPlayer&) = delete;

    void PlayQueued();
    int Played() const { return played_; }  // effects started so far

private:
    std::string root_;
    AudioDevice& device_;
    bool channelsSet_ = false;  // the mixer's channels are allocated once the device is open
    std::map<std::string, Mix_Chunk*> chunks_;  // null: could not be loaded (reported once)
    int played_ = 0;

    Mix_Chunk* Chunk(const std::string& name);
};

}  // namespace fw
