/*
 * Decides whether a player may play now and counts the play time of minors, keeping births and
 * daily seconds in SQLite. StartUp sets the player, then either shows the form or reports a code;
 * SubmitRealName stores a birth and reports through the same Decide. For a minor, EnterGame starts
 * a chain of posted ticks: Tick counts, asks PlayTimeRules and posts itself again until the
 * allowed time ends or the player leaves. These steps share playerId_, inGame_, lastTick_ and
 * unsavedSeconds_, and EnterGame does nothing until StartUp has set a player.
 */
#include "platform/services/LocalComplianceService.h"

#include <algorithm>
#include <utility>

#include <sqlite3.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace fw {
namespace {

constexpr std::int64_t kSaveEverySeconds = 10;  // counted play time reaches the file at least this often

const char* const kCreateRealName =
    "CREATE TABLE IF NOT EXISTS realname ("
    "  player_id TEXT PRIMARY KEY NOT NULL, birth_year INTEGER NOT NULL, birth_month INTEGER NOT NULL,"
    "  verified_at TEXT NOT NULL)";
const char* const kCreatePlayTime =
    "CREATE TABLE IF NOT EXISTS playtime ("
    "  player_id TEXT NOT NULL, day TEXT NOT NULL, seconds INTEGER NOT NULL, PRIMARY KEY (player_id, day))";
const char* const kSelectBirth = "SELECT birth_year, birth_month FROM realname WHERE player_id = ?1";
// A player has one row, so verifying again replaces the birth and the time of verification.
const char* const kUpsertBirth =
    "INSERT INTO realname (player_id, birth_year, birth_month, verified_at) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (player_id) DO UPDATE SET birth_year = excluded.birth_year, birth_month = excluded.birth_month, "
    "verified_at = excluded.verified_at";
const char* const kSelectPlayed = "SELECT seconds FROM playtime WHERE player_id = ?1 AND day = ?2";
// Adds to the day's row, so callers pass only the seconds since the last write: 50 stored and 10
// passed give 60. Passing the day's total would count time twice.
const char* const kAddPlayed =
    "INSERT INTO playtime (player_id, day, seconds) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (player_id, day) DO UPDATE SET seconds = seconds + excluded.seconds";

DateTime Now() { return Engine::Current().DateClock().Now(); }

// The fields come from an existing date, so FromFields has a value to dereference.
DateTime Midnight(DateTime t) { return *DateTime::FromFields(t.Year(), t.Month(), t.Day()); }

}  // namespace

const char* ComplianceMessage(int code) {
    switch (code) {
        case ComplianceCode::kMayPlay: return "实名认证成功!";
        case ComplianceCode::kRealNameFailed: return "实名认证未成功,请再次尝试!";
        case ComplianceCode::kOutsideHours: return "根据防沉迷规定，当前不是未成年人可以游戏的时段。";
        case ComplianceCode::kDailyLimitReached: return "根据防沉迷规定，你今天的游戏时间已用完，请明天再来。";
        case ComplianceCode::kPlayTimeEnded: return "根据防沉迷规定，本次可游戏时间已结束，请下线休息。";
        case ComplianceCode::kNotStarted: return "请先登录后再进行实名认证。";
        // An unknown code gives an empty text and not null, because RefusalMessage builds a
        // std::string from the result.
        default: return "";
    }
}

bool IsComplianceRefusal(int code) {
    // A failed verification is not a refusal here, and neither is an unknown code.
    return code == ComplianceCode::kOutsideHours || code == ComplianceCode::kDailyLimitReached ||
           code == ComplianceCode::kPlayTimeEnded || code == ComplianceCode::kNotStarted;
}

LocalComplianceService::LocalComplianceService(std::string dataDir, PlayTimeRules rules)
    : db_(dataDir + "/compliance/local-compliance.sqlite", "compliance", {kCreateRealName, kCreatePlayTime}),
      rules_(std::move(rules)) {}

LocalComplianceService::~LocalComplianceService() {
    // Writes what was counted up to the last tick, under that tick's day. For an adult
    // unsavedSeconds_ stays 0, so nothing is written.
    if (inGame_ && unsavedSeconds_ > 0) AddPlayedSeconds(DayKey(lastTick_), unsavedSeconds_);
}

