// What an operator reads at GET /metrics (Prometheus text format): calls by route and status,
// how long they took, Redis round trips, errors and redirects, open connections. Counters are
// relaxed atomics bumped by every loop and summed only when someone asks.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw::server {

class Metrics {
public:
    static constexpr size_t kMaxRoutes = 32;
    static constexpr size_t kUnmatched = kMaxRoutes - 1;  // no route: 404, 405 and broken HTTP

    // Names the routes by index ("GET", "/v1/health"); called once, before serving.
    void SetRoutes(std::vector<std::pair<std::string, std::string>> routes);

    void Call(size_t route, int status, std::chrono::steady_clock::duration elapsed);
    void RedisRoundTrip() { redisRoundTrips_.fetch_add(1, std::memory_order_relaxed); }
    void RedisError() { redisErrors_.fetch_add(1, std::memory_order_relaxed); }
    void RedisRedirect() { redisRedirects_.fetch_add(1, std::memory_order_relaxed); }
    void ConnectionOpened() { connections_.fetch_add(1, std::memory_order_relaxed); }
    void ConnectionClosed() { connections_.fetch_sub(1, std::memory_order_relaxed); }
    void CallStarted() { inFlight_.fetch_add(1, std::memory_order_relaxed); }
    void CallEnded() { inFlight_.fetch_sub(1, std::memory_order_relaxed); }

    std::string Render() const;  // the text exposition format, version 0.0.4

private:
    // The statuses the server answers; anything else is counted as the last.
    static constexpr std::array<int, 16> kStatuses = {200, 201, 400, 401, 403, 404, 405, 413, 415, 422, 429, 431, 500, 503, 504, 0};
    // Upper bounds of the latency buckets, in seconds; the 10 ms one is the service goal.
    static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5};

    std::vector<std::pair<std::string, std::string>> routes_;  // method, path pattern
    std::array<std::array<std::atomic<uint64_t>, kStatuses.size()>, kMaxRoutes> calls_{};
    std::array<std::atomic<uint64_t>, kBuckets.size() + 1> buckets_{};  // the last is +Inf
    std::atomic<uint64_t> latencyNanos_{0};
    std::atomic<uint64_t> redisRoundTrips_{0}, redisErrors_{0}, redisRedirects_{0};
    std::atomic<int64_t> connections_{0}, inFlight_{0};
};

// One line of JSON on the standard error for a call that was refused (4xx) or failed (5xx), so
// an operator can search and count them. Never the token, the secret or the body.
struct CallLogLine {
    std::string_view method;
    std::string_view route;
    int status = 0;
    std::string_view code;
    std::string_view message;
    std::string_view player;   // the id the token names, when it had one
    std::string_view address;  // the client's address
};
void LogCall(const CallLogLine& line);

}  // namespace fw::server
