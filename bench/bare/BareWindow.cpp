// A bare SDL2 window, the yardstick the game's window is measured against: it opens a window
// and a renderer, clears and presents frames, and prints how long the first drawn frame took
// from the start of main and what the process's resident memory is after the last one.
//
//   bare_window [--init-twice] [--software] [--frames N]
//
// --init-twice starts and stops SDL's video once before the real start, as a program that
// first checks for a display would. Exit code 3: no display.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

bool RealDisplay() {
    const std::string driver = SDL_GetCurrentVideoDriver();
    return driver != "offscreen" && driver != "dummy";
}

}  // namespace

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    bool twice = false, software = false;
    int frames = 1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--init-twice")) twice = true;
        else if (!std::strcmp(argv[i], "--software")) software = true;
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
    }
    const bool offscreenAsked = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    if (twice) {
        const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && (offscreenAsked || RealDisplay());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (!ok) return 3;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !(offscreenAsked || RealDisplay())) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        return 3;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 1200, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
        return 3;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    double firstFrame = 0;
    for (int f = 0; f < frames; ++f) {
        for (SDL_Event e; SDL_PollEvent(&e);) {
        }
        SDL_SetRenderDrawColor(renderer, 15, 20, 40, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (f == 0) firstFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::printf("renderer %s first frame %.4f s resident %ld kB after %d frames\n", info.name, firstFrame,
                ResidentKilobytes(), frames);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
