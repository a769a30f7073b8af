#include "hourstamps.h"

#include "dateroutines.h"

#include <gtest/gtest.h>

using namespace sievekit;

TEST(HourStamps, NextHour)
{
    struct Case { std::int32_t stamp; std::int32_t next; };
    const Case kCases[] = {
        {2019010101, 2019010102}, {2019010123, 2019010124}, {2019010124, 2019010201},
        {2020022824, 2020022901}, {2019022824, 2019030101}, {2019123124, 2020010101},
        {1900022824, 1900030101}, {2000022824, 2000022901}, {2019043024, 2019050101},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.stamp);
        EXPECT_EQ(nextHour(c.stamp), c.next);
    }
}

TEST(HourStamps, MissingStampsContinueTheSequence)
{
    const std::vector<std::int32_t> raw = {2020022823, 2020022824, kMissingStamp, kMissingStamp,
                                           2020022903};
    EXPECT_EQ(filledStamps(raw),
              (std::vector<std::int32_t>{2020022823, 2020022824, 2020022901, 2020022902,
                                         2020022903}));
}

TEST(HourStamps, LeadingMissingStampsCountBackFromTheFirstValidOne)
{
    const std::vector<std::int32_t> raw = {kMissingStamp, kMissingStamp, 2020010101,
                                           kMissingStamp};
    EXPECT_EQ(filledStamps(raw),
              (std::vector<std::int32_t>{2019123123, 2019123124, 2020010101, 2020010102}));
    EXPECT_EQ(filledStamps({kMissingStamp, kMissingStamp}), std::nullopt);
}
