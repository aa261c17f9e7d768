// The scene's music: the first active AudioSource that plays on awake is played through
// SDL_mixer, looping if asked, and its clip and volume are followed every frame, so the settings
// screen's volume is heard as it changes. Clip "Audio/Menu" is resources/Audio/Menu.ogg (or
// .wav, .mp3, .flac). It plays through the given sound device, and waits silently while that
// is still opening or could not be opened.
#pragma once

#include <SDL_mixer.h>

#include <set>
#include <string>

namespace fw {

class AudioDevice;
class Scene;

class MusicPlayer {
public:
    MusicPlayer(std::string resourceRoot, AudioDevice& device);  // the device outlives the player
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    void Follow(const Scene& scene);

    bool Audible() const;                               // a device (perhaps the dummy) is open
    const std::string& Playing() const { return clip_; }  // the clip being played, "" for none
    int MixerVolume() const;                            // 0 to 128, as the mixer has it

private:
    std::string root_;
    AudioDevice& device_;
    std::string clip_;     // what is playing
    std::string wanted_;   // what the scene asks for, even when it could not be loaded
    Mix_Music* music_ = nullptr;
    int volume_ = -1;      // last volume given to the mixer
    std::set<std::string> reported_;

    void Stop();
    void Start(const std::string& clip, bool loop);
};

}  // namespace fw
