#include "platform/services/LocalCloudService.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>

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

const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS stat ("
    "  statistic TEXT NOT NULL, user_id TEXT NOT NULL, nickname TEXT NOT NULL, value REAL NOT NULL,"
    "  reached INTEGER NOT NULL, PRIMARY KEY (statistic, user_id))";
// `reached` orders equal values: who reached the value first ranks first.
const char* const kLastReached = "SELECT MAX(reached) FROM stat";
// Numbers the posts again from 1 in the order they were reached, when the counter would pass
// the top of a 64-bit integer (only a file written elsewhere gets there): every board keeps its order.
const char* const kRenumber =
    "UPDATE stat SET reached = r.n FROM (SELECT rowid AS id, ROW_NUMBER() OVER (ORDER BY reached, user_id, statistic) "
    "AS n FROM stat) AS r WHERE stat.rowid = r.id";
const char* const kRows = "SELECT COUNT(*) FROM stat";
const char* const kUpsertHigher =
    "INSERT INTO stat (statistic, user_id, nickname, value, reached) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (statistic, user_id) DO UPDATE SET value = excluded.value, reached = excluded.reached "
    "WHERE excluded.value > stat.value";
const char* const kUpsertLower =
    "INSERT INTO stat (statistic, user_id, nickname, value, reached) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (statistic, user_id) DO UPDATE SET value = excluded.value, reached = excluded.reached "
    "WHERE excluded.value < stat.value";
const char* const kValueOf = "SELECT value FROM stat WHERE statistic = ?1 AND user_id = ?2";
const char* const kSetNickname = "UPDATE stat SET nickname = ?2 WHERE user_id = ?1 AND nickname <> ?2";
const char* const kTopHigher =
    "SELECT user_id, nickname, value FROM stat WHERE statistic = ?1 "
    "ORDER BY value DESC, reached ASC, user_id ASC LIMIT ?2 OFFSET ?3";
const char* const kTopLower =
    "SELECT user_id, nickname, value FROM stat WHERE statistic = ?1 "
    "ORDER BY value ASC, reached ASC, user_id ASC LIMIT ?2 OFFSET ?3";
// Boards read best first: one index per direction, so the top rows and a player's place are
// range scans, not sorts of the whole board. A player's nickname is set on all their boards,
// and the next post's number read, through indexes of their own.
const char* const kIndexHigher =
    "CREATE INDEX IF NOT EXISTS stat_highest ON stat (statistic, value DESC, reached, user_id)";
const char* const kIndexLower = "CREATE INDEX IF NOT EXISTS stat_lowest ON stat (statistic, value, reached, user_id)";
const char* const kIndexUser = "CREATE INDEX IF NOT EXISTS stat_user ON stat (user_id)";
const char* const kIndexReached = "CREATE INDEX IF NOT EXISTS stat_reached ON stat (reached)";
// How many rows of a board hold values in each range of a three-level tree over the values'
// order (see ValueKey), so a player's place adds up a few hundred counts instead of counting
// every row ahead. Kept from schema version 1 on; an older file gets it filled when opened.
const char* const kCreateCounts =
    "CREATE TABLE IF NOT EXISTS stat_count (statistic TEXT NOT NULL, level INTEGER NOT NULL, "
    "bucket INTEGER NOT NULL, n INTEGER NOT NULL, PRIMARY KEY (statistic, level, bucket)) WITHOUT ROWID";
constexpr int kCountsVersion = 1;
// A post is a transaction; with a write-ahead log and no flush to the disk at each commit it
// costs a fraction of a millisecond instead of a disk's flush. The file stays whole on a crash;
// a power cut may lose the last posts, which a board can bear.
const char* const kWriteAhead = "PRAGMA journal_mode = WAL";
const char* const kNoFlushPerCommit = "PRAGMA synchronous = NORMAL";
const char* const kCountUp =
    "INSERT INTO stat_count (statistic, level, bucket, n) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (statistic, level, bucket) DO UPDATE SET n = n + excluded.n";
const char* const kCountDown = "UPDATE stat_count SET n = n - 1 WHERE statistic = ?1 AND level = ?2 AND bucket = ?3";
const char* const kCountGone = "DELETE FROM stat_count WHERE statistic = ?1 AND level = ?2 AND bucket = ?3 AND n <= 0";
const char* const kCountSum =
    "SELECT COALESCE(SUM(n), 0) FROM stat_count WHERE statistic = ?1 AND level = ?2 AND bucket > ?3 AND bucket < ?4";
const char* const kMine = "SELECT nickname, value, reached FROM stat WHERE statistic = ?1 AND user_id = ?2";
// Rows of the player's smallest range with a better value: above ?2 up to the range's end ?3
// (excluded), or from the range's start ?3 up to ?2 (excluded).
const char* const kAboveInRange = "SELECT COUNT(*) FROM stat WHERE statistic = ?1 AND value > ?2 AND value < ?3";
const char* const kBelowInRange = "SELECT COUNT(*) FROM stat WHERE statistic = ?1 AND value >= ?3 AND value < ?2";
// Rows with the player's value that rank before (reached ?3, user ?4).
const char* const kTiedAhead =
    "SELECT COUNT(*) FROM stat WHERE statistic = ?1 AND value = ?2 AND "
    "(reached < ?3 OR (reached = ?3 AND user_id < ?4))";

// The tree of counts: level 0 ranges are the top 12 bits of a value's key (sign and exponent),
// each level below splits a range into 256.
constexpr int kLevels = 3;
constexpr int kShift[kLevels] = {52, 44, 36};
constexpr int kSplit = 8;  // kShift[l] - kShift[l + 1]

// A key whose unsigned order is the values' order (0 and -0 alike), for every double a board
// can hold; a file written elsewhere may hold negative values.
std::uint64_t ValueKey(double v) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : v);
    return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
}
double KeyValue(std::uint64_t key) {
    const std::uint64_t bits = key >> 63 ? key & ~(std::uint64_t{1} << 63) : ~key;
    return std::bit_cast<double>(bits);
}
std::int64_t Bucket(double v, int level) { return static_cast<std::int64_t>(ValueKey(v) >> kShift[level]); }

