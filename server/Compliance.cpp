// The play-time compliance state of a player: the verification result and the birth year and
// month (never an identity number), and today's play time counted on the server's clock. The
// game reports play while it is in a run screen; each report credits the time since the
// previous one as the server measured it, capped, so moving the device's clock gains nothing.
#include <chrono>
#include <cstdio>
#include <ctime>

#include "server/Handlers.h"
#include "server/Secrets.h"

namespace fw::server {
namespace {

// KEYS[1] the last report's time, KEYS[2] today's counter; ARGV now, longest counted gap, day life.
const RedisScript kReportPlay(R"lua(
local now = tonumber(ARGV[1])
local gap = tonumber(ARGV[2])
local last = tonumber(redis.call('GET', KEYS[1]))
local credit = 0
if last and now > last and now - last <= gap then credit = now - last end
redis.call('SET', KEYS[1], ARGV[1], 'EX', gap)
local total = redis.call('INCRBY', KEYS[2], credit)
redis.call('EXPIRE', KEYS[2], ARGV[3])
return {total, credit}
)lua");

// Shifts the clock by the offset and then reads it as UTC, so the machine's own time zone plays no
// part. With an offset of 480 minutes, 1704038400 (16:00 UTC on 31 December 2023) becomes
// 1704067200 and gives "2024-01-01". The text is part of the counter's key, so reads and reports
// must both build it here.
std::string DayText(long long nowSeconds, int utcOffsetMinutes) {
    const std::time_t shifted = static_cast<std::time_t>(nowSeconds + utcOffsetMinutes * 60LL);
    std::tm parts{};
    gmtime_r(&shifted, &parts);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return text;
}

// The year in UTC, without the player-day offset; it serves only as the upper bound for a birth
// year.
int CurrentYear(long long nowSeconds) {
    const std::time_t now = static_cast<std::time_t>(nowSeconds);
    std::tm parts{};
    gmtime_r(&now, &parts);
    return parts.tm_year + 1900;
}

// The counter exists only once a play report has come in for that day, so a missing key reads as
// 0. The caller passes the day, so the count and the day it reports cannot differ.
Awaitable<long long> PlayedToday(ApiCall& call, const std::string& day) {
    // Made before it is awaited: GCC 12 cannot keep a braced list alive across co_await.
    auto redisCall1 = call.redis.Command({"GET", keys::PlayDay(call.player.id, day)});
    const RedisReply reply = co_await std::move(redisCall1);
    co_return reply.kind == RedisReply::Kind::String ? std::stoll(reply.text) : 0;
}

Awaitable<nlohmann::json> ComplianceState(ApiCall& call) {
    // The clock is read once, so the day, its counter and the server time agree even if midnight
    // passes during the awaits below.
    const long long now = call.NowSeconds();
    const std::string day = DayText(now, call.settings.utcOffsetMinutes);
    auto redisCall2 = call.redis.Command({"HMGET", keys::Compliance(call.player.id), "verified", "birth_year", "birth_month"});
    const RedisReply fields = co_await std::move(redisCall2);
    nlohmann::json state = {{"verified", nullptr}, {"birth_year", nullptr}, {"birth_month", nullptr}};
    // HMGET answers one element per field in the order asked, nil for a field not set. A player
    // with nothing stored keeps the three nulls.
    if (fields.kind == RedisReply::Kind::Array && fields.elements.size() == 3 && !fields.elements[0].IsNil()) {
        state["verified"] = fields.elements[0].text == "1";
        // A put may carry "verified" alone, so the year and month can be missing here.
        if (!fields.elements[1].IsNil()) state["birth_year"] = std::stoi(fields.elements[1].text);
        if (!fields.elements[2].IsNil()) state["birth_month"] = std::stoi(fields.elements[2].text);
    }
    state["day"] = day;
    state["played_today_seconds"] = co_await PlayedToday(call, day);
    state["server_time"] = now;
    state["utc_offset_minutes"] = call.settings.utcOffsetMinutes;  // so the game knows the hour the day is in
    co_return state;
}

// The body of a compliance write: the fields to store, in HSET order; throws the refusal.
RedisClient::Args ComplianceFields(const nlohmann::json& body, long long nowSeconds) {
    for (const auto& [field, value] : body.items())
        if (field != "verified" && field != "birth_year" && field != "birth_month")
            throw ApiError(400, "unknown_field", "only \"verified\", \"birth_year\" and \"birth_month\" are kept, not \"" + field + "\"");
    const auto verified = body.find("verified");
    if (verified == body.end() || !verified->is_boolean()) throw ApiError(400, "invalid_field", "\"verified\" must be true or false");
    RedisClient::Args fields{verified->get<bool>() ? "1" : "0"};
    const bool hasYear = body.contains("birth_year"), hasMonth = body.contains("birth_month");
    if (hasYear != hasMonth) throw ApiError(400, "invalid_field", "the birth year and month come together");
    if (!hasYear) return fields;
    const auto& year = body["birth_year"];
    const auto& month = body["birth_month"];
    if (!year.is_number_integer() || !month.is_number_integer())
        throw ApiError(400, "invalid_field", "the birth year and month must be whole numbers");
    const long long y = year.get<long long>(), m = month.get<long long>();
    if (y < 1900 || y > CurrentYear(nowSeconds) || m < 1 || m > 12)
        throw ApiError(422, "invalid_value", "the birth year or month is out of range");
    fields.insert(fields.end(), {std::to_string(y), std::to_string(m)});
    return fields;
}

// KEYS[1] the compliance state; ARGV verified ("1"/"0"), birth year, birth month ("" when not
// sent), and "1" when the admin key overrides. A verified record is written once: the player's
// own calls may only repeat it (a retry after a lost answer), so a shared or stolen account secret
// cannot turn a verified minor into an adult. The check and the write are one step, so two calls
// at once cannot both pass it.
const RedisScript kStoreCompliance(R"lua(
local current = redis.call('HMGET', KEYS[1], 'verified', 'birth_year', 'birth_month')
if current[1] == '1' and ARGV[4] ~= '1' then
  if ARGV[1] == '1' and (current[2] or '') == ARGV[2] and (current[3] or '') == ARGV[3] then return 'same' end
  return 'locked'
end
redis.call('DEL', KEYS[1])
if ARGV[2] == '' then
  redis.call('HSET', KEYS[1], 'verified', ARGV[1])
else
  redis.call('HSET', KEYS[1], 'verified', ARGV[1], 'birth_year', ARGV[2], 'birth_month', ARGV[3])
end
return 'stored'
)lua");

Awaitable<HttpResponse> StoreCompliance(ApiCall& call, bool admin) {
    const RedisClient::Args fields = ComplianceFields(call.Body(), call.NowSeconds());
    RedisClient::Args args = fields;
    if (args.size() == 1) args.insert(args.end(), {"", ""});
    args.push_back(admin ? "1" : "0");
    auto redisCall = call.redis.Eval(kStoreCompliance, {keys::Compliance(call.player.id)}, std::move(args));
    const RedisReply reply = co_await std::move(redisCall);
    if (reply.kind != RedisReply::Kind::String && reply.kind != RedisReply::Kind::Status)
        throw RedisUnavailable("Redis refused the compliance state: " + reply.text);
    if (reply.text == "locked")
        throw ApiError(409, "already_verified", "the real-name verification is done; only the admin key changes it");
    co_return JsonResponse(200, co_await ComplianceState(call));
}

}  // namespace

Awaitable<HttpResponse> GetCompliance(ApiCall& call) { co_return JsonResponse(200, co_await ComplianceState(call)); }

Awaitable<HttpResponse> PutCompliance(ApiCall& call) { co_return co_await StoreCompliance(call, false); }

Awaitable<HttpResponse> AdminPutCompliance(ApiCall& call) {
    const std::string& playerId = call.segments.at(2);
    if (!IsHex(playerId, 32)) throw ApiError(400, "invalid_name", "a player id is 32 hex digits");
    call.player.id = playerId;
    co_return co_await StoreCompliance(call, true);
}

// The script reads and replaces the last report's time in one atomic step, so two reports at once
// cannot both be credited for the same seconds. With a longest gap of 60, reports at 1000 and 1045
// credit 45; the next at 1200 credits 0 and starts a new stretch. A credit that spans midnight
// goes whole to the new day.
Awaitable<HttpResponse> ReportPlay(ApiCall& call) {
    const long long now = call.NowSeconds();
    const std::string day = DayText(now, call.settings.utcOffsetMinutes);
    // The last argument is the counter's life in seconds, two days, renewed by each report, so the
    // counter outlasts its own day and then disappears by itself.
    auto redisCall3 = call.redis.Eval(kReportPlay, {keys::PlayLast(call.player.id), keys::PlayDay(call.player.id, day)},
                                             {std::to_string(now), std::to_string(call.settings.playBeatMaxSeconds), "172800"});
    const RedisReply reply = co_await std::move(redisCall3);
    if (reply.kind != RedisReply::Kind::Array || reply.elements.size() != 2)
        throw RedisUnavailable("Redis refused the play report: " + reply.text);
    co_return JsonResponse(200, {{"day", day},
                              {"played_today_seconds", reply.elements[0].integer},
                              {"credited_seconds", reply.elements[1].integer},
                              {"server_time", now},
                              {"utc_offset_minutes", call.settings.utcOffsetMinutes}});
}

}  // namespace fw::server
