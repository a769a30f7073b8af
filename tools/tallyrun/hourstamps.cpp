#include "hourstamps.h"

#include "dateroutines.h"
#include "fixedformat.h"
#include "replacefile.h"

#include <algorithm>
#include <fstream>

namespace tallyrun {
namespace {

constexpr int kStampsPerRecord = 10;
constexpr int kStampWidth = 12;

} // namespace

std::optional<std::vector<std::int32_t>> readTimeList(const std::filesystem::path& path,
                                                      std::size_t count)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::int32_t> stamps;
    stamps.reserve(count);
    std::string line;
    while (stamps.size() < count && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A record ends where its text ends: a short last record holds no more stamps.
        const std::size_t fields = (line.size() + kStampWidth - 1) / kStampWidth;
        if (fields < kStampsPerRecord && stamps.size() + fields < count) {
            return std::nullopt;
        }
        const FixedRecord record(line);
        for (int field = 0; field < kStampsPerRecord && stamps.size() < count; ++field) {
            const auto stamp = record.integer(field * kStampWidth + 1, kStampWidth);
            if (!stamp || *stamp < INT32_MIN || *stamp > INT32_MAX) {
                return std::nullopt;
            }
            stamps.push_back(static_cast<std::int32_t>(*stamp));
        }
    }
    if (stamps.size() < count) {
        return std::nullopt;
    }
    return stamps;
}

bool writeTimeList(const std::filesystem::path& path, const std::vector<std::int32_t>& stamps)
{
    std::vector<std::string> records;
    for (std::size_t first = 0; first < stamps.size(); first += kStampsPerRecord) {
        FixedLine record;
        const std::size_t last = std::min(stamps.size(), first + kStampsPerRecord);
        for (std::size_t h = first; h < last; ++h) {
            record.integerField(stamps[h], kStampWidth);
        }
        records.push_back(record.str());
    }
    return replaceFile(path, records, LineEnd::CrLf);
}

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

std::size_t fiveYearHours(int firstYear)
{
    return firstYear % 4 == 0 ? 43848 : 43824;
}

Years findYears(const std::vector<std::int32_t>& TIMEHRS)
{
    Years years;
    years.firstYear = TIMEHRS.front() / 1000000;
    const int lastYear = TIMEHRS.back() / 1000000;
    years.NUMYRS = std::max(lastYear - years.firstYear + 1, 1);
    years.TIMELEN = TIMEHRS.size();
    if (years.NUMYRS > kMaxYears) {
        years.NUMYRS = kMaxYears;
        years.TIMELEN = std::min(fiveYearHours(years.firstYear), TIMEHRS.size());
    }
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
