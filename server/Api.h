// The API of one server instance: routes a request, checks its session and rate, and answers it.
// Stateless: everything lives in Redis, so any number of instances can share one.
#pragma once

#include <memory>
#include <vector>

#include "server/HttpTypes.h"
#include "server/RedisConnection.h"
#include "server/ServerSettings.h"

namespace fw::server {

class Api {
public:
    // One Redis connection per worker thread; `worker` in Handle picks it.
    Api(ServerSettings settings, int workers);

    HttpResponse Handle(const HttpRequest& request, int worker);
    const ServerSettings& Settings() const { return settings_; }

private:
    ServerSettings settings_;
    std::vector<std::unique_ptr<RedisConnection>> redis_;
};

}  // namespace fw::server
