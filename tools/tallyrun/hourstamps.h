#pragma once
// The hour stamps of a pass: the time list beside the base file (ten stamps of 12 columns
// per record), the repair of a missing first or last stamp, and the hour range of each
// calendar year.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tallyrun {

constexpr int kMaxYears = 5;

// The first count stamps; nothing when the list is missing, ends early or holds a field
// that is no integer.
std::optional<std::vector<std::int32_t>> readTimeList(const std::filesystem::path& path,
                                                      std::size_t count);
bool writeTimeList(const std::filesystem::path& path, const std::vector<std::int32_t>& stamps);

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

// Hours of five years from the first year's start: 1827 or 1826 days.
std::size_t fiveYearHours(int firstYear);

// The calendar years of the stamps, at most five; more years keep the hours of the first
// five (or all when there are fewer). The stamps' first and last years must be in order
// (the caller checks). A year the stamps never reach has no hours.
Years findYears(const std::vector<std::int32_t>& TIMEHRS);

} // namespace tallyrun
