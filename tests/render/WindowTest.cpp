// The real window (run under Xvfb): the same pictures as offscreen, taps reaching buttons,
// F12 screenshots, and every way a run ends.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/render/Window.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/BuildPaths.h"

namespace fw::test {
namespace {

class ClickCounter : public Component {
public:
    int clicks = 0;
    void Press() { ++clicks; }
    static void Describe(Fields<ClickCounter>& f) { f.Method("Press", &ClickCounter::Press); }
};

const std::string kScene = R"(<Object name="Canvas"><Canvas/><RectTransform size="1080,2400"/>
  <Object name="Counter"><ClickCounter/></Object>
  <Object name="Go" position="0,-600,0"><RectTransform size="600,160"/>
    <Image sprite="Pic/UI/Button" color="1,0.6,0.16,1"/><Button onClick="@Canvas/Counter:ClickCounter.Press"/>
    <Text text="开始游戏" fontSize="64"/></Object>
</Object>)";

Picture LoadPng(const std::string& file) {
    Picture p;
    SDL_Surface* png = IMG_Load(file.c_str());
    if (!png) return p;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGB888, 0);
    p.width = rgb->w;
    p.height = rgb->h;
    for (int y = 0; y < rgb->h; ++y)
        for (int x = 0; x < rgb->w; ++x) {
            Uint8 r, g, b;
            SDL_GetRGB(static_cast<const Uint32*>(rgb->pixels)[y * rgb->pitch / 4 + x], rgb->format, &r, &g, &b);
            p.pixels.push_back({r, g, b});
        }
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(png);
    return p;
}

