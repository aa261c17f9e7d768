// forkway: the game in a window, or headless with the console, the autoplay bot or a demo run.

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "app/Console.h"
#include "app/Demo.h"
#include "app/OnlineCommands.h"
#include "app/ReplayCommands.h"
#include "app/Simulator.h"
#include "classic_run/AutoPlayer.h"
#include "endless_run/UltimateAutoPlayer.h"
#include "game/GameRegistry.h"
#include "god_run/GodAutoPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/OnlineSettings.h"
#include "platform/services/ServerServices.h"
#include "platform/text/NumberText.h"
#include "platform/time/Clock.h"
#ifdef FORKWAY_WITH_WINDOW
#include "platform/render/Window.h"
#endif

namespace {

// Filled by the command-line parser in main and only read afterwards. Several defaults sit outside
// what an option accepts, so they mean "not given": an empty script, scene or replay, 0 for
// simulateDays and runsPerDay, and -1 for endlessRunsPerDay, where 0 is a real choice.
struct Options {
    bool headless = false;
    std::string script;
    std::string scene;
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string resources;
    std::string now;
    bool autoplay = false;
    bool skipLogin = false;
    std::string server;
    int runs = 1;
    float autoplayErrorMs = 0;
    bool demo = false;
    std::string screenshot;
    // Counts only together with --screenshot; an ordinary window session ignores it.
    int frames = 120;
    int simulateDays = 0;
    int runsPerDay = 0;          // 0: the profile's
    int endlessRunsPerDay = -1;  // -1: the profile's
    std::string profile = "new";
    std::string replay;
    bool verify = false;
};

// The scenes RunWindowed falls back to when --scene is absent: the sign-in by default, the start
// scene with --skip-login, the classic run with --autoplay, which wins over --skip-login.
constexpr const char* kLoginScene = "Login";
constexpr const char* kStartScene = "StartGameScene";
constexpr const char* kClassicScene = "ClassicGame";

// Adds the game's own commands to a console, then feeds it the script. The result is the process's
// exit code: 0 when no command failed, 1 when some did, 2 when the script could not be opened or
// read to its end. The server pointer is null when the game uses the local services.
int RunScript(fw::Engine& engine, const std::string& script, const std::shared_ptr<fw::ServerServiceProvider>& server) {
    fw::Console console(engine, std::cout);
    // The commands below capture the engine by reference, which holds because the console is local
    // to this call and the engine belongs to main. The server pointer is captured by value, so the
    // command shares ownership of it.
    console.extensions.emplace_back("online", [&engine, server](std::string_view args) { return fw::OnlineCommand(engine, server, args); });
    console.extensions.emplace_back("replay", [](std::string_view args) { return fw::ReplayCommand(args); });
    // Without an argument the bot plays the engine's current seed, while "autoplay 7" plays seed
    // 7. The run's summary becomes the command's answer.
    console.extensions.emplace_back("autoplay", [&engine](std::string_view args) {
        // Read like the console's own "seed", so a bad number gets a clear error.
        const std::uint64_t seed = args.empty() ? engine.Random().CurrentSeed()
                                                : static_cast<std::uint64_t>(fw::NumberText::ParseInt64(args));
        // The scene loaded before decides which run the bot plays; anything else plays the classic one.
        if (fw::GodAutoPlayer::IsGodRunScene(engine))
            return fw::Summary(fw::RunGodAutoplay(engine, fw::SceneManager::ActiveSceneName(), seed, 1200));
        if (engine.ActiveScene().Name() == fw::kEndlessScene) return fw::Summary(fw::RunEndlessAutoplay(engine, seed, 1800));
        return fw::Summary(fw::RunClassicAutoplay(engine, seed, 600));
    });
#ifdef FORKWAY_WITH_WINDOW
    // What a player would see at this point of the script, drawn by the software renderer.
    console.extensions.emplace_back("screenshot", [&engine](std::string_view args) {
        const std::string path(args);
        if (path.empty()) throw std::runtime_error("usage: screenshot FILE.png");
        if (!fw::RenderScreenshot(engine, path)) throw std::runtime_error("could not write " + path + " (see the log)");
        return "screenshot " + path;
    });
#endif
    // A script that breaks off unread (a folder, a read error) must not pass as one whose
    // commands all succeeded.
    auto run = [&](std::istream& in) {
        const int failed = console.Run(in);
        // Tested after the run, because only reading can reveal the error. An ordinary end of file
        // sets the end and fail bits but not the bad bit, so a complete script passes here.
        if (in.bad()) {
            std::cerr << "forkway: cannot read script " << script << " to its end\n";
            return 2;
        }
        return failed == 0 ? 0 : 1;
    };
    // Standard input goes through the same lambda as a file, so both give the same exit codes.
    if (script == "-") return run(std::cin);
    std::ifstream in(script);
    // Catches a file that cannot be opened. A folder may still open on Linux and fail at its first
    // read, which the check inside the lambda then reports.
    if (!in) {
        std::cerr << "forkway: cannot read script " << script << "\n";
        return 2;
    }
    return run(in);
}

#ifdef FORKWAY_WITH_WINDOW
// The window, or a screenshot run. The bot plays when asked, through the same taps a player makes.
int RunWindowed(fw::Engine& engine, const Options& o) {
    // The game starts at the sign-in; bots and tests may go straight to the start scene.
    const std::string scene = !o.scene.empty() ? o.scene
                              : o.autoplay     ? kClassicScene
                              : o.skipLogin    ? kStartScene
                                               : kLoginScene;
    // The scene has to be loaded before a bot is added: the bot's object is created in the active
    // scene, and the god-run test below looks at the engine's loaded scene as well.
    if (!engine.LoadSceneNow(scene)) {
        std::cerr << "forkway: scene " << scene << " could not be loaded (see the log)\n";
        return 1;
    }
    if (o.autoplay && fw::GodAutoPlayer::IsGodRunScene(engine)) {
        engine.ActiveScene().CreateObject("AutoPlayer")->AddComponent<fw::GodAutoPlayer>();
    } else if (o.autoplay && scene == fw::kEndlessScene) {
        // The endless run goes on past each end, as a player restarting it would.
        engine.ActiveScene().CreateObject("UltimateAutoPlayer")->AddComponent<fw::UltimateAutoPlayer>()->RestartRuns = true;
    } else if (o.autoplay) {
        // The remaining case, so any scene that is neither a god run nor the endless run gets this
        // bot. The error's seed is the game's own --seed, which ties the bot's mistimed taps to
        // the same number as the run.
        auto* bot = engine.ActiveScene().CreateObject("AutoPlayer")->AddComponent<fw::AutoPlayer>();
        bot->TimingErrorMs = o.autoplayErrorMs;
        bot->ErrorSeed = o.seed;
    }
    fw::WindowOptions w;
    if (!o.screenshot.empty()) {
        w.frames = o.frames;
        w.screenshotPath = o.screenshot;
        // Each frame advances the game by the same amount whatever the machine's speed, and the
        // branch without a display uses the same step. After the default 120 frames both have
        // therefore advanced the same game time.
        w.fixedFrameTime = fw::kAutoplayFrame;
        if (!fw::WindowAvailable()) {
            // Without a display the same frames run headless and the software renderer draws the last.
            for (int i = 0; i < o.frames; ++i) engine.Frame(fw::kAutoplayFrame);
            return fw::RenderScreenshot(engine, o.screenshot) ? 0 : fw::kScreenshotFailed;
        }
    }
    return fw::RunWindow(engine, w);
}

// A leaderboard's 观看 opens the replay in a game process of its own, so the watched run's
// rewards land in that process's throw-away data folder, never in this player's saves.
void SpawnViewer(const std::string& self, const std::string& resources, const std::string& path) {
    // These strings own the text that the pointer array below refers to, so the vector must stay
    // unchanged until the process has been spawned. The child gets this game's resource folder, so
    // both read the same resources.
    std::vector<std::string> args = {self, "--replay", path, "--resources", resources};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // The spawn call finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The call returns an error number directly instead of setting errno, so anything but 0 is a
    // failure. It is only logged: the player's game goes on without the viewer. The child inherits
    // this process's environment.
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        fw::Log::Write("the replay viewer could not be started for " + path);
        return;
    }
    // Waiting blocks until the viewer closes, so it gets a thread of its own and the game keeps
    // running. Without the wait, a closed viewer would stay a zombie process until the game exits.
    // The pid is captured by value because the local is gone by then.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();  // reaped whenever it closes
}

