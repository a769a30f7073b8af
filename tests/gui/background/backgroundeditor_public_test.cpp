// The values the background editor refuses are the ones the public AERMOD refuses: a sector's
// values saved at the bound of their rule are written into the run's input and taken by
// AERMOD; the first value past it, which the editor refuses, AERMOD stops at.

#include "background/backgroundeditor_core.h"

#include "../aermodinput/runinputfixture.h"
#include "aermodcase.h"
#include "projectdb/fieldrules.h"
#include "publicprograms.h"

namespace {

const Columns kPoint = {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 1}, {"STTEMP", 20}, {"STVEL", 5}};

// The run's input over the short met file with one receptor, its background line's values
// replaced by value when one is given, as AERMOD judges it.
AermodOutcome judged(RunFixture& run, const QString& value = {})
{
    QStringList lines = withShortMetPeriod(QString::fromLatin1(run.runFile()).split("\r\n"));
    lines.insert(lines.indexOf("RE STARTING") + 1, "   DISCCART 100 200");
    lines.insert(lines.indexOf("OU STARTING") + 1, "   RECTABLE ALLAVE FIRST");
    for (QString& line : lines) {
        if (!value.isEmpty() && line.startsWith("   BACKGRND ")) {
            line = "   BACKGRND SEASON " + QStringList(4, value).join(' ');
        }
    }
    writeShortMet(run.path("met"), "day");
    run.writeFile("runs/judged.inp", lines.join("\r\n").toLatin1());
    return runAermod(publicProgramPath("aermod"), run.projectDir(), "runs/judged.inp", "runs/judged.out");
}

} // namespace

TEST(BackgroundEditorPublic, TheValuesRefusedAreTheOnesAermodRefuses)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    const int grid = 1; // All Days
    const ColumnRule rule = fieldRule(backgroundValueKey(grid));
    ASSERT_TRUE(rule.minimum.has_value());
    const QString least = QString::number(*rule.minimum);
    const QString below = QString::number(*rule.minimum - 1);
    EXPECT_EQ(backgroundValueRefusal(grid, least), "");
    EXPECT_EQ(backgroundValueRefusal(grid, below), "'" + below + "' is negative");

    RunFixture run;
    run.addSource("STK1", "POINT", kPoint);
    run.setCotab({{"PLANT", "P1"}, {"POLLUTID", "SO2"}, {"BKGFLAG", "SEASON"}});
    run.insert("plant.plant", {{"ID", "P1"}});
    const KeywordLayout layout = *keywordLayout("SEASON");
    ValueBuffer buffer;
    StringGrid values = keywordGrid(layout, grid, buffer);
    for (int row = 1; row < values.size(); ++row) {
        values[row][1] = least;
    }
    std::array<StringGrid, kDayGridCount> grids;
    grids[grid - 1] = values;
    const QSqlDatabase db = run.runbase->database();
    ASSERT_EQ(SaveBackgroundGrids(db, {"P1", "SO2"}, "SEASON", 1, grids), QStringList());
    ASSERT_TRUE(run.write().isWritten) << run.env.prompter().texts().join('|').toStdString();
    const AermodOutcome taken = judged(run);
    EXPECT_TRUE(taken.isSuccess) << taken.failureText.toStdString();

    values[2][1] = below;
    grids[grid - 1] = values;
    EXPECT_EQ(SaveBackgroundGrids(db, {"P1", "SO2"}, "SEASON", 1, grids),
              QStringList{"All Days, SPRING, ALL HRS: Error saving to Plant Base: '" + below + "' is negative"});
    const AermodOutcome refused = judged(run, below);
    EXPECT_FALSE(refused.isSuccess);
    EXPECT_TRUE(refused.fatalCodes.contains("SO E209")) << refused.fatalCodes.join(' ').toStdString();
}
