// The statistics against a plain form of them: full products over every slot, day rings
// shifted slot by slot, every 30-day window divided afresh, every rank searched. Both must
// give the same bits on random data with missing hours, fill values, negative values and
// non-finite values.

#include "passstatistics.h"

#include "dateroutines.h"
#include "resultfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace tallyrun;

namespace {

// Checks PassStatistics bit for bit against a slow, direct calculation of the same results.
// compareWithPlainForm hands identical random hours to both and calls expectSame after each year.
// In the plain form an hour first closes the previous day if a new one has begun, and only then
// adds its values to the running sums. Closing a day turns its sum into an average, updates ranks
// and windows from it and then moves the rings on by one day. Ring sums and receptor maxima
// outlive startYear, so the second year's first windows reach back into the first year.
struct PlainRun
{
    // Each run needs its own copy, since startYear overwrites negative weights in it.
    RunWeights w;
    std::vector<SourceMaximum> SMAX;
    std::array<double, 100> HI100V{};
    std::array<RankEntry, 100> HI100{};
    std::array<double, 10> HI2V{};
    std::array<RankEntry, 10> HI2{};
    // These maxima start at 0 and are replaced only by something greater, so a year without a
    // positive average keeps 0, with receptor and time 0.
    double MMAX = 0, EMAX = 0, M3MAX = 0, YEARMAX = 0;
    int RECNOM = 0, MJDAT = 0, EHMAX = 0, EREC = 0, RECNOM3 = 0, M3JDAT = 0, YEARREC = 0;
    // The rings hold sums, not averages. The last slot of DAV and DAV3 belongs to the day still
    // open, and the count arrays hold the hours behind each sum.
    std::vector<double> DAV, DAV3, EAV, MAXREC, MAXDAY, YAV; // DAV [r][30], DAV3 [r][92], EAV [r][8]
    std::vector<int> DAVC, DAV3C, MAXRECT, MAXDAYT, F, F24, YAVC;
};

// Call startYear first, then hour or missingHour once for every hour in order, then endYear.
class PlainStatistics
{
public:
    PlainStatistics(int receptors, int slots, const std::vector<RunWeights>& weights)
        : NREC(receptors), NSRC(slots)
    {
        for (const RunWeights& w : weights) {
            PlainRun run;
            run.w = w;
            run.SMAX.resize(w.SRCCOR.size());
            run.DAV.assign(NREC * 30, 0.0);
            run.DAVC.assign(NREC * 30, 0);
            run.DAV3.assign(NREC * 92, 0.0);
            run.DAV3C.assign(NREC * 92, 0);
            run.YAV.assign(NREC, 0.0);
            run.YAVC.assign(NREC, 0);
            run.EAV.assign(NREC * 8, 0.0);
            run.MAXREC.assign(NREC, 0.0);
            run.MAXDAY.assign(NREC, 0.0);
            run.MAXRECT.assign(NREC, 0);
            run.MAXDAYT.assign(NREC, 0);
            run.F.assign(NREC * 10, 0);
            run.F24.assign(NREC * 10, 0);
            runs.push_back(run);
        }
    }

    // Ranks, yearly sums, bands and the eight-hour ring begin afresh here. DAV, DAV3, MAXREC and
    // MAXDAY are deliberately left alone, as they run on across years.
    void startYear(int firstStamp, bool isFirst)
    {
        for (PlainRun& run : runs) {
            // An unused rank holds -1, so an hour whose maximum is 0 still ranks above it.
            run.HI100V.fill(-1.0);
            run.HI100.fill({});
            run.HI2V.fill(-1.0);
            run.HI2.fill({});
            std::ranges::fill(run.SMAX, SourceMaximum{});
            for (double& weight : run.w.RUNSRCEM) {
                weight = weight < 0 ? 0.0 : weight;
            }
            run.MMAX = run.EMAX = run.M3MAX = 0;
            run.RECNOM = run.MJDAT = run.EHMAX = run.EREC = run.RECNOM3 = run.M3JDAT = 0;
            std::ranges::fill(run.YAV, 0.0);
            std::ranges::fill(run.YAVC, 0);
            std::ranges::fill(run.F, 0);
            std::ranges::fill(run.F24, 0);
            // These zeros count as valid hours. In a second year h is already past 8, so a first
            // hour of 8.0 gives an eight-hour average of 8.0 / 8 = 1.0.
            std::ranges::fill(run.EAV, 0.0);
        }
        isFirstYear = isFirst;
        ringPosition = 0;
        // A stamp is year, month, day and hour in decimal digits: 2020022913 splits into 2020, 2,
        // 29 and 13.
        year = firstStamp / 1000000;
        month = firstStamp / 10000 % 100;
        day = firstStamp / 100 % 100;
        dayNumber = JULIAN(year, month, day);
        // Hour 0 lets a missing first hour count up to hour 1 of the same day.
        hourOfDay = 0;
        // Starting at the first day with data keeps the days before it from being closed as empty
        // ones.
        openDay = dayNumber;
    }

