#pragma once
// Hour stamps YYYYMMDDHH (hours 1 to 24; hour 24 ends a day) and day numbers (1 = January 1),
// as the result files and the console programs' reports use them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct MonthDay {
    int month = 0;
    int day = 0;
};

struct StampParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
};

// The netCDF integer fill value: a record without an hour stamp.
constexpr int kMissingStamp = -2147483647;

bool isLeapYear(int year);
StampParts splitStamp(int stamp);
int makeStamp(int year, int month, int day, int hour);
// A stamp with a month 1-12, a day of that month and an hour 1-24.
bool isValidStamp(int stamp);
// The position of the first stamp that is neither a valid stamp nor kMissingStamp.
std::optional<std::size_t> firstInvalidStamp(const std::vector<std::int32_t>& stamps);

// Day number of a date. In a common year February 29 and later February days give 60, the
// day number of March 1. A month outside 1-12 gives 0.
int JULIAN(int year, int month, int day);
// Month and day of a day number; 366 in a common year gives December 32. A day number
// outside 1-366 gives outOfRange (month 0 and day 0 unless the caller keeps its own).
MonthDay CALDAY(int year, int dayNumber, MonthDay outOfRange = {});
// The stamp moved by a few hours (at most one day either way).
int DATEADD(int stamp, int hours);
// Hours from the first stamp to the second; nothing when the second year is before the
// first or more than four years after it, or when a month lies outside 1-12.
std::optional<int> DATEDIFF(int first, int second);
// Whether the day is the last of its month. February ends on the 29th in every year.
bool isLastDay(int month, int day);

// The most calendar years a run of the programs covers.
constexpr int kMaxYears = 5;

// Hours of five years from the first year's start: 1827 or 1826 days. Only divisibility by 4
// makes a leap year here, as in the programs' five-year cut.
std::size_t fiveYearHours(int firstYear);

struct YearsCovered {
    int numyrs = 0;         // calendar years from the first stamp's to the last's, at most 5
    std::size_t hours = 0;  // the stamps' hours, cut to five years but never past the stamps
};
// The years of the stamps in order; more than five keep the hours of the first five.
YearsCovered yearsCovered(const std::vector<std::int32_t>& stamps);
