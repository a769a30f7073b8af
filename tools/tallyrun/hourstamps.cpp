#include "hourstamps.h"

#include "dateroutines.h"

#include <algorithm>

namespace tallyrun {

Years findYears(const std::vector<std::int32_t>& clock)
{
    Years years;
    years.firstYear = clock.front() / 1000000;
    const YearsCovered covered = yearsCovered(clock);
    years.NUMYRS = std::max(covered.numyrs, 1);
    years.TIMELEN = covered.hours;
    // Years the scan never reaches start after the last hour, so they have none.
    years.TIMESTRT.assign(years.NUMYRS, years.TIMELEN + 1);
    years.TIMESTRT[0] = 1;
    int y = 0;
    long long limit = (static_cast<long long>(years.firstYear) + 1) * 1000000;
    for (std::size_t h = 1; h <= years.TIMELEN && y + 1 < years.NUMYRS; ++h) {
        if (clock[h - 1] > limit) {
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