    // VAL is taken by value, so the caller's hour keeps its fill values for the fast form, which
    // has to deal with them itself.
    void hour(int h, int stamp, std::vector<double> VAL)
    {
        for (double& v : VAL) {
            // A NaN fails this comparison and stays, as does -Inf; both must reach the sums.
            v = v > 9.0e36 ? 0.0 : v;
        }
        year = stamp / 1000000;
        month = stamp / 10000 % 100;
        day = stamp / 100 % 100;
        hourOfDay = stamp % 100;
        dayNumber = JULIAN(year, month, day);
        // The old day has to be closed before runHour, or hour 1 of the new day would be added to
        // the old day's slot.
        dayChange();
        for (PlainRun& run : runs) {
            runHour(run, h, stamp, VAL);
        }
        // Missing hours do not advance the ring, so the window covers the last eight hours that
        // had data, not eight clock hours.
        ringPosition = (ringPosition + 1) % 8;
    }

    // With no stamp to read, the clock is counted on: after hour 24 comes hour 1 of the next day,
    // which closes the old day even though nothing is added.
    void missingHour()
    {
        if (++hourOfDay > 24) {
            ++dayNumber;
            hourOfDay = 1;
        }
        dayChange();
    }

    void endYear()
    {
        for (PlainRun& run : runs) {
            // No later hour 1 arrives to close the last day. Passing false also lifts the
            // first-year day limits on the windows.
            close(run, dayNumber, year * 1000000 + month * 10000 + day * 100 + 24, false);
            run.YEARMAX = 0;
            for (int r = 0; r < NREC; ++r) {
                if (run.YAVC[r] >= 1) {
                    run.YAV[r] = run.YAV[r] / run.YAVC[r];
                }
                if (run.YAV[r] > run.YEARMAX) {
                    run.YEARMAX = run.YAV[r];
                    run.YEARREC = r + 1;
                }
            }
            for (std::vector<int>* counts : {&run.F, &run.F24}) {
                for (int r = 0; r < NREC; ++r) {
                    // Turns counts per band into counts at or above each band. k must ascend, so
                    // that the higher bands it reads are still single counts: 1, 1, 1, 0, 0, 0, 0,
                    // 0, 1, 1 becomes 5, 4, 3, 2, 2, 2, 2, 2, 2, 1.
                    for (int k = 0; k < 9; ++k) {
                        for (int j = k + 1; j < 10; ++j) {
                            (*counts)[r * 10 + k] += (*counts)[r * 10 + j];
                        }
                    }
                }
            }
        }
    }

    std::vector<PlainRun> runs;

private:
    // Callers pass c above a positive t, so the band is at least 1 and band - 1 is a valid index.
    // With t = 4, 10 falls in band 2 and 45 in band 10. The cap is applied before the cast, so a
    // huge quotient cannot overflow the int.
    static int band(double c, double t)
    {
        const double q = std::trunc(c / t);
        return q >= 10 ? 10 : static_cast<int>(q);
    }

