/*
 * Converts between calendar dates and a single count of milliseconds from 0001-01-01T00:00.
 * FromParts is the checked way in, and Parse goes through it after testing the text's shape. Date
 * turns the count back into year, month and day, while the time of day comes from remainders of
 * the same count. ToString writes the longest form that Parse reads.
 */
#include "platform/engine/DateTime.h"

#include <cstdio>

namespace roamer {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

// Days since 1970-01-01 of a civil date, and back (Howard Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // January and February count as the end of the year before, which puts the leap day last.
    // 1970-01-01 becomes year 1969, era 4, day 135080 of the era, and 4 * 146097 + 135080 - 719468
    // gives 0.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted first to round down.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Days before a month counted from March: April is 1, and (153 + 2) / 5 gives March's 31.
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

const std::int64_t kDaysToYearOne = DaysFromCivil(1, 1, 1);

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

} // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
    // The month is checked before DaysInMonth uses it as an array index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return std::nullopt;
    const std::int64_t days = DaysFromCivil(year, month, day) - kDaysToYearOne;
    return DateTime(days * kMsPerDay + ((hour * 60 + minute) * 60 + second) * 1000LL + millisecond);
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    // Checked character by character: a number scanner would also take signs
    // and spaces ("2024-01-+1").
    static constexpr std::string_view kShape = "0000-00-00T00:00:00.000";
    // Date only, date with seconds, or date with milliseconds; nothing in between is taken.
    if (text.size() != 10 && text.size() != 19 && text.size() != 23)
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == '0' ? !digit : text[i] != kShape[i])
            return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t length) {
        // Fields beyond the end of a shorter text read as 0, so "2024-01-05" means midnight.
        // Ranges are left to FromParts, which refuses "2023-02-29".
        if (at + length > text.size())
            return 0;
        int n = 0;
        for (std::size_t i = at; i < at + length; ++i)
            n = n * 10 + (text[i] - '0');
        return n;
    };
    return FromParts(number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2),
                     number(20, 3));
}

DateTime::Civil DateTime::Date() const {
    // Rounds down for negative counts too: -1 ms belongs to day -1, not day 0.
    const std::int64_t days = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
    const std::int64_t z = days + kDaysToYearOne + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. On an era's last day, 146096, this is
    // (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be 400, one year too
    // many.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula: day 31 of the March-based year gives (155 + 2) / 153 = 1, April,
    // and the day below comes out as 31 - 31 + 1 = 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the calendar year they were moved out of.
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2));
    return {year, month, day};
}

int DateTime::Year() const {
    return Date().year;
}
int DateTime::Month() const {
    return Date().month;
}
int DateTime::Day() const {
    return Date().day;
}
int DateTime::Hour() const {
    return static_cast<int>((ms % kMsPerDay) / 3'600'000);
}
int DateTime::Minute() const {
    return static_cast<int>((ms % 3'600'000) / 60'000);
}
int DateTime::Second() const {
    return static_cast<int>((ms % 60'000) / 1000);
}
int DateTime::Millisecond() const {
    return static_cast<int>(ms % 1000);
}

std::string DateTime::ToString() const {
    const Civil c = Date();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", c.year, c.month, c.day, Hour(),
                  Minute(), Second(), Millisecond());
    return text;
}

} // namespace roamer
