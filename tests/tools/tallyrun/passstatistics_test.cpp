#include "passstatistics.h"

#include "clockstamps.h"
#include "dateroutines.h"
#include "resultfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace tallyrun;

namespace {

// value(h, slot, receptor), all from 0, of a stamped hour.
using HourValues = std::function<double(std::size_t h, int slot, int receptor)>;

struct Feed
{
    int receptors = 3;
    int slots = 1;
    std::vector<RunWeights> weights{{0.0, 0.0, {1}, {1.0}}};
};

// Feeds one year of hours (stamps, kMissingStamp for a missing hour) after the hours
// already fed; h counts on from firstIndex.
void feedYear(PassStatistics& statistics, const Feed& feed, const std::vector<int>& stamps,
              const HourValues& value, std::size_t firstIndex = 1, bool isFirstYear = true,
              bool convert = true)
{
    int firstStamp = 0;
    for (int stamp : stamps) {
        if (isValidStamp(stamp)) {
            firstStamp = stamp;
            break;
        }
    }
    statistics.startYear(firstStamp, isFirstYear);
    const std::vector<int> clock = filledStamps(stamps).value_or(stamps);
    std::vector<double> VAL(static_cast<std::size_t>(feed.slots) * feed.receptors);
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        if (stamps[i] == kMissingStamp) {
            statistics.addMissingHour(clock[i]);
            continue;
        }
        for (int s = 0; s < feed.slots; ++s) {
            for (int r = 0; r < feed.receptors; ++r) {
                VAL[s * feed.receptors + r] = value(i, s, r);
            }
        }
        statistics.addHour(static_cast<int>(firstIndex + i), stamps[i], VAL);
    }
    statistics.endYear(convert);
}

PassStatistics runOneYear(const Feed& feed, const std::vector<int>& stamps,
                          const HourValues& value)
{
    PassStatistics statistics(feed.receptors, feed.slots, feed.weights);
    statistics.startPass();
    feedYear(statistics, feed, stamps, value);
    return statistics;
}

HourValues constant(double c)
{
    return [c](std::size_t, int, int) { return c; };
}

} // namespace