    // Keeps v in descending order and drops the last rank. An equal value enters above the older
    // one: 5 put into 8, 5, -1 gives 8, new 5, old 5. A NaN compares false everywhere and never
    // enters.
    template <std::size_t N>
    static void insert(std::array<double, N>& v, std::array<RankEntry, N>& e, double value,
                       RankEntry entry)
    {
        for (std::size_t k = 0; k < N; ++k) {
            if (v[k] <= value) {
                for (std::size_t c = N - 1; c > k; --c) {
                    v[c] = v[c - 1];
                    e[c] = e[c - 1];
                }
                v[k] = value;
                e[k] = entry;
                return;
            }
        }
    }

    void dayChange()
    {
        if (dayNumber > openDay && hourOfDay == 1) {
            // month and day may already be those of the new hour, but close tests for a month end.
            // Hour 1 of 1 February must therefore set them back to 31 January.
            const MonthDay closed = CALDAY(year, openDay);
            month = closed.month;
            day = closed.day;
            for (PlainRun& run : runs) {
                close(run, openDay, year * 1000000 + month * 10000 + day * 100 + 24, true);
            }
            openDay = dayNumber;
        }
    }

    // The shifts come last, because both windows expect the day being closed in the final slot.
    void close(PlainRun& run, int closedDay, int stamp, bool regular)
    {
        std::vector<double> TEMPDMAX(NREC);
        for (int r = 0; r < NREC; ++r) {
            // The floor is written back to the ring, so the 30-day average uses it too. Ten hours
            // of 36 give 360 / 18 = 20, and a day without hours counts as an average of 0, not as
            // a gap.
            run.DAVC[r * 30 + 29] = std::max(run.DAVC[r * 30 + 29], 18);
            TEMPDMAX[r] = run.DAV[r * 30 + 29] / run.DAVC[r * 30 + 29];
        }
        double dayMax = -1.0;
        int dayRec = 0;
        for (int r = 0; r < NREC; ++r) {
            if (run.w.POI24 > 0 && TEMPDMAX[r] > run.w.POI24) {
                ++run.F24[r * 10 + band(TEMPDMAX[r], run.w.POI24) - 1];
            }
            if (TEMPDMAX[r] > run.MAXDAY[r]) {
                run.MAXDAY[r] = TEMPDMAX[r];
                run.MAXDAYT[r] = stamp;
            }
            if (TEMPDMAX[r] > dayMax) {
                dayMax = TEMPDMAX[r];
                dayRec = r + 1;
            }
        }
        insert(run.HI2V, run.HI2, dayMax, {closedDay, dayRec});
        // The limit is a day of the year, not a number of days seen. Data starting on 1 June pass
        // it at once, and the zero counts tested below hold the window back until 30 days have
        // closed.
        if (!regular || !isFirstYear || closedDay >= 30) {
            bool defined = true;
            for (int i = 0; i < 30; ++i) {
                // The first receptor's counts stand for all, since an hour with data is counted
                // for every receptor.
                defined = defined && run.DAVC[i] != 0;
            }
            double windowMax = -std::numeric_limits<double>::infinity();
            int windowRec = 0;
            for (int r = 0; r < NREC && defined; ++r) {
                double sum = 0;
                for (int i = 0; i < 30; ++i) {
                    sum = sum + run.DAV[r * 30 + i] / run.DAVC[r * 30 + i];
                }
                // A receptor with a NaN in its window fails this test and is passed over; the
                // others still compete.
                if (sum / 30 > windowMax) {
                    windowMax = sum / 30;
                    windowRec = r + 1;
                }
            }
            if (defined && windowMax > run.MMAX) {
                run.MMAX = windowMax;
                run.RECNOM = windowRec;
                run.MJDAT = closedDay;
            }
        }
        const int LDAY[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // February is listed with 29 days, so its window is evaluated in leap years only: 28
        // February of a common year is not taken as a month end.
        if ((!regular || !isFirstYear || closedDay >= 92) && day == LDAY[month - 1]) {
            const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
            // N is the length of the three months ending here: April in a common year has 28 + 31
            // + 30 = 89 days, January 30 + 31 + 31 = 92.
            const int N = (month == 6 || month == 11)   ? 91
                : (month == 2 || month == 3)            ? (leap ? 91 : 90)
                : month == 4                            ? (leap ? 90 : 89)
                                                        : 92;
            bool defined = true;
            for (int i = 92 - N; i < 92; ++i) {
                // DAV3C has no floor of 18, so a single day without hours leaves the whole window
                // without a value, unlike the 30-day one.
                defined = defined && run.DAV3C[i] != 0;
            }
            double windowMax = -std::numeric_limits<double>::infinity();
            int windowRec = 0;
            for (int r = 0; r < NREC && defined; ++r) {
                double sum = 0;
                for (int i = 92 - N; i < 92; ++i) {
                    sum = sum + run.DAV3[r * 92 + i] / run.DAV3C[r * 92 + i];
                }
                if (sum / N > windowMax) {
                    windowMax = sum / N;
                    windowRec = r + 1;
                }
            }
            if (defined && windowMax > run.M3MAX) {
                run.M3MAX = windowMax;
                run.RECNOM3 = windowRec;
                run.M3JDAT = closedDay;
            }
        }
        for (int r = 0; r < NREC; ++r) {
            for (int i = 0; i < 91; ++i) {
                run.DAV3[r * 92 + i] = run.DAV3[r * 92 + i + 1];
                run.DAV3C[r * 92 + i] = run.DAV3C[r * 92 + i + 1];
            }
            run.DAV3[r * 92 + 91] = 0;
            run.DAV3C[r * 92 + 91] = 0;
        }
        for (int r = 0; r < NREC; ++r) {
            for (int i = 0; i < 29; ++i) {
                run.DAV[r * 30 + i] = run.DAV[r * 30 + i + 1];
                run.DAVC[r * 30 + i] = run.DAVC[r * 30 + i + 1];
            }
            run.DAV[r * 30 + 29] = 0;
            run.DAVC[r * 30 + 29] = 0;
        }
    }

    void runHour(PlainRun& run, int h, int stamp, const std::vector<double>& VAL)
    {
        for (std::size_t j = 0; j < run.SMAX.size(); ++j) {
            // SRCCOR counts slots from 1, and 0 names none. That test must come first, as s - 1
            // would index before the weights.
            const int s = run.w.SRCCOR[j];
            if (s <= 0 || run.w.RUNSRCEM[s - 1] <= 0) {
                continue;
            }
            double m = -std::numeric_limits<double>::infinity();
            int best = 0;
            for (int r = 0; r < NREC; ++r) {
                const double p = VAL[(s - 1) * NREC + r] * run.w.RUNSRCEM[s - 1];
                if (p > m) {
                    m = p;
                    best = r + 1;
                }
            }
            if (m > run.SMAX[j].value) {
                run.SMAX[j] = {m, best};
            }
        }
        std::vector<double> RECVEC(NREC);
        for (int r = 0; r < NREC; ++r) {
            double sum = 0;
            for (int s = 0; s < NSRC; ++s) {
                // Slots of weight 0 are not skipped: 0 times NaN or -Inf is NaN and must spoil the
                // sum. The slot order is fixed because rounding depends on it.
                sum = VAL[s * NREC + r] * run.w.RUNSRCEM[s] + sum;
            }
            RECVEC[r] = sum;
            run.DAV[r * 30 + 29] += sum;
            run.DAVC[r * 30 + 29] += 1;
            run.DAV3[r * 92 + 91] += sum;
            run.DAV3C[r * 92 + 91] += 1;
            run.YAV[r] += sum;
            run.YAVC[r] += 1;
            run.EAV[r * 8 + ringPosition] = sum;
        }
        double hourMax = -1.0;
        int hourRec = 0;
        for (int r = 0; r < NREC; ++r) {
            // Negative and NaN sums are left out of the receptor maxima and bands, though they
            // were added to the averages above.
            if (RECVEC[r] >= 0) {
                if (RECVEC[r] > run.MAXREC[r]) {
                    run.MAXREC[r] = RECVEC[r];
                    run.MAXRECT[r] = stamp;
                }
                if (run.w.POI > 0 && RECVEC[r] > run.w.POI) {
                    ++run.F[r * 10 + band(RECVEC[r], run.w.POI) - 1];
                }
            }
            if (RECVEC[r] > hourMax) {
                hourMax = RECVEC[r];
                hourRec = r + 1;
            }
        }
        if (h >= 8) {
            for (int r = 0; r < NREC; ++r) {
                int n = 0;
                double sum = 0;
                for (int p = 0; p < 8; ++p) {
                    // Invalid hours leave both sum and count, but the divisor never falls below 6:
                    // five valid hours of 10 give 50 / 6.
                    if (run.EAV[r * 8 + p] >= 0) {
                        ++n;
                        sum += run.EAV[r * 8 + p];
                    }
                }
                const double average = sum / std::max(n, 6);
                if (average > run.EMAX) {
                    run.EMAX = average;
                    run.EHMAX = h;
                    run.EREC = r + 1;
                }
            }
        }
        insert(run.HI100V, run.HI100, hourMax, {h, hourRec});
    }

    int NREC, NSRC;
    bool isFirstYear = true;
    // Shared by the runs, so it may move only after each of them has stored the hour.
    int ringPosition = 0;
    // dayNumber is the day of the current hour, openDay the day whose sums are still being filled;
    // they differ only until dayChange has closed the old day.
    int year = 0, month = 0, day = 0, hourOfDay = 0, dayNumber = 0, openDay = 1;
};

// Unlike ==, this tells 0.0 from -0.0 and accepts two NaNs of the same bits, which the annual
// averages can contain.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

template <typename Range>
bool sameDoubles(const Range& a, const Range& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameBits);
}

bool sameRanks(const auto& a, const auto& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](RankEntry x, RankEntry y) {
        return x.time == y.time && x.receptor == y.receptor;
    });
}

