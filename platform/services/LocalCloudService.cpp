/*
 * Keeps leaderboards in a local SQLite database and serves read-only data objects from an XML
 * resource. Every request is refused until Initialize has succeeded, and results go back through
 * AnswerLater. UpdateStatistics writes a player's best values in one transaction; GetRanking and
 * GetUserRank read them back under the same ordering, so a rank from one agrees with a position
 * from the other. A board's direction, looked up with FindLeaderboard, picks between the paired
 * Higher and Lower statements. GetObject does not touch the database.
 */
#include "platform/services/LocalCloudService.h"

#include <cmath>

#include <pugixml.hpp>
#include <sqlite3.h>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/services/AnswerLater.h"
#include "platform/services/Leaderboards.h"
#include "platform/text/NumberText.h"

namespace fw {
namespace {

const char* const kObjects = "Config/CloudObjects";

// The primary key allows one row per player and statistic, and the upserts need it as their
// conflict target. The nickname is repeated in each of a player's rows.
const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS stat ("
    "  statistic TEXT NOT NULL, user_id TEXT NOT NULL, nickname TEXT NOT NULL, value REAL NOT NULL,"
    "  reached INTEGER NOT NULL, PRIMARY KEY (statistic, user_id))";
// `reached` orders equal values: who reached the value first ranks first.
const char* const kNextReached = "SELECT COALESCE(MAX(reached), 0) + 1 FROM stat";
// The strict comparison leaves a row alone on an equal or worse value. With 50 stored, posting 50
// or 40 changes nothing, so the player keeps the earlier `reached` and the place it earned;
// posting 60 replaces both.
const char* const kUpsertHigher =
    "INSERT INTO stat (statistic, user_id, nickname, value, reached) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (statistic, user_id) DO UPDATE SET value = excluded.value, reached = excluded.reached "
    "WHERE excluded.value > stat.value";
const char* const kUpsertLower =
    "INSERT INTO stat (statistic, user_id, nickname, value, reached) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (statistic, user_id) DO UPDATE SET value = excluded.value, reached = excluded.reached "
    "WHERE excluded.value < stat.value";
// The upserts leave the nickname of an existing row as it was, so this renames the player on all
// boards at once.
const char* const kSetNickname = "UPDATE stat SET nickname = ?2 WHERE user_id = ?1";
// The sort columns must match the index below and the kAhead conditions; a change to one alone
// would cost the range scan or make the two kinds of rank disagree.
const char* const kTopHigher =
    "SELECT user_id, nickname, value FROM stat WHERE statistic = ?1 "
    "ORDER BY value DESC, reached ASC, user_id ASC LIMIT ?2 OFFSET ?3";
const char* const kTopLower =
    "SELECT user_id, nickname, value FROM stat WHERE statistic = ?1 "
    "ORDER BY value ASC, reached ASC, user_id ASC LIMIT ?2 OFFSET ?3";
// Boards read best first: one index per direction, so the top rows and a player's place are
// range scans, not sorts of the whole board.
const char* const kIndexHigher =
    "CREATE INDEX IF NOT EXISTS stat_highest ON stat (statistic, value DESC, reached, user_id)";
const char* const kIndexLower = "CREATE INDEX IF NOT EXISTS stat_lowest ON stat (statistic, value, reached, user_id)";
// GetUserRank reads these columns by position: 0 nickname, 1 value, 2 reached.
const char* const kMine = "SELECT nickname, value, reached FROM stat WHERE statistic = ?1 AND user_id = ?2";
// How many rows rank before (value ?2, reached ?3, user ?4).
const char* const kAheadHigher =
    "SELECT COUNT(*) FROM stat WHERE statistic = ?1 AND (value > ?2 OR (value = ?2 AND "
    "(reached < ?3 OR (reached = ?3 AND user_id < ?4))))";
const char* const kAheadLower =
    "SELECT COUNT(*) FROM stat WHERE statistic = ?1 AND (value < ?2 OR (value = ?2 AND "
    "(reached < ?3 OR (reached = ?3 AND user_id < ?4))))";

// Infinities and NaN are refused as well as negatives; SQLite would turn a NaN into NULL, which
// the value column does not accept.
bool Postable(double value) { return std::isfinite(value) && value >= 0; }

// Turns one Field element into JSON by its "type" attribute. A missing or unknown type gives a
// string.
nlohmann::json FieldValue(const pugi::xml_node field) {
    const std::string type = field.attribute("type").as_string("string");
    const std::string text = field.text().as_string();
    if (type == "number") {
        // Whole numbers are tried first so that they stay integers in the JSON: "3" becomes 3,
        // while "2.5" falls through to the double.
        if (const auto v = NumberText::TryParseInt64(text)) return *v;
        try {
            return NumberText::ParseDouble(text);
        } catch (const ParseError&) {
            // A number that cannot be parsed becomes JSON null, and the rest of the object is
            // still delivered.
            return nullptr;
        }
    }
    // Only the exact text "true" counts as true; "True" or "1" gives false.
    if (type == "bool") return text == "true";
    return text;
}

}  // namespace

// The table comes before the indexes because they are built on it.
LocalCloudService::LocalCloudService(std::string dataDir)
    : db_(dataDir + "/cloud/local-cloud.sqlite", "cloud", {kCreateTable, kIndexHigher, kIndexLower}) {}

// The identifier and token only have to be non-empty here. A refused call does not clear an
// earlier success.
bool LocalCloudService::Initialize(const OnlineSettings& settings) {
    if (settings.clientId.empty() || settings.clientToken.empty()) {
        Log::Write("cloud: the build has no client identifier or token (Config/Online); the backend is off");
        return false;
    }
    initialized_ = true;
    return true;
}

Async<ServiceResult<Done>> LocalCloudService::UpdateStatistics(const AccountUser& user,
                                                               const std::map<std::string, double>& values) {
    using R = ServiceResult<Done>;
    if (!initialized_) return AnswerLater(R::Failure(ServiceErrorCode::NotInitialized, "cloud backend not initialised"));
    if (user.userId.empty()) return AnswerLater(R::Failure(ServiceErrorCode::NotSignedIn, "no signed-in user"));
    // All names and values are checked before the transaction begins, so one bad entry rejects the
    // whole update, and the write loop can use the board it looks up without a null check.
    for (const auto& [name, value] : values) {
        if (!FindLeaderboard(name))
            return AnswerLater(R::Failure(ServiceErrorCode::InvalidArgument, "unknown statistic \"" + name + "\""));
        if (!Postable(value))
            return AnswerLater(R::Failure(ServiceErrorCode::InvalidArgument,
                                          "statistic " + name + ": " + NumberText::General(value) + " is not a finite value of 0 or more"));
    }
    sqlite3* db = db_.Handle();
    if (!db) return AnswerLater(R::Failure(ServiceErrorCode::Storage, "the boards cannot be read"));
    // One transaction: either every value of the update counts or none does.
    SqliteStatement begin(db, "BEGIN IMMEDIATE");
    if (!begin.Run()) return AnswerLater(R::Failure(ServiceErrorCode::Storage, begin.Error()));
    bool ok = true;
    std::string error;
    SqliteStatement next(db, kNextReached);
    // Read inside the transaction, whose write lock keeps another connection from taking the same
    // number. If the highest stored is 7, the values of this update get 8, 9 and so on, in name
    // order.
    std::int64_t reached = next.Step() == SQLITE_ROW ? next.ColumnInt64(0) : 1;
    for (const auto& [name, value] : values) {
        const BoardInfo* board = FindLeaderboard(name);
        SqliteStatement upsert(db, board->order == BoardOrder::LowestFirst ? kUpsertLower : kUpsertHigher);
        ok = upsert.Bind(1, name) && upsert.Bind(2, user.userId) && upsert.Bind(3, user.nickname) &&
             upsert.Bind(4, value) && upsert.Bind(5, reached++) && upsert.Run();
        if (!ok) {
            error = upsert.Error();
            break;
        }
    }
    // Runs even when no value improved, so a new nickname still reaches the boards.
    if (ok) {
        SqliteStatement nickname(db, kSetNickname);
        ok = nickname.Bind(1, user.userId) && nickname.Bind(2, user.nickname) && nickname.Run();
        if (!ok) error = nickname.Error();
    }
    SqliteStatement end(db, ok ? "COMMIT" : "ROLLBACK");
    // A failed COMMIT means nothing was stored, so it becomes the error of the call. A failed
    // ROLLBACK is not reported, as `error` already holds the first cause.
    if (!end.Run() && ok) {
        ok = false;
        error = end.Error();
    }
    if (!ok) {
        db_.Report("statistics not stored: " + error);
        return AnswerLater(R::Failure(ServiceErrorCode::Storage, error));
    }
    return AnswerLater(R::Success(Done{}));
}

// Returns one page of a board, best first. A `skip` past the last row gives an empty list, not a
// failure.
Async<ServiceResult<std::vector<RankEntry>>> LocalCloudService::GetRanking(const std::string& statistic, int skip,
                                                                           int limit) {
    using R = ServiceResult<std::vector<RankEntry>>;
    if (!initialized_) return AnswerLater(R::Failure(ServiceErrorCode::NotInitialized, "cloud backend not initialised"));
    const BoardInfo* board = FindLeaderboard(statistic);
    if (!board) return AnswerLater(R::Failure(ServiceErrorCode::InvalidArgument, "unknown statistic \"" + statistic + "\""));
    if (skip < 0 || limit < 0 || limit > kMaxLimit)
        return AnswerLater(R::Failure(ServiceErrorCode::InvalidArgument, "skip and limit must be 0 or more, limit at most 100"));
    SqliteStatement top(db_.Handle(), board->order == BoardOrder::LowestFirst ? kTopLower : kTopHigher);
    if (!top.Bind(1, statistic) || !top.Bind(2, std::int64_t{limit}) || !top.Bind(3, std::int64_t{skip}))
        return AnswerLater(R::Failure(ServiceErrorCode::Storage, "the boards cannot be read"));
    std::vector<RankEntry> entries;
    int rc;
    // Ranks count from 0 and continue across pages: with skip 20, the first row gets 20 and the
    // next 21.
    while ((rc = top.Step()) == SQLITE_ROW)
        entries.push_back(RankEntry{skip + static_cast<int>(entries.size()), top.ColumnText(0), top.ColumnText(1),
                                    top.ColumnDouble(2)});
    // Leaving the loop on anything but SQLITE_DONE means the read broke off, so the rows gathered
    // so far are dropped instead of passing for a full page.
    if (rc != SQLITE_DONE) return AnswerLater(R::Failure(ServiceErrorCode::Storage, top.Error()));
    return AnswerLater(R::Success(std::move(entries)));
}

Async<ServiceResult<std::optional<RankEntry>>> LocalCloudService::GetUserRank(const std::string& statistic,
                                                                              const AccountUser& user) {
    using R = ServiceResult<std::optional<RankEntry>>;
    if (!initialized_) return AnswerLater(R::Failure(ServiceErrorCode::NotInitialized, "cloud backend not initialised"));
    const BoardInfo* board = FindLeaderboard(statistic);
    if (!board) return AnswerLater(R::Failure(ServiceErrorCode::InvalidArgument, "unknown statistic \"" + statistic + "\""));
    SqliteStatement mine(db_.Handle(), kMine);
    if (!mine.Bind(1, statistic) || !mine.Bind(2, user.userId))
        return AnswerLater(R::Failure(ServiceErrorCode::Storage, "the boards cannot be read"));
    const int rc = mine.Step();
    // A player without a value on this board is a success with no entry, not an error.
    if (rc == SQLITE_DONE) return AnswerLater(R::Success(std::nullopt));
    if (rc != SQLITE_ROW) return AnswerLater(R::Failure(ServiceErrorCode::Storage, mine.Error()));
    RankEntry entry{0, user.userId, mine.ColumnText(0), mine.ColumnDouble(1)};
    SqliteStatement ahead(db_.Handle(), board->order == BoardOrder::LowestFirst ? kAheadLower : kAheadHigher);
    // `mine` must still stand on its row here, as `reached` is read from it.
    if (!ahead.Bind(1, statistic) || !ahead.Bind(2, entry.value) || !ahead.Bind(3, mine.ColumnInt64(2)) ||
        !ahead.Bind(4, user.userId) || ahead.Step() != SQLITE_ROW)
        return AnswerLater(R::Failure(ServiceErrorCode::Storage, ahead.Error()));
    // The number of rows ahead is the rank itself, from 0. For a value of 50 reached third, with a
    // 70 and an earlier 50 on the board, it is 2.
    entry.rank = static_cast<int>(ahead.ColumnInt64(0));
    return AnswerLater(R::Success(std::move(entry)));
}

// Loads and parses the resource on each call, then returns the first Object whose class and id
// both match.
Async<ServiceResult<DataObject>> LocalCloudService::GetObject(const std::string& className, const std::string& objectId) {
    using R = ServiceResult<DataObject>;
    if (!initialized_) return AnswerLater(R::Failure(ServiceErrorCode::NotInitialized, "cloud backend not initialised"));
    const std::optional<std::string> text = Resources::LoadText(kObjects);
    pugi::xml_document doc;
    if (!text || !doc.load_buffer(text->data(), text->size()))
        return AnswerLater(R::Failure(ServiceErrorCode::Storage, std::string(kObjects) + " is missing or malformed"));
    for (const pugi::xml_node object : doc.child("CloudObjects").children("Object")) {
        if (className != object.attribute("class").as_string() || objectId != object.attribute("id").as_string()) continue;
        DataObject found{className, objectId, nlohmann::json::object()};
        // Fields are keyed by name, so a repeated name keeps the last value.
        for (const pugi::xml_node field : object.children("Field"))
            found.fields[field.attribute("name").as_string()] = FieldValue(field);
        return AnswerLater(R::Success(std::move(found)));
    }
    return AnswerLater(R::Failure(ServiceErrorCode::NotFound, "no " + className + " object " + objectId));
}

}  // namespace fw
