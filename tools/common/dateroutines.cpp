/*
 * Does arithmetic on hour stamps by splitting them into decimal parts, passing through the day
 * number of the year and joining the parts again. DATEADD gets a day number from JULIAN and has
 * CALDAY turn the neighbouring one back into a date, but crosses the ends of a year itself. The
 * lengths of months and years come from JULIAN too, so they follow its leap year rule. Nothing
 * here keeps state between calls.
 */
#include "dateroutines.h"

#include <algorithm>
#include <array>

namespace {

// Days of a common year before the first of each month.
constexpr std::array<int, 12> kNDAY = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
// February ends on the 29th here whatever the year: month-end processing relies on it.
constexpr std::array<int, 12> kLDAY = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool isMonth(int month)
{
    return month >= 1 && month <= 12;
}

int daysInYear(int year)
{
    return JULIAN(year, 12, 31);
}

int daysInMonth(int year, int month)
{
    // JULIAN gives 0 for month 13, so the difference below can't serve December.
    if (month == 12) {
        return 31;
    }
    return JULIAN(year, month + 1, 1) - JULIAN(year, month, 1);
}

} // namespace

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

StampParts splitStamp(int stamp)
{
    return {stamp / 1000000, (stamp % 1000000) / 10000, (stamp % 10000) / 100, stamp % 100};
}

int makeStamp(int year, int month, int day, int hour)
{
    return year * 1000000 + month * 10000 + day * 100 + hour;
}

bool isValidStamp(int stamp)
{
    const StampParts s = splitStamp(stamp);
    // The month is tested before daysInMonth is called, because its difference of day numbers
    // means nothing for a month outside 1-12.
    return stamp > 0 && isMonth(s.month) && s.day >= 1 && s.day <= daysInMonth(s.year, s.month)
        && s.hour >= 1 && s.hour <= 24;
}

std::optional<std::size_t> firstInvalidStamp(const std::vector<std::int32_t>& stamps)
{
    for (std::size_t h = 0; h < stamps.size(); ++h) {
        if (stamps[h] != kMissingStamp && !isValidStamp(stamps[h])) {
            return h;
        }
    }
    return std::nullopt;
}

int JULIAN(int year, int month, int day)
{
    if (!isMonth(month)) {
        return 0;
    }
    if (isLeapYear(year)) {
        return kNDAY[month - 1] + day + (month > 2 ? 1 : 0);
    }
    // Without this cap February 30 would give 61, the day number of March 2.
    if (month == 2 && day > 28) {
        return 60;
    }
    return kNDAY[month - 1] + day;
}

MonthDay CALDAY(int year, int dayNumber, MonthDay outOfRange)
{
    if (dayNumber < 1 || dayNumber > 366) {
        return outOfRange;
    }
    const int leapDay = isLeapYear(year) ? 1 : 0;
    // mday[m - 1] holds the days before month m. Day 60 is February 29 in a leap year (31 < 60 <=
    // 60) and March 1 in a common one (59 < 60 <= 90).
    std::array<int, 12> mday{};
    mday[1] = 31;
    for (int m = 3; m <= 12; ++m) {
        mday[m - 1] = kNDAY[m - 1] + leapDay;
    }
    // December has no following month to bound it, so it is what remains when no other month
    // matches.
    int month = 12;
    if (dayNumber <= 31) {
        month = 1;
    } else {
        for (int m = 2; m <= 11; ++m) {
            if (mday[m - 1] < dayNumber && dayNumber <= mday[m]) {
                month = m;
                break;
            }
        }
    }
    return {month, dayNumber - mday[month - 1]};
}

// The hour wraps by 24 just once, which is why a move may not exceed a day. 2021010101 moved by -1
// reaches hour 0, which becomes hour 24 of the day before: 2020123124.
int DATEADD(int stamp, int hours)
{
    const StampParts s = splitStamp(stamp);
    const int dayNumber = JULIAN(s.year, s.month, s.day);
    int year = s.year;
    MonthDay date{s.month, s.day};
    int hour = s.hour + hours;
    if (hours < 0 && hour < 1) {
        hour += 24;
        if (dayNumber - 1 == 0) {
            --year;
            date = {12, 31};
        } else {
            date = CALDAY(year, dayNumber - 1, date);
        }
    } else if (hours > 0 && hour > 24) {
        hour -= 24;
        if (dayNumber + 1 > daysInYear(year)) {
            ++year;
            date = {1, 1};
        } else {
            date = CALDAY(year, dayNumber + 1, date);
        }
    }
    return makeStamp(year, date.month, date.day, hour);
}

std::optional<int> DATEDIFF(int first, int second)
{
    const StampParts a = splitStamp(first);
    const StampParts b = splitStamp(second);
    const int years = b.year - a.year;
    if (years < 0 || years > 4 || !isMonth(a.month) || !isMonth(b.month)) {
        return std::nullopt;
    }
    // The day numbers restart each year, so the loop adds the length of every year crossed. From
    // 2020123124 to 2021010101 this is 1 - 366 + 366 = 1 day, and -23 + 24 = 1 hour.
    int days = JULIAN(b.year, b.month, b.day) - JULIAN(a.year, a.month, a.day);
    for (int year = a.year; year < b.year; ++year) {
        days += daysInYear(year);
    }
    return (b.hour - a.hour) + 24 * days;
}

bool isLastDay(int month, int day)
{
    return isMonth(month) && day == kLDAY[month - 1];
}

std::size_t fiveYearHours(int firstYear)
{
    return firstYear % 4 == 0 ? 43848 : 43824;
}

// The year count rests on the first and last stamp alone, so neither may be kMissingStamp.
YearsCovered yearsCovered(const std::vector<std::int32_t>& stamps)
{
    if (stamps.empty()) {
        return {};
    }
    const int firstYear = stamps.front() / 1000000;
    const int numyrs = stamps.back() / 1000000 - firstYear + 1;
    if (numyrs <= kMaxYears) {
        return {numyrs, stamps.size()};
    }
    return {kMaxYears, std::min(stamps.size(), fiveYearHours(firstYear))};
}