// forkway --replay FILE: the run at real speed, the window's keys pacing it.
int WatchReplay(fw::Engine& engine, const std::string& path) {
    std::string error;
    const auto replay = fw::ReadReplay(path, &error);
    if (!replay) {
        std::cerr << "forkway: " << error << "\n";
        return 2;
    }
    // An empty reason means the replay can be played. The check comes before the player is
    // started, so a refused replay leaves the engine's scene alone.
    if (const std::string why = fw::ReplayRefusal(*replay, engine.Resources().Root()); !why.empty()) {
        std::cerr << "forkway: this replay cannot be played: " << why << "\n";
        return 1;
    }
    fw::ReplayPlayer player;
    if (!player.Begin(engine, *replay, &error)) {
        std::cerr << "forkway: " << error << "\n";
        return 1;
    }
    // Shared by the window, which receives its address, and the advance callback, which hands it
    // to the pacer. It must outlive the window, as must the player and the pacer; all of them are
    // locals that last until RunWindow returns.
    fw::InputState keys;
    fw::ReplayPacer pacer(player);
    fw::WindowOptions w;
    w.title = "Forkway: " + replay->scene + " (space pauses, f plays faster)";
    w.input = &keys;
    // Replaces the window's own stepping: the pacer gets the measured time and the keys and
    // decides how far the replay moves.
    w.advance = [&](float measured) { pacer.Advance(engine, keys, measured); };
    return fw::RunWindow(engine, w);
}
#endif

}  // namespace