// Adds `delta` (1 or −1) to the counts of the ranges holding `value`.
bool Count(sqlite3* db, const std::string& statistic, double value, int delta) {
    for (int level = 0; level < kLevels; ++level) {
        if (delta > 0) {
            SqliteStatement up(db, kCountUp);
            if (!up.Bind(1, statistic) || !up.Bind(2, std::int64_t{level}) || !up.Bind(3, Bucket(value, level)) ||
                !up.Bind(4, std::int64_t{delta}) || !up.Run())
                return false;
            continue;
        }
        for (const char* sql : {kCountDown, kCountGone}) {
            SqliteStatement down(db, sql);
            if (!down.Bind(1, statistic) || !down.Bind(2, std::int64_t{level}) || !down.Bind(3, Bucket(value, level)) ||
                !down.Run())
                return false;
        }
    }
    return true;
}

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

LocalCloudService::LocalCloudService(std::string dataDir)
    : db_(dataDir + "/cloud/local-cloud.sqlite", "cloud",
          {kWriteAhead, kNoFlushPerCommit, kCreateTable, kIndexHigher, kIndexLower, kIndexUser, kIndexReached,
           kCreateCounts}) {}

sqlite3* LocalCloudService::Boards() {
    sqlite3* db = db_.Handle();
    if (!db || countsReady_) return db;
    auto version = [db] {
        SqliteStatement read(db, "PRAGMA user_version");
        return read.Step() == SQLITE_ROW ? read.ColumnInt64(0) : -1;
    };
    if (version() >= kCountsVersion) {
        countsReady_ = true;
        return db;
    }
    // A file from before the counts: fill them from its rows, once, in one transaction.
    SqliteStatement begin(db, "BEGIN IMMEDIATE");
    if (!begin.Run()) {
        db_.Report("the boards' counts not made: " + begin.Error());
        return nullptr;
    }
    bool ok = true;
    if (version() < kCountsVersion) {
        std::map<std::tuple<std::string, int, std::int64_t>, std::int64_t> counts;
        SqliteStatement clear(db, "DELETE FROM stat_count");
        SqliteStatement rows(db, "SELECT statistic, value FROM stat");
        ok = clear.Run();
        int rc;
        while (ok && (rc = rows.Step()) == SQLITE_ROW)
            for (int level = 0; level < kLevels; ++level)
                ++counts[{rows.ColumnText(0), level, Bucket(rows.ColumnDouble(1), level)}];
        ok = ok && rc == SQLITE_DONE;
        for (auto it = counts.begin(); ok && it != counts.end(); ++it) {
            const auto& [statistic, level, bucket] = it->first;
            SqliteStatement up(db, kCountUp);
            ok = up.Bind(1, statistic) && up.Bind(2, std::int64_t{level}) && up.Bind(3, bucket) &&
                 up.Bind(4, it->second) && up.Run();
        }
        SqliteStatement mark(db, ("PRAGMA user_version = " + std::to_string(kCountsVersion)).c_str());
        ok = ok && mark.Run();
    }
    const std::string error = ok ? "" : std::string(sqlite3_errmsg(db));
    SqliteStatement end(db, ok ? "COMMIT" : "ROLLBACK");
    if (!end.Run() || !ok) {
        db_.Report("the boards' counts not made: " + (ok ? end.Error() : error));
        return nullptr;
    }
    countsReady_ = true;
    return db;
}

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
    for (const auto& [name, value] : values) {
        if (!FindLeaderboard(name))
            return AnswerLater(R::Failure(ServiceErrorCode::InvalidArgument, "unknown statistic \"" + name + "\""));
        if (!Postable(value))
            return AnswerLater(R::Failure(ServiceErrorCode::InvalidArgument,
                                          "statistic " + name + ": " + NumberText::General(value) + " is not a finite value of 0 or more"));
    }
    sqlite3* db = Boards();
    if (!db) return AnswerLater(R::Failure(ServiceErrorCode::Storage, "the boards cannot be read"));
    // One transaction: either every value of the update counts or none does.
    SqliteStatement begin(db, "BEGIN IMMEDIATE");
    if (!begin.Run()) return AnswerLater(R::Failure(ServiceErrorCode::Storage, begin.Error()));
    bool ok = true;
    std::string error;
    auto failed = [&](const SqliteStatement& statement) {
        ok = false;
        error = statement.Error();
    };
    SqliteStatement last(db, kLastReached);
    std::int64_t reached = last.Step() == SQLITE_ROW && !last.ColumnIsNull(0) ? last.ColumnInt64(0) : 0;
    const auto posts = static_cast<std::int64_t>(values.size());
    if (reached > std::numeric_limits<std::int64_t>::max() - posts) {
        SqliteStatement renumber(db, kRenumber), rows(db, kRows);
        if (!renumber.Run()) failed(renumber);
        else if (rows.Step() != SQLITE_ROW) failed(rows);
        else reached = rows.ColumnInt64(0);
    }
    for (auto it = values.begin(); ok && it != values.end(); ++it) {
        const auto& [name, value] = *it;
        const BoardInfo* board = FindLeaderboard(name);
        SqliteStatement held(db, kValueOf);
        if (!held.Bind(1, name) || !held.Bind(2, user.userId)) {
            failed(held);
            break;
        }
        const int found = held.Step();
        if (found != SQLITE_ROW && found != SQLITE_DONE) {
            failed(held);
            break;
        }
        const bool had = found == SQLITE_ROW;
        const double before = had ? held.ColumnDouble(0) : 0;
        SqliteStatement upsert(db, board->order == BoardOrder::LowestFirst ? kUpsertLower : kUpsertHigher);
        if (!upsert.Bind(1, name) || !upsert.Bind(2, user.userId) || !upsert.Bind(3, user.nickname) ||
            !upsert.Bind(4, value) || !upsert.Bind(5, ++reached) || !upsert.Run()) {
            failed(upsert);
            break;
        }
        if (sqlite3_changes(db) == 0) continue;  // not better than the value held
        if ((had && !Count(db, name, before, -1)) || !Count(db, name, value, 1)) {
            ok = false;
            error = sqlite3_errmsg(db);
        }
    }
    if (ok) {
        SqliteStatement nickname(db, kSetNickname);
        ok = nickname.Bind(1, user.userId) && nickname.Bind(2, user.nickname) && nickname.Run();
        if (!ok) error = nickname.Error();
    }
    SqliteStatement end(db, ok ? "COMMIT" : "ROLLBACK");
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

