// A request as the handlers see it and the answer they give, free of the HTTP library.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fw::server {

struct HttpRequest {
    std::string method;                        // "GET", "POST", …
    std::string path;                          // without the query
    std::map<std::string, std::string> query;  // decoded
    std::string authorization;                 // the Authorization header, as sent
    std::string contentType;                   // the Content-Type header, as sent
    std::string body;
    std::string clientAddress;                 // the peer's IP address
};

struct HttpResponse {
    int status = 200;
    std::string body;                          // JSON; empty for 204
    std::vector<std::pair<std::string, std::string>> headers;
};

// Splits "a/b?x=1&y=%20" into the path and its decoded query; false when the escapes are broken.
bool SplitTarget(const std::string& target, std::string& path, std::map<std::string, std::string>& query);

}  // namespace fw::server
