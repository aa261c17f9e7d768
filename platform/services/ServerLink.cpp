/*
 * Talks to the game server from one worker thread, so callers need not wait for the network. Calls
 * are queued as jobs and run in order; posts, events and properties are first written to a SQLite
 * outbox, which the same thread delivers when no job waits and someone is signed in. The mutex
 * guards the job queue, the signed-in player and the outbox flags, while the token is set and sent
 * on the worker. A round that fails is tried again after a delay, or sooner after a Flush or a
 * successful request.
 */
#include "platform/services/ServerLink.h"

#include <httplib.h>
#include <sqlite3.h>

#include <chrono>
#include <random>

#include "platform/engine/Log.h"

namespace fw {
namespace {

constexpr auto kRetryDelay = std::chrono::seconds(3);
constexpr int kConnectSeconds = 2;
constexpr int kReadSeconds = 3;
constexpr int kPostsPerRound = 50;
constexpr int kEventsPerBatch = 100;         // the server's batch limit
constexpr std::size_t kPropertiesMax = 4000;  // under the server's 4 KiB per event

const char* const kLog = "server";

// Both connections are given these statements, and IF NOT EXISTS lets each run them on a file that
// already has the tables. Accounts, posts, events, properties and verdicts carry the server
// address, so one file can hold several servers without mixing their players.
std::vector<std::string> Schema() {
    return {
        "CREATE TABLE IF NOT EXISTS account (server TEXT PRIMARY KEY, player_id TEXT NOT NULL,"
        " secret TEXT NOT NULL, nickname TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS posts (id INTEGER PRIMARY KEY AUTOINCREMENT, server TEXT NOT NULL,"
        " player_id TEXT NOT NULL, board TEXT NOT NULL, value REAL NOT NULL)",
        "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, server TEXT NOT NULL,"
        " player_id TEXT NOT NULL, client_id TEXT NOT NULL, name TEXT NOT NULL, properties TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS properties (server TEXT NOT NULL, player_id TEXT NOT NULL,"
        " text TEXT NOT NULL, PRIMARY KEY (server, player_id))",
        // Tables of their own, so outboxes made before replays existed need no change.
        "CREATE TABLE IF NOT EXISTS post_replays (post_id INTEGER PRIMARY KEY, replay TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS verdicts (id INTEGER PRIMARY KEY AUTOINCREMENT, server TEXT NOT NULL,"
        " player_id TEXT NOT NULL, board TEXT NOT NULL, post TEXT NOT NULL, status TEXT NOT NULL,"
        " code TEXT NOT NULL DEFAULT '', rank INTEGER NOT NULL DEFAULT 0)",
    };
}

std::string RandomHex(std::size_t digits) {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < digits; ++i) text += hex[generator() & 15];
    return text;
}

// A refusal that will never turn into a success by sending it again.
bool RefusedForGood(const ServerAnswer& answer) {
    // 401 may pass with a new session, 408 and 429 after a wait, so those rows stay queued, as
    // they do after status 0 or a 5xx. A 422 would fail the same way each time, and its row is
    // dropped.
    return answer.status >= 400 && answer.status < 500 && answer.status != 401 && answer.status != 408 && answer.status != 429;
}

}  // namespace

// Status 0, 500 and other codes not listed here keep Unreachable. The compliance service cuts the
// text at the first " (" before showing it, so the player's sentence must not contain that; a 429
// for "play time" ends in " (play time: HTTP 429)".
ServiceError ServerAnswer::Error(const std::string& what) const {
    ServiceErrorCode code = ServiceErrorCode::Unreachable;
    if (status == 401 || status == 403 || status == 429) code = ServiceErrorCode::Refused;
    else if (status == 404) code = ServiceErrorCode::NotFound;
    else if (status == 400 || status == 413 || status == 422) code = ServiceErrorCode::InvalidArgument;
    else if (status == 503) code = ServiceErrorCode::Storage;
    // The first part is for the player (the sign-in screen shows it); the rest is for the log.
    std::string message = status == 0     ? "无法连接服务器"
                        : status == 503   ? "服务器暂时不可用，请稍后再试"
                        : status == 429   ? "操作过于频繁，请稍后再试"
                        : status == 401   ? "登录已失效，请重新登录"
                        : status >= 500   ? "服务器出错了，请稍后再试"
                                          : "服务器拒绝了请求";
    message += " (" + what + ": " + (status == 0 ? std::string("no answer") : "HTTP " + std::to_string(status));
    if (!problem.empty()) message += ", " + problem;
    message += ")";
    return ServiceError{code, message};
}