// ---- The kit's operations

void LocalComplianceService::StartUp(const std::string& playerId, bool /*useStoreSignIn*/) {
    if (!initialized_) {
        ReportError("防沉迷服务未初始化");
        return;
    }
    if (playerId.empty()) {
        Report(ComplianceCode::kNotStarted, ComplianceMessage(ComplianceCode::kNotStarted));
        return;
    }
    if (playerId != playerId_) inGame_ = false;
    // Set before the database and birth checks, because SubmitRealName needs the player while the
    // form is open.
    playerId_ = playerId;
    if (!db_.Handle()) {
        ReportError("防沉迷记录无法读取，请稍后再试");
        return;
    }
    if (!VerifiedBirth(playerId)) {
        ShowForm();
        return;
    }
    Decide();
}

Async<ServiceResult<RealNameCheck>> LocalComplianceService::SubmitRealName(const std::string& name,
                                                                            const std::string& idNumber) {
    Async<ServiceResult<RealNameCheck>> answer;
    if (playerId_.empty()) {
        answer.Complete(ServiceResult<RealNameCheck>::Failure(ServiceErrorCode::NotSignedIn, "请先登录"));
        return answer;
    }
    const IdentityCheck check = CheckIdentity(name, idNumber, Now());
    if (!check.birth) {
        // A rejected name or number is still a completed check, so it is a Success holding false
        // and the problem. Failure is kept for a missing player or a failed write.
        answer.Complete(ServiceResult<RealNameCheck>::Success(RealNameCheck{false, check.problem}));
        return answer;
    }
    // The number and the name stop here: only the birth year and month are kept.
    SqliteStatement upsert(db_.Handle(), kUpsertBirth);
    // The chain stops at the first failure, so Run is reached only with all four values bound.
    const bool stored = upsert.Bind(1, playerId_) && upsert.Bind(2, std::int64_t{check.birth->year}) &&
                        upsert.Bind(3, std::int64_t{check.birth->month}) && upsert.Bind(4, Now().ToString()) &&
                        upsert.Run();
    if (!stored) {
        db_.Report("the verification was not stored: " + upsert.Error());
        answer.Complete(ServiceResult<RealNameCheck>::Failure(ServiceErrorCode::Storage, "认证结果无法保存，请稍后再试"));
        return answer;
    }
    CloseForm();
    answer.Complete(ServiceResult<RealNameCheck>::Success(RealNameCheck{true, ""}));
    // Must follow the write, because Decide reads the birth back from the database to tell a minor
    // from an adult.
    Decide();
    return answer;
}

void LocalComplianceService::EnterGame() {
    // A second call while in game must not move lastTick_ or clear unsavedSeconds_, which would
    // lose counted time, nor start a second chain of ticks.
    if (playerId_.empty() || inGame_) return;
    inGame_ = true;
    lastTick_ = Now();
    unsavedSeconds_ = 0;
    // Adults are never limited, so nothing needs watching.
    if (IsMinorNow()) ScheduleTick();
}

void LocalComplianceService::LogOut() {
    // Comes before playerId_ is cleared, since AddPlayedSeconds writes under playerId_. With
    // inGame_ false, a tick already queued returns without counting.
    if (inGame_) SavePlayTime(Now());
    inGame_ = false;
    playerId_.clear();
    CloseForm();
}

// ---- What the kit holds

std::optional<BirthMonth> LocalComplianceService::VerifiedBirth(const std::string& playerId) {
    SqliteStatement select(db_.Handle(), kSelectBirth);
    // A failed read gives the same answer as a player with no row.
    if (!select.Bind(1, playerId) || select.Step() != SQLITE_ROW) return std::nullopt;
    return BirthMonth{static_cast<int>(select.ColumnInt64(0)), static_cast<int>(select.ColumnInt64(1))};
}

