#include "server/HttpServer.h"

#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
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

thread_local int tWorker = 0;

HttpResponse Refusal(int status, const char* code, const char* message) {
    return ErrorResponse(ApiError(status, code, message));
}

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, size_t bodyLimit, const HttpServer::Handler& handler)
        : stream_(std::move(socket)), bodyLimit_(bodyLimit), handler_(handler) {}

    void Start() {
        asio::dispatch(stream_.get_executor(), beast::bind_front_handler(&Session::Read, shared_from_this()));
    }

private:
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    size_t bodyLimit_;
    const HttpServer::Handler& handler_;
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
        request.body = std::move(message.body());
        beast::error_code ignored;
        const auto peer = stream_.socket().remote_endpoint(ignored);
        request.clientAddress = ignored ? std::string("unknown") : peer.address().to_string();
        Reply(handler_(request, tWorker), message.version(), message.keep_alive());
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
    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::signal_set signals{io, SIGINT, SIGTERM};
    int threads = 1;
    size_t bodyLimit = 0;
    Handler handler;

    void Accept() {
        acceptor.async_accept(asio::make_strand(io), [this](beast::error_code error, tcp::socket socket) {
            if (!acceptor.is_open()) return;
            if (!error) {
                socket.set_option(tcp::no_delay(true), error);
                std::make_shared<Session>(std::move(socket), bodyLimit, handler)->Start();
            }
            Accept();
        });
    }
};

HttpServer::HttpServer(const std::string& host, int port, int threads, size_t bodyLimit, Handler handler)
    : state_(std::make_unique<State>()) {
    state_->threads = threads;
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
int HttpServer::Threads() const { return state_->threads; }

void HttpServer::Run() {
    state_->signals.async_wait([this](beast::error_code, int) { Stop(); });
    state_->Accept();
    std::vector<std::thread> workers;
    for (int i = 1; i < state_->threads; ++i)
        workers.emplace_back([this, i] {
            tWorker = i;
            state_->io.run();
        });
    tWorker = 0;
    state_->io.run();
    for (auto& worker : workers) worker.join();
}

void HttpServer::Stop() {
    asio::post(state_->io, [this] {
        beast::error_code ignored;
        state_->acceptor.close(ignored);
        state_->io.stop();
    });
}

}  // namespace fw::server
