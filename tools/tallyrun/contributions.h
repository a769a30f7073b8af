#pragma once
// The share of each of a run's sources in the year's top hours and top days, read again
// from the result file at the receptor of each rank.

#include "passcontext.h"

#include <array>
#include <vector>

namespace tallyrun {

struct Contributions
{
    // [rank][run source j]: the source's weighted value in the rank's hour (ATRIB) or its
    // daily average over the rank's day (ATRIBD). 0 for an unmatched source or an empty rank.
    std::vector<std::vector<double>> ATRIB;
    std::vector<std::vector<double>> ATRIBD;
    std::array<double, kHourRanks> SATRIB{}; // sums over the sources
    std::array<double, kDayRanks> SATRIBD{};
};

// Contributions of run n (from 0) in year y (from 1). A failed read is logged and its
// hour contributes 0.
Contributions findContributions(const PassContext& pass, int n, int y);

} // namespace tallyrun
