/*
 * Pins down the calendar, the duration and the clock that time-dependent code builds on. DateTime
 * and TimeSpan are checked from both ends: fields or seconds give an exact text, and parsing that
 * text must give the same value back. Malformed or out-of-range input must come back as an empty
 * optional and is never corrected to a nearby value. Arithmetic is compared with dates worked out
 * by hand around leap years and day boundaries. The manual clock moves only when told to, and the
 * system clock can only be held to loose bounds.
 */
#include "platform/time/DateTime.h"

#include <gtest/gtest.h>

#include "platform/time/Clock.h"

namespace fw {
namespace {

// Unwraps FromFields for the tests below. Fields that name no real date are recorded as a failure
// with their values, and the default DateTime is returned so that an empty optional is never
// dereferenced. EXPECT is used because gtest's ASSERT cannot stand in a function that returns a
// value.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    const auto t = DateTime::FromFields(year, month, day, hour, minute, second);
    EXPECT_TRUE(t.has_value()) << year << "/" << month << "/" << day << " " << hour << ":" << minute << ":"
                               << second;
    return t.value_or(DateTime{});
}

TEST(DateTime, FieldsTextAndParseRoundTrip) {
    // Covers leap days (2000 counts, being divisible by 400), the last second of a day, and the
    // first and last dates accepted. In the text only minutes and seconds are padded: 7:05:09, but
    // month 2 and hour 0 stay single digits.
    const struct {
        int year, month, day, hour, minute, second;
        const char* text;
    } cases[] = {
        {2024, 2, 29, 12, 0, 0, "2024/2/29 12:00:00"},     {2000, 2, 29, 0, 0, 0, "2000/2/29 0:00:00"},
        {2020, 1, 1, 23, 59, 59, "2020/1/1 23:59:59"},     {2026, 12, 3, 7, 5, 9, "2026/12/3 7:05:09"},
        {1970, 1, 1, 0, 0, 0, "1970/1/1 0:00:00"},         {1, 1, 1, 0, 0, 0, "1/1/1 0:00:00"},
        {9999, 12, 31, 23, 59, 59, "9999/12/31 23:59:59"}, {1600, 3, 1, 10, 30, 0, "1600/3/1 10:30:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DateTime t = At(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(t.Year(), c.year);
        EXPECT_EQ(t.Month(), c.month);
        EXPECT_EQ(t.Day(), c.day);
        EXPECT_EQ(t.Hour(), c.hour);
        EXPECT_EQ(t.Minute(), c.minute);
        EXPECT_EQ(t.Second(), c.second);
        EXPECT_EQ(t.ToString(), c.text);
        EXPECT_EQ(DateTime::Parse(c.text), t);
    }
    // A default DateTime is the start of the range, 1/1/1 0:00:00, not the Unix epoch.
    EXPECT_EQ(At(1, 1, 1), DateTime{});
}

TEST(DateTime, ParseAcceptsLeadingZerosAndSurroundingBlanks) {
    // Parsing is wider than printing: a zero in front of month, day or hour is accepted, though
    // ToString writes none.
    EXPECT_EQ(DateTime::Parse("2020/01/01 07:05:09"), At(2020, 1, 1, 7, 5, 9));
    EXPECT_EQ(DateTime::Parse(" \t2020/1/1 0:00:00 "), At(2020, 1, 1));
}

TEST(DateTime, RejectsMalformedAndOutOfRange) {
    // The texts break one rule each: missing parts, wrong separators, extra blanks or characters,
    // too few or too many digits, then values outside the calendar. 1900/2/29 is refused because a
    // century is a leap year only when divisible by 400.
    const char* bad[] = {
        "",
        "2020/1/1",
        "2020/1/1 0:00",
        "2020-1-1 0:00:00",
        "2020/1/1T0:00:00",
        "2020/1/1  0:00:00",
        "2020/1/1 0:00:00x",
        "2020/1/1 0:00:00 1",
        "2020/a/1 0:00:00",
        "2020/1/1 0:0:00",
        "2020/1/1 0:00:0",
        "2020/1/1 000:00:00",
        "2020/001/1 0:00:00",
        "+2020/1/1 0:00:00",
        "2020/13/1 0:00:00",
        "2020/0/1 0:00:00",
        "2020/2/30 0:00:00",
        "2023/2/29 0:00:00",
        "1900/2/29 0:00:00",
        "2020/4/31 0:00:00",
        "2020/1/1 24:00:00",
        "2020/1/1 0:60:00",
        "2020/1/1 0:00:60",
        "0/1/1 0:00:00",
        "10000/1/1 0:00:00",
    };
    for (const char* text : bad) {
        EXPECT_EQ(DateTime::Parse(text), std::nullopt) << text;
    }
    // Fields are held to the same ranges as text: hour -1 does not roll back to the previous day,
    // nor day 0 to the previous month.
    EXPECT_EQ(DateTime::FromFields(2020, 1, 1, -1), std::nullopt);
    EXPECT_EQ(DateTime::FromFields(2020, 1, 0), std::nullopt);
    EXPECT_EQ(DateTime::FromFields(2020, 1, 1, 0, -1), std::nullopt);
}

TEST(DateTime, ArithmeticFollowsTheCalendar) {
    EXPECT_EQ(At(2020, 12, 31, 23, 59, 59).AddSeconds(1), At(2021, 1, 1));
    // February 2024 has 29 days, so day 29 of the count is 29 February and day 30 is 1 March. The
    // hour is kept.
    EXPECT_EQ(At(2024, 1, 31, 12).AddDays(30), At(2024, 3, 1, 12));
    EXPECT_EQ(At(2024, 3, 1) - TimeSpan::FromSeconds(1), At(2024, 2, 29, 23, 59, 59));

    EXPECT_EQ((At(2024, 3, 1) - At(2024, 2, 1)).TotalDays(), 29.0);
    EXPECT_EQ((At(2023, 3, 1) - At(2023, 2, 1)).TotalDays(), 28.0);
    EXPECT_EQ((At(2025, 1, 1) - At(2024, 1, 1)).TotalDays(), 366.0);
    // 2100 is divisible by 100 but not by 400, so it has 365 days, against the 366 of 2024 above.
    EXPECT_EQ((At(2101, 1, 1) - At(2100, 1, 1)).TotalDays(), 365.0);
    EXPECT_EQ(At(2020, 1, 1) - At(2020, 1, 2), -TimeSpan::FromDays(1));
    // Known counts: days from 0001/1/1 to the Unix epoch, and Unix seconds of 2000/1/1.
    EXPECT_EQ((At(1970, 1, 1) - DateTime{}).TotalDays(), 719162.0);
    // 30 years with 7 leap days are 10957 days, times 86400 seconds. The integer form avoids
    // comparing a large count as floating point.
    EXPECT_EQ((At(2000, 1, 1) - At(1970, 1, 1)).TotalSecondsInt(), 946684800);

    EXPECT_LT(At(2020, 1, 1, 23, 59, 59), At(2020, 1, 2));
    EXPECT_EQ(At(2020, 1, 1) + TimeSpan::FromHours(36), At(2020, 1, 2, 12));
}

TEST(TimeSpan, ComponentsAndText) {
    // In a negative span every component carries the sign, while the text has one minus in front:
    // -93784 is -(1 day + 2 h + 3 min + 4 s), so -1, -2, -3, -4 and "-1.2:03:04". The day part
    // appears only from 86400 seconds on.
    const struct {
        std::int64_t seconds;
        int days, hours, minutes, secs;
        const char* text;
    } cases[] = {
        {0, 0, 0, 0, 0, "0:00:00"},
        {5, 0, 0, 0, 5, "0:00:05"},
        {-5, 0, 0, 0, -5, "-0:00:05"},
        {86399, 0, 23, 59, 59, "23:59:59"},
        {86400, 1, 0, 0, 0, "1.0:00:00"},
        {93784, 1, 2, 3, 4, "1.2:03:04"},
        {-93784, -1, -2, -3, -4, "-1.2:03:04"},
        {100 * 86400 + 3600, 100, 1, 0, 0, "100.1:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TimeSpan s = TimeSpan::FromSeconds(c.seconds);
        EXPECT_EQ(s.Days(), c.days);
        EXPECT_EQ(s.Hours(), c.hours);
        EXPECT_EQ(s.Minutes(), c.minutes);
        EXPECT_EQ(s.Seconds(), c.secs);
        EXPECT_EQ(s.ToString(), c.text);
        EXPECT_EQ(TimeSpan::Parse(c.text), s);
    }
    // The Total functions give the whole span in one unit with its fraction, unlike the components
    // above, where 90 minutes would be 1 hour and 30 minutes.
    EXPECT_EQ(TimeSpan::FromMinutes(90).TotalHours(), 1.5);
}

TEST(TimeSpan, ParseIsStrict) {
    EXPECT_EQ(TimeSpan::Parse("01:00:00"), TimeSpan::FromHours(1));
    EXPECT_EQ(TimeSpan::Parse(" 2.3:04:05\t"), TimeSpan::FromSeconds(2 * 86400 + 3 * 3600 + 4 * 60 + 5));

    // Hours stop at 23 even without a day part, so a full day must be written "1.0:00:00" and
    // "24:00:00" is refused. One leading minus is allowed, a plus or a second minus is not.
    const char* bad[] = {"",           "1:00",      "24:00:00", "1:60:00",   "1:00:60",   "1:0:00",
                         "1.24:00:00", "1.:00:00",  ".1:00:00", "1:00:00.5", "-",         "--1:00:00",
                         "+1:00:00",   "1 2:00:00", "1:00:00x", "a:00:00",   "100:00:00", "1.2.3:00:00"};
    for (const char* text : bad) {
        EXPECT_EQ(TimeSpan::Parse(text), std::nullopt) << text;
    }
}

TEST(Clock, ManualClockStandsStillUntilMoved) {
    ManualClock clock(At(2024, 2, 28, 23));
    EXPECT_EQ(clock.Now(), At(2024, 2, 28, 23));
    // The advance crosses midnight into the leap day: 23:00 on 28 February plus 2 hours is 1:00 on
    // the 29th. A negative span moves the clock back.
    clock.Advance(TimeSpan::FromHours(2));
    EXPECT_EQ(clock.Now(), At(2024, 2, 29, 1));
    clock.Advance(-TimeSpan::FromDays(1));
    EXPECT_EQ(clock.Now(), At(2024, 2, 28, 1));
    clock.Set(At(2030, 6, 15));
    EXPECT_EQ(clock.Now().ToString(), "2030/6/15 0:00:00");
}

TEST(Clock, SystemClockReadsAPlausibleLocalTime) {
    const SystemClock clock;
    const DateTime first = clock.Now();
    // The real time differs on every run, so only a lower bound for the year and the order of two
    // readings can be checked.
    EXPECT_GE(first.Year(), 2024);
    EXPECT_LE(first, clock.Now());
}

}  // namespace
}  // namespace fw