std::int64_t LocalComplianceService::PlayedSeconds(const std::string& playerId, DateTime day) {
    SqliteStatement select(db_.Handle(), kSelectPlayed);
    std::int64_t seconds = 0;
    if (select.Bind(1, playerId) && select.Bind(2, DayKey(day)) && select.Step() == SQLITE_ROW)
        seconds = select.ColumnInt64(0);
    // Time not yet written counts too, or a decision would lag behind the play: 3595 stored and 5
    // unsaved reach a limit of 3600 at once. The day test keeps these seconds out of other days'
    // totals.
    if (inGame_ && playerId == playerId_ && DayKey(day) == DayKey(lastTick_)) seconds += unsavedSeconds_;
    return seconds;
}

bool LocalComplianceService::IsMinorNow() {
    const std::optional<BirthMonth> birth = VerifiedBirth(playerId_);
    return birth && IsMinor(*birth, Now());
}

// ---- Results

void LocalComplianceService::Decide() {
    // An adult gets kMayPlay without the rules being asked; hours and the daily limit apply to
    // minors only.
    if (!IsMinorNow()) {
        Report(ComplianceCode::kMayPlay, ComplianceMessage(ComplianceCode::kMayPlay));
        return;
    }
    const DateTime now = Now();
    const int code = rules_.Decide(now, PlayedSeconds(playerId_, now));
    Report(code, code == ComplianceCode::kMayPlay ? ComplianceMessage(code) : rules_.RefusalMessage(code));
}

// ---- Counting play time

void LocalComplianceService::ScheduleTick() {
    // The queue may still hold this work when the service is gone, so the lambda tests the weak
    // pointer before it touches this.
    std::weak_ptr<char> life = life_;
    Engine::Current().Queue().Post([this, life] {
        if (!life.expired()) Tick();
    });
}

void LocalComplianceService::Tick() {
    if (!inGame_) return;
    const DateTime now = Now();
    // Counting first lets the decision include the time up to now.
    Count(now);
    const int code = rules_.Decide(now, PlayedSeconds(playerId_, now));
    if (code != ComplianceCode::kMayPlay) {
        SavePlayTime(now);
        // Cleared before the report, so InGame() is already false for whoever receives the code.
        // Whichever rule ended the play, the code sent is kPlayTimeEnded, and this path posts no
        // further tick.
        inGame_ = false;
        Report(ComplianceCode::kPlayTimeEnded, rules_.RefusalMessage(ComplianceCode::kPlayTimeEnded));
        return;
    }
    if (unsavedSeconds_ >= kSaveEverySeconds) SavePlayTime(now);
    ScheduleTick();  // work posted while the queue drains runs in the next frame
}

void LocalComplianceService::Count(DateTime now) {
    if (now <= lastTick_) {
        // A clock set back counts nothing, and the counting goes on from the new time.
        lastTick_ = now;
        return;
    }
    if (DayKey(now) != DayKey(lastTick_)) {
        // The time before midnight belongs to the day it was played on.
        const DateTime midnight = Midnight(now);
        // From 23:59:58 to 00:00:03, 2 seconds go to the old day here and 3 to the new day below.
        // A jump over several days adds at most 24 hours to the old day and nothing to the days
        // between.
        unsavedSeconds_ += std::min((midnight - lastTick_).TotalSecondsInt(), std::int64_t{24 * 3600});
        // Must run before lastTick_ moves, while it still names the old day.
        SavePlayTime(lastTick_);
        lastTick_ = midnight;
    }
    unsavedSeconds_ += (now - lastTick_).TotalSecondsInt();
    lastTick_ = now;
}

void LocalComplianceService::SavePlayTime(DateTime day) {
    if (unsavedSeconds_ <= 0) return;
    // Cleared only after a successful write; otherwise the seconds wait for the next save, and
    // PlayedSeconds goes on including them.
    if (AddPlayedSeconds(DayKey(day), unsavedSeconds_)) unsavedSeconds_ = 0;
}

bool LocalComplianceService::AddPlayedSeconds(const std::string& day, std::int64_t seconds) {
    SqliteStatement add(db_.Handle(), kAddPlayed);
    if (add.Bind(1, playerId_) && add.Bind(2, day) && add.Bind(3, seconds) && add.Run()) return true;
    db_.Report("play time was not recorded: " + add.Error());
    return false;
}

}  // namespace fw
