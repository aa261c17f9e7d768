/*
 * Files each finished call under a route index, a status column and a latency bucket, then turns
 * those counters into scrape text on request. SetRoutes must finish before Render can run, because
 * routes_ is a plain vector without a lock, while the counters are atomics that any thread may
 * bump. Render reads them one at a time, so a scrape during traffic is not a snapshot of a single
 * instant. LogCall stands apart and shares no state with the counters.
 */
#include "server/Metrics.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <sstream>

namespace fw::server {

void Metrics::SetRoutes(std::vector<std::pair<std::string, std::string>> routes) {
    // Pads a short table with empty pairs, which Render skips, and cuts a longer one, so the
    // indexes match the rows of calls_.
    routes.resize(kMaxRoutes);
    routes[kUnmatched] = {"any", "unmatched"};
    routes_ = std::move(routes);
}

void Metrics::Call(size_t route, int status, std::chrono::steady_clock::duration elapsed) {
    // Starts at the last column, so a status missing from the table, say 418, is counted there and
    // rendered as "other".
    size_t statusIndex = kStatuses.size() - 1;
    for (size_t i = 0; i + 1 < kStatuses.size(); ++i)
        if (kStatuses[i] == status) statusIndex = i;
    // An index of 32 or more falls into the unmatched row instead of reaching past the array.
    calls_[route < kMaxRoutes ? route : kUnmatched][statusIndex].fetch_add(1, std::memory_order_relaxed);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    const double seconds = static_cast<double>(nanos) / 1e9;
    // Bounds are inclusive: 7 ms passes 0.0005, 0.001, 0.0025 and 0.005 and stops at index 4
    // (0.01), as does exactly 10 ms. 3 s passes all twelve and lands in the extra +Inf bucket.
    size_t bucket = 0;
    while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
    buckets_[bucket].fetch_add(1, std::memory_order_relaxed);
    latencyNanos_.fetch_add(static_cast<uint64_t>(nanos), std::memory_order_relaxed);
}

std::string Metrics::Render() const {
    std::ostringstream out;
    out << "# HELP forkway_calls_total API calls answered, by route and status.\n"
           "# TYPE forkway_calls_total counter\n";
    for (size_t route = 0; route < routes_.size(); ++route) {
        if (routes_[route].second.empty()) continue;
        for (size_t s = 0; s < kStatuses.size(); ++s) {
            const uint64_t count = calls_[route][s].load(std::memory_order_relaxed);
            // A route and status pair gets a line only once it has been counted, which keeps the
            // output short.
            if (count == 0) continue;
            out << "forkway_calls_total{method=\"" << routes_[route].first << "\",route=\"" << routes_[route].second
                << "\",status=\"" << (kStatuses[s] ? std::to_string(kStatuses[s]) : "other") << "\"} " << count << '\n';
        }
    }
    out << "# HELP forkway_call_duration_seconds Time from a parsed request to its answer.\n"
           "# TYPE forkway_call_duration_seconds histogram\n";
    // Call bumps one bucket per call, but the format wants running totals: counts of 2, 3 and 1
    // are written as 2, 5 and 6.
    uint64_t cumulative = 0;
    for (size_t b = 0; b < buckets_.size(); ++b) {
        cumulative += buckets_[b].load(std::memory_order_relaxed);
        out << "forkway_call_duration_seconds_bucket{le=\"";
        if (b < kBuckets.size()) out << kBuckets[b];
        else out << "+Inf";
        out << "\"} " << cumulative << '\n';
    }
    // A stream's default six significant digits would turn 1234567.5 into 1.23457e+06, so the sum
    // is printed with fixed decimals. The count reuses cumulative and therefore equals the +Inf
    // bucket.
    char sum[32];
    std::snprintf(sum, sizeof sum, "%.6f", static_cast<double>(latencyNanos_.load(std::memory_order_relaxed)) / 1e9);
    out << "forkway_call_duration_seconds_sum " << sum << '\n' << "forkway_call_duration_seconds_count " << cumulative << '\n';
    out << "# HELP forkway_calls_in_flight API calls being served now.\n# TYPE forkway_calls_in_flight gauge\n"
        << "forkway_calls_in_flight " << inFlight_.load(std::memory_order_relaxed) << '\n'
        << "# HELP forkway_open_connections Client connections open now.\n# TYPE forkway_open_connections gauge\n"
        << "forkway_open_connections " << connections_.load(std::memory_order_relaxed) << '\n'
        << "# HELP forkway_redis_round_trips_total Batches of commands sent to Redis.\n# TYPE forkway_redis_round_trips_total counter\n"
        << "forkway_redis_round_trips_total " << redisRoundTrips_.load(std::memory_order_relaxed) << '\n'
        << "# HELP forkway_redis_errors_total Batches that failed: Redis unreachable, silent or refusing.\n"
           "# TYPE forkway_redis_errors_total counter\n"
        << "forkway_redis_errors_total " << redisErrors_.load(std::memory_order_relaxed) << '\n'
        << "# HELP forkway_redis_redirects_total Cluster redirects followed (MOVED and ASK).\n"
           "# TYPE forkway_redis_redirects_total counter\n"
        << "forkway_redis_redirects_total " << redisRedirects_.load(std::memory_order_relaxed) << '\n';
    return out.str();
}

// Invalid UTF-8 in a field is replaced instead of making dump throw, and line breaks inside values
// are escaped, so an entry stays on one line.
void LogCall(const CallLogLine& line) {
    nlohmann::json entry = {{"event", line.status >= 500 ? "call_failed" : "call_refused"},
                            {"method", line.method},
                            {"route", line.route},
                            {"status", line.status},
                            {"code", line.code},
                            {"message", line.message}};
    if (!line.player.empty()) entry["player"] = line.player;
    if (!line.address.empty()) entry["address"] = line.address;
    // One write per line, so lines of two threads never interleave.
    const std::string text = entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace fw::server