ServerLink::ServerLink(std::string serverUrl, std::string dataDir)
    : url_(std::move(serverUrl)),
      mainDb_(dataDir + "/online/server-outbox.sqlite", kLog, Schema()),
      workerDb_(dataDir + "/online/server-outbox.sqlite", kLog, Schema()),
      client_(std::make_unique<httplib::Client>(url_)) {
    client_->set_connection_timeout(kConnectSeconds, 0);
    client_->set_read_timeout(kReadSeconds, 0);
    client_->set_write_timeout(kReadSeconds, 0);
    client_->set_keep_alive(true);
    client_->set_tcp_nodelay(true);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    // An https address gets TLS with the server's certificate checked against the system's CAs.
    client_->enable_server_certificate_verification(true);
#endif
    mainDb_.Handle();  // the tables exist before the worker reads them
    worker_ = std::thread([this] { Run(); });
}

ServerLink::~ServerLink() {
    closing_ = true;  // from now on every request fails at once
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // A request under way ends now instead of at its time-out, so closing the game never waits;
    // again until the worker is out, since one may have been about to start.
    while (!workerDone_) {
        client_->stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (worker_.joinable()) worker_.join();
}

void ServerLink::Enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

// Setting the retry time to now cancels what is left of a failed round's delay, so a newly queued
// row is due at once.
void ServerLink::Flush() {
    {
        std::lock_guard lock(mutex_);
        outboxDirty_ = true;
        retryAt_ = std::chrono::steady_clock::now();
    }
    wake_.notify_all();
}

// An outbox that waits out its retry delay, or has nobody signed in, counts as idle, so unsent
// rows do not keep this false while the server is away.
bool ServerLink::Idle() const {
    std::lock_guard lock(mutex_);
    const bool outboxDue = outboxDirty_ && signedIn_ && std::chrono::steady_clock::now() >= retryAt_;
    return jobs_.empty() && !busy_ && !outboxDue;
}

std::optional<ServerLink::Player> ServerLink::SignedIn() const {
    std::lock_guard lock(mutex_);
    return signedIn_;
}

void ServerLink::Run() {
    // Declared before the lock, so it is destroyed after it: the flag goes up once the worker has
    // released the mutex, and the destructor's loop ends on it.
    struct MarkDone {
        std::atomic<bool>& flag;
        ~MarkDone() { flag = true; }
    } markDone{workerDone_};
    std::unique_lock lock(mutex_);
    while (!stop_) {
        const bool outboxDue = outboxDirty_ && signedIn_ && std::chrono::steady_clock::now() >= retryAt_;
        // Jobs go first, so a call somebody waits for is not held behind rows that can wait; a
        // round already under way still finishes before the next job.
        if (!jobs_.empty()) {
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            // The job runs without the lock, since it may wait for the network and take the mutex
            // itself, as SignIn's job does; holding it here would deadlock.
            lock.unlock();
            job();
            lock.lock();
            busy_ = false;
        } else if (outboxDue) {
            // Cleared before the round, not after, so a row queued during delivery raises the flag
            // again through Flush and gets another round.
            outboxDirty_ = false;
            busy_ = true;
            lock.unlock();
            const bool delivered = DeliverOutbox();
            lock.lock();
            busy_ = false;
            // Overrides the retry time that successful requests within the round set to now;
            // otherwise a pending verdict would be asked for again without any pause.
            if (!delivered) {
                outboxDirty_ = true;
                retryAt_ = std::chrono::steady_clock::now() + kRetryDelay;
            }
        } else {
            // Sleeps to the retry time when delivery waits for it; otherwise the hour is only an
            // upper bound, as Enqueue and Flush wake the thread. An early wake-up does no harm,
            // since the loop tests everything again.
            wake_.wait_until(lock, outboxDirty_ && signedIn_ ? retryAt_ : std::chrono::steady_clock::now() + std::chrono::hours(1));
        }
    }
    // Calls still waiting get their answer (unreachable) instead of none, so nobody waits for ever.
    while (!jobs_.empty()) {
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

// Sends one request and waits for it, so it belongs on the worker thread. A status of 0 with the
// reason in `problem` means no answer came; a method other than GET, PUT or DELETE goes out as
// POST, and a GET drops its body.
ServerAnswer ServerLink::Request(const std::string& method, const std::string& path, const nlohmann::json& body,
                                 const std::string& token) {
    if (closing_) return ServerAnswer{0, nullptr, "the game is closing"};
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    const std::string text = body.is_null() ? std::string() : body.dump();
    httplib::Result result = method == "GET"    ? client_->Get(path.c_str(), headers)
                           : method == "PUT"    ? client_->Put(path.c_str(), headers, text, "application/json")
                           : method == "DELETE" ? client_->Delete(path.c_str(), headers, text, "application/json")
                                                : client_->Post(path.c_str(), headers, text, "application/json");
    ServerAnswer answer;
    if (!result) {
        answer.problem = httplib::to_string(result.error());
        return answer;
    }
    answer.status = result->status;
    // Parsed without exceptions: a body that is not JSON becomes null and the status still counts,
    // so readers have to test the body's type first.
    answer.body = nlohmann::json::parse(result->body, nullptr, false);
    if (answer.body.is_discarded()) answer.body = nullptr;
    if (!answer.Ok() && answer.body.is_object() && answer.body.contains("error") && answer.body["error"].is_object())
        answer.problem = answer.body["error"].value("message", "");
    if (answer.Ok()) {
        // The server answers again: what waits in the outbox may go now.
        std::lock_guard lock(mutex_);
        // This also happens within a delivery round, so a round that sent something is followed by
        // one more; if that one finds nothing to send, it leaves the flag down.
        outboxDirty_ = true;
        retryAt_ = std::chrono::steady_clock::now();
    }
    return answer;
}

std::optional<std::pair<std::string, std::string>> ServerLink::Credentials() {
    SqliteStatement select(workerDb_.Handle(), "SELECT player_id, secret FROM account WHERE server = ?1");
    select.Bind(1, url_);
    if (select.Step() != SQLITE_ROW) return std::nullopt;
    return std::make_pair(select.ColumnText(0), select.ColumnText(1));
}

// Trades the stored secret for a new token and never creates an account: without stored
// credentials it fails, and making new ones is left to SignIn.
bool ServerLink::RenewSession() {
    const auto credentials = Credentials();
    if (!credentials) return false;
    const ServerAnswer answer = Request("POST", "/v1/sessions", {{"player_id", credentials->first}, {"secret", credentials->second}}, "");
    if (!answer.Ok() || !answer.body.is_object() || !answer.body["token"].is_string()) return false;
    token_ = answer.body["token"];
    return true;
}

// Runs a request under the current session, renewing it once when the server answers 401; a second
// 401 is returned as it is, so there is no endless loop. With no session to be had the status is
// 0, which leaves outbox rows queued.
ServerAnswer ServerLink::SessionRequest(const std::string& method, const std::string& path, const nlohmann::json& body) {
    if (!SignedIn()) return ServerAnswer{401, nullptr, "nobody is signed in"};
    if (token_.empty() && !RenewSession()) return ServerAnswer{0, nullptr, "no session"};
    ServerAnswer answer = Request(method, path, body, token_);
    if (answer.status == 401 && RenewSession()) answer = Request(method, path, body, token_);
    return answer;
}

Async<ServiceResult<ServerLink::Player>> ServerLink::SignIn(const std::string& newNickname) {
    Async<ServiceResult<Player>> answer;
    Enqueue([this, answer, newNickname] {
        auto credentials = Credentials();
        ServerAnswer reply;
        if (credentials) {
            reply = Request("POST", "/v1/sessions", {{"player_id", credentials->first}, {"secret", credentials->second}}, "");
            // Only a 401 gives the stored account up. With no answer or a 503 the credentials stay
            // and sign-in fails, so an outage does not cost the player the account.
            if (reply.status == 401) {
                // The server no longer knows this device's account (its storage was lost or reset):
                // the only way on is a new one.
                Log::Write(std::string(kLog) + ": the server does not know this device's account any more; a new one is made");
                credentials.reset();
            }
        }
        if (!credentials) reply = Request("POST", "/v1/accounts", {{"nickname", newNickname}}, "");
        if (!reply.Ok() || !reply.body.is_object() || !reply.body["token"].is_string() || !reply.body["player_id"].is_string())
            return answer.Complete(reply.Error("sign-in"));
        if (!credentials) {
            SqliteStatement insert(workerDb_.Handle(),
                                   "INSERT OR REPLACE INTO account (server, player_id, secret, nickname) VALUES (?1, ?2, ?3, ?4)");
            insert.Bind(1, url_);
            insert.Bind(2, reply.body["player_id"].get<std::string>());
            insert.Bind(3, reply.body.value("secret", ""));
            insert.Bind(4, reply.body.value("nickname", ""));
            // A new account whose secret is not on disk could not be opened at the next start, so
            // sign-in fails here, before token_ and signedIn_ are set.
            if (!insert.Run()) {
                workerDb_.Report("the new account was not kept: " + insert.Error());
                return answer.Complete(ServiceResult<Player>::Failure(ServiceErrorCode::Storage, "sign-in: the account could not be kept"));
            }
        }
        token_ = reply.body["token"];
        Player player{reply.body["player_id"].get<std::string>(), reply.body.value("nickname", "")};
        {
            std::lock_guard lock(mutex_);
            signedIn_ = player;
            outboxDirty_ = true;
        }
        answer.Complete(ServiceResult<Player>::Success(player));
    });
    return answer;
}

// Queued like any job, so calls made earlier still run under the session. It succeeds whatever the
// server says, and the stored account stays, so the next SignIn tries the same player first.
Async<ServiceResult<Done>> ServerLink::SignOut() {
    Async<ServiceResult<Done>> answer;
    Enqueue([this, answer] {
        if (!token_.empty()) {
            const ServerAnswer reply = Request("DELETE", "/v1/sessions/current", nullptr, token_);
            if (!reply.Ok()) Log::Write(std::string(kLog) + ": the session was not ended at the server; it expires by itself (" + reply.Error("sign-out").message + ")");
        }
        token_.clear();
        {
            std::lock_guard lock(mutex_);
            signedIn_.reset();
        }
        answer.Complete(ServiceResult<Done>::Success(Done{}));
    });
    return answer;
}

// True means the post is on disk and waits for delivery, not that the server has it. A replay that
// cannot be stored costs only the replay, not the post.
bool ServerLink::QueuePost(const std::string& playerId, const std::string& board, double value, const std::string& replay) {
    SqliteStatement insert(mainDb_.Handle(), "INSERT INTO posts (server, player_id, board, value) VALUES (?1, ?2, ?3, ?4)");
    insert.Bind(1, url_);
    insert.Bind(2, playerId);
    insert.Bind(3, board);
    insert.Bind(4, value);
    if (!insert.Run()) {
        mainDb_.Report("the " + board + " post was not kept: " + insert.Error());
        return false;
    }
    if (!replay.empty()) {
        // last_insert_rowid() is kept per connection, so it still names the post just inserted,
        // whatever the worker writes through its own; no other insert may come between on this
        // connection.
        SqliteStatement keep(mainDb_.Handle(), "INSERT INTO post_replays (post_id, replay) VALUES (last_insert_rowid(), ?1)");
        keep.Bind(1, replay);
        if (!keep.Run()) mainDb_.Report("the " + board + " post goes without its replay: " + keep.Error());
    }
    Flush();
    return true;
}

// Ids grow with each row, so the highest one is the newest post's verdict; its status may still be
// 'pending', with the code empty and the rank 0.
std::optional<ServerLink::Verdict> ServerLink::LatestVerdict(const std::string& board) {
    const auto player = SignedIn();
    if (!player) return std::nullopt;
    SqliteStatement select(mainDb_.Handle(), "SELECT status, code, rank FROM verdicts WHERE server = ?1 AND player_id = ?2 AND board = ?3"
                                             " ORDER BY id DESC LIMIT 1");
    select.Bind(1, url_);
    select.Bind(2, player->userId);
    select.Bind(3, board);
    if (select.Step() != SQLITE_ROW) return std::nullopt;
    return Verdict{select.ColumnText(0), select.ColumnText(1), static_cast<int>(select.ColumnInt64(2))};
}

bool ServerLink::QueueEvent(const std::string& name, const nlohmann::json& properties) {
    // Invalid UTF-8 is replaced, because the default handler of dump() would throw.
    std::string text = properties.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The limit counts bytes. Cutting the text would leave broken JSON, so 4001 bytes become a
    // small marker object, while 4000 go through whole.
    if (text.size() > kPropertiesMax) text = nlohmann::json{{"raw_truncated", true}}.dump();
    const auto player = SignedIn();
    SqliteStatement insert(mainDb_.Handle(),
                           "INSERT INTO events (server, player_id, client_id, name, properties) VALUES (?1, ?2, ?3, ?4, ?5)");
    insert.Bind(1, url_);
    // An event queued before sign-in gets an empty player id and goes out with the next player
    // whose outbox is delivered to this server.
    insert.Bind(2, player ? player->userId : std::string());
    insert.Bind(3, RandomHex(32));
    insert.Bind(4, name);
    insert.Bind(5, text);
    if (!insert.Run()) {
        mainDb_.Report("the event " + name + " was not kept: " + insert.Error());
        return false;
    }
    Flush();
    return true;
}

// Replaces the whole earlier set: (server, player_id) is the key, so two calls before a delivery
// leave only the second one's properties.
bool ServerLink::QueueProperties(const nlohmann::json& properties) {
    const auto player = SignedIn();
    SqliteStatement insert(mainDb_.Handle(), "INSERT OR REPLACE INTO properties (server, player_id, text) VALUES (?1, ?2, ?3)");
    insert.Bind(1, url_);
    insert.Bind(2, player ? player->userId : std::string());
    insert.Bind(3, properties.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!insert.Run()) {
        mainDb_.Report("the player properties were not kept: " + insert.Error());
        return false;
    }
    Flush();
    return true;
}

// Counts rows for all servers and players in the file, not only the one signed in, so it can stay
// above 0 after a complete round.
std::int64_t ServerLink::Pending() {
    SqliteStatement count(mainDb_.Handle(),
                          "SELECT (SELECT COUNT(*) FROM posts) + (SELECT COUNT(*) FROM events) + (SELECT COUNT(*) FROM properties)"
                          " + (SELECT COUNT(*) FROM verdicts WHERE status = 'pending')");
    return count.Step() == SQLITE_ROW ? count.ColumnInt64(0) : 0;
}

// Returns false when the worker should try again later, true when the round is finished or nobody
// is signed in. Posts and events are deleted only after the server has answered, so a break in the
// middle means sending again rather than losing them. The player cannot change during a round,
// because SignIn and SignOut run as jobs on this same thread.
bool ServerLink::DeliverOutbox() {
    const auto player = SignedIn();
    if (!player) return true;
    sqlite3* db = workerDb_.Handle();
    auto remove = [&](const char* sql, std::int64_t id) {
        SqliteStatement del(db, sql);
        del.Bind(1, id);
        if (!del.Run()) workerDb_.Report("a delivered row stays in the outbox: " + del.Error());
    };

    // Leaderboard posts, oldest first, one call each.
    for (bool more = true; more;) {
        std::vector<std::tuple<std::int64_t, std::string, double, std::string>> posts;
        // Rows are counted as they are read: asking the vector its size here trips GCC 12's
        // use-after-free warning at -O3 (a false positive across the loop's turns).
        std::int64_t rows = 0;
        {
            SqliteStatement select(db, "SELECT id, board, value, coalesce(replay, '') FROM posts LEFT JOIN post_replays ON post_id = id"
                                       " WHERE server = ?1 AND player_id = ?2 ORDER BY id LIMIT ?3");
            select.Bind(1, url_);
            select.Bind(2, player->userId);
            select.Bind(3, static_cast<std::int64_t>(kPostsPerRound));
            for (; select.Step() == SQLITE_ROW; ++rows)
                posts.emplace_back(select.ColumnInt64(0), select.ColumnText(1), select.ColumnDouble(2), select.ColumnText(3));
        }
        // A full page means there may be more: 120 posts are read as 50, 50 and 20.
        more = rows == kPostsPerRound;
        for (const auto& [id, board, value, replay] : posts) {
            nlohmann::json body = {{"value", value}};
            if (!replay.empty()) body["replay"] = replay;
            const ServerAnswer answer = SessionRequest("POST", "/v1/boards/" + board + "/scores", body);
            // Stops the round with this post and all later ones still stored, which keeps their
            // order: a 503 on the third of ten leaves eight.
            if (!answer.Ok() && !RefusedForGood(answer)) return false;
            if (!answer.Ok()) Log::Write(std::string(kLog) + ": the " + board + " post was refused for good and dropped: " + answer.Error("post").message);
            // A post for the top waits for its verifier: its verdict is asked for below.
            if (answer.status == 202 && answer.body.is_object() && answer.body["post"].is_string()) {
                // Written before the post's row is deleted, so there is no moment when neither
                // table knows of the post.
                SqliteStatement keep(db, "INSERT INTO verdicts (server, player_id, board, post, status) VALUES (?1, ?2, ?3, ?4, 'pending')");
                keep.Bind(1, url_);
                keep.Bind(2, player->userId);
                keep.Bind(3, board);
                keep.Bind(4, answer.body["post"].get<std::string>());
                if (!keep.Run()) workerDb_.Report("the " + board + " post's verdict will not be asked for: " + keep.Error());
                Log::Write(std::string(kLog) + ": the " + board + " post waits for its replay to be verified");
            }
            remove("DELETE FROM post_replays WHERE post_id = ?1", id);
            remove("DELETE FROM posts WHERE id = ?1", id);
        }
    }

    // Verdicts on posts for the top: asked for until decided, each retry round.
    bool verdictsPending = false;
    {
        std::vector<std::tuple<std::int64_t, std::string, std::string>> waiting;
        {
            SqliteStatement select(db, "SELECT id, board, post FROM verdicts WHERE server = ?1 AND player_id = ?2 AND status = 'pending'");
            select.Bind(1, url_);
            select.Bind(2, player->userId);
            while (select.Step() == SQLITE_ROW) waiting.emplace_back(select.ColumnInt64(0), select.ColumnText(1), select.ColumnText(2));
        }
        for (const auto& [id, board, post] : waiting) {
            const ServerAnswer answer = SessionRequest("GET", "/v1/boards/" + board + "/posts/" + post, nullptr);
            std::string status = answer.Ok() && answer.body.is_object() && answer.body["status"].is_string() ? answer.body["status"].get<std::string>() : "";
            if (answer.status == 404) status = "refused";  // expired or unknown: it will never be admitted
            // A failed or unreadable answer counts as still pending. The loop goes on instead of
            // returning, so one undecided post does not hold back other verdicts or the events
            // below.
            if (status.empty() || status == "pending") {
                verdictsPending = true;
                continue;
            }
            const std::string code = answer.body.is_object() && answer.body["code"].is_string() ? answer.body["code"].get<std::string>() : "";
            const int rank = answer.body.is_object() && answer.body["rank"].is_number_integer() ? answer.body["rank"].get<int>() : 0;
            SqliteStatement update(db, "UPDATE verdicts SET status = ?2, code = ?3, rank = ?4 WHERE id = ?1");
            update.Bind(1, id);
            update.Bind(2, status);
            update.Bind(3, code);
            update.Bind(4, static_cast<std::int64_t>(rank));
            update.Run();
            Log::Write(std::string(kLog) + ": the " + board + " post was " + status + " by its verifier" +
                       (code.empty() ? "" : " (" + code + ": " + answer.body.value("reason", "") + ")"));
        }
    }

    // Analytics events in batches; their client ids make a batch sent twice count once.
    for (bool more = true; more;) {
        std::vector<std::int64_t> ids;
        nlohmann::json events = nlohmann::json::array();
        std::int64_t rows = 0;  // counted as read, as above
        {
            SqliteStatement select(db, "SELECT id, client_id, name, properties FROM events WHERE server = ?1 AND player_id IN (?2, '')"
                                       " ORDER BY id LIMIT ?3");
            select.Bind(1, url_);
            select.Bind(2, player->userId);
            select.Bind(3, static_cast<std::int64_t>(kEventsPerBatch));
            for (; select.Step() == SQLITE_ROW; ++rows) {
                ids.push_back(select.ColumnInt64(0));
                nlohmann::json properties = nlohmann::json::parse(select.ColumnText(3), nullptr, false);
                if (!properties.is_object()) properties = nlohmann::json::object();
                events.push_back({{"id", select.ColumnText(1)}, {"name", select.ColumnText(2)}, {"properties", properties}});
            }
        }
        more = rows == kEventsPerBatch;
        // After exactly 100 events a second turn finds none, and an empty batch is not sent.
        if (rows == 0) break;
        const ServerAnswer answer = SessionRequest("POST", "/v1/events", {{"events", events}});
        if (!answer.Ok() && !RefusedForGood(answer)) return false;
        if (!answer.Ok()) Log::Write(std::string(kLog) + ": an event batch was refused for good and dropped: " + answer.Error("events").message);
        for (std::int64_t id : ids) remove("DELETE FROM events WHERE id = ?1", id);
    }

    // The player's properties: only the latest set is kept.
    std::optional<std::string> properties;
    {
        // The empty id sorts before any other, so descending order prefers the player's own set
        // over one recorded before sign-in.
        SqliteStatement select(db, "SELECT text FROM properties WHERE server = ?1 AND player_id IN (?2, '') ORDER BY player_id DESC LIMIT 1");
        select.Bind(1, url_);
        select.Bind(2, player->userId);
        if (select.Step() == SQLITE_ROW) properties = select.ColumnText(0);
    }
    if (properties) {
        nlohmann::json object = nlohmann::json::parse(*properties, nullptr, false);
        if (!object.is_object()) object = nlohmann::json::object();
        const ServerAnswer answer = SessionRequest("PUT", "/v1/me/properties", {{"properties", object}});
        if (!answer.Ok() && !RefusedForGood(answer)) return false;
        SqliteStatement del(db, "DELETE FROM properties WHERE server = ?1 AND player_id IN (?2, '')");
        del.Bind(1, url_);
        del.Bind(2, player->userId);
        del.Run();
    }
    return !verdictsPending;  // the worker asks again at its next retry
}

}  // namespace fw
