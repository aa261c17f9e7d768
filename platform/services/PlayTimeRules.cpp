/*
 * Turns the configured play-time limits into decisions and player texts. LoadPlayTimeRules starts
 * from the defaults of PlayTimeRules and takes over each usable setting from the file; Decide,
 * RemainingSeconds and Describe then only read the result. Times of day are minutes from midnight,
 * play time is in seconds, and a day is matched by its weekday number or its DayKey text.
 */
#include "platform/services/PlayTimeRules.h"

#include <algorithm>
#include <optional>

#include <pugixml.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/services/ComplianceService.h"
#include "platform/text/NumberText.h"

namespace fw {
namespace {

const char* const kRules = "Config/Compliance";
// Indexed by the numbers Weekday() gives, Monday 1 to Sunday 7, so place 0 is only a filler.
const char* const kWeekdayNames[] = {"", "周一", "周二", "周三", "周四", "周五", "周六", "周日"};
constexpr int kMinutesPerDay = 24 * 60;

// "20:00" → minute of the day; nullopt when malformed.
std::optional<int> ParseClock(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto h = NumberText::TryParseInt(text.substr(0, colon));
    const auto m = NumberText::TryParseInt(text.substr(colon + 1));
    // 24:00 passes as 1440, so a window can run to the end of the day; 24:01 is refused.
    if (!h || !m || *h < 0 || *h > 24 || *m < 0 || *m > 59 || *h * 60 + *m > kMinutesPerDay) return std::nullopt;
    return *h * 60 + *m;
}

std::string ClockText(int minute) {
    // Minutes are padded and hours are not: 485 becomes "8:05".
    const std::string mm = NumberText::Int(minute % 60);
    return NumberText::Int(minute / 60) + ":" + (mm.size() < 2 ? "0" + mm : mm);
}

int MinuteOfDay(DateTime t) { return t.Hour() * 60 + t.Minute(); }

}  // namespace

int Weekday(DateTime t) {
    // 0001/1/1, where DateTime counts from, was a Monday.
    const auto midnight = DateTime::FromFields(t.Year(), t.Month(), t.Day());
    // Both ends are midnights, so the division leaves no part of a day. 0001/1/8 is 7 days on, and
    // 7 % 7 + 1 gives 1, a Monday again.
    const std::int64_t days = (*midnight - DateTime()).TotalSecondsInt() / 86400;
    return static_cast<int>(days % 7) + 1;
}

std::string DayKey(DateTime t) {
    // Month and day are not zero-padded. The play-time table uses this text as its day key, so
    // with another format the rows already written would not be found.
    return NumberText::Int(t.Year()) + "/" + NumberText::Int(t.Month()) + "/" + NumberText::Int(t.Day());
}

bool PlayTimeRules::AllowedDay(DateTime day) const {
    return weekdays.contains(Weekday(day)) || holidays.contains(DayKey(day));
}

int PlayTimeRules::Decide(DateTime now, std::int64_t playedToday) const {
    const int minute = MinuteOfDay(now);
    // The start is included and the end is not: 20:00 to 21:00 means minutes 1200 to 1259. This
    // test comes first, so outside the hours a player with no time left still gets kOutsideHours.
    if (!AllowedDay(now) || minute < fromMinute || minute >= untilMinute) return ComplianceCode::kOutsideHours;
    // A daily limit of 0 refuses at once, since 0 played already reaches it.
    if (playedToday >= dailySeconds) return ComplianceCode::kDailyLimitReached;
    return ComplianceCode::kMayPlay;
}

std::int64_t PlayTimeRules::RemainingSeconds(DateTime now, std::int64_t playedToday) const {
    if (Decide(now, playedToday) != ComplianceCode::kMayPlay) return 0;
    // The nearer of two ends counts. At 20:50:30 with an end of 21:00, 75600 - 75030 leaves 570
    // seconds; with 3000 of 3600 played, 600 are left, so the answer is 570.
    const std::int64_t untilEnd = std::int64_t{untilMinute} * 60 - (MinuteOfDay(now) * 60 + now.Second());
    return std::min(untilEnd, dailySeconds - playedToday);
}

std::string PlayTimeRules::RefusalMessage(int code) const {
    return std::string(ComplianceMessage(code)) + "未成年人可游戏时间:" + Describe() + "。";
}

std::string PlayTimeRules::Describe() const {
    std::string days;
    for (const int d : weekdays) days += (days.empty() ? "" : "、") + std::string(kWeekdayNames[d]);
    if (!holidays.empty()) days += (days.empty() ? "" : "及") + std::string("法定节假日");
    const std::int64_t minutes = dailySeconds / 60;
    // Only full hours are shown as hours: 60 minutes read as 1小时, 90 as 90分钟.
    const std::string limit = minutes % 60 == 0 ? NumberText::Int(minutes / 60) + "小时" : NumberText::Int(minutes) + "分钟";
    return days + " " + ClockText(fromMinute) + "-" + ClockText(untilMinute) + "，每日最多" + limit;
}

PlayTimeRules LoadPlayTimeRules() {
    PlayTimeRules rules;
    const std::optional<std::string> text = Resources::LoadText(kRules);
    pugi::xml_document doc;
    if (!text || !doc.load_buffer(text->data(), text->size()) || !doc.child("Compliance")) {
        Log::Write(std::string("compliance: ") + kRules + " is missing or malformed; the default play-time rules hold");
        return rules;
    }
    const pugi::xml_node root = doc.child("Compliance");
    const auto from = ParseClock(root.attribute("from").as_string());
    const auto until = ParseClock(root.attribute("until").as_string());
    // The two are taken as a pair or not at all. A window over midnight, such as 22:00 to 2:00, is
    // refused, because Decide compares minutes within one day.
    if (from && until && *from < *until) {
        rules.fromMinute = *from;
        rules.untilMinute = *until;
    } else {
        Log::Write(std::string("compliance: ") + kRules + ": from/until are not two times of day in order; " +
                   ClockText(rules.fromMinute) + "-" + ClockText(rules.untilMinute) + " holds");
    }
    const auto daily = NumberText::TryParseInt(root.attribute("dailyMinutes").as_string());
    if (daily && *daily >= 0 && *daily <= kMinutesPerDay) rules.dailySeconds = std::int64_t{*daily} * 60;
    else Log::Write(std::string("compliance: ") + kRules + ": dailyMinutes is unusable; 60 holds");
    // The default weekdays give way only if the file names a Weekday. If none of those is valid,
    // the set stays empty and only holidays allow play.
    if (root.child("Weekday")) rules.weekdays.clear();
    for (const pugi::xml_node day : root.children("Weekday")) {
        const auto d = NumberText::TryParseInt(day.attribute("value").as_string());
        if (d && *d >= 1 && *d <= 7) rules.weekdays.insert(*d);
        else Log::Write(std::string("compliance: ") + kRules + ": a Weekday is not 1 to 7; ignored");
    }
    for (const pugi::xml_node day : root.children("Holiday")) {
        const auto date = DateTime::Parse(std::string(day.attribute("date").as_string()) + " 0:00:00");
        // Stored through DayKey, the same form in which AllowedDay looks a day up.
        if (date) rules.holidays.insert(DayKey(*date));
        else Log::Write(std::string("compliance: ") + kRules + ": a Holiday date is not yyyy/M/d; ignored");
    }
    return rules;
}

}  // namespace fw
