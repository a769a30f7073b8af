#pragma once
// The hour stamps of a pass: the repair of a missing first or last stamp, and the hour range
// of each calendar year.

#include <cstdint>
#include <vector>

namespace tallyrun {

// A negative first or last stamp becomes its neighbour's (one or two hours away) moved by
// the gap; a stamp with no valid neighbour stays.
void repairEndStamps(std::vector<std::int32_t>& TIMEHRS);

struct Years
{
    int firstYear = 0;
    int NUMYRS = 0;
    std::size_t TIMELEN = 0;          // after the five-year cut
    std::vector<std::size_t> TIMESTRT; // first hour index of each year, from 1
    std::vector<std::size_t> TIMEEND;  // last hour index; below TIMESTRT for an empty year
};

// The calendar years of the stamps, at most five; more years keep the hours of the first
// five (or all when there are fewer). The stamps' first and last years must be in order
// (the caller checks). A year the stamps never reach has no hours.
Years findYears(const std::vector<std::int32_t>& TIMEHRS);

} // namespace tallyrun
