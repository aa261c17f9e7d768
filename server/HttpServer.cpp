#include "server/HttpServer.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

#include "server/ApiCall.h"

namespace fw::server {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr auto kIdleTimeout = std::chrono::seconds(30);
constexpr auto kIdleSweep = std::chrono::seconds(1);
// SIGTERM lets calls in flight finish; whatever is still open this long after is cut off, so the
// process is gone well within the five seconds a supervisor waits before it kills.
constexpr auto kDrainLimit = std::chrono::milliseconds(4500);
constexpr size_t kHeaderLimit = 16 * 1024;

class Session;

// What the sessions of all loops share with the server: the drain flag, the count of open
// sessions and, per loop, the sessions living on it (touched only from that loop's thread).
struct Shared {
    EventLoops& loops;
    Metrics& metrics;
    size_t bodyLimit = 0;
    HttpServer::Handler handler;
    std::atomic<bool> draining{false};
    std::atomic<int> open{0};
    std::vector<std::unordered_set<Session*>> onLoop;
    std::function<void()> stopLoops;

    Shared(EventLoops& eventLoops, Metrics& counters) : loops(eventLoops), metrics(counters), onLoop(static_cast<size_t>(eventLoops.Count())) {}
};

// One client connection. A single timer per loop (the sweep) closes idle ones, instead of a
// timer armed and cancelled around every read.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, int worker, std::shared_ptr<Shared> shared) : socket_(std::move(socket)), worker_(worker), shared_(std::move(shared)) {
        // Asked once: the peer cannot change on an open connection, and each ask is a system call.
        beast::error_code ignored;
        const auto peer = socket_.remote_endpoint(ignored);
        clientAddress_ = ignored ? std::string("unknown") : peer.address().to_string();
        shared_->open.fetch_add(1);
        shared_->metrics.ConnectionOpened();
    }
    ~Session() {
        if (registered_) shared_->onLoop[static_cast<size_t>(worker_)].erase(this);
        shared_->metrics.ConnectionClosed();
        if (shared_->open.fetch_sub(1) == 1 && shared_->draining) shared_->stopLoops();
    }

    void Start() {
        asio::dispatch(socket_.get_executor(), [self = shared_from_this()] {
            self->shared_->onLoop[static_cast<size_t>(self->worker_)].insert(self.get());
            self->registered_ = true;
            if (self->shared_->draining) return self->Close();
            self->Read();
        });
    }

    // On this session's loop. An idle connection is closed now; one with a call under way
    // answers it and closes after.
    void Drain() {
        if (!busy_ && buffer_.size() == 0) Close();
    }
    // On this session's loop: closes a connection that sent nothing, or took none of its answer,
    // for too long. A call still being served is left alone: Redis's answer time bounds it.
    void CloseIfIdleSince(std::chrono::steady_clock::time_point limit) {
        if (!serving_ && lastActive_ < limit) Close();
    }

