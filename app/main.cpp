// forkway: the game in a window, or headless with the console, the autoplay bot or a demo run.

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/Console.h"
#include "game/GameRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/time/Clock.h"

namespace {

struct Options {
    bool headless = false;
    std::string script;
    std::string scene = "StartGameScene";
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string resources;
    std::string now;
};

}  // namespace

int main(int argc, char** argv) {
    // ---- Initialization
    CLI::App app{"Forkway: a portrait tapping game. Without options it opens the window."};
    Options o;
    app.add_flag("--headless", o.headless, "run without a window");
    app.add_option("--script", o.script, "console commands from FILE, or - for standard input");
    app.add_option("--scene", o.scene, "scene to start in")->capture_default_str();
    app.add_option("--seed", o.seed, "seed of the random generator")->capture_default_str();
    app.add_option("--data-dir", o.dataDir, "folder of the save documents and the log");
    app.add_option("--resources", o.resources, "resource folder");
    app.add_option("--now", o.now, "fixed local date-time, like \"2026/1/5 9:00:00\"");
    app.set_version_flag("--version", std::string("forkway ") + FORKWAY_VERSION);
    CLI11_PARSE(app, argc, argv);

    fw::RegisterGameComponents();
    fw::EngineConfig config;
    config.resourcesDir = o.resources.empty() ? fw::ResourceStore::FindRoot(argv[0], FORKWAY_SOURCE_RESOURCES) : o.resources;
    config.dataDir = fw::Application::ResolveDataDir(o.dataDir);
    config.seed = o.seed;
    if (!o.now.empty()) {
        const auto when = fw::DateTime::Parse(o.now);
        if (!when) {
            std::cerr << "forkway: --now \"" << o.now << "\" is not a date-time like 2026/1/5 9:00:00\n";
            return 2;
        }
        config.clock = std::make_shared<fw::ManualClock>(*when);
    }
    std::error_code ec;
    std::filesystem::create_directories(config.dataDir, ec);
    fw::Log::SetFile(config.dataDir + "/forkway.log");
    fw::Engine engine(config);

    // ---- Headless console
    if (!o.script.empty()) {
        fw::Console console(engine, std::cout);
        int failed = 0;
        if (o.script == "-") {
            failed = console.Run(std::cin);
        } else {
            std::ifstream in(o.script);
            if (!in) {
                std::cerr << "forkway: cannot read script " << o.script << "\n";
                return 2;
            }
            failed = console.Run(in);
        }
        return failed == 0 ? 0 : 1;
    }
    std::cerr << "forkway: nothing to do yet without --script\n";
    return 2;
}
