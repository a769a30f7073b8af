#pragma once
// The hour each record of a result file stands for. A record without a stamp (a calm or
// missing hour of the model) still stands for an hour of the clock: the hour after the one
// before it, or, before the first stamp, counted back from that stamp.

#include <cstdint>
#include <optional>
#include <vector>

// The stamp moved by any number of hours, either way.
std::int32_t movedStamp(std::int32_t stamp, long long hours);

// The clock of the records: each fill stamp continues the sequence hour by hour; fill stamps
// before the first valid one are counted back from it. Nothing when no stamp is valid.
std::optional<std::vector<std::int32_t>> filledStamps(const std::vector<std::int32_t>& raw);
