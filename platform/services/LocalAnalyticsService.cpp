#include "platform/services/LocalAnalyticsService.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/FileKind.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace fw {
namespace {

using Json = nlohmann::ordered_json;  // keys stay in the order the game wrote them

const char* const kFolder = "analytics";
const char* const kFile = "events.jsonl";
const char* const kRawField = "raw";
constexpr int kMaxDepth = 32;  // levels of objects and arrays in one properties text

// Text that is not UTF-8 is written with replacement characters instead of failing the line.
std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The record's own fields come first, so a line reads as when, what, then the details.
Json Record() {
    Json record = Json::object();
    record["time"] = Time::Now().ToString();
    return record;
}

// Puts the properties under `field`, or the text as it came under "raw" when it is not a JSON
// object: splicing it in would let one bad property text break or forge the line.
void AddProperties(Json& record, const char* field, const std::string& text, const std::string& what) {
    // Writing a tree out recurses once per level, so nesting far beyond any property the game
    // sends is not built at all: a few hundred kilobytes of brackets would overflow the stack.
    bool tooDeep = false;
    const auto shallow = [&tooDeep](int depth, Json::parse_event_t, Json&) {
        if (depth > kMaxDepth) tooDeep = true;
        return !tooDeep;
    };
    Json parsed = Json::parse(text, shallow, /*allow_exceptions=*/false);
    if (parsed.is_object() && !tooDeep) {
        record[field] = std::move(parsed);
        return;
    }
    Log::Write("analytics: the properties of " + what + (tooDeep ? " are nested too deeply" : " are not a JSON object") +
               "; recorded as raw text");
    record[kRawField] = text;
}

}  // namespace

LocalAnalyticsService::LocalAnalyticsService(std::string dataDir) : path_(PathFor(dataDir)) {}

std::string LocalAnalyticsService::PathFor(const std::string& dataDir) {
    return dataDir + "/" + kFolder + "/" + kFile;
}

void LocalAnalyticsService::SetPlayer(const std::string& playerId) {
    Json record = Record();
    record["player"] = playerId;
    Append(Dump(record));
}

void LocalAnalyticsService::Track(const std::string& event, const std::string& properties) {
    Json record = Record();
    record["event"] = event;
    AddProperties(record, "properties", properties, "event " + Dump(Json(event)));
    Append(Dump(record));
}

void LocalAnalyticsService::SetUserProperties(const std::string& properties) {
    Json record = Record();
    AddProperties(record, "user_properties", properties, "the player");
    Append(Dump(record));
}

void LocalAnalyticsService::Append(const std::string& line) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    // Anything but a regular file (a FIFO) would block the game on its first event.
    if (!CanOpenAsFile(path_)) {
        if (!writeFailed_) Log::Write("analytics: " + path_ + ": not a regular file; events are dropped");
        writeFailed_ = true;
        return;
    }
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    // One write per line, so a line is never interleaved with another.
    const std::string whole = line + "\n";
    if (out) out.write(whole.data(), static_cast<std::streamsize>(whole.size()));
    if (out && out.flush()) return;
    if (!writeFailed_) Log::Write("analytics: " + path_ + ": cannot be written; events are dropped");
    writeFailed_ = true;
}

}  // namespace fw
