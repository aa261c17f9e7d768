/*
 * Keeps one music track in the mixer matching what the scene asks for. Follow picks a source and
 * compares its clip with wanted_; a change stops the old track and starts the new one, while the
 * volume is compared on later calls too. music_ is non-null just while a track is loaded, and
 * clip_ is filled only once playback has started.
 */
#include "platform/render/MusicPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Scene.h"
#include "platform/render/AudioDevice.h"

namespace fw {
namespace {

constexpr const char* kExtensions[] = {".ogg", ".wav", ".mp3", ".flac"};

// A clip path from a scene may only name a file under Audio/ inside the resources.
bool SafeClip(const std::string& clip) {
    if (clip.empty() || clip.front() == '/' || clip.find('\\') != std::string::npos) return false;
    // Whole path components are compared, so a name like a..b passes while a/../b does not.
    for (const auto& part : std::filesystem::path(clip))
        if (part == "..") return false;
    return true;
}

const AudioSource* SceneMusic(const Scene& scene) {
    const AudioSource* found = nullptr;
    scene.ForEachComponent([&](Component& c) {
        // The walk is not ended from here, so later components are passed over to keep the first
        // match.
        if (found) return;
        auto* source = dynamic_cast<AudioSource*>(&c);
        if (source && source->enabled && source->playOnAwake && !source->clip.empty() &&
            !source->gameObject().DestroyQueued() && source->gameObject().ActiveInHierarchy())
            found = source;
    });
    return found;
}

}  // namespace

MusicPlayer::MusicPlayer(std::string resourceRoot, AudioDevice& device) : root_(std::move(resourceRoot)), device_(device) {}

MusicPlayer::~MusicPlayer() { Stop(); }

bool MusicPlayer::Audible() const { return device_.Ready(); }

void MusicPlayer::Follow(const Scene& scene) {
    if (!device_.Ready()) return;  // what the scene wants is looked at again once the device is open
    const AudioSource* source = SceneMusic(scene);
    const std::string wanted = source ? source->clip : std::string();
    if (wanted != wanted_) {
        // Recorded before Start, so a clip that cannot be loaded is not looked up on disk again at
        // every call.
        wanted_ = wanted;
        Stop();
        if (!wanted.empty()) Start(wanted, source->loop);
    }
    if (source && music_) {
        // A NaN or infinite volume plays silent; 0.5 becomes 64 of the mixer's 128.
        const float v = std::isfinite(source->volume) ? std::clamp(source->volume, 0.f, 1.f) : 0.f;
        const int volume = static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
        if (volume != volume_) {
            Mix_VolumeMusic(volume);
            volume_ = volume;
        }
    }
}

int MusicPlayer::MixerVolume() const { return Audible() ? Mix_VolumeMusic(-1) : 0; }

void MusicPlayer::Stop() {
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    clip_.clear();
    // -1 matches no real volume, so the next track has its volume sent even if the number is the
    // same as before.
    volume_ = -1;
}

void MusicPlayer::Start(const std::string& clip, bool loop) {
    if (!SafeClip(clip)) {
        // insert reports a clip as new only once, so the log does not fill up when a scene asks
        // for it again.
        if (reported_.insert(clip).second) Log::Write("music \"" + clip + "\" is not a resource path; not played");
        return;
    }
    std::string file;
    for (const char* ext : kExtensions) {
        const std::string candidate = root_ + "/" + clip + ext;
        std::error_code ec;  // a name that cannot be looked up is a missing clip, not an end of the game
        if (std::filesystem::is_regular_file(candidate, ec)) {
            file = candidate;
            break;
        }
    }
    if (file.empty()) {
        if (reported_.insert(clip).second) Log::Write("music \"" + clip + "\" not found under " + root_);
        return;
    }
    music_ = Mix_LoadMUS(file.c_str());
    if (!music_) {
        if (reported_.insert(clip).second) Log::Write("music " + file + " cannot be read: " + Mix_GetError());
        return;
    }
    // -1 repeats for ever; 1 plays it through once.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        Log::Write("music " + file + " cannot be played: " + Mix_GetError());
        // With music_ back at null, Follow sets no volume and Stop does not free the track a
        // second time.
        Mix_FreeMusic(music_);
        music_ = nullptr;
        return;
    }
    clip_ = clip;
}

}  // namespace fw
