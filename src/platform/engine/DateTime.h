#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace roamer {

// A calendar date and time of day, counted in milliseconds since
// 0001-01-01 00:00:00.000 (the zero date) on the proleptic Gregorian calendar.
class DateTime {
public:
    DateTime() = default;
    static DateTime FromMilliseconds(std::int64_t ms) { return DateTime(ms); }
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0);
    // Reads "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS[.mmm]"; none for anything else.
    static std::optional<DateTime> Parse(std::string_view text);

    std::int64_t Milliseconds() const { return ms; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    // "YYYY-MM-DDTHH:MM:SS.mmm"
    std::string ToString() const;

    friend bool operator==(const DateTime&, const DateTime&) = default;
    friend auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    explicit DateTime(std::int64_t milliseconds) : ms(milliseconds) {}
    struct Civil {
        int year, month, day;
    };
    Civil Date() const;
    std::int64_t ms = 0;
};

} // namespace roamer
