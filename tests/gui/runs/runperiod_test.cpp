/*
 * Pins down how a run's period is read and shared out among processes. Most tests drive
 * SplitRunPeriod, which takes a start text, an end text and the number of processes allowed,
 * lowers that number to the pieces it makes, and returns an empty text or a conversion error. The
 * last test drives runPeriodTexts, which finds the two texts in an input's lines or its surface
 * file. A period that runs backwards links the two: runPeriodTexts keeps its texts and adds a
 * problem, and the split then gives no pieces. The tests share no state.
 */
#include "runs/runperiod.h"

#include "qtprinters.h"
#include "testenvironment.h"

#include <gtest/gtest.h>

// The expected pieces are whole days, shared out rounded up. A year over 7 is 365 / 7, so 53 days
// a piece: six of them, and the 47 days left for the seventh. Eleven days over 7 are 2 days a
// piece, which makes 6 pieces, fewer than allowed.
TEST(RunPeriod, SplitsIntoWholeDayPieces)
{
    struct Case
    {
        const char* name;
        const char* start;
        const char* end;
        int allowed;
        int pieces;
        // Counted from the first hour to the last, so one less than the hours modelled: 11 whole
        // days give 11 * 24 - 1 = 263, and a single hour gives 0.
        int periodHours;
        // Start and end of one piece after the other in a flat list. A case that leaves it empty
        // checks the counts alone.
        QStringList periods;
    };
    // The span in hours decides the pieces, not the dates touched: 49 12 31 24 to 50 01 01 24 lies
    // on two dates but spans 24 hours, and stays one piece, while 59 hours that end at noon of the
    // third day make three.
    const Case kCases[] = {
        {"a year over 7", "19 01 01 01", "19 12 31 24", 7, 7, 8759,
         {"2019 1 1 1", "2019 2 22 24", "2019 2 23 1", "2019 4 16 24", "2019 4 17 1",
          "2019 6 8 24", "2019 6 9 1", "2019 7 31 24", "2019 8 1 1", "2019 9 22 24",
          "2019 9 23 1", "2019 11 14 24", "2019 11 15 1", "2019 12 31 24"}},
        {"fewer pieces than allowed", "19 01 01 01", "19 01 11 24", 7, 6, 263,
         {"2019 1 1 1", "2019 1 2 24", "2019 1 3 1", "2019 1 4 24", "2019 1 5 1", "2019 1 6 24",
          "2019 1 7 1", "2019 1 8 24", "2019 1 9 1", "2019 1 10 24", "2019 1 11 1",
          "2019 1 11 24"}},
        {"leap day inside a piece", "20 02 27 01", "20 03 02 24", 2, 2, 119,
         {"2020 2 27 1", "2020 2 29 24", "2020 3 1 1", "2020 3 2 24"}},
        {"common year February", "19 02 27 01", "19 03 02 24", 2, 2, 95,
         {"2019 2 27 1", "2019 3 1 24", "2019 3 2 1", "2019 3 2 24"}},
        {"five years over 15", "16 01 01 01", "20 12 31 24", 15, 15, 43847, {}},
        {"more processes than days", "19 01 01 01", "19 01 03 12", 7, 3, 59,
         {"2019 1 1 1", "2019 1 1 24", "2019 1 2 1", "2019 1 2 24", "2019 1 3 1",
          "2019 1 3 12"}},
        {"two days", "19 01 01 01", "19 01 02 24", 7, 2, 47,
         {"2019 1 1 1", "2019 1 1 24", "2019 1 2 1", "2019 1 2 24"}},
        {"two days, one process", "19 01 01 01", "19 01 02 24", 1, 1, 47,
         {"2019 1 1 1", "2019 1 2 24"}},
        {"one day", "19 01 01 01", "19 01 01 24", 7, 1, 23, {"2019 1 1 1", "2019 1 1 24"}},
        {"start hour kept", "19 01 01 13", "19 01 04 24", 2, 2, 83,
         {"2019 1 1 13", "2019 1 2 24", "2019 1 3 1", "2019 1 4 24"}},
        {"49 and 50 are this century", "49 12 31 24", "50 01 01 24", 7, 1, 24,
         {"2049 12 31 24", "2050 1 1 24"}},
        {"51 is the last", "51 01 01 01", "51 01 01 24", 7, 1, 23, {"1951 1 1 1", "1951 1 1 24"}},
        {"four-digit years stand", "2024 01 01 01", "2024 01 02 24", 7, 2, 47,
         {"2024 1 1 1", "2024 1 1 24", "2024 1 2 1", "2024 1 2 24"}},
        {"one hour", "19 01 05 07", "19 01 05 07", 7, 1, 0, {"2019 1 5 7", "2019 1 5 7"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The count goes in as the limit and comes back as the pieces made, so the split gets a
        // copy and the case keeps its limit.
        int processCount = c.allowed;
        int periodHours = 0;
        QStringList periods;
        EXPECT_EQ(SplitRunPeriod(c.start, c.end, processCount, periodHours, periods), "");
        EXPECT_EQ(processCount, c.pieces);
        EXPECT_EQ(periodHours, c.periodHours);
        EXPECT_EQ(periods.size(), 2 * c.pieces);
        if (!c.periods.isEmpty()) {
            EXPECT_EQ(periods, c.periods);
        }
    }
}

// Five years are 1827 days, and 1827 / 15 rounds up to 122. Fourteen pieces take 1708 days and
// leave 119, from 4 September to 31 December 2020. With two texts a piece, the fifteenth starts at
// index 28.
TEST(RunPeriod, LastOfFifteenPiecesTakesTheRest)
{
    int processCount = 15;
    int periodHours = 0;
    QStringList periods;
    SplitRunPeriod("16 01 01 01", "20 12 31 24", processCount, periodHours, periods);
    EXPECT_EQ(periods.mid(28), (QStringList{"2020 9 4 1", "2020 12 31 24"}));
}

// Unreadable texts, and a period that ends before it starts (which went to one process of its
// length read backwards), give no pieces and leave the counts.
TEST(RunPeriod, UnreadableOrReversedPeriodsLeaveTheCountsAndGiveNoPieces)
{
    // The first six pairs are an empty end, an empty start, a letter in the month, a start without
    // its hour, a negative hour and two texts without hours. The last four run backwards, one of
    // them by a single hour.
    for (const auto& [start, end] : std::vector<std::pair<QString, QString>>{
             {"19 01 01 01", ""}, {"", "19 01 01 24"}, {"19 1a 01 01", "19 01 02 24"},
             {"19 01 01", "19 01 02 24"}, {"19 01 01 01", "19 01 02 -4"},
             {"2019 1 1", "2019 12 31"},
             {"19 01 05 01", "19 01 01 24"}, {"16 12 31 24", "16 1 1 1"},
             {"19 01 05 08", "19 01 05 07"}, {"2020 01 01 01", "2019 12 31 24"}}) {
        SCOPED_TRACE((start + " / " + end).toStdString());
        int processCount = 7;
        int periodHours = 99;
        // The old entry has to go although the counts stay, so a caller that sees an empty list
        // knows there is no split.
        QStringList periods{"stale"};
        EXPECT_EQ(SplitRunPeriod(start, end, processCount, periodHours, periods), "");
        EXPECT_TRUE(periods.isEmpty());
        EXPECT_EQ(processCount, 7);
        EXPECT_EQ(periodHours, 99);
    }
}

// These texts read as numbers but name no real moment, which is an error rather than an empty
// answer: 2019 has no 29 February, and hours run from 1 to 24, so 00 and 25 both fail.
TEST(RunPeriod, ImpossibleDatesAndHoursAreConversionErrors)
{
    struct Case
    {
        const char* start;
        const char* end;
        const char* error;
    };
    const Case kCases[] = {
        {"19 13 01 01", "19 12 31 24", "Invalid argument to date encode"},
        {"19 04 31 01", "19 12 31 24", "Invalid argument to date encode"},
        {"19 02 29 01", "19 12 31 24", "Invalid argument to date encode"},
        {"19 01 01 00", "19 12 31 24", "Invalid argument to time encode"},
        {"19 01 01 01", "19 12 31 25", "Invalid argument to time encode"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.start);
        int processCount = 7;
        int periodHours = 0;
        QStringList periods;
        EXPECT_EQ(SplitRunPeriod(c.start, c.end, processCount, periodHours, periods), c.error);
        EXPECT_TRUE(periods.isEmpty());
    }
}

// The period the split reads is what AERMOD models: the STARTEND line as the writer writes it,
// four-digit years or two, hours or none; without the line, the surface file's first and
// last hours.
TEST(RunPeriod, PeriodOfTheInput)
{
    TestEnvironment env;
    // A surface record holds the day of the year between day and hour, so 96 12 31 366 24 must
    // come out as 96 12 31 24.
    writeFixture(env.filePath("met/site.sfc"),
                 "   29.967N   95.350W          UA_ID: 3937      SF_ID: 722430\n"
                 "96  1  1   1  1 -999.0 -9.000\n96  1  1   1  2 -999.0 -9.000\n96 12 31 366 24 -999.0 -9.000\n");
    writeFixture(env.filePath("met/back.sfc"),
                 "   29.967N   95.350W          UA_ID: 3937      SF_ID: 722430\n"
                 "96 12 31 366 24 -999.0 -9.000\n96  1  1   1  1 -999.0 -9.000\n");
    struct Case
    {
        QString line;
        QString start;
        QString end;
        QString problem;
    };
    // Dates without hours cover whole days: the start gets hour 1 and the end hour 24. Start and
    // end at the same hour are a period of one hour and no problem.
    const Case kCases[] = {
        {"   STARTEND 2019 01 01 01 2019 12 31 24", "2019 01 01 01", "2019 12 31 24", ""},
        {"   STARTEND 19 01 01 01 19 12 31 24", "19 01 01 01", "19 12 31 24", ""},
        {"   STARTEND 2019 1 1 2019 12 31", "2019 1 1 1", "2019 12 31 24", ""},
        {"   SURFFILE met/site.sfc", "96 1 1 1", "96 12 31 24", ""},
        {"   STARTEND 2019 1 1", "", "", "Its STARTEND line gives no start and end date: STARTEND 2019 1 1"},
        {"   SURFFILE met/none.sfc", "", "",
         "The input has no STARTEND line, and the surface file " + env.filePath("met/none.sfc")
             + " gives no first and last hour for the period."},
        // A period that ends before it starts keeps its texts; the split refuses it.
        {"   STARTEND 16 12 31 24 16 1 1 1", "16 12 31 24", "16 1 1 1",
         "Its STARTEND line ends before it starts: STARTEND 16 12 31 24 16 1 1 1"},
        {"   STARTEND 2019 1 2 2019 1 1", "2019 1 2 1", "2019 1 1 24",
         "Its STARTEND line ends before it starts: STARTEND 2019 1 2 2019 1 1"},
        {"   STARTEND 19 01 01 05 19 01 01 05", "19 01 01 05", "19 01 01 05", ""},
        {"   SURFFILE met/back.sfc", "96 12 31 24", "96 1 1 1",
         "The input has no STARTEND line, and the surface file " + env.filePath("met/back.sfc")
             + " ends (96 1 1 1) before it starts (96 12 31 24)."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line.toStdString());
        const RunPeriodTexts texts = runPeriodTexts({"ME STARTING", c.line, "ME FINISHED"}, env.path());
        EXPECT_EQ(texts.start, c.start);
        EXPECT_EQ(texts.end, c.end);
        EXPECT_EQ(texts.problem, c.problem);
    }
}
