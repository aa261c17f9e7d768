// Plays the sound effects the game asked for this frame through the mixer the music opened,
// each on a free channel at the one volume setting. Effects are loaded on first use from
// resources/Audio/Sfx/<name>.wav; a missing one is logged once. Without an open mixer nothing
// plays and the requests are dropped.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <string>

namespace fw {

class SoundEffectPlayer {
public:
    explicit SoundEffectPlayer(std::string resourceRoot);
    ~SoundEffectPlayer();
    SoundEffectPlayer(const SoundEffectPlayer&) = delete;
    SoundEffectPlayer& operator=(const SoundEffectPlayer&) = delete;

    void PlayQueued();
    int Played() const { return played_; }  // effects started so far

private:
    std::string root_;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: could not be loaded (reported once)
    int played_ = 0;

    Mix_Chunk* Chunk(const std::string& name);
};

}  // namespace fw