Async<ServiceResult<std::vector<RankEntry>>> LocalCloudService::GetRanking(const std::string& statistic, int skip,
                                                                           int limit) {
    using R = ServiceResult<std::vector<RankEntry>>;
    if (!initialized_) return AnswerLater(R::Failure(ServiceErrorCode::NotInitialized, "cloud backend not initialised"));
    const BoardInfo* board = FindLeaderboard(statistic);
    if (!board) return AnswerLater(R::Failure(ServiceErrorCode::InvalidArgument, "unknown statistic \"" + statistic + "\""));
    if (skip < 0 || limit < 0 || limit > kMaxLimit)
        return AnswerLater(R::Failure(ServiceErrorCode::InvalidArgument, "skip and limit must be 0 or more, limit at most 100"));
    SqliteStatement top(Boards(), board->order == BoardOrder::LowestFirst ? kTopLower : kTopHigher);
    if (!top.Bind(1, statistic) || !top.Bind(2, std::int64_t{limit}) || !top.Bind(3, std::int64_t{skip}))
        return AnswerLater(R::Failure(ServiceErrorCode::Storage, "the boards cannot be read"));
    std::vector<RankEntry> entries;
    int rc;
    while ((rc = top.Step()) == SQLITE_ROW)
        entries.push_back(RankEntry{skip + static_cast<int>(entries.size()), top.ColumnText(0), top.ColumnText(1),
                                    top.ColumnDouble(2)});
    if (rc != SQLITE_DONE) return AnswerLater(R::Failure(ServiceErrorCode::Storage, top.Error()));
    return AnswerLater(R::Success(std::move(entries)));
}

