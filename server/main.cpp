// forkway-server --redis redis://127.0.0.1:6379 --listen 127.0.0.1:8080
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "server/Api.h"
#include "server/HttpServer.h"
#include "server/Secrets.h"

namespace {

// "host:port" → the two parts; throws std::invalid_argument.
void ParseListen(const std::string& text, fw::server::ServerSettings& settings) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) throw std::invalid_argument("--listen takes HOST:PORT");
    int port = -1;
    const char* begin = text.data() + colon + 1;
    auto [end, error] = std::from_chars(begin, text.data() + text.size(), port);
    // The number must reach the end of the text, so "80x" fails on `end` and an empty port on
    // `error`. from_chars accepts a minus sign, hence the check below 0; 0 itself passes and asks
    // for a free port.
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
        throw std::invalid_argument("the --listen port is not a number from 0 to 65535");
    // Written only after both checks, so a throw leaves the settings as they were.
    settings.listenHost = text.substr(0, colon);
    settings.listenPort = port;
}

}  // namespace

// Options and environment fill the settings first, and the server is built only from the finished
// settings. Exit status is 2 for a malformed address, 1 when starting or running throws, 0 after a
// normal stop; option errors return the parser's own code.
int main(int argc, char** argv) {
    CLI::App app{"forkway-server: leaderboards, sessions, play-time compliance, notices and analytics for Forkway, kept in Redis"};
    fw::server::ServerSettings settings;
    std::string redisUrl = "redis://127.0.0.1:6379";
    std::string listen = "127.0.0.1:8080";
    // A value on the command line wins over the environment variable, which wins over the default.
    app.add_option("--redis", redisUrl, "Redis address, redis://HOST:PORT")->capture_default_str()->envname("FORKWAY_SERVER_REDIS");
    app.add_option("--listen", listen, "address to serve on, HOST:PORT (port 0 picks a free one)")->capture_default_str()->envname("FORKWAY_SERVER_LISTEN");
    app.add_option("--threads", settings.threads, "event-loop threads (0: one per core)")->capture_default_str()->envname("FORKWAY_SERVER_THREADS");
    // The option counts hours but the setting holds seconds: the default 2,592,000 is shown as 720
    // and multiplied back after parsing.
    long long sessionHours = settings.sessionSeconds / 3600;
    app.add_option("--session-hours", sessionHours, "how long a session token lives")->capture_default_str()->check(CLI::Range(1LL, 24LL * 365));
    app.add_option("--body-limit", settings.bodyLimit, "largest request body in bytes")->capture_default_str()->check(CLI::Range(1024, 16 * 1024 * 1024));
    app.add_option("--rate-window", settings.rateWindowSeconds, "seconds of one rate-limit window")->capture_default_str()->check(CLI::Range(1, 3600));
    app.add_option("--player-rate", settings.playerRequestsPerWindow, "calls one player may make per window")->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--address-rate", settings.addressRequestsPerWindow, "account creations, sign-ins and uncached notice reads per client address per window")->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--sign-in-rate", settings.signInsPerWindow, "sign-ins per account per window")->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--utc-offset-minutes", settings.utcOffsetMinutes, "where the play-time day begins, minutes east of UTC")->capture_default_str()->check(CLI::Range(-14 * 60, 14 * 60));
    // At 0, VerifyFirst lets every post through without asking Redis.
    app.add_option("--verified-top", settings.verifiedTop, "places at the top of each run board that only verifier-replayed runs may hold (0: none)")->capture_default_str()->check(CLI::Range(0, 100));
    app.add_flag("--redis-cluster", settings.redisCluster, "--redis is one node of a Redis Cluster: the others are found from it");
    // -1 means the option was not given. The range check keeps a user from entering it, so an
    // explicit 0 stays distinct from the default.
    int waitReplicas = -1;
    app.add_option("--wait-replicas", waitReplicas, "answer a score post once this many replicas have it (default: 1 with --redis-cluster, else 0)")->check(CLI::Range(0, 16));
    app.add_option("--wait-timeout-ms", settings.waitTimeoutMs, "how long a post waits for its replicas before it is answered 503")->capture_default_str()->check(CLI::Range(1, 10000));
    long long redisTimeoutMs = settings.redisTimeout.count();
    app.add_option("--redis-timeout-ms", redisTimeoutMs, "a Redis answer later than this fails the call 503")->capture_default_str()->check(CLI::Range(10LL, 60000LL));
    // This macro returns from main on a bad option and also on --help, so nothing below runs then.
    CLI11_PARSE(app, argc, argv);
    settings.redisTimeout = std::chrono::milliseconds(redisTimeoutMs);
    // With --redis-cluster alone this gives 1; adding --wait-replicas 0 gives 0, as the explicit
    // number goes first.
    settings.waitReplicas = waitReplicas >= 0 ? waitReplicas : settings.redisCluster ? 1 : 0;

    try {
        settings.redis = fw::server::RedisAddress::Parse(redisUrl);
        ParseListen(listen, settings);
    } catch (const std::invalid_argument& error) {
        std::cerr << "forkway-server: " << error.what() << '\n';
        return 2;
    }
    // The range check caps the hours at 8,760, so the product is at most 31,536,000.
    settings.sessionSeconds = sessionHours * 3600;
    // The admin key guards writing data objects (the notice). It comes from the environment, so it
    // never shows in a process list; only its digest is kept.
    if (const char* key = std::getenv("FORKWAY_SERVER_ADMIN_KEY"); key && *key) settings.adminKeyHash = fw::server::Sha256Hex(key);
    // Verifiers report their verdicts with this key, from the environment for the same reason.
    if (const char* key = std::getenv("FORKWAY_VERIFIER_KEY"); key && *key) settings.verifierKeyHash = fw::server::Sha256Hex(key);
    // hardware_concurrency may return 0 when the count is unknown, so at least one thread is kept.
    // A negative --threads is treated like 0.
    if (settings.threads <= 0) settings.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    try {
        fw::server::Metrics metrics;  // before the loops: a connection cut off at shutdown counts itself closed
        fw::server::EventLoops loops(settings.threads);
        // Must be declared before the server: the handler holds `api` by reference, and locals are
        // destroyed in reverse order, so the server goes first.
        fw::server::Api api(settings, loops, metrics);
        fw::server::HttpServer server(loops, metrics, settings.listenHost, settings.listenPort, settings.bodyLimit,
                                      [&api](fw::server::HttpRequest request, int worker) { return api.Handle(std::move(request), worker); });
        // The port is asked of the server, not the settings, because with --listen port 0 the real
        // one is known only now. endl flushes, so a process reading the output through a pipe sees
        // the line at once.
        std::cout << "forkway-server listening on " << settings.listenHost << ':' << server.Port() << " with "
                  << settings.threads << " threads, Redis " << (settings.redisCluster ? "Cluster seed " : "at ") << settings.redis.host << ':'
                  << settings.redis.port << std::endl;
        server.Run();
        std::cout << "forkway-server stopped" << std::endl;
    } catch (const std::exception& error) {
        std::cerr << "forkway-server: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