void expectSame(const RunStatistics& fast, const PlainRun& plain)
{
    EXPECT_TRUE(sameDoubles(fast.HI100V, plain.HI100V));
    EXPECT_TRUE(sameRanks(fast.HI100, plain.HI100));
    EXPECT_TRUE(sameDoubles(fast.HI2V, plain.HI2V));
    EXPECT_TRUE(sameRanks(fast.HI2, plain.HI2));
    EXPECT_TRUE(std::equal(fast.SMAX.begin(), fast.SMAX.end(), plain.SMAX.begin(),
                           [](SourceMaximum a, SourceMaximum b) {
                               return sameBits(a.value, b.value) && a.receptor == b.receptor;
                           }));
    EXPECT_TRUE(sameBits(fast.MMAX, plain.MMAX));
    EXPECT_EQ(fast.RECNOM, plain.RECNOM);
    EXPECT_EQ(fast.MJDAT, plain.MJDAT);
    EXPECT_TRUE(sameBits(fast.M3MAX, plain.M3MAX));
    EXPECT_EQ(fast.RECNOM3, plain.RECNOM3);
    EXPECT_EQ(fast.M3JDAT, plain.M3JDAT);
    EXPECT_TRUE(sameDoubles(fast.YAV, plain.YAV));
    EXPECT_TRUE(sameBits(fast.YEARMAX, plain.YEARMAX));
    EXPECT_EQ(fast.YEARREC, plain.YEARREC);
    EXPECT_TRUE(sameBits(fast.EMAX, plain.EMAX));
    EXPECT_EQ(fast.EHMAX, plain.EHMAX);
    EXPECT_EQ(fast.EREC, plain.EREC);
    EXPECT_TRUE(sameDoubles(fast.MAXREC, plain.MAXREC));
    EXPECT_TRUE(sameDoubles(fast.MAXDAY, plain.MAXDAY));
    EXPECT_EQ(fast.MAXRECT, std::vector<std::int32_t>(plain.MAXRECT.begin(), plain.MAXRECT.end()));
    EXPECT_EQ(fast.MAXDAYT, std::vector<std::int32_t>(plain.MAXDAYT.begin(), plain.MAXDAYT.end()));
    EXPECT_EQ(fast.F, std::vector<std::int32_t>(plain.F.begin(), plain.F.end()));
    EXPECT_EQ(fast.F24, std::vector<std::int32_t>(plain.F24.begin(), plain.F24.end()));
}

