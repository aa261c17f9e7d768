/*
 * Turns calendar fields into a plain count of seconds and back, and reads and writes the texts of
 * both types. A date goes through DaysFromCivil to a day number counted from 1970, is shifted by
 * kEpochDay so that 0001/1/1 becomes zero, and is then scaled to seconds; the getters run that
 * path backwards through CivilFromDays. Parsing trims the text, walks it with a Reader and asks
 * Done once at the end, before a result is built from the values. The range checks on dates sit in
 * FromFields, so DateTime::Parse looks only at the form.
 */
#include "platform/time/DateTime.h"

#include <charconv>

namespace fw {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Floor division, so instants before 0001/1/1 still fall on a day and a time of day.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    // Division truncates toward zero, so one is taken off when there is a remainder and the signs
    // differ: -1 / 86400 is 0 with remainder -1, which gives day -1.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since 1970/1/1 of a proleptic Gregorian date: years are counted from March so the leap
// day falls at the end, and the calendar repeats every 400 years (146097 days).
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // January and February belong to the year that began the March before, so 1970/1/1 is worked
    // out as day 306 (from zero) of year 1969.
    y -= m <= 2;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    // (153 * n + 2) / 5 is the number of days before month n, with March as 0; April, n = 1, gives
    // 155 / 5 = 31.
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The last constant moves the zero to 1970/1/1: there era is 4 and doe 135080, and 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

struct Civil {
    std::int64_t year;
    int month;
    int day;
};

// The inverse of DaysFromCivil, using the same March-based years and 400-year eras.
constexpr Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing, so the last day of a leap year does not spill into
    // the next. For 1970/1/1 this is (135080 - 92 + 3 - 0) / 365 = 369.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February lie one calendar year ahead of their March-based year: 369 + 1600 + 1 =
    // 1970.
    return {yoe + era * 400 + (month <= 2), month, day};
}

// This is -719162. It is subtracted when fields become seconds and added back when seconds become
// a date; both sides must use the same value.
constexpr std::int64_t kEpochDay = DaysFromCivil(1, 1, 1);
static_assert(CivilFromDays(kEpochDay).year == 1 && CivilFromDays(kEpochDay).day == 1);

bool IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1..12, as it indexes the table unchecked. FromFields tests the month first and relies
// on || stopping there.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

