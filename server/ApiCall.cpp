#include "server/ApiCall.h"

#include <chrono>

namespace fw::server {

nlohmann::json ApiCall::Body() const {
    auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded()) throw ApiError(400, "malformed_json", "the body is not valid JSON");
    if (!body.is_object()) throw ApiError(400, "malformed_json", "the body must be a JSON object");
    return body;
}

Awaitable<std::vector<RedisReply>> ApiCall::Read(std::vector<RedisClient::Args> commands) {
    if (readAhead.size() == commands.size()) co_return std::move(readAhead);
    co_return co_await redis.Pipeline(std::move(commands));
}

long long ApiCall::NowSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

HttpResponse JsonResponse(int status, const nlohmann::json& body) {
    HttpResponse response;
    response.status = status;
    response.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return response;
}

HttpResponse ErrorResponse(const ApiError& error) {
    HttpResponse response = JsonResponse(error.Status(), {{"error", {{"code", error.Code()}, {"message", error.what()}}}});
    if (error.retryAfterSeconds > 0) response.headers.emplace_back("Retry-After", std::to_string(error.retryAfterSeconds));
    return response;
}

bool IsValidUtf8Text(const std::string& text, size_t maxCodePoints) {
    size_t count = 0;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        char32_t point = 0;
        if (c < 0x80) { length = 1; point = c; }
        else if ((c & 0xE0) == 0xC0) { length = 2; point = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { length = 3; point = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { length = 4; point = c & 0x07; }
        else return false;
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        if (point < 0x20 || (point >= 0x7F && point < 0xA0)) return false;
        i += length;
        ++count;
    }
    return count >= 1 && count <= maxCodePoints;
}

bool IsPlainName(const std::string& text, size_t maxLength) {
    if (text.empty() || text.size() > maxLength) return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

int JsonDepth(const nlohmann::json& value, int limit) {
    if (!value.is_structured()) return 0;
    if (limit <= 0) return 1;
    int deepest = 0;
    for (const auto& child : value) deepest = std::max(deepest, JsonDepth(child, limit - 1));
    return deepest + 1;
}

}  // namespace fw::server