const std::string kForkway = std::string(fw::test::BinaryDir()) + "/app/forkway";

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Runs a command and gives back what it printed (standard output and error) and its exit code.
std::pair<std::string, int> RunCommand(const std::string& command) {
    std::string text;
    FILE* out = popen((command + " 2>&1").c_str(), "r");
    if (!out) return {"cannot start " + command, -1};
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
    const int status = pclose(out);
    return {text, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

class Window : public ::testing::Test {
protected:
    Window() { ComponentRegistry::Global().Register<ClickCounter>("ClickCounter"); }
    void SetUp() override {
        if (!WindowAvailable()) GTEST_SKIP() << "no display";
    }
    SystemLibraryAllocations windowLibraries;
    WindowOptions Counted(int frames) {
        WindowOptions o;
        o.frames = frames;
        o.fixedFrameTime = 1.f / 60;
        o.music = false;
        return o;
    }
    TestEngine t;
};

TEST_F(Window, ACountedRunSavesWhatTheOffscreenViewDrawsAndCloses) {
    t.Spawn(kScene);
    for (const char* part : {R"(<Object name="Camera" position="0,5,-7" rotation="35,0,0"><Camera/></Object>)",
                             R"(<Object name="Cube"><MeshRenderer color="0.9,0.2,0.2,1"/></Object>)"})
        t.Spawn(part);
    WindowOptions o = Counted(3);
    o.screenshotPath = t.data.Path() + "/window.png";
    EXPECT_EQ(RunWindow(*t.engine, o), kWindowClosed);
    EXPECT_EQ(t.engine->Clock().frame, 3);

    const Picture window = LoadPng(o.screenshotPath);
    OffscreenView offscreen(540, 1200);
    offscreen.Draw(*t.engine);
    const Picture expected = offscreen.Read();
    ASSERT_EQ(window.width, 540);
    ASSERT_EQ(window.height, 1200);
    EXPECT_TRUE(window.pixels == expected.pixels);

    o.screenshotPath = t.data.Path() + "/no/such/folder/window.png";
    EXPECT_EQ(RunWindow(*t.engine, o), kScreenshotFailed);
}

TEST_F(Window, ClicksReachTheButtonUnderThemF12SavesAndClosingOrQuittingEndsTheRun) {
    GameObject* canvas = t.Spawn(kScene);
    auto* counter = canvas->transform().Find("Counter")->gameObject().GetComponent<ClickCounter>();
    int frame = 0;
    bool openerWhileRunning = false;
    auto script = [&] {
        ++frame;
        openerWhileRunning = static_cast<bool>(t.engine->urlOpener);
        SDL_Event e{};
        if (frame == 1) {
            // The button's centre, 600 units below the middle: 300 points in a 540 × 1200 window.
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 270;
            e.button.y = 600 + 300;
            SDL_PushEvent(&e);
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.y = 100;  // on nothing
            SDL_PushEvent(&e);
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.sym = SDLK_F12;
            SDL_PushEvent(&key);
        }
        if (frame == 4) {
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
    };
    WindowOptions o;
    o.music = false;
    EXPECT_EQ(RunWindow(*t.engine, o, script), kWindowClosed);
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(frame, 4);
    EXPECT_TRUE(openerWhileRunning);
    EXPECT_FALSE(t.engine->urlOpener);
    EXPECT_TRUE(std::filesystem::exists(t.data.Path() + "/screenshot-1.png"));

    frame = 0;
    EXPECT_EQ(RunWindow(*t.engine, o, [&] {
                  if (++frame == 2) Application::Quit();
              }),
              kWindowClosed);
    EXPECT_EQ(frame, 2);
}

TEST_F(Window, F12IntoADataFolderThatCannotBeReadIsLoggedAndPlayGoesOn) {
    t.Spawn(kScene);
    // A data folder whose entries cannot even be looked up (here a link to itself; a folder
    // without search permission does the same for a player who is not root).
    const std::string folder = t.data.Path(), kept = folder + "-kept";
    std::filesystem::rename(folder, kept);
    std::filesystem::create_symlink(folder, folder);
    Log::Capture log;
    int frame = 0;
    WindowOptions o;
    o.music = false;
    const int code = RunWindow(*t.engine, o, [&] {
        SDL_Event e{};
        if (++frame == 1) {
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_F12;
        }
        if (frame == 3) e.type = SDL_QUIT;
        if (e.type) SDL_PushEvent(&e);
    });
    std::filesystem::remove(folder);
    std::filesystem::rename(kept, folder);
    EXPECT_EQ(code, kWindowClosed);
    EXPECT_EQ(frame, 3);
    EXPECT_TRUE(log.Contains("screenshot not saved")) << "the player learns why no picture appeared";
}

TEST_F(Window, TheGameOpensItsWindowOnEveryStart) {
    // Whether a start finds the display is decided once per process, so only fresh processes
    // show it: each start checks for a display, opens the window and draws a frame.
    if (!std::filesystem::exists(kForkway)) GTEST_SKIP() << "the forkway program is not built";
    constexpr int kStarts = 20;
    constexpr auto kTimeLimit = std::chrono::seconds(8);
    const auto begin = std::chrono::steady_clock::now();
    int starts = 0;
    for (; starts < kStarts && std::chrono::steady_clock::now() - begin < kTimeLimit; ++starts) {
        // The leak checker of a sanitizer build would blame the system libraries' start-up on
        // the program's exit code; this test asks only whether the window opened.
        const auto [text, code] = RunCommand("SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " + kForkway +
                                             " --data-dir '" + t.data.Path() + "' --screenshot '" + t.data.Path() +
                                             "/start.png' --frames 1");
        ASSERT_EQ(code, 0) << "start " << starts + 1 << " failed: " << text;
    }
    EXPECT_GE(starts, 5) << "too few starts in the time to tell";
}

TEST_F(Window, MemoryStaysFlatOverThousandsOfFramesOnEveryRenderer) {
    // Every renderer this video driver offers draws a still scene (cubes, a mark, a HUD) for a
    // few thousand frames (fewer on a slow machine: each has a time limit); what the process
    // holds after the first frames must not grow. A process keeps one video driver, so the
    // offscreen one (OpenGL presenting into nothing) is checked by this same test in a child
    // process.
    constexpr int kWarmFrames = 60, kFrames = 2000, kMinMeasured = 100;
    constexpr auto kTimeLimit = std::chrono::milliseconds(2000);
    constexpr long kAllowedGrowthKb = 16 * 1024;  // a leak of a few kB a frame shows well past it
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed memory for a while, so resident size tells nothing";
#endif
    const char* child = std::getenv("FORKWAY_WINDOW_MEMORY_CHILD");
    if (!child) {
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const auto [text, code] = RunCommand("FORKWAY_WINDOW_MEMORY_CHILD=1 SDL_VIDEODRIVER=offscreen '" + self +
                                      "' --gtest_filter=Window.MemoryStaysFlatOverThousandsOfFramesOnEveryRenderer");
        EXPECT_EQ(code, 0) << "on the offscreen video driver:\n" << text;
    }
    t.Spawn(kScene);
    for (const char* part : {R"(<Object name="Camera" position="0,5,-7" rotation="35,0,0"><Camera/></Object>)",
                             R"(<Object name="Cube" rotation="0,30,0"><MeshRenderer color="0.9,0.2,0.2,1"/></Object>)",
                             R"(<Object name="Floor" position="0,-0.5,0" scale="6,1,6"><MeshRenderer color="0.8,0.8,0.7,1"/></Object>)",
                             R"(<Object name="Mark" position="1,0.01,-1"><MeshRenderer mesh="Quad" color="0.2,0.2,0.2,0.6"/></Object>)"})
        t.Spawn(part);
    std::set<std::string> tried;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, info.name);
        WindowOptions o = Counted(kFrames);
        o.width = 270;
        o.height = 600;
        o.vsync = false;
        long warm = 0, last = 0;
        int frame = 0;
        const auto begin = std::chrono::steady_clock::now();
        Log::Capture log;
        EXPECT_EQ(RunWindow(*t.engine, o, [&] {
                      if (++frame == kWarmFrames) warm = ResidentKilobytes();
                      last = ResidentKilobytes();
                      if (std::chrono::steady_clock::now() - begin > kTimeLimit) {
                          SDL_Event quit{};
                          quit.type = SDL_QUIT;
                          SDL_PushEvent(&quit);
                      }
                  }),
                  kWindowClosed);
        // A renderer that cannot be made here falls back to another, already measured.
        if (!log.Contains(std::string("the ") + info.name + " renderer") || !tried.insert(info.name).second) continue;
        EXPECT_GE(frame, kWarmFrames + kMinMeasured) << info.name << " renderer: too few frames in the time to tell";
        EXPECT_LT(last - warm, kAllowedGrowthKb) << info.name << " renderer on the " << SDL_GetCurrentVideoDriver()
                                                 << " video driver: " << warm << " kB after " << kWarmFrames
                                                 << " frames, " << last << " kB after " << frame;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    EXPECT_FALSE(tried.empty());
}

}  // namespace
}  // namespace fw::test
