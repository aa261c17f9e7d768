#include "platform/render/Window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/AudioDevice.h"
#include "platform/render/FramePainter.h"
#include "platform/render/MusicPlayer.h"
#include "platform/render/OffscreenView.h"
#include "platform/render/SoundEffectPlayer.h"
#include "platform/render/UrlLauncher.h"
#include "platform/render/WindowInput.h"

namespace fw {
namespace {

constexpr float kMaxFrameTime = 0.1f;  // a stall (a dragged window, a breakpoint) is not a leap in the game
constexpr int kDefaultRefreshRate = 60;  // frames a second where the display does not say
constexpr double kStillRedrawSeconds = 1;  // a picture standing still is drawn again this often all the same
constexpr int kMinWidth = 270, kMinHeight = 600;
constexpr const char* kScreenshotStem = "screenshot-";
// Taken while the program's statics are made, just before main: the start the first frame's
// delay is logged against.
const auto kProgramStart = std::chrono::steady_clock::now();

// The first free "screenshot-N.png" in the folder, so F12 never overwrites an earlier one.
// A folder whose entries cannot be looked up ends the search at once: saving there then fails
// and says why, where throwing would end the game.
std::string NextScreenshotPath(const std::string& folder) {
    for (int n = 1;; ++n) {
        std::string path = folder + "/" + kScreenshotStem + std::to_string(n) + ".png";
        std::error_code ec;
        if (!std::filesystem::exists(path, ec) || ec) return path;
    }
}

// The renderer's current picture (before it is presented) as a PNG.
bool SaveOutput(SDL_Renderer* renderer, const std::string& path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool saved = shot && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0 &&
                 IMG_SavePNG(shot, path.c_str()) == 0;
    Log::Write(saved ? "screenshot saved: " + path : "screenshot not saved to " + path + ": " + SDL_GetError());
    if (shot) SDL_FreeSurface(shot);
    return saved;
}

// SDL's video, started on first use and kept for the rest of the process: stopping it and
// starting it again (to check for a display, then for the window) loses the X connection now
// and then, and the game would then say there is no display. Without a display SDL settles on
// its offscreen driver, whose window nobody would see: that counts as no display, unless that
// driver is asked for by name (SDL_VIDEODRIVER=offscreen, for counted runs on a server). The
// answer, and the reason when it is no, are kept with it.
struct VideoState {
    bool ok = false;
    std::string error;
};

const VideoState& Video() {
    static const VideoState state = [] {
        VideoState v;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            v.error = SDL_GetError();
            return v;
        }
        const std::string driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            v.error = "no display (set DISPLAY, or SDL_VIDEODRIVER=offscreen for an unseen window)";
            return v;
        }
        v.ok = true;
        return v;
    }();
    return state;
}

// The offscreen driver's OpenGL window presents into a buffer nobody shows, and that present
// waits for nothing: the driver then queues every frame's drawing behind the last, and its
// memory grows by the size of a frame's commands each frame. Where that is so, the window
// finishes the frame's drawing after presenting it, as a present to a screen would. The
// renderer in use is logged, since it decides how the game draws.
using GlFinish = void (*)();
GlFinish UnpacedGlFinish(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    const std::string name = info.name ? info.name : "";
    const std::string driver = SDL_GetCurrentVideoDriver();
    Log::WriteToFile("window: drawing with the " + name + " renderer on the " + driver + " video driver");
    if (name.rfind("opengl", 0) != 0 || driver != "offscreen") return nullptr;
    return reinterpret_cast<GlFinish>(SDL_GL_GetProcAddress("glFinish"));
}

// Frames a second the display shows, so a present that does not wait for the screen (no vsync:
// a software renderer, a virtual display) still draws no more often than that.
int RefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return kDefaultRefreshRate;
    return mode.refresh_rate;
}

}  // namespace

bool WindowAvailable() { return Video().ok; }

