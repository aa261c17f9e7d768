// Data objects by class and id, each a Redis hash of text fields: the notice is class
// "Notification" with its text in "Content". Anyone reads them (the sign-in screen shows the
// notice before anyone signs in); only the admin key writes.
#include "server/Handlers.h"

namespace fw::server {
namespace {

constexpr size_t kNameMax = 64;
constexpr size_t kFieldTextMax = 8 * 1024;

void RequireNames(const ApiCall& call) {
    if (!IsPlainName(call.segments.at(2), kNameMax) || !IsPlainName(call.segments.at(3), kNameMax))
        throw ApiError(400, "invalid_name", "class and id are 1 to 64 letters, digits, '_' or '-'");
}

}  // namespace

Awaitable<HttpResponse> GetDataObject(ApiCall& call) {
    RequireNames(call);
    // Made before it is awaited: GCC 12 cannot keep a braced list alive across co_await.
    auto redisCall1 = call.redis.Command({"HGETALL", keys::DataObject(call.segments[2], call.segments[3])});
    const RedisReply reply = co_await std::move(redisCall1);
    if (reply.kind != RedisReply::Kind::Array) throw RedisUnavailable("Redis refused HGETALL: " + reply.text);
    if (reply.elements.empty()) throw ApiError(404, "no_such_object", "there is no such data object");
    nlohmann::json fields = nlohmann::json::object();
    for (size_t i = 0; i + 1 < reply.elements.size(); i += 2) fields[reply.elements[i].text] = reply.elements[i + 1].text;
    co_return JsonResponse(200, {{"class", call.segments[2]}, {"id", call.segments[3]}, {"fields", fields}});
}

Awaitable<HttpResponse> PutDataObject(ApiCall& call) {
    RequireNames(call);
    const auto body = call.Body();
    const auto fields = body.find("fields");
    if (fields == body.end() || !fields->is_object() || fields->empty())
        throw ApiError(400, "invalid_field", "\"fields\" must be an object of text fields");
    const std::string key = keys::DataObject(call.segments[2], call.segments[3]);
    RedisClient::Args command{"HSET", key};
    for (const auto& [name, value] : fields->items()) {
        if (!IsPlainName(name, kNameMax) || !value.is_string() || value.get<std::string>().size() > kFieldTextMax)
            throw ApiError(422, "invalid_value", "each field is a plain name with a text of at most 8 KiB");
        command.push_back(name);
        command.push_back(value.get<std::string>());
    }
    // The object is replaced whole, so a field left out is gone.
    auto redisCall2 = call.redis.Pipeline({{"MULTI"}, {"DEL", key}, command, {"EXEC"}});
    auto replies = co_await std::move(redisCall2);
    if (replies.back().kind != RedisReply::Kind::Array) throw RedisUnavailable("Redis refused the object");
    co_return co_await GetDataObject(call);
}

}  // namespace fw::server
