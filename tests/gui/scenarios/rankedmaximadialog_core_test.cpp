// The ranked maxima of a Tallyrun report (the post-processor's own golden report, with an
// AERMOD input in front as the scenario page leaves it).

#include "scenarios/rankedmaximadialog_core.h"
#include "testenvironment.h"

#include <gtest/gtest.h>

namespace {

QStringList goldenReport()
{
    const QByteArray text = readAll(qEnvironmentVariable("BREVOLAN_SOURCE_DIR") + "/tests/tools/tallyrun/golden/job.out");
    return QStringList{"CO STARTING", "   POLLUTID SO2", "CO FINISHED"} + QString::fromLatin1(text).split('\n');
}

} // namespace

TEST(RankedMaximaDialogCore, TablesOfTheReport)
{
    const MaximaReport report(goldenReport());
    EXPECT_TRUE(report.messages().isEmpty()) << report.messages().join('|').toStdString();
    EXPECT_EQ(report.sourceCount(), 2);
    const MaximaTable& sources = report.sourceMaxima();
    EXPECT_EQ(sources.headings, (QStringList{"Src_Num", "Src_ID", "Emiss", "Max_Conc_1", "Max_Rec_1"}));
    ASSERT_EQ(sources.rows.size(), 2u);
    EXPECT_EQ(sources.rows[1], (QStringList{"2", "STK2", "4.00000000", "3.50000", "2"}));
    ASSERT_FALSE(report.hourlyMaxima().rows.empty());
    EXPECT_EQ(report.hourlyMaxima().rows[0], (QStringList{"1", "6.25000", "2021010224", "2"}));
    EXPECT_LE(report.hourlyMaxima().rows.size(), 100u);
    ASSERT_EQ(report.dailyMaxima().rows.size(), 2u);
    EXPECT_EQ(report.dailyMaxima().rows[0][1], "5.12500");
}

TEST(RankedMaximaDialogCore, ContributionsOfARank)
{
    const MaximaReport report(goldenReport());
    struct Case { bool isHourly; int rank; QStringList first; };
    const Case cases[] = {{true, 1, {"STK1", "2.75000"}}, {true, 13, {"STK1", "2.50000"}},
                          {false, 1, {"STK1", "2.37500"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        const MaximaTable parts = report.contributions(c.isHourly, 1, c.rank);
        ASSERT_EQ(parts.rows.size(), 2u);
        EXPECT_EQ(parts.rows[0], c.first);
    }
    EXPECT_TRUE(report.contributions(true, 2, 1).rows.empty()); // one year only
}

TEST(RankedMaximaDialogCore, ShortOrForeignReports)
{
    struct Case { QStringList lines; QStringList messages; };
    const Case cases[] = {
        {QStringList(5, "x"), {}},
        {QStringList(12, "x") << " Sources included in this run", {"Could not find data in the file"}},
        {QStringList{"title"} + QStringList(10, "x") + QStringList{" Sources included in this run", "h", "",
                                                                    " Maxima and apportionment data for year 1"},
         {"Hourly Maxima not found in this file"}},
    };
    for (const Case& c : cases) {
        const MaximaReport report(c.lines);
        EXPECT_EQ(report.messages(), c.messages);
    }
}

TEST(RankedMaximaDialogCore, CsvQuotesOnlyCellsWithCommas)
{
    const MaximaTable table{{"Src_ID", "Conc"}, {{"A,1", "2.5"}, {"say \"x\",", "1"}}};
    EXPECT_EQ(csvLines(table), (QStringList{"Src_ID,Conc", "\"A,1\",2.5", "\"say \"\"x\"\",\",1"}));
}