// Parses the options, settles the data folder, builds the engine and its services, then runs
// exactly one mode. The first match wins: replay, script, demo, simulation, headless autoplay,
// window. Thus --script together with --demo runs the script. Bad arguments found here and failed
// setup return 2.
int main(int argc, char** argv) {
    // ---- Initialization
    CLI::App app{"Forkway: a portrait tapping game. Without options it opens the window."};
    Options o;
    app.add_flag("--headless", o.headless, "run without a window");
    app.add_option("--script", o.script, "console commands from FILE, or - for standard input (headless)");
    app.add_option("--scene", o.scene, "scene to start in (Login; ClassicGame with --autoplay, a god-run scene such as GodGame, or UltimateGame for the endless run)");
    app.add_flag("--skip-login", o.skipLogin, "start in StartGameScene without signing in (bots, tests)");
    app.add_option("--server", o.server, "play online against forkway-server at this http(s)://HOST:PORT (default: the build's ServerAddress; empty: local services)");
    app.add_option("--seed", o.seed, "seed of the random generator")->capture_default_str();
    app.add_option("--data-dir", o.dataDir, "folder of the save documents and the log");
    app.add_option("--resources", o.resources, "resource folder");
    app.add_option("--now", o.now, "fixed local date-time, like \"2026/1/5 9:00:00\"");
    app.add_flag("--autoplay", o.autoplay, "let the bot play the runs of --scene (classic runs unless it names another run)");
    app.add_option("--runs", o.runs, "headless autoplay: how many runs, seeds --seed, --seed + 1, ...")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    app.add_option("--autoplay-error-ms", o.autoplayErrorMs,
                   "autoplay: standard deviation of each tap's timing error, in milliseconds")
        ->check(CLI::Range(0.0, 1000.0))
        ->capture_default_str();
    app.add_flag("--demo", o.demo, "headless: one narrated autoplay run");
    // The range is checked only for a value given on the command line, so the default 0 stays
    // valid and means no simulation.
    app.add_option("--simulate-days", o.simulateDays, "headless: simulate a typical player's days of progress")
        ->check(CLI::Range(1, 3650));
    app.add_option("--profile", o.profile, "simulation: the player, new (90 ms taps, no advertisements) or keen (50 ms, every advertisement)")
        ->check(CLI::IsMember({"new", "keen"}))
        ->capture_default_str();
    app.add_option("--runs-per-day", o.runsPerDay, "simulation: classic runs a day, instead of the profile's")->check(CLI::Range(1, 100));
    // Zero is allowed here, unlike for the classic runs, so that a player who skips the endless
    // run can be simulated.
    app.add_option("--endless-runs-per-day", o.endlessRunsPerDay, "simulation: endless runs a day, instead of the profile's")
        ->check(CLI::Range(0, 100));
    app.add_option("--screenshot", o.screenshot, "render --frames frames and write the last one to this PNG");
    app.add_option("--frames", o.frames, "frames before the screenshot")->check(CLI::Range(1, 1000000))->capture_default_str();
    app.add_option("--replay", o.replay, "watch a replay file in the window (space pauses, f plays faster), or check it with --headless --verify");
    app.add_flag("--verify", o.verify, "with --headless --replay: exit 0 only when the replay comes to its recorded summary");
    app.set_version_flag("--version", std::string("forkway ") + FORKWAY_VERSION);
    // This macro returns from main on a parse error and also after --help or --version, so none of
    // these creates a data folder or starts the engine.
    CLI11_PARSE(app, argc, argv);

    fw::RegisterGameComponents();
    fw::EngineConfig config;
    config.resourcesDir = o.resources.empty() ? fw::ResourceStore::FindRoot(argv[0], FORKWAY_SOURCE_RESOURCES, FORKWAY_INSTALLED_RESOURCES) : o.resources;
    config.dataDir = fw::Application::ResolveDataDir(o.dataDir);
    config.seed = o.seed;
    if (!o.now.empty()) {
        // Parsed before any folder is made, so a mistyped date leaves nothing behind on disk.
        const auto when = fw::DateTime::Parse(o.now);
        if (!when) {
            std::cerr << "forkway: --now \"" << o.now << "\" is not a date-time like 2026/1/5 9:00:00\n";
            return 2;
        }
        config.clock = std::make_shared<fw::ManualClock>(*when);
    }
    std::error_code ec;
    // Names the temporary folder made below, for a simulation or a replay, and stays empty when
    // there is none. A replay deletes the folder at its end; a simulation keeps it and prints its
    // path.
    std::string simulationDir;
    // A data folder named by the user is respected here, so a simulation can be run on chosen
    // saves.
    if (o.simulateDays > 0 && o.dataDir.empty()) {
        // A simulation never touches the player's own saves.
        std::string pattern = (std::filesystem::temp_directory_path() / "forkway-simulation-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself and creates the folder, so afterwards
        // the pattern holds the real path. That is why it must be a writable string.
        if (!mkdtemp(pattern.data())) {
            std::cerr << "forkway: cannot create a temporary folder for the simulation\n";
            return 2;
        }
        simulationDir = config.dataDir = pattern;
    }
    // Unlike the simulation, a replay overrides even an explicit --data-dir. Coming second, it
    // also wins over the simulation's folder.
    if (!o.replay.empty()) {
        // A replayed run grants its rewards where it runs: never in the player's own saves.
        std::string pattern = (std::filesystem::temp_directory_path() / "forkway-replay-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::cerr << "forkway: cannot create a temporary folder for the replay\n";
            return 2;
        }
        simulationDir = config.dataDir = pattern;
    }
    std::filesystem::create_directories(config.dataDir, ec);
    // The error code is tested rather than the call's result, which is also false when the folder
    // already exists, as the temporary ones do.
    if (ec) {
        std::cerr << "forkway: cannot create the data folder " << config.dataDir << ": " << ec.message() << "\n";
        return 2;
    }
    // The folder must exist by now for the log to be created in it, and setting it before the
    // engine is built lets start-up messages reach the file.
    fw::Log::SetFile(config.dataDir + "/forkway.log");
    fw::Engine engine(config);
    // The networked services when a server is named here or in the build's settings; else the local ones.
    std::shared_ptr<fw::ServerServiceProvider> serverProvider;
    const std::string server = o.server.empty() ? fw::LoadOnlineSettings().serverAddress : o.server;
    if (!server.empty()) {
        if (!fw::IsServerUrl(server)) {
            std::cerr << "forkway: the server address \"" << server << "\" is not like http://HOST:PORT or https://HOST:PORT\n";
            return 2;
        }
        // Kept in a shared pointer as well as installed, so that the script's "online" command
        // works on the same provider as the game.
        serverProvider = std::make_shared<fw::ServerServiceProvider>(server);
        fw::Services::SetProvider(serverProvider);
    }

    // ---- Replays
    if (!o.replay.empty()) {
        // Stays 2 when a build without the window is asked to watch a replay: the else branch is
        // then compiled out and nothing else sets it.
        int rc = 2;
        if (o.headless) rc = fw::RunReplayHeadless(engine, o.replay, o.verify, std::cout);
#ifdef FORKWAY_WITH_WINDOW
        else rc = WatchReplay(engine, o.replay);
#endif
        // Both ways of running a replay pass here, whether they succeed or not, so the folder is
        // removed before the result is returned.
        std::filesystem::remove_all(simulationDir, ec);
        return rc;
    }
    // Every classic and god-slaying run a player or a script plays is kept as a replay (the
    // bots' batches and the simulation are not: they play thousands).
    std::optional<fw::RunRecorder> recorder;

    // ---- Headless
    if (!o.script.empty()) {
        // Created only in the modes that record. The recorder is declared after the engine, so it
        // is destroyed first and the engine it was given is still there.
        recorder.emplace(engine);
        return RunScript(engine, o.script, serverProvider);
    }
    if (o.demo) return fw::RunDemo(engine, o.seed, std::cout);
    if (o.simulateDays > 0) {
        fw::SimulationPlan plan;
        plan.days = o.simulateDays;
        // The dereference relies on the parser, which accepts no profile names but "new" and
        // "keen".
        plan.profile = *fw::ProfileNamed(o.profile);
        if (o.runsPerDay > 0) plan.profile.ClassicRuns = o.runsPerDay;
        // With --endless-runs-per-day 0 this sets zero runs, while the default -1 fails the test
        // and keeps the profile's number. The classic count above can use 0 as its marker because
        // its range starts at 1.
        if (o.endlessRunsPerDay >= 0) plan.profile.EndlessRuns = o.endlessRunsPerDay;
        plan.seed = o.seed;
        const fw::SimulationReport report = fw::RunSimulation(engine, plan, std::cout);
        if (!simulationDir.empty()) std::cout << "simulation saves kept in " << simulationDir << "\n";
        // Lets the simulation serve as an automatic check: one claim counted as too soon is enough
        // for exit code 1.
        return report.ClaimedTooSoon == 0 ? 0 : 1;
    }
    // Asks by the scene's name because no scene has been loaded in this mode yet, whereas the
    // window asks about the loaded one.
    if (o.headless && o.autoplay && !o.scene.empty() && fw::IsGodRunScene(engine, o.scene))
        return fw::RunGodAutoplayBatch(engine, o.scene, o.seed, o.runs, std::cout, o.autoplayErrorMs);
    if (o.headless && o.autoplay && o.scene == fw::kEndlessScene)
        return fw::RunEndlessAutoplayBatch(engine, o.seed, o.runs, std::cout, o.autoplayErrorMs);
    // Takes what the two tests above left over, so without --scene the batch plays classic runs.
    if (o.headless && o.autoplay) return fw::RunAutoplayBatch(engine, o.seed, o.runs, o.autoplayErrorMs, std::cout);
    if (o.headless) {
        std::cerr << "forkway: --headless needs --script, --autoplay or --demo\n";
        return 2;
    }

    // ---- Window
#ifdef FORKWAY_WITH_WINDOW
    recorder.emplace(engine);
    // The strings are copied into the callback, which the engine keeps and may call long after
    // this point.
    engine.replayViewer = [self = std::string(argv[0]), resources = config.resourcesDir](const std::string& path) {
        SpawnViewer(self, resources, path);
    };
    // A screenshot goes ahead without a display too, since RunWindowed can draw it with the
    // software renderer.
    if (!o.screenshot.empty() || fw::WindowAvailable()) return RunWindowed(engine, o);
#endif
    // Reached when no display is found, and by every build without the window once no earlier mode
    // applied.
    std::cout << "forkway: no display is available, so here is a headless demonstration run instead\n";
    return fw::RunDemo(engine, o.seed, std::cout);
}
