/*
 * Steps stamps along the clock with DATEADD, either one stamp over a long distance or a whole
 * record list outward from its first valid stamp.
 */
#include "clockstamps.h"

#include "dateroutines.h"

namespace {

constexpr int kHoursADay = 24;

} // namespace

std::int32_t movedStamp(std::int32_t stamp, long long hours)
{
    // DATEADD moves a stamp by at most a day at a time.
    const int step = hours < 0 ? -kHoursADay : kHoursADay;
    // Division and remainder both truncate toward zero, so they keep the sign of hours: -30 takes
    // one step of -24, then a rest of -6.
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
    // A valid stamp is kept as it stands, so the hours after it count on from it.
    for (std::size_t i = firstValid + 1; i < raw.size(); ++i) {
        stamps[i] = raw[i] == kMissingStamp ? DATEADD(stamps[i - 1], 1) : raw[i];
    }
    return stamps;
}