private:
    tcp::socket socket_;
    beast::flat_buffer buffer_;
    int worker_;
    std::shared_ptr<Shared> shared_;  // shared: a session cut off by the drain limit goes with its loop, after the server
    bool registered_ = false;
    bool busy_ = false;     // from a whole request read until its answer is written
    bool serving_ = false;  // the handler has the request
    std::chrono::steady_clock::time_point lastActive_ = std::chrono::steady_clock::now();
    std::string clientAddress_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
    bool plainFields_ = false;  // response_ holds the fields of a plain JSON answer

    void Read() {
        parser_.emplace();
        parser_->body_limit(shared_->bodyLimit);
        parser_->header_limit(kHeaderLimit);
        http::async_read(socket_, buffer_, *parser_, beast::bind_front_handler(&Session::OnRead, shared_from_this()));
    }

    void OnRead(beast::error_code error, size_t) {
        lastActive_ = std::chrono::steady_clock::now();
        if (error == http::error::end_of_stream || error == asio::error::connection_reset || error == asio::error::eof ||
            error == asio::error::operation_aborted || error == asio::error::bad_descriptor) {
            return Close();
        }
        busy_ = true;
        if (error == http::error::body_limit) return Refuse(413, "body_too_large", "the body is over the size limit");
        if (error == http::error::header_limit) return Refuse(431, "headers_too_large", "the headers are too large");
        if (error) return Refuse(400, "bad_request", "the request is not well-formed HTTP");

        auto& message = parser_->get();
        HttpRequest request;
        request.method = std::string(message.method_string());
        if (!SplitTarget(std::string(message.target()), request.path, request.query))
            return Refuse(400, "bad_request", "the request path has a broken escape", message.version(), message.keep_alive());
        request.authorization = std::string(message[http::field::authorization]);
        request.contentType = std::string(message[http::field::content_type]);
        request.body = std::move(message.body());
        request.clientAddress = clientAddress_;
        serving_ = true;
        asio::co_spawn(socket_.get_executor(), shared_->handler(std::move(request), worker_),
                       [self = shared_from_this(), version = message.version(), keepAlive = message.keep_alive()](
                           std::exception_ptr error, HttpResponse answer) {
                           if (error) answer = ErrorResponse(ApiError(500, "internal_error", "the server failed on this call"));
                           self->Reply(std::move(answer), version, keepAlive);
                       });
    }

    // A request the HTTP layer refuses before any route sees it; counted and logged like the rest.
    void Refuse(int status, const char* code, const char* message, unsigned version = 11, bool keepAlive = false) {
        shared_->metrics.Call(Metrics::kUnmatched, status, std::chrono::steady_clock::duration::zero());
        LogCall({"any", "unmatched", status, code, message, {}, clientAddress_});
        Reply(ErrorResponse(ApiError(status, code, message)), version, keepAlive);
    }

    void Reply(HttpResponse answer, unsigned version, bool keepAlive) {
        serving_ = false;
        lastActive_ = std::chrono::steady_clock::now();
        if (shared_->draining) keepAlive = false;  // answered, then closed
        // Nearly every answer is JSON with no header of its own: the fields of the last one are
        // kept for it, so only its length and connection are set again. Any other answer starts
        // the fields over.
        const bool plain = answer.headers.empty() && !answer.body.empty();
        if (!plain || !plainFields_) {
            response_ = {};
            response_.set(http::field::server, "forkway-server");
            response_.set(http::field::cache_control, "no-store");
            if (!answer.body.empty()) response_.set(http::field::content_type, "application/json; charset=utf-8");
            for (auto& [name, value] : answer.headers) response_.set(name, value);
        }
        plainFields_ = plain;
        response_.version(version);
        response_.result(static_cast<http::status>(answer.status));
        response_.body() = std::move(answer.body);
        response_.keep_alive(keepAlive);
        response_.prepare_payload();
        http::async_write(socket_, response_, beast::bind_front_handler(&Session::OnWrite, shared_from_this(), keepAlive));
    }

    void OnWrite(bool keepAlive, beast::error_code error, size_t) {
        busy_ = false;
        lastActive_ = std::chrono::steady_clock::now();
        if (error || !keepAlive || shared_->draining) return Close();
        Read();
    }

    void Close() {
        beast::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }
};

}  // namespace

struct HttpServer::State {
    State(EventLoops& eventLoops, Metrics& metrics)
        : shared(std::make_shared<Shared>(eventLoops, metrics)), acceptor(eventLoops.At(0)), signals(eventLoops.At(0), SIGINT, SIGTERM), drainLimit(eventLoops.At(0)) {}

    std::shared_ptr<Shared> shared;
    tcp::acceptor acceptor;
    asio::signal_set signals;
    asio::steady_timer drainLimit;
    std::vector<std::unique_ptr<asio::steady_timer>> sweeps;
    // Touched only by Accept, which runs on loop 0 or before the loops start, so it needs no lock.
    int next = 0;  // the loop the next connection goes to

