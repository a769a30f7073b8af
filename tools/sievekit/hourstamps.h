// Hour stamps of a result file: YYYYMMDDHH with hours 1 to 24, missing hours filled in.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace sievekit {

// The stamp one hour after `stamp`, across day, month and year ends.
std::int32_t nextHour(std::int32_t stamp);

// HRSTAMP from RAWSTAMP: each fill stamp continues the sequence hour by hour. Fill stamps
// before the first valid one are counted back from it. Empty when no stamp is valid.
std::optional<std::vector<std::int32_t>> filledStamps(const std::vector<std::int32_t>& raw);

}  // namespace sievekit
