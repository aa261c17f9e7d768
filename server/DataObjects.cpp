// Data objects by class and id, each a Redis hash of text fields: the notice is class
// "Notification" with its text in "Content". Anyone reads them (the sign-in screen shows the
// notice before anyone signs in); only the admin key writes. The notice is the same for every
// player, so each event loop keeps what it read for a short while: players behind one carrier
// address then read it without counting against that address, and without a Redis call.
#include <atomic>
#include <chrono>
#include <unordered_map>

#include "server/Handlers.h"

namespace fw::server {
namespace {

constexpr size_t kNameMax = 64;
constexpr size_t kFieldTextMax = 8 * 1024;
constexpr auto kCacheLife = std::chrono::seconds(30);  // how stale another instance's change may show
constexpr size_t kCacheEntries = 256;                 // objects kept per event loop; more start it over
constexpr const char* kCacheControl = "public, max-age=30";

struct CachedObject {
    HttpResponse answer;
    std::chrono::steady_clock::time_point until;
    unsigned long long generation;
};

// Bumped by every write on this instance, so its own loops never serve what it replaced.
std::atomic<unsigned long long> writes{0};

// One per event loop: a loop's calls run on its one thread, so no lock is needed.
std::unordered_map<std::string, CachedObject>& Cache() {
    thread_local std::unordered_map<std::string, CachedObject> cache;
    return cache;
}

void RequireNames(const ApiCall& call) {
    if (!IsPlainName(call.segments.at(2), kNameMax) || !IsPlainName(call.segments.at(3), kNameMax))
        throw ApiError(400, "invalid_name", "class and id are 1 to 64 letters, digits, '_' or '-'");
}

// Reads the object from Redis and keeps the answer (found or not) for the loop's later readers.
Awaitable<HttpResponse> FetchObject(ApiCall& call) {
    const std::string key = keys::DataObject(call.segments[2], call.segments[3]);
    const unsigned long long generation = writes.load();
    // Made before it is awaited: GCC 12 cannot keep a braced list alive across co_await.
    auto redisCall1 = call.redis.Command({"HGETALL", key});
    const RedisReply reply = co_await std::move(redisCall1);
    if (reply.kind != RedisReply::Kind::Array) throw RedisUnavailable("Redis refused HGETALL: " + reply.text);
    HttpResponse answer;
    if (reply.elements.empty()) {
        answer = ErrorResponse(ApiError(404, "no_such_object", "there is no such data object"));
    } else {
        nlohmann::json fields = nlohmann::json::object();
        for (size_t i = 0; i + 1 < reply.elements.size(); i += 2) fields[reply.elements[i].text] = reply.elements[i + 1].text;
        answer = JsonResponse(200, {{"class", call.segments[2]}, {"id", call.segments[3]}, {"fields", fields}});
        answer.headers.emplace_back("Cache-Control", kCacheControl);
    }
    auto& cache = Cache();
    if (cache.size() >= kCacheEntries) cache.clear();
    cache[key] = CachedObject{answer, std::chrono::steady_clock::now() + kCacheLife, generation};
    co_return answer;
}

}  // namespace

Awaitable<HttpResponse> GetDataObject(ApiCall& call) {
    RequireNames(call);
    const auto found = Cache().find(keys::DataObject(call.segments[2], call.segments[3]));
    if (found != Cache().end() && found->second.generation == writes.load() && std::chrono::steady_clock::now() < found->second.until)
        co_return found->second.answer;
    // Only what the cache cannot answer costs the address its allowance: asking for many
    // made-up objects is still limited.
    co_await CheckAddressRate(call);
    co_return co_await FetchObject(call);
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
    ++writes;
    co_return co_await FetchObject(call);
}

}  // namespace fw::server
