/*
 * Sends the tests' HTTP requests to a loopback port through one kept-alive client and turns each
 * response into an ApiAnswer with the status, parsed body, raw text and cache header. NewPlayer
 * goes through Call too, and returns the account's JSON, from which tests take the token for later
 * calls.
 */
#include <httplib.h>

#include "tests/server/ServerFixture.h"

namespace fw::test {

struct ApiClient::Connection {
    explicit Connection(int port) : client("127.0.0.1", port) {}
    httplib::Client client;
};

ApiClient::ApiClient(int port) : connection_(std::make_unique<Connection>(port)) {
    auto& client = connection_->client;
    client.set_connection_timeout(1, 0);
    client.set_read_timeout(2, 0);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
}

ApiClient::~ApiClient() = default;

ApiAnswer ApiClient::Call(const std::string& method, const std::string& path, const std::string& body, const std::string& token,
                          const std::string& contentType) {
    auto& client = connection_->client;
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    // GET drops the body and content type; a method name not compared here goes out as POST.
    httplib::Result result = method == "GET"    ? client.Get(path, headers)
                           : method == "DELETE" ? client.Delete(path, headers, body, contentType)
                           : method == "PUT"    ? client.Put(path, headers, body, contentType)
                                                : client.Post(path, headers, body, contentType);
    ApiAnswer answer;
    // With no response, as on a refused connection or a read timeout, the caller gets a default
    // ApiAnswer, not an exception.
    if (!result) return answer;
    answer.status = result->status;
    // Exceptions are off, so a body that is not JSON becomes a discarded value while text still
    // holds it.
    answer.body = nlohmann::json::parse(result->body, nullptr, false);
    answer.text = result->body;
    answer.cacheControl = result->get_header_value("Cache-Control");
    return answer;
}

nlohmann::json ApiClient::NewPlayer(const std::string& nickname) {
    ApiAnswer answer = Call("POST", "/v1/accounts", nlohmann::json{{"nickname", nickname}});
    EXPECT_EQ(answer.status, 201) << answer.body;
    return answer.body;
}

}  // namespace fw::test
