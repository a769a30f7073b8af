#include "hourstamps.h"

#include "dateroutines.h"

#include <algorithm>

namespace tallyrun {

void repairEndStamps(std::vector<std::int32_t>& TIMEHRS)
{
    const std::size_t n = TIMEHRS.size();
    const auto repair = [&](std::size_t end, std::size_t near, std::size_t far, int direction) {
        if (TIMEHRS[end] >= 0) {
            return;
        }
        if (near < n && TIMEHRS[near] > 0) {
            TIMEHRS[end] = DATEADD(TIMEHRS[near], -direction);
        } else if (far < n && TIMEHRS[far] > 0) {
            TIMEHRS[end] = DATEADD(TIMEHRS[far], -2 * direction);
        }
    };
    if (n == 0) {
        return;
    }
    repair(0, 1, 2, 1);
    // Indexes below 0 wrap to huge values, which the bounds check above refuses.
    repair(n - 1, n - 2, n - 3, -1);
}

Years findYears(const std::vector<std::int32_t>& TIMEHRS)
{
    Years years;
    years.firstYear = TIMEHRS.front() / 1000000;
    const YearsCovered covered = yearsCovered(TIMEHRS);
    years.NUMYRS = std::max(covered.numyrs, 1);
    years.TIMELEN = covered.hours;
    // Years the scan never reaches start after the last hour, so they have none.
    years.TIMESTRT.assign(years.NUMYRS, years.TIMELEN + 1);
    years.TIMESTRT[0] = 1;
    int y = 0;
    long long limit = (static_cast<long long>(years.firstYear) + 1) * 1000000;
    for (std::size_t h = 1; h <= years.TIMELEN && y + 1 < years.NUMYRS; ++h) {
        if (TIMEHRS[h - 1] > limit) {
            ++y;
            years.TIMESTRT[y] = h;
            limit = (static_cast<long long>(years.firstYear) + y + 1) * 1000000;
        }
    }
    years.TIMEEND.resize(years.NUMYRS);
    for (int i = 0; i + 1 < years.NUMYRS; ++i) {
        years.TIMEEND[i] = years.TIMESTRT[i + 1] - 1;
    }
    years.TIMEEND[years.NUMYRS - 1] = years.TIMELEN;
    return years;
}

} // namespace tallyrun
