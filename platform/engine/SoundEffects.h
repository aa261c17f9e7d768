// Short sound effects by name ("Tap", "Buff", "Stage", ...): game code asks for one, the window
// plays it (resources/Audio/Sfx/<name>.wav) at the volume the music setting gives. Headless,
// nothing drains the queue: it keeps only the last few requests, which tests read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fw {

class SoundEffects {
public:
    static constexpr std::size_t kQueueLimit = 16;

    static void Play(std::string_view name);
    // The one volume setting (0 to 1), kept by the scene's music settings.
    static void SetVolume(float volume);
    static float Volume();
    // The requests since the last call, oldest first.
    static std::vector<std::string> TakeQueued();
};

}  // namespace fw
