#include "hourstamps.h"

#include "dateroutines.h"
#include "resultfixture.h"

#include <gtest/gtest.h>

using namespace tallyrun;

TEST(HourStamps, YearsAndTheirHours)
{
    const Years one = findYears(hourlyStamps(2021010101, 8760));
    EXPECT_EQ(one.NUMYRS, 1);
    EXPECT_EQ(one.TIMESTRT, (std::vector<std::size_t>{1}));
    EXPECT_EQ(one.TIMEEND, (std::vector<std::size_t>{8760}));

    const Years two = findYears(hourlyStamps(2020010101, 8784 + 8760));
    EXPECT_EQ(two.NUMYRS, 2);
    EXPECT_EQ(two.TIMESTRT, (std::vector<std::size_t>{1, 8785}));
    EXPECT_EQ(two.TIMEEND, (std::vector<std::size_t>{8784, 8784 + 8760}));

    // Seven calendar years keep five years of hours: 1827 days from a year divisible by 4.
    for (int firstYear : {2020, 2021}) {
        SCOPED_TRACE(firstYear);
        const auto stamps = hourlyStamps(firstYear * 1000000 + 10101, 7 * 8766);
        const Years cut = findYears(stamps);
        EXPECT_EQ(cut.NUMYRS, 5);
        EXPECT_EQ(cut.TIMELEN, firstYear % 4 == 0 ? 43848U : 43824U);
        EXPECT_EQ(cut.TIMEEND.back(), cut.TIMELEN);
        EXPECT_EQ(stamps[cut.TIMESTRT[4] - 1], (firstYear + 4) * 1000000 + 10101);
    }

    // Stamps that leave a year out: the index moves one year per hour, and the year the scan
    // never reaches has no hours.
    std::vector<std::int32_t> gap = hourlyStamps(2021123123, 2);
    gap.push_back(2023010101);
    const Years gapped = findYears(gap);
    EXPECT_EQ(gapped.NUMYRS, 3);
    EXPECT_EQ(gapped.TIMESTRT, (std::vector<std::size_t>{1, 3, 4}));
    EXPECT_EQ(gapped.TIMEEND, (std::vector<std::size_t>{2, 3, 3}));
}
