// An imported run's averaging periods after the three of Control Specs and the output lines
// kept for them: named as the input file writes them, and cleared with nothing else.

#include "aermodinput/furtherperiods.h"

#include "runinputfixture.h"

namespace {

const Columns kStack = {{"XS", 0},       {"YS", 0},       {"ZS", 0},     {"HT", 30},
                        {"MEMISS", 12.5}, {"STTEMP", 400}, {"STVEL", 10}, {"STDIA", 2}};

void keepLine(RunFixture& run, const char* keyword, const char* params)
{
    run.insert("keyline", {{"RUNID", RunFixture::kRunId}, {"PATHWAY", "OU"}, {"KEYWORD", keyword}, {"PARAMS", params}});
}

// The input file's lines that start with one of the keywords, without their indent.
QStringList writtenLines(RunFixture& run, const QStringList& keywords)
{
    EXPECT_TRUE(run.write().isWritten);
    QStringList lines;
    for (const QString& line : QString::fromLatin1(run.runFile()).split("\r\n")) {
        if (keywords.contains(line.mid(3, 8).trimmed())) {
            lines << line.mid(3);
        }
    }
    return lines;
}

} // namespace

TEST(FurtherPeriods, NamedAsTheInputFileWritesThemAndClearedAlone)
{
    RunFixture run;
    run.addSource("STK1", "POINT", kStack);
    run.setCotab({{"AVERTIME1", "1"}, {"AVERTIME2", "3"}, {"AVERTIME3", "24"}, {"AVERTIMEX", "8 PERIOD"}});
    keepLine(run, "PLOTFILE", "1 G1 FIRST");  // a kept line of a period of the page
    keepLine(run, "PLOTFILE", "period ALL");   // numbered after the one before
    keepLine(run, "RECTABLE", "8.0 FIRST");
    keepLine(run, "DAYTABLE", "8");
    keepLine(run, "SEASONHR", "ALL");
    const QStringList output = {"AVERTIME", "PLOTFILE", "RECTABLE", "DAYTABLE", "SEASONHR"};
    EXPECT_EQ(writtenLines(run, output),
              (QStringList{"AVERTIME 1 3 24 8 PERIOD ", "DAYTABLE 8", "PLOTFILE 1 G1 FIRST runs/1plt4.plf",
                           "PLOTFILE period ALL runs/1plt5.plf", "RECTABLE 8.0 FIRST", "SEASONHR ALL runs/1shr4.shr"}));

    FurtherPeriods further;
    QString error;
    ASSERT_TRUE(readFurtherPeriods(run.runbase->database(), RunFixture::kRunId, further, error)) << error.toStdString();
    EXPECT_EQ(further.periods, (QStringList{"8", "PERIOD"}));
    EXPECT_EQ(further.lines, (QStringList{"PLOTFILE period ALL runs/1plt5.plf", "RECTABLE 8.0 FIRST", "DAYTABLE 8"}));
    EXPECT_EQ(furtherPeriodsText(further).toStdString(),
              "averaging periods 8 PERIOD and the output lines PLOTFILE period ALL runs/1plt5.plf; RECTABLE 8.0 FIRST; "
              "DAYTABLE 8");

    ASSERT_EQ(clearFurtherPeriods(run.runbase->database(), RunFixture::kRunId), "");
    ASSERT_TRUE(readFurtherPeriods(run.runbase->database(), RunFixture::kRunId, further, error));
    EXPECT_TRUE(further.isEmpty());
    EXPECT_EQ(furtherPeriodsText(further), "");
    EXPECT_EQ(writtenLines(run, output),
              (QStringList{"AVERTIME 1 3 24 ", "PLOTFILE 1 G1 FIRST runs/1plt4.plf", "SEASONHR ALL runs/1shr4.shr"}));
}
