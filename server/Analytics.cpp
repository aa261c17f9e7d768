// Analytics events go to one Redis stream. Each event carries an id the game chose; a batch
// sent again (its answer was lost) stores only the events not stored before, because one script
// checks and records each id and appends in the same atomic step.
#include "server/Handlers.h"

namespace fw::server {
namespace {

constexpr size_t kBatchMax = 100;
constexpr size_t kPropertiesMax = 4096;  // bytes of one event's properties as JSON text
constexpr int kDepthMax = 8;
constexpr const char* kSeenSeconds = "604800";  // a retry comes within days, not weeks
constexpr const char* kStreamLength = "1000000";  // about this many events are kept for readers

// KEYS: the stream, then one seen-key per event. ARGV: player, seen life, stream length, server
// time, then id, name and properties of each event in KEYS order.
const RedisScript kAppendEvents(R"lua(
local stored = 0
for i = 2, #KEYS do
  if redis.call('SET', KEYS[i], '1', 'NX', 'EX', ARGV[2]) then
    local n = 5 + (i - 2) * 3
    redis.call('XADD', KEYS[1], 'MAXLEN', '~', ARGV[3], '*', 'player', ARGV[1], 'event_id', ARGV[n],
      'name', ARGV[n + 1], 'properties', ARGV[n + 2], 'server_time', ARGV[4])
    stored = stored + 1
  end
end
return stored
)lua");

std::string PropertiesText(const nlohmann::json& event) {
    const auto it = event.find("properties");
    if (it == event.end()) return "{}";
    if (!it->is_object() || JsonDepth(*it, kDepthMax) > kDepthMax)
        throw ApiError(422, "invalid_event", "an event's \"properties\" must be a JSON object nested at most 8 deep");
    std::string text = it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > kPropertiesMax) throw ApiError(413, "event_too_large", "an event's properties are at most 4 KiB");
    return text;
}

}  // namespace

Awaitable<HttpResponse> PostEvents(ApiCall& call) {
    const auto body = call.Body();
    const auto events = body.find("events");
    if (events == body.end() || !events->is_array() || events->empty())
        throw ApiError(400, "invalid_field", "\"events\" must be a list of events");
    if (events->size() > kBatchMax) throw ApiError(413, "batch_too_large", "a batch holds at most 100 events");
    RedisClient::Args streamKeys{keys::EventStream()};
    RedisClient::Args args{call.player.id, kSeenSeconds, kStreamLength, std::to_string(call.NowSeconds())};
    std::vector<std::string> seenIds;
    for (const auto& event : *events) {
        if (!event.is_object()) throw ApiError(422, "invalid_event", "each event is a JSON object");
        const auto id = event.find("id");
        const auto name = event.find("name");
        if (id == event.end() || !id->is_string() || !IsPlainName(id->get<std::string>(), 64))
            throw ApiError(422, "invalid_event", "an event's \"id\" is 1 to 64 letters, digits, '_' or '-'");
        if (name == event.end() || !name->is_string() || !IsValidUtf8Text(name->get<std::string>(), 64))
            throw ApiError(422, "invalid_event", "an event's \"name\" is a text of 1 to 64 characters");
        const std::string eventId = id->get<std::string>();
        if (std::find(seenIds.begin(), seenIds.end(), eventId) != seenIds.end())
            throw ApiError(422, "invalid_event", "a batch names each event id once");
        seenIds.push_back(eventId);
        streamKeys.push_back(keys::EventSeen(call.player.id, eventId));
        args.push_back(eventId);
        args.push_back(name->get<std::string>());
        args.push_back(PropertiesText(event));
    }
    const RedisReply reply = co_await call.redis.Eval(kAppendEvents, streamKeys, args);
    if (reply.kind != RedisReply::Kind::Integer) throw RedisUnavailable("Redis refused the events: " + reply.text);
    co_return JsonResponse(200, {{"received", events->size()}, {"stored", reply.integer}, {"duplicates", static_cast<long long>(events->size()) - reply.integer}});
}

Awaitable<HttpResponse> PutProperties(ApiCall& call) {
    const auto body = call.Body();
    const auto properties = body.find("properties");
    if (properties == body.end() || !properties->is_object() || JsonDepth(*properties, kDepthMax) > kDepthMax)
        throw ApiError(400, "invalid_field", "\"properties\" must be a JSON object nested at most 8 deep");
    const std::string text = properties->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > kPropertiesMax) throw ApiError(413, "properties_too_large", "the properties are at most 4 KiB");
    // Made before it is awaited: GCC 12 cannot keep a braced list alive across co_await.
    auto redisCall1 = call.redis.Command({"HSET", keys::Properties(call.player.id), "properties", text, "updated_at", std::to_string(call.NowSeconds())});
    co_await std::move(redisCall1);
    co_return JsonResponse(200, {{"stored", true}});
}

}  // namespace fw::server