// Both forms over two years of random hours at the given number of receptors, with values
// from lowest up to 10; the runs shared out among threads. With isSingle the values are
// floats, handed over as such, and the plain form gets them widened.
void compareWithPlainForm(int receptors, double lowest, std::size_t threads, bool isSingle)
{
    const int slots = 5;
    // The runs cover a slot number of 0, a named slot with negative emission and a threshold of 0,
    // which switches its bands off.
    const std::vector<RunWeights> weights = {
        {12.0, 4.0, {1, 2, 4}, {1.5, 0.25, -1.0, 3.0, -1.0}},
        {3.0, 1.5, {2, 0, 5}, {-1.0, 2.0, -1.0, -1.0, -0.5}},
        {5.0, 0.0, {3}, {-1.0, -1.0, 1.0, -1.0, -1.0}},
    };
    PassStatistics fast(receptors, slots, weights, threads);
    PlainStatistics plain(receptors, slots, weights);
    fast.startPass();

    std::mt19937 random(20261214);
    std::uniform_real_distribution<double> value(lowest, 10.0);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    // The first year runs from 1 June to 31 December, 214 days; the second is a leap year, so the
    // February window is evaluated as well.
    const std::vector<std::vector<int>> years = {hourlyStamps(2019060101, 214 * 24),
                                                 hourlyStamps(2020010101, 366 * 24)};
    int h = 0;
    for (std::size_t y = 0; y < years.size(); ++y) {
        SCOPED_TRACE(y);
        const int firstStamp = years[y].front();
        fast.startYear(firstStamp, y == 0);
        plain.startYear(firstStamp, y == 0);
        for (int stamp : years[y]) {
            // h counts missing hours too and is not reset between years, so ranks of both years
            // share one numbering.
            ++h;
            if (chance(random) < 0.02) {
                fast.addMissingHour(stamp);
                plain.missingHour();
                continue;
            }
            std::vector<double> VAL(slots * receptors);
            for (double& v : VAL) {
                const double pick = chance(random);
                v = pick < 0.001 ? 9.96921e36 : value(random);
                // Rounding to float before the plain form sees the value makes both forms start
                // from the same number.
                v = isSingle ? double(float(v)) : v;
            }
            // Unless the hour is missing, this NaN stays in receptor 2's annual sum all year, and
            // in its windows while the day is in the rings.
            if (h == 100) {
                VAL[2 * receptors + 1] = std::numeric_limits<double>::quiet_NaN();
            }
            // Slot 5 has weight 0 in all three runs once negatives are cleared, so -Inf reaches
            // the sums as NaN.
            if (h == 200) {
                VAL[4 * receptors + 3] = -std::numeric_limits<double>::infinity();
            }
            plain.hour(h, stamp, VAL);
            if (isSingle) {
                std::vector<float> singles(VAL.begin(), VAL.end());
                fast.addHour(h, stamp, singles);
            } else {
                fast.addHour(h, stamp, VAL);
            }
        }
        // The plain form always converts its bands to cumulative counts, so the fast form is asked
        // to do so too.
        fast.endYear(true);
        plain.endYear();
        for (int n = 0; n < fast.runCount(); ++n) {
            SCOPED_TRACE(n);
            expectSame(fast.run(n), plain.runs[n]);
            EXPECT_GT(fast.run(n).M3MAX, 0.0); // the windows were evaluated
        }
    }
}

} // namespace

// A few receptors, and enough for whole blocks of them with an odd remainder, or for
// several chunks of receptors of which only one holds the NaN or -Inf; negative values now
// and then, or only in the hours of a NaN or -Inf; one thread, a thread per run and two
// threads for three runs; values held as doubles or as floats.
TEST(PassStatistics, SameBitsAsPlainForm)
{
    const struct {
        int receptors;
        double lowest;
        std::size_t threads;
        bool isSingle;
    } cases[] = {{6, -1.0, 1, false},  {37, -1.0, 1, false}, {37, 0.0, 1, false},
                 {37, -1.0, 3, false}, {37, 0.0, 2, false},  {1030, 0.0, 3, false},
                 {37, -1.0, 1, true},  {1030, 0.0, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.receptors << " receptors from " << c.lowest << ", "
                                        << c.threads << " threads" << (c.isSingle ? ", floats" : ""));
        compareWithPlainForm(c.receptors, c.lowest, c.threads, c.isSingle);
    }
}
