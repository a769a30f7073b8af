/*
 * Tests hour arithmetic on ten-digit stamps of year, month, day and hour, the hours running from 1
 * to 24, both for filling gaps in a sequence and for moving a stamp forwards or back.
 */
#include "clockstamps.h"

#include "dateroutines.h"

#include <gtest/gtest.h>

TEST(ClockStamps, MissingStampsContinueTheSequence)
{
    const std::vector<std::int32_t> raw = {2020022823, 2020022824, kMissingStamp, kMissingStamp,
                                           2020022903};
    EXPECT_EQ(filledStamps(raw),
              (std::vector<std::int32_t>{2020022823, 2020022824, 2020022901, 2020022902,
                                         2020022903}));
}

TEST(ClockStamps, LeadingMissingStampsCountBackFromTheFirstValidOne)
{
    const std::vector<std::int32_t> raw = {kMissingStamp, kMissingStamp, 2020010101,
                                           kMissingStamp};
    EXPECT_EQ(filledStamps(raw),
              (std::vector<std::int32_t>{2019123123, 2019123124, 2020010101, 2020010102}));
    // With no valid stamp there is nothing to count from, so the result is empty.
    EXPECT_EQ(filledStamps({kMissingStamp, kMissingStamp}), std::nullopt);
}

TEST(ClockStamps, MovedStamp)
{
    struct Case { std::int32_t stamp; long long hours; std::int32_t moved; };
    // 8784 hours are the 366 days of 2020. Going back 25 hours from 2020030101, the first hour
    // gives 2020022924 and the other 24 give 2020022824.
    const Case kCases[] = {
        {2019010101, 0, 2019010101},      {2019010101, 23, 2019010124},
        {2019010101, 24, 2019010201},     {2019123124, 1, 2020010101},
        {2020010101, -1, 2019123124},     {2020010101, 8784, 2021010101},
        {2021010101, -8784, 2020010101},  {2020030101, -25, 2020022824},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.stamp) + " " + std::to_string(c.hours));
        EXPECT_EQ(movedStamp(c.stamp, c.hours), c.moved);
    }
}
