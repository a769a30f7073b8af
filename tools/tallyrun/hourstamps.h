#pragma once
// The hour range of each calendar year of a pass.

#include <cstdint>
#include <vector>

namespace tallyrun {

struct Years
{
    int firstYear = 0;
    int NUMYRS = 0;
    std::size_t TIMELEN = 0;          // after the five-year cut
    std::vector<std::size_t> TIMESTRT; // first hour index of each year, from 1
    std::vector<std::size_t> TIMEEND;  // last hour index; below TIMESTRT for an empty year
};

// The calendar years of the records' clock (clockstamps.h), at most five; more years keep
// the hours of the first five (or all when there are fewer). The first and last years must
// be in order (the caller checks). A year the clock never reaches has no hours.
Years findYears(const std::vector<std::int32_t>& clock);

} // namespace tallyrun
