/*
 * Pins down the calendar rules for day numbers and for integer stamps of the form YYYYMMDDHH,
 * whose hours run from 1 to 24. Several expected values are deliberately not those of a strict
 * calendar, such as a day number for February 29 in a common year. Each test runs a table of
 * cases, and the trace names the failing row.
 */
#include "dateroutines.h"

#include <gtest/gtest.h>

TEST(Dateroutines, JulianCountsFebruary29AsMarch1InCommonYears)
{
    struct Case { int year, month, day, expected; };
    // January and February have 31 + 29 = 60 days in 2020, so March 1 is day 61 there and 60 in
    // 2019. The day is not held to its month: January 0 gives 0 and January 40 gives 40.
    const Case kCases[] = {
        {2019, 2, 29, 60}, {2019, 3, 1, 60},  {2020, 2, 29, 60}, {2020, 3, 1, 61},
        {1900, 2, 29, 60}, {1900, 3, 1, 60},  {2000, 2, 29, 60}, {2000, 3, 1, 61},
        {2019, 1, 1, 1},   {2019, 12, 31, 365}, {2020, 12, 31, 366}, {2019, 2, 30, 60},
        {2019, 1, 0, 0},   {2019, 1, 40, 40},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        EXPECT_EQ(JULIAN(c.year, c.month, c.day), c.expected);
    }
}

TEST(Dateroutines, CaldayInvertsTheDayNumber)
{
    struct Case { int year, dayNumber, month, day; };
    // Day 366 is accepted in a common year too and comes out as December 32. Numbers below 1 or
    // above 366 give month 0 and day 0.
    const Case kCases[] = {
        {2020, 60, 2, 29}, {2019, 60, 3, 1},   {2020, 32, 2, 1},  {2019, 366, 12, 32},
        {2020, 366, 12, 31}, {2019, 1, 1, 1},  {2019, 31, 1, 31}, {2019, 0, 0, 0},
        {2019, 367, 0, 0},   {2019, -5, 0, 0}, {2000, 61, 3, 1},  {1900, 59, 2, 28},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.year << " day " << c.dayNumber);
        const MonthDay date = CALDAY(c.year, c.dayNumber);
        EXPECT_EQ(date.month, c.month);
        EXPECT_EQ(date.day, c.day);
    }
}

TEST(Dateroutines, CaldayCanKeepTheCallersDateOutOfRange)
{
    // The third argument is the date handed back when the day number is out of range, in place of
    // zeros.
    const MonthDay kept = CALDAY(2019, 400, {7, 14});
    EXPECT_EQ(kept.month, 7);
    EXPECT_EQ(kept.day, 14);
}

TEST(Dateroutines, DateaddCrossesDaysAndYears)
{
    struct Case { int stamp, hours, expected; };
    // The hour after 24 is hour 1 of the next day, and there is no hour 0: 2020010102 less 2 hours
    // is 2019123124.
    const Case kCases[] = {
        {2019123124, 1, 2020010101},  {2019123123, 2, 2020010101},
        {2020010101, -1, 2019123124}, {2020010102, -2, 2019123124},
        {2020022824, 1, 2020022901},  {2019022824, 1, 2019030101},
        {2020061512, 1, 2020061513},  {2020061512, 0, 2020061512},
        {2020123124, 1, 2021010101},  {2020030101, -1, 2020022924},
        {2019030101, -1, 2019022824}, {2020010124, 24, 2020010224},
        {2019010101, 1, 2019010102},  {2019010123, 1, 2019010124},
        {2019010124, 1, 2019010201},  {2020022824, 1, 2020022901},
        {2019022824, 1, 2019030101},  {2019123124, 1, 2020010101},
        {1900022824, 1, 1900030101},  {2000022824, 1, 2000022901},
        {2019043024, 1, 2019050101},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.stamp << " + " << c.hours);
        EXPECT_EQ(DATEADD(c.stamp, c.hours), c.expected);
    }
}

TEST(Dateroutines, DatediffCoversUpToFourYears)
{
    struct Case { int first, second; std::optional<int> expected; };
    // From 2016 to 2020 there are 1461 days, or 35064 hours. A second stamp earlier in the same
    // year gives a negative count, but one in an earlier year, one five years on or one with month
    // 13 gives no value.
    const Case kCases[] = {
        {2019123124, 2020010101, 1},
        {2016010101, 2020010101, 35064},
        {2020061512, 2020061512, 0},
        {2020061512, 2020061501, -11},
        {2020010101, 2019123124, std::nullopt},
        {2015010101, 2020010101, std::nullopt},
        {2019010101, 2020010101, 8760},
        {2020010101, 2021010101, 8784},
        {2020010101, 2020130101, std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.first << " to " << c.second);
        EXPECT_EQ(DATEDIFF(c.first, c.second), c.expected);
    }
}

TEST(Dateroutines, LastDayTreatsFebruary29AsTheEndOfFebruary)
{
    struct Case { int month, day; bool expected; };
    // No year is passed, so February 28 is never taken as the end of the month, even for a common
    // year.
    const Case kCases[] = {
        {2, 29, true}, {2, 28, false}, {4, 30, true}, {4, 31, false},
        {12, 31, true}, {1, 30, false}, {13, 31, false}, {0, 31, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.month << "/" << c.day);
        EXPECT_EQ(isLastDay(c.month, c.day), c.expected);
    }
}

TEST(Dateroutines, ValidStampsHaveARealDateAndHours1To24)
{
    struct Case { int stamp; bool expected; };
    const Case kCases[] = {
        {2020022924, true},  {2019022901, false}, {2020010100, false}, {2020010125, false},
        {2020130101, false}, {2020000101, false}, {kMissingStamp, false}, {0, false},
        {2019123124, true},  {2019043101, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.stamp);
        EXPECT_EQ(isValidStamp(c.stamp), c.expected);
    }
}

TEST(Dateroutines, FiveYearLimitNeverExceedsTheStamps)
{
    struct Case { std::int32_t first; std::int32_t last; std::size_t hours; int numyrs;
                  std::size_t analysed; };
    // Seven years are cut to the first five: 2015 to 2019 hold one leap day, so 1826 * 24 = 43824
    // hours, while 2016 to 2020 hold two, so 43848.
    const Case kCases[] = {
        {2015010101, 2021123124, 61368, 5, 43824},
        {2016010101, 2022123124, 61368, 5, 43848},
        {2015123124, 2020010101, 35066, 5, 35066},  // six calendar years, fewer hours
        {2019010101, 2019123124, 8760, 1, 8760},
        {0, 0, 3, 1, 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.first);
        std::vector<std::int32_t> stamps(c.hours, c.first);
        // Just the last stamp differs from the first; the hours between are not a real sequence.
        stamps.back() = c.last;
        const YearsCovered years = yearsCovered(stamps);
        EXPECT_EQ(years.numyrs, c.numyrs);
        EXPECT_EQ(years.hours, c.analysed);
    }
}
