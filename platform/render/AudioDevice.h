// The sound device that music and sound effects play through: SDL's audio with the mixer on
// top. Opening it can take a tenth of a second (more when the system's driver first probes a
// missing card), so the window opens it on a worker thread while the first frames are drawn;
// music and effects start once Ready() says so. Without a sound card the silent driver is
// tried; without that too the game runs silent, logged once. What the system's sound libraries
// print while the device opens goes to the log file, not the player's terminal.
#pragma once

#include <atomic>
#include <thread>

namespace fw {

class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice();  // waits for an open under way, then closes the device
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the device on this thread; true when one (perhaps the silent one) is open.
    bool Open();
    // Starts Open() on a worker thread and returns at once.
    void OpenInBackground();
    // Whether the device is open and may be played through, never waiting.
    bool Ready() const { return state_.load(std::memory_order_acquire) == State::Open; }
    // Waits for an open under way to end; then the same as Ready().
    bool Wait();

    // The mixer's format, for sounds made to match it.
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;

private:
    enum class State { Closed, Opening, Open, Failed };
    std::atomic<State> state_{State::Closed};
    std::thread worker_;
};

}  // namespace fw
