// The game in a real window: the app's entry to the SDL front end. The window runs the same
// engine frame as headless play and only adds drawing, sound and events. No SDL type appears
// here, so the app includes it freely.
#pragma once

#include <functional>
#include <string>

namespace fw {

class Engine;
class InputState;

struct WindowOptions {
    int width = 540;               // window size in screen points (portrait; resizable)
    int height = 1200;
    std::string title = "Forkway";
    bool vsync = true;
    bool music = true;             // play the scenes' AudioSource
    // Counted runs: when frames > 0 the window closes after that many frames, saving the last
    // one to screenshotPath first when that is set. A screenshot run draws with the software
    // renderer, so its pixels match RenderScreenshot's on any machine.
    int frames = 0;
    std::string screenshotPath;
    // > 0: every frame advances exactly this many seconds (reproducible counted runs, e.g.
    // 1/60 with --seed); 0: the measured frame time, capped at 0.1 s.
    float fixedFrameTime = 0;
    // Watching a replay: the window's taps and keys go to `input` instead of the game, and
    // `advance` runs the engine's frames for each measured frame time in place of one frame.
    InputState* input = nullptr;
    std::function<void(float measuredSeconds)> advance;
};

// Exit codes of RunWindow.
constexpr int kWindowClosed = 0;       // the player closed it, the game quit, or the frames ran out
constexpr int kWindowUnavailable = 3;  // no display or no renderer (logged); nothing was shown
constexpr int kScreenshotFailed = 4;   // a counted run could not write its screenshot (logged)

// Opens the window and runs the engine's active scene until the window is closed or
// Application::Quit() is called. Play keeps to the display's rate (60 frames a second where it
// does not say) even without vsync, and a frame that would look like the one on screen is not
// drawn again, so a still screen costs little; counted runs go flat out and draw every frame.
// The sound device opens beside the first frames, so music may start a moment after them. beforeFrame, when set, runs before every engine frame (the
// autoplay bot's hook). F12 saves a PNG into the persistent data directory. While it runs,
// Application::OpenURL hands http(s) addresses to xdg-open.
int RunWindow(Engine& engine, const WindowOptions& options, std::function<void()> beforeFrame = {});

// Whether a window can be opened here (a display and a video driver answer). SDL's video is
// started by the first call and kept for the rest of the process, RunWindow's included.
bool WindowAvailable();

// Draws the engine's active scene as it is now into a width × height PNG with the software
// renderer; needs no display. False (logged) when the picture cannot be made or written.
bool RenderScreenshot(Engine& engine, const std::string& pngPath, int width = 540, int height = 1200);

}  // namespace fw
