// Local date-times and time spans with their texts: "2020/1/1 23:59:59" and "[-][d.]h:mm:ss".
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// A signed length of time in whole seconds.
class TimeSpan {
public:
    constexpr TimeSpan() = default;
    static constexpr TimeSpan FromSeconds(std::int64_t s) { return TimeSpan(s); }
    static constexpr TimeSpan FromMinutes(std::int64_t m) { return TimeSpan(m * 60); }
    static constexpr TimeSpan FromHours(std::int64_t h) { return TimeSpan(h * 3600); }
    static constexpr TimeSpan FromDays(std::int64_t d) { return TimeSpan(d * 86400); }

    std::int64_t TotalSecondsInt() const { return seconds_; }
    double TotalSeconds() const { return static_cast<double>(seconds_); }
    double TotalMinutes() const { return seconds_ / 60.0; }
    double TotalHours() const { return seconds_ / 3600.0; }
    double TotalDays() const { return seconds_ / 86400.0; }
    int Days() const;      // whole days, sign of the span
    int Hours() const;     // 0..23 component (signed like the span)
    int Minutes() const;   // 0..59 component
    int Seconds() const;   // 0..59 component

    std::string ToString() const;                            // "[-][d.]h:mm:ss"
    static std::optional<TimeSpan> Parse(std::string_view);  // the same form; nullopt when malformed

    friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) { return TimeSpan(a.seconds_ + b.seconds_); }
    friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) { return TimeSpan(a.seconds_ - b.seconds_); }
    friend constexpr TimeSpan operator-(TimeSpan a) { return TimeSpan(-a.seconds_); }
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

private:
    constexpr explicit TimeSpan(std::int64_t s) : seconds_(s) {}
    std::int64_t seconds_ = 0;
};

// A calendar date and time of day in local time, to the second.
class DateTime {
public:
    constexpr DateTime() = default;  // 0001/1/1 0:00:00
    // nullopt when a field is out of range (month 13, February 30, hour 24 ...).
    static std::optional<DateTime> FromFields(int year, int month, int day, int hour = 0, int minute = 0,
                                              int second = 0);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;

    std::string ToString() const;                            // "yyyy/M/d H:mm:ss"
    static std::optional<DateTime> Parse(std::string_view);  // the same form; nullopt when malformed

    DateTime AddSeconds(std::int64_t s) const { return DateTime(seconds_ + s); }
    DateTime AddDays(std::int64_t d) const { return DateTime(seconds_ + d * 86400); }
    friend DateTime operator+(DateTime t, TimeSpan s) { return DateTime(t.seconds_ + s.TotalSecondsInt()); }
    friend DateTime operator-(DateTime t, TimeSpan s) { return DateTime(t.seconds_ - s.TotalSecondsInt()); }
    friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan::FromSeconds(a.seconds_ - b.seconds_); }
    friend constexpr auto operator<=>(DateTime, DateTime) = default;

private:
    constexpr explicit DateTime(std::int64_t s) : seconds_(s) {}
    std::int64_t seconds_ = 0;  // seconds since 0001/1/1 0:00:00
};

}  // namespace fw
