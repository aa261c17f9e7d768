/*
 * Gives call handlers their shared tools: reading the JSON body, fetching Redis answers, building
 * responses and checking text supplied by a client. Body refuses by throwing ApiError, and
 * ErrorResponse turns such an error into JSON through JsonResponse. The text checks return plain
 * results instead, so the caller decides how to refuse. IsValidUtf8Text steps through its input
 * with Utf8PointAt, which keeps malformed bytes from reaching the range checks.
 */
#include "server/ApiCall.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string_view>

namespace fw::server {

namespace {

// "application/json", in any case, with or without parameters ("; charset=utf-8").
bool IsJsonMediaType(std::string_view contentType) {
    constexpr std::string_view json = "application/json";
    // With no ';' find gives npos, the largest size_t, so min falls back to the whole length.
    const size_t end = std::min(contentType.find(';'), contentType.size());
    std::string_view type = contentType.substr(0, end);
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
    if (type.size() != json.size()) return false;
    // The cast matters: tolower is undefined for the negative values a plain char can hold.
    for (size_t i = 0; i < json.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(type[i])) != json[i]) return false;
    return true;
}

// Invisible format characters (Unicode category Cf) and the line and paragraph separators: a
// right-to-left override or a zero-width space in a nickname would reorder or hide what
// everyone's board shows around it.
bool IsFormatOrSeparator(char32_t point) {
    struct Range {
        char32_t first, last;
    };
    static constexpr Range ranges[] = {
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
        {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
        {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F},
    };
    for (const auto& range : ranges)
        if (point >= range.first && point <= range.last) return true;
    return false;
}

// The length of the well-formed UTF-8 code point at text[at] and, through `point`, its value;
// 0 when the bytes there are not one (overlong, surrogate, above U+10FFFF, cut short).
size_t Utf8PointAt(std::string_view text, size_t at, char32_t& point) {
    const auto c = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    if (c < 0x80) { point = c; return 1; }
    if ((c & 0xE0) == 0xC0) { length = 2; point = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { length = 3; point = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { length = 4; point = c & 0x07; }
    else return 0;
    // Checked before the loop because indexing a string_view has no bounds check of its own.
    if (at + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
        point = (point << 6) | (next & 0x3F);
    }
    // Indexed by length, the least value that needs that many bytes: C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

nlohmann::json ApiCall::Body() const {
    // A body in another form would only be read as JSON by luck; say so instead of guessing.
    if (!IsJsonMediaType(request.contentType))
        throw ApiError(415, "unsupported_media_type", "the body must be sent as Content-Type: application/json");
    // The false turns off parse exceptions, so bad input comes back as a discarded value.
    auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded()) throw ApiError(400, "malformed_json", "the body is not valid JSON");
    if (!body.is_object()) throw ApiError(400, "malformed_json", "the body must be a JSON object");
    return body;
}

Awaitable<std::vector<RedisReply>> ApiCall::Read(std::vector<RedisClient::Args> commands) {
    // Only the counts are compared, so answers fetched ahead must belong to these same commands in
    // the same order. They are moved out, so they serve one Read.
    if (readAhead.size() == commands.size()) co_return std::move(readAhead);
    co_return co_await redis.Pipeline(std::move(commands));
}

long long ApiCall::NowSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

HttpResponse JsonResponse(int status, const nlohmann::json& body) {
    HttpResponse response;
    response.status = status;
    // Compact output; invalid UTF-8 in a string is replaced, where the default handler would throw
    // while answering.
    response.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return response;
}

HttpResponse JsonResponse(int status, JsonWriter&& body) {
    HttpResponse response;
    response.status = status;
    response.body = body.Take();
    return response;
}

HttpResponse ErrorResponse(const ApiError& error) {
    HttpResponse response = JsonResponse(error.Status(), {{"error", {{"code", error.Code()}, {"message", error.what()}}}});
    if (error.retryAfterSeconds > 0) response.headers.emplace_back("Retry-After", std::to_string(error.retryAfterSeconds));
    return response;
}

// The limit counts code points, not bytes: a two-byte "é" counts once. Empty text fails.
bool IsValidUtf8Text(const std::string& text, size_t maxCodePoints) {
    size_t count = 0;
    for (size_t i = 0; i < text.size();) {
        char32_t point = 0;
        const size_t length = Utf8PointAt(text, i, point);
        if (length == 0) return false;
        if (point < 0x20 || (point >= 0x7F && point < 0xA0) || IsFormatOrSeparator(point)) return false;
        i += length;
        ++count;
    }
    return count >= 1 && count <= maxCodePoints;
}

bool IsPlainName(const std::string& text, size_t maxLength) {
    // Bytes equal characters here, since the loop accepts ASCII only.
    if (text.empty() || text.size() > maxLength) return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

// A scalar has depth 0, {} has 1 and {"a":[1]} has 2. The limit also bounds the recursion:
// anything nested deeper yields limit + 1, so callers should test for a result above limit, not
// read it as the true depth.
int JsonDepth(const nlohmann::json& value, int limit) {
    if (!value.is_structured()) return 0;
    if (limit <= 0) return 1;
    int deepest = 0;
    for (const auto& child : value) deepest = std::max(deepest, JsonDepth(child, limit - 1));
    return deepest + 1;
}

}  // namespace fw::server