    void Accept() {
        const int worker = next;
        next = (next + 1) % shared->loops.Count();
        acceptor.async_accept(shared->loops.At(worker), [this, worker](beast::error_code error, tcp::socket socket) {
            if (!acceptor.is_open() || shared->draining) return;
            if (!error) {
                socket.set_option(tcp::no_delay(true), error);
                std::make_shared<Session>(std::move(socket), worker, shared)->Start();
            }
            Accept();
        });
    }

    void Sweep(size_t loop) {
        sweeps[loop]->expires_after(kIdleSweep);
        sweeps[loop]->async_wait([this, loop](beast::error_code error) {
            if (error || shared->draining) return;
            const auto limit = std::chrono::steady_clock::now() - kIdleTimeout;
            std::vector<std::shared_ptr<Session>> idle;
            for (Session* session : shared->onLoop[loop]) idle.push_back(session->shared_from_this());
            for (auto& session : idle) session->CloseIfIdleSince(limit);
            Sweep(loop);
        });
    }

    // On loop 0: no new connections; each loop closes its idle ones and lets the busy ones finish.
    void Drain() {
        if (shared->draining.exchange(true)) return;
        beast::error_code ignored;
        acceptor.close(ignored);
        for (auto& sweep : sweeps) sweep->cancel();
        drainLimit.expires_after(kDrainLimit);
        drainLimit.async_wait([this](beast::error_code error) {
            if (!error) shared->stopLoops();
        });
        for (int i = 0; i < shared->loops.Count(); ++i)
            asio::post(shared->loops.At(i), [this, loop = static_cast<size_t>(i)] {
                std::vector<std::shared_ptr<Session>> open;
                for (Session* session : shared->onLoop[loop]) open.push_back(session->shared_from_this());
                for (auto& session : open) session->Drain();
            });
        if (shared->open == 0) shared->stopLoops();
    }
};

HttpServer::HttpServer(EventLoops& loops, Metrics& metrics, const std::string& host, int port, size_t bodyLimit, Handler handler)
    : state_(std::make_unique<State>(loops, metrics)) {
    state_->shared->bodyLimit = bodyLimit;
    state_->shared->handler = std::move(handler);
    state_->shared->stopLoops = [&loops] {
        for (int i = 0; i < loops.Count(); ++i) loops.At(i).stop();
    };
    const tcp::endpoint endpoint(asio::ip::make_address(host), static_cast<unsigned short>(port));
    state_->acceptor.open(endpoint.protocol());
    state_->acceptor.set_option(asio::socket_base::reuse_address(true));
    state_->acceptor.bind(endpoint);
    state_->acceptor.listen(asio::socket_base::max_listen_connections);
}

HttpServer::~HttpServer() = default;

int HttpServer::Port() const { return state_->acceptor.local_endpoint().port(); }
int HttpServer::Threads() const { return state_->shared->loops.Count(); }

void HttpServer::Run() {
    auto& loops = state_->shared->loops;
    state_->signals.async_wait([this](beast::error_code error, int) {
        if (!error) Stop();
    });
    state_->Accept();
    for (int i = 0; i < loops.Count(); ++i) {
        state_->sweeps.push_back(std::make_unique<asio::steady_timer>(loops.At(i)));
        asio::post(loops.At(i), [this, i] { state_->Sweep(static_cast<size_t>(i)); });
    }
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
    for (int i = 0; i < loops.Count(); ++i) keepRunning.push_back(asio::make_work_guard(loops.At(i)));
    std::vector<std::thread> workers;
    for (int i = 1; i < loops.Count(); ++i) workers.emplace_back([&loops, i] { loops.At(i).run(); });
    loops.At(0).run();
    for (auto& worker : workers) worker.join();
}

void HttpServer::Stop() {
    asio::post(state_->shared->loops.At(0), [this] { state_->Drain(); });
}

}  // namespace fw::server