// Every hour and receptor 2.0 for a common year: the ranks, stamps, days and bands that the
// tie rules give.
TEST(PassStatistics, ConstantFieldYear)
{
    Feed feed;
    feed.weights[0].POI = 1.5;   // 2.0 is band 1
    feed.weights[0].POI24 = 0.5; // 2.0 is band 4
    const PassStatistics statistics = runOneYear(feed, hourlyStamps(2021010101, 8760), constant(2.0));
    const RunStatistics& run = statistics.run(0);

    // Equal values enter above: the latest hour ranks first, at the lowest receptor.
    for (int k = 0; k < kHourRanks; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(run.HI100V[k], 2.0);
        EXPECT_EQ(run.HI100[k].time, 8760 - k);
        EXPECT_EQ(run.HI100[k].receptor, 1);
    }
    // 364 regular closes and the end-of-year close of day 365.
    for (int k = 0; k < kDayRanks; ++k) {
        EXPECT_EQ(run.HI2V[k], 2.0);
        EXPECT_EQ(run.HI2[k].time, 365 - k);
        EXPECT_EQ(run.HI2[k].receptor, 1);
    }
    EXPECT_EQ(run.SMAX[0].value, 2.0);
    EXPECT_EQ(run.SMAX[0].receptor, 1);
    EXPECT_EQ(run.MMAX, 2.0);
    EXPECT_EQ(run.RECNOM, 1);
    EXPECT_EQ(run.MJDAT, 30);
    EXPECT_EQ(run.EMAX, 2.0);
    EXPECT_EQ(run.EHMAX, 8);
    EXPECT_EQ(run.EREC, 1);
    for (int r = 0; r < feed.receptors; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(run.MAXREC[r], 2.0);
        EXPECT_EQ(run.MAXRECT[r], 2021010101);
        EXPECT_EQ(run.MAXDAY[r], 2.0);
        EXPECT_EQ(run.MAXDAYT[r], 2021010124);
        const std::vector<std::int32_t> hours(run.F.begin() + r * kBands,
                                              run.F.begin() + (r + 1) * kBands);
        const std::vector<std::int32_t> days(run.F24.begin() + r * kBands,
                                             run.F24.begin() + (r + 1) * kBands);
        EXPECT_EQ(hours, (std::vector<std::int32_t>{8760, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(days, (std::vector<std::int32_t>{365, 365, 365, 365, 0, 0, 0, 0, 0, 0}));
    }
}

// Named slots carry their weights, an unnamed slot nothing, a negative emission weight 0.
TEST(PassStatistics, WeightedConcentration)
{
    Feed feed;
    feed.receptors = 2;
    feed.slots = 4;
    feed.weights = {{0.0, 0.0, {1, 3, 4}, {2.0, -1.0, 0.5, -3.0}}};
    const double values[] = {3.0, 100.0, 4.0, 7.0};
    const PassStatistics statistics = runOneYear(
        feed, hourlyStamps(2021010101, 24), [&](std::size_t, int s, int) { return values[s]; });
    const RunStatistics& run = statistics.run(0);
    EXPECT_EQ(run.MAXREC[0], 8.0);
    EXPECT_EQ(run.SMAX[0].value, 6.0);
    EXPECT_EQ(run.SMAX[1].value, 2.0);
    EXPECT_EQ(run.SMAX[2].value, 0.0); // negative emission: weight 0, no maximum
    EXPECT_EQ(run.SMAX[2].receptor, 0);
}

// Fill values count as 0. A NaN spoils its hour even in an unnamed slot (weight 0 times NaN),
// so that hour's maximum is not taken.
TEST(PassStatistics, FillValuesAndNonFiniteSlots)
{
    Feed feed;
    feed.slots = 2;
    feed.weights = {{0.0, 0.0, {1}, {1.0, -1.0}}};
    const PassStatistics statistics = runOneYear(
        feed, hourlyStamps(2021010101, 24), [](std::size_t h, int s, int r) {
            if (s == 1) {
                return h == 3 ? std::nan("") : 1.0;
            }
            return r == 0 ? 9.96921e36 : 5.0;
        });
    const RunStatistics& run = statistics.run(0);
    EXPECT_EQ(run.MAXREC[0], 0.0);
    EXPECT_EQ(run.MAXREC[1], 5.0);
    EXPECT_EQ(run.HI100V[0], 5.0);
    EXPECT_EQ(run.HI100[0].receptor, 2);
    EXPECT_EQ(run.HI100V[23], -1.0);
    EXPECT_EQ(run.HI100[23].time, 4);
    EXPECT_EQ(run.HI100[23].receptor, 0);
}

// Daily averages: 24 hours by 24, 10 counted hours by the 18-hour floor, a day with every
// hour missing closes at 0; a missing hour 1 still closes the day before.
TEST(PassStatistics, DailyAveragesAndMissingHours)
{
    std::vector<int> stamps = hourlyStamps(2021010101, 24 * 4);
    for (int h = 24 + 10; h < 48; ++h) {
        stamps[h] = kMissingStamp; // day 2: hours 1-10 only
    }
    for (int h = 48; h < 72; ++h) {
        stamps[h] = kMissingStamp; // day 3: nothing
    }
    Feed feed;
    feed.receptors = 1;
    const PassStatistics statistics = runOneYear(feed, stamps, constant(36.0));
    const RunStatistics& run = statistics.run(0);
    EXPECT_EQ(run.HI2V[0], 36.0);
    EXPECT_EQ(run.HI2[0].time, 4); // day 4 enters above day 1
    EXPECT_EQ(run.HI2V[1], 36.0);
    EXPECT_EQ(run.HI2[1].time, 1);
    EXPECT_EQ(run.HI2V[2], 20.0); // 10 x 36 / 18
    EXPECT_EQ(run.HI2[2].time, 2);
    EXPECT_EQ(run.HI2V[3], 0.0);
    EXPECT_EQ(run.HI2[3].time, 3);
    EXPECT_EQ(run.HI2V[4], -1.0);
}

// Eight-hour windows: the divisor is the valid hours, never below 6.
TEST(PassStatistics, EightHourDivisor)
{
    struct Case
    {
        int invalidHours;
        double expected;
    };
    const Case cases[] = {{0, 10.0}, {1, 70.0 / 7}, {2, 60.0 / 6}, {3, 50.0 / 6}, {8, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.invalidHours);
        Feed feed;
        feed.receptors = 1;
        const PassStatistics statistics = runOneYear(
            feed, hourlyStamps(2021010101, 8),
            [&](std::size_t h, int, int) { return h < std::size_t(c.invalidHours) ? -1.0 : 10.0; });
        EXPECT_EQ(statistics.run(0).EMAX, c.expected);
        EXPECT_EQ(statistics.run(0).EHMAX, c.expected > 0 ? 8 : 0);
    }
}

// Hour maxima: the lowest receptor wins a tie, an equal value enters above its rank.
TEST(PassStatistics, TopHundredTies)
{
    const double hourMaxima[] = {9.0, 8.0, 7.0, 6.0, 5.0, 4.0, 5.0};
    Feed feed;
    const PassStatistics statistics = runOneYear(
        feed, hourlyStamps(2021010101, 7),
        [&](std::size_t h, int, int r) { return r == 0 ? 0.5 : hourMaxima[h]; });
    const RunStatistics& run = statistics.run(0);
    EXPECT_EQ(run.HI100V[4], 5.0);
    EXPECT_EQ(run.HI100[4].time, 7);
    EXPECT_EQ(run.HI100[4].receptor, 2);
    EXPECT_EQ(run.HI100V[5], 5.0);
    EXPECT_EQ(run.HI100[5].time, 5);
    EXPECT_EQ(run.HI100V[6], 4.0);
    EXPECT_EQ(run.HI100V[7], -1.0);
}

// Bands of the 1-hour threshold and their cumulative conversion.
TEST(PassStatistics, ExceedanceBands)
{
    const double multiples[] = {1.5, 3.2, 12.0, 1.0, 2.0, 9.99, -4.0};
    Feed feed;
    feed.receptors = 1;
    feed.weights[0].POI = 10.0;
    const auto value = [&](std::size_t h, int, int) { return multiples[h] * 10.0; };

    PassStatistics counted(feed.receptors, feed.slots, feed.weights);
    counted.startPass();
    feedYear(counted, feed, hourlyStamps(2021010101, 7), value, 1, true, false);
    EXPECT_EQ(counted.run(0).F, (std::vector<std::int32_t>{1, 1, 1, 0, 0, 0, 0, 0, 1, 1}));

    const PassStatistics converted = runOneYear(feed, hourlyStamps(2021010101, 7), value);
    EXPECT_EQ(converted.run(0).F, (std::vector<std::int32_t>{5, 4, 3, 2, 2, 2, 2, 2, 2, 1}));
    EXPECT_EQ(converted.run(0).MAXREC[0], 120.0);
}

// A second year with fewer hours than ranks shows no rank of the first year.
TEST(PassStatistics, RanksClearedEachYear)
{
    Feed feed;
    PassStatistics statistics(feed.receptors, feed.slots, feed.weights);
    statistics.startPass();
    feedYear(statistics, feed, hourlyStamps(2021010101, 8760), constant(1.0));
    feedYear(statistics, feed, hourlyStamps(2022010101, 48), constant(1.0), 8761, false);
    const RunStatistics& run = statistics.run(0);
    EXPECT_EQ(run.HI100[47].time, 8761);
    EXPECT_EQ(run.HI100V[48], -1.0);
    EXPECT_EQ(run.HI100[48].time, 0);
    EXPECT_EQ(run.HI100[48].receptor, 0);
    EXPECT_EQ(run.HI2[1].time, 1);
    EXPECT_EQ(run.HI2[2].time, 0);
    EXPECT_EQ(run.HI2[2].receptor, 0);
}

// Data that start on 1 March open no empty day before them.
TEST(PassStatistics, DataStartingMidYear)
{
    Feed feed;
    const PassStatistics statistics = runOneYear(feed, hourlyStamps(2021030101, 24 * 5), constant(3.0));
    const RunStatistics& run = statistics.run(0);
    EXPECT_EQ(run.HI2[4].time, JULIAN(2021, 3, 1));
    EXPECT_EQ(run.HI2V[4], 3.0);
    EXPECT_EQ(run.HI2V[5], -1.0);
    EXPECT_EQ(run.HI2[5].time, 0);
}

namespace {

// A field that grows day by day, so the latest window evaluated holds the highest average.
HourValues growingByDay()
{
    return [](std::size_t h, int, int) { return 1.0 + double(h / 24); };
}

struct TwoYears
{
    std::vector<int> first, second;
};

// Every hour from firstStamp to the end of its year, then from 1 January to lastDay of the
// next year.
TwoYears twoYears(int firstStamp, int nextYear, int daysOfNextYear)
{
    const int year = firstStamp / 1000000;
    const int firstDay = JULIAN(year, firstStamp / 10000 % 100, firstStamp / 100 % 100);
    const int days = JULIAN(year, 12, 31) - firstDay + 1;
    return {hourlyStamps(firstStamp, std::size_t(days) * 24),
            hourlyStamps(nextYear * 1000000 + 10101, std::size_t(daysOfNextYear) * 24)};
}

} // namespace

// Three-month windows: the first at the close of 30 April, one day in a window without an
// hour leaves that window without a value.
TEST(PassStatistics, ThreeMonthWindowsOfTheFirstYear)
{
    Feed feed;
    feed.receptors = 2;
    std::vector<int> stamps = hourlyStamps(2021010101, 130 * 24); // to 10 May
    const PassStatistics whole = runOneYear(feed, stamps, constant(2.0));
    EXPECT_EQ(whole.run(0).M3MAX, 2.0);
    EXPECT_EQ(whole.run(0).M3JDAT, JULIAN(2021, 4, 30));
    EXPECT_EQ(whole.run(0).RECNOM3, 1);

    for (int h = 24 * JULIAN(2021, 3, 10) - 24; h < 24 * JULIAN(2021, 3, 10); ++h) {
        stamps[h] = kMissingStamp;
    }
    const PassStatistics gap = runOneYear(feed, stamps, constant(2.0));
    EXPECT_EQ(gap.run(0).M3MAX, 0.0);
    EXPECT_EQ(gap.run(0).M3JDAT, 0);
}

// 31 January of a second year averages 92 days back to 1 November: a spike on that day
// alone lifts it.
TEST(PassStatistics, JanuaryWindowOfTheSecondYear)
{
    Feed feed;
    const TwoYears years = twoYears(2020110101, 2021, 45);
    const auto spike = [](std::size_t h, int, int) { return h < 24 ? 93.0 : 1.0; };
    PassStatistics statistics(feed.receptors, feed.slots, feed.weights);
    statistics.startPass();
    feedYear(statistics, feed, years.first, spike);
    feedYear(statistics, feed, years.second, constant(1.0), years.first.size() + 1, false);
    EXPECT_EQ(statistics.run(0).M3MAX, (93.0 + 91.0) / 92.0);
    EXPECT_EQ(statistics.run(0).M3JDAT, 31);
}

// February ends on the 29th: its window is evaluated in a leap year only.
TEST(PassStatistics, FebruaryWindowOnlyInLeapYears)
{
    struct Case
    {
        int firstStamp;
        int nextYear;
        int lastWindowDay;
    };
    const Case cases[] = {{2019110101, 2020, JULIAN(2020, 2, 29)}, {2020110101, 2021, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nextYear);
        Feed feed;
        const TwoYears years = twoYears(c.firstStamp, c.nextYear, 70);
        PassStatistics statistics(feed.receptors, feed.slots, feed.weights);
        statistics.startPass();
        feedYear(statistics, feed, years.first, growingByDay());
        feedYear(statistics, feed, years.second,
                 [&](std::size_t h, int, int) { return 100.0 + double(h / 24); },
                 years.first.size() + 1, false);
        EXPECT_EQ(statistics.run(0).M3JDAT, c.lastWindowDay);
    }
}

// The annual average divides by the counted hours.
TEST(PassStatistics, AnnualAverages)
{
    std::vector<int> stamps = hourlyStamps(2021010101, 48);
    for (int h = 10; h < 18; ++h) {
        stamps[h] = kMissingStamp;
    }
    Feed feed;
    const PassStatistics statistics = runOneYear(
        feed, stamps, [](std::size_t, int, int r) { return r == 1 ? 3.0 : 1.0; });
    EXPECT_EQ(statistics.run(0).YAV, (std::vector<double>{1.0, 3.0, 1.0}));
    EXPECT_EQ(statistics.run(0).YEARMAX, 3.0);
    EXPECT_EQ(statistics.run(0).YEARREC, 2);
}
