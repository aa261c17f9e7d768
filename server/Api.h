// The API of one server instance: routes a request, checks its session and rate, and answers it.
// Stateless: everything lives in Redis, so any number of instances can share one.
#pragma once

#include <memory>
#include <vector>

#include "server/ApiCall.h"
#include "server/AsyncRedis.h"
#include "server/EventLoops.h"
#include "server/HttpTypes.h"
#include "server/ServerSettings.h"

namespace fw::server {

class Api {
public:
    // One Redis connection per event loop; `worker` in Handle is the loop the request came on.
    Api(ServerSettings settings, EventLoops& loops);
    ~Api();

    Awaitable<HttpResponse> Handle(HttpRequest request, int worker);
    const ServerSettings& Settings() const { return settings_; }

private:
    ServerSettings settings_;
    std::vector<std::unique_ptr<AsyncRedis>> redis_;
};

}  // namespace fw::server