int RunWindow(Engine& engine, const WindowOptions& options, std::function<void()> beforeFrame) {
    // ---- Initialization
    if (!Video().ok) {
        Log::Write("no window: " + Video().error);
        return kWindowUnavailable;
    }
    // The sound device opens while the window and its first frames are made: music starts a
    // moment after the first picture instead of holding it back.
    AudioDevice audio;
    if (options.music) audio.OpenInBackground();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          std::max(options.width, kMinWidth), std::max(options.height, kMinHeight),
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::Write(std::string("no window: ") + SDL_GetError());
        return kWindowUnavailable;
    }
    SDL_SetWindowMinimumSize(window, kMinWidth, kMinHeight);
    const bool counted = !options.screenshotPath.empty();
    Uint32 flags = SDL_RENDERER_SOFTWARE;
    if (!counted) flags = SDL_RENDERER_ACCELERATED | (options.vsync ? Uint32{SDL_RENDERER_PRESENTVSYNC} : Uint32{0});
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer && !counted) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        Log::Write(std::string("no renderer for the window: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        return kWindowUnavailable;
    }

    const GlFinish finishGl = UnpacedGlFinish(renderer);
    int code = kWindowClosed;
    {
        FramePainter painter(renderer, engine.Resources());
        std::optional<MusicPlayer> music;
        if (options.music) music.emplace(engine.Resources().Root(), audio);
        SoundEffectPlayer effects(engine.Resources().Root(), audio);
        UrlLauncher launcher;
        auto previousOpener = std::move(engine.urlOpener);
        engine.urlOpener = [&launcher](const std::string& url) { launcher.Open(url); };
        WindowInput input;
        const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        double carried = 0;  // measured time not yet given to a frame
        // Counted runs (screenshots, tests) go as fast as they can; play keeps to the display.
        const bool paced = options.frames <= 0;
        const Uint64 frameTicks = static_cast<Uint64>(ticksPerSecond / RefreshRate(window));
        Uint64 frameStart = last, lastDrawn = last;
        const Uint64 stillRedrawTicks = static_cast<Uint64>(ticksPerSecond * kStillRedrawSeconds);
        bool redraw = true;
        int framesDrawn = 0;
        int frames = 0;

        // ---- Loop
        for (bool running = true; running;) {
            int pw = 0, ph = 0, ww = 0, wh = 0;
            SDL_GetRendererOutputSize(renderer, &pw, &ph);
            SDL_GetWindowSize(window, &ww, &wh);
            input.SetLayout(Letterbox::Fit(pw, ph), ww > 0 ? float(pw) / ww : 1.f, wh > 0 ? float(ph) / wh : 1.f);
            bool screenshot = false;
            for (SDL_Event event; SDL_PollEvent(&event);) {
                // Shown, uncovered, resized, or a lost device: what was on screen may be gone.
                if (event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_TARGETS_RESET ||
                    event.type == SDL_RENDER_DEVICE_RESET)
                    redraw = true;
                const WindowAction action = input.Handle(event, options.input ? *options.input : engine.Input());
                if (action == WindowAction::Quit) running = false;
                if (action == WindowAction::Screenshot) screenshot = true;
            }
            if (!running) break;

            if (beforeFrame) beforeFrame();
            const Uint64 now = SDL_GetPerformanceCounter();
            // Whole milliseconds, the rest carried to the next frame: the game keeps its pace and
            // a recorded run's frame times stay a handful of values that compress to little.
            carried += std::min((now - last) / ticksPerSecond, static_cast<double>(kMaxFrameTime));
            last = now;
            const float measured = static_cast<float>(std::floor(carried * 1000) / 1000);
            carried -= measured;
            if (options.advance)
                options.advance(measured);
            else
                engine.Frame(options.fixedFrameTime > 0 ? options.fixedFrameTime : measured);
            ++frames;
            if (music) music->Follow(engine.ActiveScene());
            effects.PlayQueued();
            launcher.Reap();

            // A frame that would look like the one on screen is not drawn again while play keeps
            // to the display: a still menu then costs its simulation, not its pixels.
            const bool changed = painter.Prepare(engine);
            const bool finalFrame = options.frames > 0 && frames >= options.frames;
            const Uint64 drawnAgo = SDL_GetPerformanceCounter() - lastDrawn;
            if (!paced || changed || redraw || screenshot || finalFrame || drawnAgo > stillRedrawTicks) {
                painter.Draw();
                if (screenshot) SaveOutput(renderer, NextScreenshotPath(engine.Config().dataDir));
                if (finalFrame && counted && !SaveOutput(renderer, options.screenshotPath)) code = kScreenshotFailed;
                SDL_RenderPresent(renderer);
                if (finishGl) finishGl();
                lastDrawn = SDL_GetPerformanceCounter();
                redraw = false;
                ++framesDrawn;
            }
            if (finalFrame) running = false;
            if (paced) {
                // What is left of the frame is slept, so a still screen leaves the processor be.
                const Uint64 spent = SDL_GetPerformanceCounter() - frameStart;
                if (spent < frameTicks) SDL_Delay(static_cast<Uint32>((frameTicks - spent) * 1000 / static_cast<Uint64>(ticksPerSecond)));
                frameStart = SDL_GetPerformanceCounter();
            }
            if (frames == 1 && framesDrawn == 1) {
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart).count();
                Log::WriteToFile("window: first frame shown " + std::to_string(std::lround(ms)) + " ms after the start");
            }
            if (engine.quitRequested) running = false;
        }
        engine.urlOpener = std::move(previousOpener);
    }

    // ---- De-initialization
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return code;
}

bool RenderScreenshot(Engine& engine, const std::string& pngPath, int width, int height) {
    OffscreenView view(width, height);
    if (!view.Ready()) return false;
    view.Draw(engine);
    return view.SavePng(pngPath);
}

}  // namespace fw
