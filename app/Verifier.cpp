/*
 * Takes posted runs one at a time from a Redis stream, replays each in an engine of its own and
 * reports the verdict over HTTP. A stream entry names only a board and a post; the claimed value,
 * the replay and the player are read from that post's hash. An entry leaves the stream once its
 * post is no longer pending or the server has answered the verdict with 200 or 404. Until then it
 * stays pending in the group, so a crash or a failed report leads to another replay and not to a
 * lost post.
 */
#include "app/Verifier.h"

#include <hiredis/hiredis.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "game/GameRegistry.h"
#include "game/RunReplay.h"
#include "platform/text/Base64.h"
#include "platform/text/NumberText.h"

namespace fw {
namespace {
// The server's names for the work (docs/server.md): one stream, one group, a hash per post.
const char* const kStream = "{verify}:stream";
const char* const kGroup = "verifiers";
// The braces are a Redis Cluster hash tag: only the text inside them picks the slot, so the posts
// of one board share a slot. Board "daily" and post "7" give "board:{daily}:post:7".
std::string PostKey(const std::string& board, const std::string& post) { return "board:{" + board + "}:post:" + post; }

struct ReplyDeleter {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// Lengths travel beside the pointers, so spaces and zero bytes in an argument arrive unchanged.
// The pointers refer into args, which must outlive the call. Null means the connection failed; a
// command Redis rejects, such as creating a group that exists, still gives a reply, of type error.
Reply Command(redisContext* redis, const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const auto& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    return Reply(static_cast<redisReply*>(redisCommandArgv(redis, static_cast<int>(args.size()), argv.data(), lengths.data())));
}

// A null reply, a nil and any other type all read as "", so a missing hash field looks the same as
// an empty one.
std::string Text(const redisReply* r) { return r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) ? std::string(r->str, r->len) : ""; }

struct Entry {
    std::string id, board, post;
};

// The first entry of a stream reply's entry list ([[id, [field, value, …]], …]).
std::optional<Entry> FirstEntry(const redisReply* list) {
    if (!list || list->type != REDIS_REPLY_ARRAY || list->elements == 0) return std::nullopt;
    const redisReply* item = list->element[0];
    if (item->type != REDIS_REPLY_ARRAY || item->elements != 2) return std::nullopt;
    Entry e;
    e.id = Text(item->element[0]);
    const redisReply* fields = item->element[1];
    // Fields and values alternate, hence the step of two; i + 1 keeps a name without a value from
    // being read past the end. Unknown fields are passed over, and a missing board or post stays
    // empty.
    for (size_t i = 0; fields && fields->type == REDIS_REPLY_ARRAY && i + 1 < fields->elements; i += 2) {
        const std::string f = Text(fields->element[i]);
        if (f == "board") e.board = Text(fields->element[i + 1]);
        if (f == "post") e.post = Text(fields->element[i + 1]);
    }
    return e;
}

std::string DefaultName() {
    char host[256] = {};
    // One byte less than the buffer, so the last zero survives even if a long host name is cut
    // without a terminator.
    gethostname(host, sizeof host - 1);
    return std::string(host) + "-" + std::to_string(getpid());
}
}  // namespace

// The cheap checks (decoding, board, value) run first, so an engine is only started for a replay
// that matches its post.
std::string JudgeReplay(const std::string& resourcesDir, const std::string& replayBase64, const std::string& board, double value) {
    const auto bytes = FromBase64(replayBase64);
    if (!bytes) return "unplayable:the replay is not base64";
    std::string error;
    const auto replay = ReplayFile::Decode(*bytes, &error);
    if (!replay) return "unplayable:" + error;
    if (replay->Board() != board) return "value_mismatch:the replay is a run for " + (replay->Board().empty() ? std::string("no board") : replay->Board()) + ", not " + board;
    // The game posts its 32-bit values widened: the replayed run must give exactly that value.
    if (replay->BoardValue() != value) return "value_mismatch:the replay's run is worth " + NumberText::General(static_cast<float>(replay->BoardValue())) + ", the post claims " + NumberText::General(static_cast<float>(value));

    // In memory where the system has such a folder: the replayed run's saves are synced to
    // disk as a player's are, which would cost a verifier more than the replay itself.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    // mkdtemp overwrites the six X's in place, so from there on pattern is the path of the new
    // folder, and workers on one machine never share one.
    std::string pattern = (base / "forkway-verify-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "unplayable:no temporary folder for the replay";
    std::string verdict;
    {
        // The inner block destroys the engine before its data folder is removed below.
        EngineConfig config;
        config.resourcesDir = resourcesDir;
        config.dataDir = pattern;
        Engine engine(config);
        const VerifyOutcome outcome = VerifyReplay(engine, *replay);
        verdict = outcome.ok ? "" : outcome.reason;
    }
    // With ec passed, a failed removal does not throw and the verdict still stands.
    std::filesystem::remove_all(pattern, ec);
    return verdict;
}

int RunVerifier(const VerifierOptions& o, std::ostream& log, const std::atomic<bool>& stop, VerifierCounts* counts) {
    RegisterGameComponents();
    VerifierCounts local;
    // Counts are added to what the caller's struct already holds; nothing is reset here.
    VerifierCounts& n = counts ? *counts : local;
    const std::string name = o.name.empty() ? DefaultName() : o.name;
    // Two seconds, for connecting only; later reads may block longer.
    timeval timeout{2, 0};
    std::unique_ptr<redisContext, decltype(&redisFree)> redis(redisConnectWithTimeout(o.redisHost.c_str(), o.redisPort, timeout), redisFree);
    if (!redis || redis->err) {
        log << "verifier " << name << ": cannot reach Redis at " << o.redisHost << ":" << o.redisPort << "\n";
        return 2;
    }
    // The group reads the stream from its start, so posts queued before any verifier ran wait.
    Command(redis.get(), {"XGROUP", "CREATE", kStream, kGroup, "0", "MKSTREAM"});
    httplib::Client server(o.server);
    server.set_connection_timeout(2);
    server.set_read_timeout(5);
    const httplib::Headers auth = {{"Authorization", "Bearer " + o.key}};
    log << "verifier " << name << ": taking posts from " << kStream << "\n" << std::flush;

    long jobs = 0;
    // The flag is looked at between posts, so a stop request lets the current replay and its
    // report finish.
    while (!stop && (o.maxJobs == 0 || jobs < o.maxJobs)) {
        // Posts another worker took and never finished come first; then new ones.
        std::optional<Entry> entry;
        // The scan starts from "0-0" each time and also finds this worker's own unreported posts.
        // claimAfterMs should exceed the longest replay, or a second worker takes over a post
        // still being played.
        Reply claimed = Command(redis.get(), {"XAUTOCLAIM", kStream, kGroup, name, std::to_string(o.claimAfterMs), "0-0", "COUNT", "1"});
        if (!claimed) {
            log << "verifier " << name << ": Redis went away: " << redis->errstr << "\n";
            return 2;
        }
        if (claimed->type == REDIS_REPLY_ARRAY && claimed->elements >= 2) entry = FirstEntry(claimed->element[1]);
        if (!entry) {
            // ">" asks for entries never delivered to the group. A blockMs of 0 would wait without
            // limit in Redis, and the stop flag would go unseen meanwhile.
            Reply read = Command(redis.get(), {"XREADGROUP", "GROUP", kGroup, name, "COUNT", "1", "BLOCK", std::to_string(o.blockMs), "STREAMS", kStream, ">"});
            if (!read) {
                log << "verifier " << name << ": Redis went away: " << redis->errstr << "\n";
                return 2;
            }
            // The reply nests as [[stream, entries]]. A read that times out gives nil, leaves
            // entry empty and sends the loop round again.
            if (read->type == REDIS_REPLY_ARRAY && read->elements > 0 && read->element[0]->elements == 2) entry = FirstEntry(read->element[0]->element[1]);
        }
        if (!entry) continue;
        // Skipped and failed posts count toward maxJobs too; empty reads do not.
        ++jobs;
        if (o.stopAfterTake) raise(SIGSTOP);  // the drill: a worker that dies holding a post

        // XACK takes the entry off the group's pending list and XDEL removes it from the stream
        // itself.
        auto finish = [&] {
            Command(redis.get(), {"XACK", kStream, kGroup, entry->id});
            Command(redis.get(), {"XDEL", kStream, entry->id});
        };
        Reply post = Command(redis.get(), {"HMGET", PostKey(entry->board, entry->post), "status", "value", "replay", "player"});
        if (!post || post->type != REDIS_REPLY_ARRAY || post->elements != 4 || Text(post->element[0]) != "pending") {
            ++n.skipped;  // decided already (a worker before this one reported it) or expired
            finish();
            continue;
        }
        const double value = std::strtod(Text(post->element[1]).c_str(), nullptr);
        const std::string player = Text(post->element[3]);
        const std::string reason = JudgeReplay(o.resourcesDir, Text(post->element[2]), entry->board, value);
        // "value_mismatch:the replay's run…" is sent with the text after its first colon as
        // reason. Without a colon, npos + 1 wraps to 0 and the whole text is sent.
        const nlohmann::json verdict = reason.empty() ? nlohmann::json{{"verdict", "admitted"}}
                                                      : nlohmann::json{{"verdict", "refused"}, {"code", RefusalCode(reason)}, {"reason", reason.substr(reason.find(':') + 1)}};
        auto answer = server.Post(("/v1/boards/" + entry->board + "/posts/" + entry->post + "/verdict").c_str(), auth, verdict.dump(), "application/json");
        // A 404 counts as settled, since keeping the entry would have it replayed again and again.
        if (!answer || (answer->status != 200 && answer->status != 404)) {
            // Left pending: this worker or another takes it again once claimAfterMs has passed.
            ++n.failed;
            log << "verifier " << name << ": the verdict on " << entry->board << " post " << entry->post << " was not taken ("
                << (answer ? "status " + std::to_string(answer->status) : httplib::to_string(answer.error())) << "); it waits\n";
            continue;
        }
        // Exceptions are off: a body that is not JSON only leaves the status in the log blank.
        const nlohmann::json body = nlohmann::json::parse(answer->body, nullptr, false);
        const std::string status = body.is_object() ? body.value("status", "") : "";
        if (reason.empty()) {
            ++n.admitted;
            log << "verifier " << name << ": " << entry->board << " post " << entry->post << " of " << player << " replayed to "
                << NumberText::General(static_cast<float>(value)) << ": " << status << "\n";
        } else {
            ++n.refused;
            log << "verifier " << name << ": refused " << entry->board << " post " << entry->post << " of " << player << " ("
                << NumberText::General(static_cast<float>(value)) << "): " << reason << "\n";
        }
        log << std::flush;
        // Last on purpose: a crash before this leaves the entry pending, and the next worker finds
        // the post decided and skips it.
        finish();
    }
    return 0;
}

}  // namespace fw
