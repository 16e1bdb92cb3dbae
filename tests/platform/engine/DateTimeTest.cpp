/*
 * Checks the engine's date type through three routes in: text, separate parts and a plain
 * millisecond count. The first test turns text into a date and back, the second adds whole days as
 * milliseconds and reads the calendar parts, and the third feeds text and parts that must give no
 * date. Parse and FromParts return an optional, so a refused input shows as an empty one and no
 * exception is expected.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/DateTime.h"

namespace roamer {
namespace {

// One day is 24 * 60 * 60 * 1000 milliseconds. The 64-bit type matters: the 30-day case multiplies
// to 2,592,000,000, which a 32-bit int cannot hold.
constexpr std::int64_t kDay = 86'400'000;

TEST(DateTime, FormatAndParseRoundTrip) {
    for (const char* text : {"2024-02-29T23:59:59.999", "0001-01-01T00:00:00.000", "9999-12-31T23:59:59.999",
                             "1970-01-01T12:00:00.000", "2000-03-01T00:00:00.001"}) {
        SCOPED_TRACE(text);
        const std::optional<DateTime> parsed = DateTime::Parse(text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->ToString(), text);
        EXPECT_EQ(DateTime::Parse(parsed->ToString()), parsed);
    }
    // Shorter forms read as the same instant.
    EXPECT_EQ(DateTime::Parse("2024-03-01"), DateTime::Parse("2024-03-01T00:00:00.000"));
    EXPECT_EQ(DateTime::Parse("2024-03-01T08:30:05"), DateTime::Parse("2024-03-01T08:30:05.000"));
}

// The time of day must survive the day arithmetic unchanged. 1900 is no leap year but 2000 is, so
// one day after 28 February gives 1 March in one and 29 February in the other.
TEST(DateTime, PartsComeBackIncludingAcrossMonthAndLeapDays) {
    struct Case {
        int year, month, day;
        int daysLater;
        int expectYear, expectMonth, expectDay;
    };
    const Case cases[] = {
        {2024, 2, 28, 1, 2024, 2, 29}, {2023, 2, 28, 1, 2023, 3, 1},    {1900, 2, 28, 1, 1900, 3, 1},
        {2000, 2, 28, 1, 2000, 2, 29}, {2024, 12, 31, 1, 2025, 1, 1},   {2024, 1, 31, 30, 2024, 3, 1},
        {1, 1, 1, 0, 1, 1, 1},         {9999, 12, 30, 1, 9999, 12, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.year << "-" << c.month << "-" << c.day << " +" << c.daysLater);
        const std::optional<DateTime> start = DateTime::FromParts(c.year, c.month, c.day, 17, 45, 30, 250);
        ASSERT_TRUE(start);
        const DateTime later = DateTime::FromMilliseconds(start->Milliseconds() + c.daysLater * kDay);
        EXPECT_EQ(later.Year(), c.expectYear);
        EXPECT_EQ(later.Month(), c.expectMonth);
        EXPECT_EQ(later.Day(), c.expectDay);
        EXPECT_EQ(later.Hour(), 17);
        EXPECT_EQ(later.Minute(), 45);
        EXPECT_EQ(later.Second(), 30);
        EXPECT_EQ(later.Millisecond(), 250);
    }
    // A default date is the first instant of year 1, not 1970.
    EXPECT_EQ(DateTime().ToString(), "0001-01-01T00:00:00.000");
}

// Several texts, such as "2024-01-+1" and "2024- 1-01", have the right length and dashes, so only
// a digit check at every place refuses them.
TEST(DateTime, InvalidDatesAreRejected) {
    for (const char* text : {
             "2023-02-29",
             "1900-02-29",
             "2024-04-31",
             "2024-13-01",
             "2024-00-10",
             "2024-01-00",
             "0000-01-01",
             "2024-01-01T24:00:00",
             "2024-01-01T12:60:00",
             "2024-01-01T12:00:60",
             "2024/01/01",
             "2024-1-1",
             "",
             "2024-01-01T12:00:00Z",
             "20240101",
             "2024-01-01 12:00:00",
             "2024-01-+1",
             "2024- 1-01",
             "+024-01-01",
             "2024-01-01T12:00:00.-01",
             "2024-01-01T1:00:00.000",
             "tomorrow!!",
         }) {
        EXPECT_FALSE(DateTime::Parse(text)) << '"' << text << '"';
    }
    EXPECT_FALSE(DateTime::FromParts(2024, 2, 30));
    // Milliseconds run from 0 to 999, so 1000 is refused and not carried into the next second.
    EXPECT_FALSE(DateTime::FromParts(2024, 6, 15, 12, 0, 0, 1000));
    EXPECT_FALSE(DateTime::FromParts(10000, 1, 1));
}

} // namespace
} // namespace roamer
