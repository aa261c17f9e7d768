// The HTTP front of the server on Boost.Beast: asynchronous accept, read and write, one thread
// per event loop, so a thousand open connections cost sockets, not threads. Each request is
// handed to the handler as a coroutine on the loop that read it, with that loop's index.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <utility>

#include <boost/asio/awaitable.hpp>

#include "server/EventLoops.h"
#include "server/HttpTypes.h"
#include "server/Metrics.h"

namespace fw::server {

class HttpServer {
public:
    using Handler = std::function<boost::asio::awaitable<HttpResponse>(HttpRequest, int worker)>;

    // Binds at once (port 0 picks a free one; Port() tells which); throws when it cannot.
    HttpServer(EventLoops& loops, Metrics& metrics, const std::string& host, int port, size_t bodyLimit, Handler handler);
    ~HttpServer();

    int Port() const;
    int Threads() const;
    void Run();   // serves until Stop() or SIGINT/SIGTERM
    // Drains: no new connections, idle ones closed, calls in flight answered (and their
    // connections closed); Run() returns once all are done, or 4.5 s later at the latest.
    void Stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace fw::server