std::string Number(std::int64_t value) {
    // A 64-bit value needs at most 20 characters with its sign, so to_chars cannot run out of
    // room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// value must be 0..99; 7 gives "07".
std::string TwoDigits(int value) {
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// The result is a view into the caller's text, which must outlive it. Only the ends are trimmed;
// blanks inside stay for Reader to judge.
std::string_view Trim(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Reads the strict texts left to right; any mismatch leaves it failed and later reads fail too.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    // An unsigned number of minDigits..maxDigits digits.
    std::int64_t Digits(std::size_t minDigits, std::size_t maxDigits) {
        std::size_t n = 0;
        std::int64_t value = 0;
        // Stops at maxDigits even when more digits follow, and the leftover fails the next check:
        // "123:00:00" reads 12 hours, then Expect(':') meets the 3.
        while (ok_ && n < maxDigits && pos_ + n < text_.size() && text_[pos_ + n] >= '0' &&
               text_[pos_ + n] <= '9') {
            value = value * 10 + (text_[pos_ + n] - '0');
            ++n;
        }
        if (n < minDigits) ok_ = false;
        pos_ += n;
        return value;
    }

    void Expect(char c) {
        if (ok_ && pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
        } else {
            ok_ = false;
        }
    }

    // Unlike Expect, a mismatch here is not a failure, which suits optional parts such as the
    // minus sign.
    bool Accept(char c) {
        if (!ok_ || pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }

    // Whether a character appears before the end; a cheap look-ahead for optional parts.
    bool Contains(char c) const { return text_.find(c, pos_) != std::string_view::npos; }

    bool Done() const { return ok_ && pos_ == text_.size(); }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace

// ---- TimeSpan --------------------------------------------------------------------------------

int TimeSpan::Days() const {
    return static_cast<int>(seconds_ / kSecondsPerDay);
}
int TimeSpan::Hours() const {
    // The remainder takes the sign of the span, so -90061 seconds gives -1 for days, hours,
    // minutes and seconds alike.
    return static_cast<int>(seconds_ % kSecondsPerDay / 3600);
}
int TimeSpan::Minutes() const {
    return static_cast<int>(seconds_ % 3600 / 60);
}
int TimeSpan::Seconds() const {
    return static_cast<int>(seconds_ % 60);
}

std::string TimeSpan::ToString() const {
    // The magnitude in unsigned arithmetic, so even the most negative span has one.
    const std::uint64_t magnitude =
        seconds_ < 0 ? 0u - static_cast<std::uint64_t>(seconds_) : static_cast<std::uint64_t>(seconds_);
    // 90061 seconds splits into 1 day and 3661 seconds and reads "1.1:01:01".
    const std::uint64_t days = magnitude / kSecondsPerDay;
    const auto rest = static_cast<int>(magnitude % kSecondsPerDay);

    std::string out = seconds_ < 0 ? "-" : "";
    if (days != 0) {
        char buffer[24];
        out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, days).ptr);
        out += '.';
    }
    out += Number(rest / 3600);
    out += ':';
    out += TwoDigits(rest % 3600 / 60);
    out += ':';
    out += TwoDigits(rest % 60);
    return out;
}

std::optional<TimeSpan> TimeSpan::Parse(std::string_view text) {
    Reader r(Trim(text));
    const bool negative = r.Accept('-');
    std::int64_t days = 0;
    // With days present the text is "d.h:mm:ss"; the point is the only way to tell.
    if (r.Contains('.')) {
        days = r.Digits(1, 9);  // nine digits keep days * 86400 far inside 64 bits
        r.Expect('.');
    }
    const std::int64_t hours = r.Digits(1, 2);
    r.Expect(':');
    const std::int64_t minutes = r.Digits(2, 2);
    r.Expect(':');
    const std::int64_t seconds = r.Digits(2, 2);
    // Hours past 23 belong in the day part: "24:00:00" is refused, "1.0:00:00" is accepted.
    if (!r.Done() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    const std::int64_t total = days * kSecondsPerDay + hours * 3600 + minutes * 60 + seconds;
    // The sign covers days and time together: "-1.2:03:04" totals 86400 + 7200 + 180 + 4 and
    // yields -93784.
    return FromSeconds(negative ? -total : total);
}

// ---- DateTime --------------------------------------------------------------------------------

std::optional<DateTime> DateTime::FromFields(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    const std::int64_t days = DaysFromCivil(year, month, day) - kEpochDay;
    return DateTime(days * kSecondsPerDay + hour * 3600 + minute * 60 + second);
}

int DateTime::Year() const {
    return static_cast<int>(CivilFromDays(FloorDiv(seconds_, kSecondsPerDay) + kEpochDay).year);
}
int DateTime::Month() const {
    return CivilFromDays(FloorDiv(seconds_, kSecondsPerDay) + kEpochDay).month;
}
int DateTime::Day() const {
    return CivilFromDays(FloorDiv(seconds_, kSecondsPerDay) + kEpochDay).day;
}
int DateTime::Hour() const {
    // Floor division keeps the time of day non-negative before year 1: -1 is second 86399 of day
    // -1, so the hour is 23.
    return static_cast<int>((seconds_ - FloorDiv(seconds_, kSecondsPerDay) * kSecondsPerDay) / 3600);
}
int DateTime::Minute() const {
    return static_cast<int>((seconds_ - FloorDiv(seconds_, 3600) * 3600) / 60);
}
int DateTime::Second() const {
    return static_cast<int>(seconds_ - FloorDiv(seconds_, 60) * 60);
}

std::string DateTime::ToString() const {
    const Civil date = CivilFromDays(FloorDiv(seconds_, kSecondsPerDay) + kEpochDay);
    std::string out = Number(date.year);
    out += '/';
    out += Number(date.month);
    out += '/';
    out += Number(date.day);
    out += ' ';
    out += Number(Hour());
    out += ':';
    out += TwoDigits(Minute());
    out += ':';
    out += TwoDigits(Second());
    return out;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    Reader r(Trim(text));
    const auto year = static_cast<int>(r.Digits(1, 4));
    r.Expect('/');
    const auto month = static_cast<int>(r.Digits(1, 2));
    r.Expect('/');
    const auto day = static_cast<int>(r.Digits(1, 2));
    r.Expect(' ');
    const auto hour = static_cast<int>(r.Digits(1, 2));
    r.Expect(':');
    const auto minute = static_cast<int>(r.Digits(2, 2));
    r.Expect(':');
    const auto second = static_cast<int>(r.Digits(2, 2));
    // Failed reads return 0 or part of a number, so the fields mean nothing until this check has
    // passed.
    if (!r.Done()) return std::nullopt;
    return FromFields(year, month, day, hour, minute, second);
}

}  // namespace fw
