// The play-time rules for minors, from resource "Config/Compliance": on which days (weekdays
// and listed holidays) and in which hours a minor may play, and how long a day. Adults are
// never limited.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "platform/time/DateTime.h"

namespace fw {

struct PlayTimeRules {
    std::set<int> weekdays = {5, 6, 7};   // 1 = Monday … 7 = Sunday
    std::set<std::string> holidays;       // "yyyy/M/d"
    int fromMinute = 20 * 60;             // allowed from this minute of the day …
    int untilMinute = 21 * 60;            // … to this one (excluded)
    std::int64_t dailySeconds = 60 * 60;  // the most a minor plays in one day

    // The compliance code (500, or the refusal ComplianceCode::kOutsideHours or
    // kDailyLimitReached) for a minor at `now` who played `playedToday` seconds today.
    int Decide(DateTime now, std::int64_t playedToday) const;
    // Seconds a minor may still play from `now` (0 when refused).
    std::int64_t RemainingSeconds(DateTime now, std::int64_t playedToday) const;
    // "周五、周六、周日及法定节假日 20:00-21:00,每日1小时" for the refusal messages.
    std::string Describe() const;
    bool AllowedDay(DateTime day) const;
    // The player's message for a refusal `code`: its fixed text and the hours minors may play.
    std::string RefusalMessage(int code) const;
};

// 1 = Monday … 7 = Sunday.
int Weekday(DateTime t);
// "yyyy/M/d" of the day of `t`.
std::string DayKey(DateTime t);

// Never fails: a missing or malformed file or value is logged and the defaults above hold.
PlayTimeRules LoadPlayTimeRules();

}  // namespace fw
