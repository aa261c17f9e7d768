// The API of one server instance: routes a request, checks its session and rate, and answers it.
// Stateless: everything lives in Redis, so any number of instances can share one.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "server/ApiCall.h"
#include "server/AsyncRedis.h"
#include "server/EventLoops.h"
#include "server/HttpTypes.h"
#include "server/Metrics.h"
#include "server/ServerSettings.h"

namespace fw::server {

class Api {
public:
    // One Redis connection per event loop; `worker` in Handle is the loop the request came on.
    Api(ServerSettings settings, EventLoops& loops, Metrics& metrics);
    ~Api();

    Awaitable<HttpResponse> Handle(HttpRequest request, int worker);
    const ServerSettings& Settings() const { return settings_; }

private:
    // What the log and the counters keep of a call besides its status.
    struct Outcome {
        size_t route = Metrics::kUnmatched;
        std::string code, failure;  // a refusal's code, and why
        std::string player;         // the id the token names
    };
    Awaitable<HttpResponse> Serve(const HttpRequest& request, int worker, Outcome& outcome);
    // Counts a finished call and logs it when it was refused or failed.
    void Record(const HttpRequest& request, const Outcome& outcome, int status, std::chrono::steady_clock::time_point started);

    ServerSettings settings_;
    Metrics& metrics_;
    std::vector<std::string> routeLabels_;  // "/v1/boards/*/top", by route index
    std::vector<std::unique_ptr<RedisClient>> redis_;  // one per loop
};

}  // namespace fw::server
