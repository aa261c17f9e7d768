#include "server/HttpServer.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/version.hpp>

#include <chrono>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include "server/ApiCall.h"

namespace fw::server {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr auto kIdleTimeout = std::chrono::seconds(30);
constexpr size_t kHeaderLimit = 16 * 1024;

HttpResponse Refusal(int status, const char* code, const char* message) {
    return ErrorResponse(ApiError(status, code, message));
}

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, int worker, size_t bodyLimit, const HttpServer::Handler& handler)
        : stream_(std::move(socket)), worker_(worker), bodyLimit_(bodyLimit), handler_(handler) {
        // Asked once: the peer cannot change on an open connection, and each ask is a system call.
        beast::error_code ignored;
        const auto peer = stream_.socket().remote_endpoint(ignored);
        clientAddress_ = ignored ? std::string("unknown") : peer.address().to_string();
    }

    void Start() {
        asio::dispatch(stream_.get_executor(), beast::bind_front_handler(&Session::Read, shared_from_this()));
    }

private:
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    int worker_;
    size_t bodyLimit_;
    const HttpServer::Handler& handler_;
    std::string clientAddress_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;

    void Read() {
        parser_.emplace();
        parser_->body_limit(bodyLimit_);
        parser_->header_limit(kHeaderLimit);
        stream_.expires_after(kIdleTimeout);
        http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::OnRead, shared_from_this()));
    }

    void OnRead(beast::error_code error, size_t) {
        if (error == http::error::end_of_stream || error == beast::error::timeout || error == asio::error::connection_reset ||
            error == asio::error::eof || error == asio::error::operation_aborted) {
            return Close();
        }
        if (error == http::error::body_limit) return Reply(Refusal(413, "body_too_large", "the body is over the size limit"), 11, false);
        if (error == http::error::header_limit) return Reply(Refusal(431, "headers_too_large", "the headers are too large"), 11, false);
        if (error) return Reply(Refusal(400, "bad_request", "the request is not well-formed HTTP"), 11, false);

        auto& message = parser_->get();
        HttpRequest request;
        request.method = std::string(message.method_string());
        if (!SplitTarget(std::string(message.target()), request.path, request.query))
            return Reply(Refusal(400, "bad_request", "the request path has a broken escape"), message.version(), message.keep_alive());
        request.authorization = std::string(message[http::field::authorization]);
        request.contentType = std::string(message[http::field::content_type]);
        request.body = std::move(message.body());
        request.clientAddress = clientAddress_;
        asio::co_spawn(stream_.get_executor(), handler_(std::move(request), worker_),
                       [self = shared_from_this(), version = message.version(), keepAlive = message.keep_alive()](
                           std::exception_ptr error, HttpResponse answer) {
                           if (error) answer = Refusal(500, "internal_error", "the server failed on this call");
                           self->Reply(std::move(answer), version, keepAlive);
                       });
    }

    void Reply(HttpResponse answer, unsigned version, bool keepAlive) {
        response_ = {};
        response_.version(version);
        response_.result(static_cast<http::status>(answer.status));
        response_.set(http::field::server, "forkway-server");
        response_.set(http::field::cache_control, "no-store");
        if (!answer.body.empty()) response_.set(http::field::content_type, "application/json; charset=utf-8");
        for (auto& [name, value] : answer.headers) response_.set(name, value);
        response_.body() = std::move(answer.body);
        response_.keep_alive(keepAlive);
        response_.prepare_payload();
        http::async_write(stream_, response_, beast::bind_front_handler(&Session::OnWrite, shared_from_this(), keepAlive));
    }

    void OnWrite(bool keepAlive, beast::error_code error, size_t) {
        if (error || !keepAlive) return Close();
        Read();
    }

    void Close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    }
};

}  // namespace

struct HttpServer::State {
    explicit State(EventLoops& eventLoops) : loops(eventLoops), acceptor(loops.At(0)), signals(loops.At(0), SIGINT, SIGTERM) {}

    EventLoops& loops;
    tcp::acceptor acceptor;
    asio::signal_set signals;
    size_t bodyLimit = 0;
    Handler handler;
    int next = 0;  // the loop the next connection goes to

    void Accept() {
        const int worker = next;
        next = (next + 1) % loops.Count();
        acceptor.async_accept(loops.At(worker), [this, worker](beast::error_code error, tcp::socket socket) {
            if (!acceptor.is_open()) return;
            if (!error) {
                socket.set_option(tcp::no_delay(true), error);
                std::make_shared<Session>(std::move(socket), worker, bodyLimit, handler)->Start();
            }
            Accept();
        });
    }
};

HttpServer::HttpServer(EventLoops& loops, const std::string& host, int port, size_t bodyLimit, Handler handler)
    : state_(std::make_unique<State>(loops)) {
    state_->bodyLimit = bodyLimit;
    state_->handler = std::move(handler);
    const tcp::endpoint endpoint(asio::ip::make_address(host), static_cast<unsigned short>(port));
    state_->acceptor.open(endpoint.protocol());
    state_->acceptor.set_option(asio::socket_base::reuse_address(true));
    state_->acceptor.bind(endpoint);
    state_->acceptor.listen(asio::socket_base::max_listen_connections);
}

HttpServer::~HttpServer() = default;

int HttpServer::Port() const { return state_->acceptor.local_endpoint().port(); }
int HttpServer::Threads() const { return state_->loops.Count(); }

void HttpServer::Run() {
    state_->signals.async_wait([this](beast::error_code, int) { Stop(); });
    state_->Accept();
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
    for (int i = 0; i < state_->loops.Count(); ++i) keepRunning.push_back(asio::make_work_guard(state_->loops.At(i)));
    std::vector<std::thread> workers;
    for (int i = 1; i < state_->loops.Count(); ++i) workers.emplace_back([this, i] { state_->loops.At(i).run(); });
    state_->loops.At(0).run();
    for (auto& worker : workers) worker.join();
}

void HttpServer::Stop() {
    asio::post(state_->loops.At(0), [this] {
        beast::error_code ignored;
        state_->acceptor.close(ignored);
        for (int i = 0; i < state_->loops.Count(); ++i) state_->loops.At(i).stop();
    });
}

}  // namespace fw::server
