#include "platform/render/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/engine/Log.h"

namespace fw {
namespace {

constexpr int kChunkBytes = 2048;
constexpr const char* kSilentDriver = "dummy";

// While it lives, whatever is written to the process's stderr (the sound libraries write there
// directly when they look for a card) is collected, and then written to the log file only.
// The game's own log lines still reach the terminal meanwhile.
class StderrToLogFile {
public:
    StderrToLogFile() {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = dup(STDERR_FILENO);
        if (!file_ || saved_ < 0) return;
        terminal_ = fdopen(dup(saved_), "w");
        Log::SetEchoStream(terminal_);
        redirected_ = dup2(fileno(file_), STDERR_FILENO) >= 0;
    }
    ~StderrToLogFile() {
        std::fflush(stderr);
        if (redirected_) dup2(saved_, STDERR_FILENO);
        Log::SetEchoStream(nullptr);
        if (terminal_) std::fclose(terminal_);
        if (saved_ >= 0) close(saved_);
        if (!file_) return;
        std::rewind(file_);
        char line[1024];
        while (std::fgets(line, sizeof line, file_)) {
            std::string text = line;
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            if (!text.empty()) Log::WriteToFile("sound device: " + text);
        }
        std::fclose(file_);
    }
    StderrToLogFile(const StderrToLogFile&) = delete;
    StderrToLogFile& operator=(const StderrToLogFile&) = delete;

private:
    std::FILE* file_ = nullptr;
    std::FILE* terminal_ = nullptr;
    int saved_ = -1;
    bool redirected_ = false;
};

bool Attempt() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(AudioDevice::kFrequency, MIX_DEFAULT_FORMAT, AudioDevice::kChannels, kChunkBytes) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

}  // namespace

AudioDevice::~AudioDevice() {
    if (Wait()) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool AudioDevice::Open() {
    if (Ready()) return true;
    state_.store(State::Opening, std::memory_order_release);
    bool open = false;
    std::string first;
    {
        StderrToLogFile quiet;
        open = Attempt();
        if (!open) {
            first = SDL_GetError();
            // A machine without a sound card still runs the game; the dummy device plays into
            // nothing. Overriding, because a driver named in the environment would otherwise win
            // again. No other thread reads this hint while the device opens.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, kSilentDriver, SDL_HINT_OVERRIDE);
            open = Attempt();
        }
    }
    if (!open) Log::Write("music and sounds are off: no sound device (" + first + "; the silent driver: " + SDL_GetError() + ")");
    state_.store(open ? State::Open : State::Failed, std::memory_order_release);
    return open;
}

void AudioDevice::OpenInBackground() {
    if (worker_.joinable() || Ready()) return;
    state_.store(State::Opening, std::memory_order_release);
    worker_ = std::thread([this] {
        Open();
        SDL_TLSCleanup();  // SDL frees its per-thread error text only on threads it made itself
    });
}

bool AudioDevice::Wait() {
    if (worker_.joinable()) worker_.join();
    return Ready();
}

}  // namespace fw
