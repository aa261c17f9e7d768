// forkway-verifier: replays the runs posted for the top of the run boards (see app/Verifier.h).

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdlib>
#include <iostream>

#include "app/Verifier.h"
#include "platform/engine/Resources.h"
#include "platform/text/NumberText.h"

namespace {
// Global because the signal handlers below are lambdas without captures; atomic because a handler
// sets it while the worker loop reads it.
std::atomic<bool> g_stop{false};
}

int main(int argc, char** argv) {
    CLI::App app{"forkway-verifier: replays posted runs for the verified run boards"};
    fw::VerifierOptions o;
    std::string redis = "redis://127.0.0.1:6379";
    app.add_option("--redis", redis, "the Redis of the server (its verification stream)")->capture_default_str();
    app.add_option("--server", o.server, "the server that takes the verdicts")->capture_default_str();
    app.add_option("--name", o.name, "this worker's name in the consumer group (default: host and process id)");
    app.add_option("--resources", o.resourcesDir, "resource folder");
    app.add_option("--claim-after-ms", o.claimAfterMs, "take over a post another worker has held this long")->capture_default_str();
    app.add_option("--block-ms", o.blockMs, "longest wait for a new post in one read")->capture_default_str();
    app.add_option("--max-jobs", o.maxJobs, "stop after this many posts (0: run until stopped)")->capture_default_str();
    app.add_flag("--stop-after-take", o.stopAfterTake, "fault drill: stop holding the first post taken, as a crashed worker would");
    // Returns from main by itself after --help or a bad option.
    CLI11_PARSE(app, argc, argv);
    try {
        // redis://HOST[:PORT]
        if (redis.rfind("redis://", 0) != 0) throw std::invalid_argument("--redis must be like redis://HOST:PORT");
        const std::string hostPort = redis.substr(8);
        const auto colon = hostPort.rfind(':');
        o.redisHost = hostPort.substr(0, colon);
        if (colon != std::string::npos) o.redisPort = fw::NumberText::ParseInt(hostPort.substr(colon + 1));
        if (o.redisHost.empty() || o.redisPort < 1 || o.redisPort > 65535) throw std::invalid_argument("--redis names no host and port");
    } catch (const std::exception& e) {
        std::cerr << "forkway-verifier: " << e.what() << "\n";
        return 2;
    }
    // The key comes from the environment, never the command line a process list shows.
    if (const char* key = std::getenv("FORKWAY_VERIFIER_KEY"); key && *key) o.key = key;
    // An unset and an empty variable both end here, before any post is taken that could not be
    // reported.
    if (o.key.empty()) {
        std::cerr << "forkway-verifier: set FORKWAY_VERIFIER_KEY to the server's verifier key\n";
        return 2;
    }
    // Searched for only when --resources was not given, so the option wins.
    if (o.resourcesDir.empty()) o.resourcesDir = fw::ResourceStore::FindRoot(argv[0], FORKWAY_SOURCE_RESOURCES, FORKWAY_INSTALLED_RESOURCES);
    // The handlers only set the flag; RunVerifier sees it between posts, finishes the one in hand
    // and returns 0. An idle worker may take up to --block-ms to notice.
    std::signal(SIGTERM, [](int) { g_stop = true; });
    std::signal(SIGINT, [](int) { g_stop = true; });
    // The exit code is 0 after a normal stop and 2 when Redis is lost, the same code as for bad
    // settings above.
    return fw::RunVerifier(o, std::cerr, g_stop);
}