Async<ServiceResult<std::optional<RankEntry>>> LocalCloudService::GetUserRank(const std::string& statistic,
                                                                              const AccountUser& user) {
    using R = ServiceResult<std::optional<RankEntry>>;
    if (!initialized_) return AnswerLater(R::Failure(ServiceErrorCode::NotInitialized, "cloud backend not initialised"));
    const BoardInfo* board = FindLeaderboard(statistic);
    if (!board) return AnswerLater(R::Failure(ServiceErrorCode::InvalidArgument, "unknown statistic \"" + statistic + "\""));
    sqlite3* db = Boards();
    if (!db) return AnswerLater(R::Failure(ServiceErrorCode::Storage, "the boards cannot be read"));
    SqliteStatement mine(db, kMine);
    if (!mine.Bind(1, statistic) || !mine.Bind(2, user.userId))
        return AnswerLater(R::Failure(ServiceErrorCode::Storage, "the boards cannot be read"));
    const int rc = mine.Step();
    if (rc == SQLITE_DONE) return AnswerLater(R::Success(std::nullopt));
    if (rc != SQLITE_ROW) return AnswerLater(R::Failure(ServiceErrorCode::Storage, mine.Error()));
    RankEntry entry{0, user.userId, mine.ColumnText(0), mine.ColumnDouble(1)};
    const bool lowest = board->order == BoardOrder::LowestFirst;
    // Rows ahead: the ranges before the player's at each level of the tree, then the rows of
    // the player's smallest range with a better value, then the ties reached before.
    std::int64_t ahead = 0;
    std::int64_t bucket = 0;
    for (int level = 0; level < kLevels; ++level) {
        const std::int64_t parent = bucket;
        bucket = Bucket(entry.value, level);
        std::int64_t lo, hi;  // exclusive
        if (lowest) {
            lo = level == 0 ? -1 : (parent << kSplit) - 1;
            hi = bucket;
        } else {
            lo = bucket;
            hi = level == 0 ? std::numeric_limits<std::int64_t>::max() : (parent + 1) << kSplit;
        }
        SqliteStatement sum(db, kCountSum);
        if (!sum.Bind(1, statistic) || !sum.Bind(2, std::int64_t{level}) || !sum.Bind(3, lo) || !sum.Bind(4, hi) ||
            sum.Step() != SQLITE_ROW)
            return AnswerLater(R::Failure(ServiceErrorCode::Storage, sum.Error()));
        ahead += sum.ColumnInt64(0);
    }
    const auto edge = static_cast<std::uint64_t>(lowest ? bucket : bucket + 1) << kShift[kLevels - 1];
    double bound = KeyValue(edge);
    if (std::isnan(bound)) bound = lowest ? -HUGE_VAL : HUGE_VAL;
    SqliteStatement between(db, lowest ? kBelowInRange : kAboveInRange);
    if (!between.Bind(1, statistic) || !between.Bind(2, entry.value) || !between.Bind(3, bound) ||
        between.Step() != SQLITE_ROW)
        return AnswerLater(R::Failure(ServiceErrorCode::Storage, between.Error()));
    ahead += between.ColumnInt64(0);
    SqliteStatement tied(db, kTiedAhead);
    if (!tied.Bind(1, statistic) || !tied.Bind(2, entry.value) || !tied.Bind(3, mine.ColumnInt64(2)) ||
        !tied.Bind(4, user.userId) || tied.Step() != SQLITE_ROW)
        return AnswerLater(R::Failure(ServiceErrorCode::Storage, tied.Error()));
    ahead += tied.ColumnInt64(0);
    entry.rank = static_cast<int>(ahead);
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
