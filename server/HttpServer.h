// The HTTP front of the server on Boost.Beast: asynchronous accept, read and write on a few
// threads, so a thousand open connections cost sockets, not threads. Each request is handed to
// the handler on the thread that read it, with that thread's worker index.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "server/HttpTypes.h"

namespace fw::server {

class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&, int worker)>;

    // Binds at once (port 0 picks a free one; Port() tells which); throws when it cannot.
    HttpServer(const std::string& host, int port, int threads, size_t bodyLimit, Handler handler);
    ~HttpServer();

    int Port() const;
    int Threads() const;
    void Run();   // serves until Stop() or SIGINT/SIGTERM
    void Stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace fw::server
