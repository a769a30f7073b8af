#include "contributions.h"

#include "dateroutines.h"

#include <algorithm>
#include <numeric>

namespace tallyrun {
namespace {

constexpr double kFillLimit = 9.0e36;
constexpr int kDailyHourFloor = 18;
constexpr std::size_t kHoursOfDay = 24;

// The named slots of one receptor in one hour; fill values and a failed read count as 0.
class ReceptorReader
{
public:
    explicit ReceptorReader(const PassContext& pass)
        : pass(pass), values(static_cast<std::size_t>(pass.slots.SRCEND))
    {
    }

    const std::vector<double>& read(std::size_t h, int receptor)
    {
        if (!readReceptor(pass.file, pass.variables, h, values.size(),
                          static_cast<std::size_t>(receptor), values.data(), pass.log)) {
            std::ranges::fill(values, 0.0);
        }
        for (double& value : values) {
            value = value > kFillLimit ? 0.0 : value;
        }
        return values;
    }

private:
    const PassContext& pass;
    std::vector<double> values;
};

// Adds each matched source's weighted value in one hour.
void addSources(const RunWeights& weights, const std::vector<double>& values,
                std::vector<double>& contributions)
{
    for (std::size_t j = 0; j < weights.SRCCOR.size(); ++j) {
        const int slot = weights.SRCCOR[j];
        if (slot >= 1) {
            contributions[j] += values[slot - 1] * weights.RUNSRCEM[slot - 1];
        }
    }
}

double sum(const std::vector<double>& values)
{
    return std::accumulate(values.begin(), values.end(), 0.0);
}

} // namespace

Contributions findContributions(const PassContext& pass, int n, int y)
{
    const RunStatistics& run = pass.statistics.run(n);
    const RunWeights& weights = run.weights;
    const std::size_t sources = weights.SRCCOR.size();
    Contributions result{std::vector<std::vector<double>>(kHourRanks, std::vector<double>(sources)),
                         std::vector<std::vector<double>>(kDayRanks, std::vector<double>(sources)),
                         {}, {}};
    ReceptorReader reader(pass);

    for (int k = 0; k < kHourRanks; ++k) {
        const RankEntry rank = run.HI100[k];
        if (rank.receptor >= 1) {
            addSources(weights, reader.read(rank.time, rank.receptor), result.ATRIB[k]);
        }
    }

    const std::size_t first = pass.years.TIMESTRT[y - 1];
    const std::size_t last = pass.years.TIMEEND[y - 1];
    const std::size_t TIMELEN = pass.years.TIMELEN;
    const auto& TIMEHRS = pass.TIMEHRS;
    // A year's first hour may be calm or missing: its clock still names the year.
    const int year = first <= TIMELEN ? pass.clock[first - 1] / 1000000 : 0;
    for (int k = 0; k < kDayRanks; ++k) {
        const RankEntry rank = run.HI2[k];
        if (rank.receptor < 1) {
            continue;
        }
        const MonthDay date = CALDAY(year, rank.time);
        const int dayStamp = makeStamp(year, date.month, date.day, 0);
        std::size_t h0 = first;
        while (h0 <= last && TIMEHRS[h0 - 1] / 100 * 100 != dayStamp) {
            ++h0;
        }
        int hours = 0;
        for (std::size_t h = h0; h <= last && h < h0 + kHoursOfDay && h <= TIMELEN; ++h) {
            if (TIMEHRS[h - 1] >= 0 && TIMEHRS[h - 1] / 100 * 100 == dayStamp) {
                addSources(weights, reader.read(h, rank.receptor), result.ATRIBD[k]);
                ++hours;
            }
        }
        const double divisor = std::max(hours, kDailyHourFloor);
        for (std::size_t j = 0; j < sources; ++j) {
            if (weights.SRCCOR[j] >= 1) {
                result.ATRIBD[k][j] /= divisor;
            }
        }
    }

    for (int k = 0; k < kHourRanks; ++k) {
        result.SATRIB[k] = sum(result.ATRIB[k]);
    }
    for (int k = 0; k < kDayRanks; ++k) {
        result.SATRIBD[k] = sum(result.ATRIBD[k]);
    }
    return result;
}

} // namespace tallyrun
