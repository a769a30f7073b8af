#include "clockstamps.h"

#include "dateroutines.h"

namespace {

constexpr int kHoursADay = 24;

int daysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

} // namespace

std::int32_t nextHour(std::int32_t stamp)
{
    int year = stamp / 1000000;
    int month = stamp / 10000 % 100;
    int day = stamp / 100 % 100;
    int hour = stamp % 100 + 1;
    if (hour > 24) {
        hour = 1;
        ++day;
        // A month outside 1..12 has no length: keep the day rather than index past the table.
        if (month >= 1 && month <= 12 && day > daysInMonth(year, month)) {
            day = 1;
            ++month;
        }
        if (month > 12) {
            month = 1;
            ++year;
        }
    }
    return year * 1000000 + month * 10000 + day * 100 + hour;
}

std::int32_t movedStamp(std::int32_t stamp, long long hours)
{
    // DATEADD moves a stamp by at most a day at a time.
    const int step = hours < 0 ? -kHoursADay : kHoursADay;
    for (long long days = hours / kHoursADay; days != 0; days -= days < 0 ? -1 : 1) {
        stamp = DATEADD(stamp, step);
    }
    const int rest = int(hours % kHoursADay);
    return rest == 0 ? stamp : DATEADD(stamp, rest);
}

std::optional<std::vector<std::int32_t>> filledStamps(const std::vector<std::int32_t>& raw)
{
    std::size_t firstValid = 0;
    while (firstValid < raw.size() && raw[firstValid] == kMissingStamp) {
        ++firstValid;
    }
    if (firstValid == raw.size()) {
        return std::nullopt;
    }
    std::vector<std::int32_t> stamps(raw.size());
    stamps[firstValid] = raw[firstValid];
    for (std::size_t i = firstValid; i-- > 0;) {
        stamps[i] = DATEADD(stamps[i + 1], -1);
    }
    for (std::size_t i = firstValid + 1; i < raw.size(); ++i) {
        stamps[i] = raw[i] == kMissingStamp ? nextHour(stamps[i - 1]) : raw[i];
    }
    return stamps;
}
