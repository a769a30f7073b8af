#include "hourprefetch.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

// The hours come in the order asked for, each in the caller's buffer; a failed read leaves
// the hour before in place, however far ahead the reading runs.
TEST(HourPrefetch, HoursInOrderAndAFailedReadKeepsTheHourBefore)
{
    for (const std::size_t depth : {1U, 2U, 4U}) {
        SCOPED_TRACE(depth);
        std::vector<std::int64_t> asked;
        const auto reader = [&](std::int64_t position, std::span<float> values) {
            asked.push_back(position);
            values[0] = static_cast<float>(position);
            values[1] = -static_cast<float>(position);
            return position == 7 ? -33 : 0;
        };
        const std::vector<std::int64_t> positions = {3, 4, 7, 9, 12};
        std::vector<float> values(2, 0.0f);
        std::vector<std::pair<int, float>> seen;
        {
            HourPrefetch<float> prefetch(reader, positions, values.size(), depth);
            for (std::size_t n = 0; n < positions.size(); ++n) {
                const int status = prefetch.next(values);
                seen.emplace_back(status, values[0]);
                EXPECT_EQ(values[1], -values[0]);
            }
        }
        EXPECT_EQ(asked, positions);
        EXPECT_EQ(seen, (std::vector<std::pair<int, float>>{
                            {0, 3.0f}, {0, 4.0f}, {-33, 4.0f}, {0, 9.0f}, {0, 12.0f}}));
    }
}

TEST(HourPrefetch, WhatTheReaderThrowsReachesTheAnalysis)
{
    const auto reader = [](std::int64_t position, std::span<float>) {
        if (position == 2) {
            throw std::runtime_error("read failed");
        }
        return 0;
    };
    HourPrefetch<float> prefetch(reader, {1, 2, 3}, 1);
    std::vector<float> values(1);
    EXPECT_EQ(prefetch.next(values), 0);
    EXPECT_THROW(prefetch.next(values), std::runtime_error);
}

// A pass that stops early leaves the reading thread waiting: it ends with the prefetch.
TEST(HourPrefetch, EndsWithHoursStillUnread)
{
    int reads = 0;
    const auto reader = [&](std::int64_t, std::span<float>) {
        ++reads;
        return 0;
    };
    {
        HourPrefetch<float> prefetch(reader, std::vector<std::int64_t>(100, 0), 1, 2);
        std::vector<float> values(1);
        EXPECT_EQ(prefetch.next(values), 0);
    }
    EXPECT_LE(reads, 3);
}
