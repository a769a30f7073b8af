#include "met/aermetauditdialog_core.h"

#include "met/aermetinputwriter.h"
#include "met/aermetjob.h"
#include "met/aermetjobfile.h"
#include "metjobfixture.h"
#include "qtprinters.h"
#include "testenvironment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

AermetJob jobNamed(const QString& runFile)
{
    AermetJob job;
    job.ClearJob();
    job.jobid.Frunfile = runFile;
    return job;
}

// The defaults of a kind with one row changed.
StringGrid changed(AuditKind kind, int row, int column, const QString& text)
{
    StringGrid grid = defaultAuditGrid(kind, 0);
    grid[row][column] = text;
    return grid;
}

} // namespace

TEST(AermetAuditDialogCore, DefaultGridsAndTheirFile)
{
    EXPECT_EQ(auditKindOf("Surface audit"), AuditKind::Surface);
    EXPECT_EQ(auditKindOf("Upperair audit"), AuditKind::UpperAir);
    EXPECT_EQ(auditKindOf("Onsite audit"), AuditKind::Onsite);
    EXPECT_EQ(auditKindOf("audit variables"), AuditKind::None);
    EXPECT_TRUE(defaultAuditGrid(AuditKind::None, 0).isEmpty());
    EXPECT_EQ(defaultAuditGrid(AuditKind::Surface, 0).size(), 23);
    EXPECT_EQ(defaultAuditGrid(AuditKind::UpperAir, 0).size(), 11);
    EXPECT_EQ(defaultAuditGrid(AuditKind::Onsite, 0).size(), 25);

    const StringGrid onsite = defaultAuditGrid(AuditKind::Onsite, 3);
    ASSERT_EQ(onsite.size(), 70);
    EXPECT_EQ(onsite[25][0], "TT01");
    EXPECT_EQ(onsite[39][0], "V301");
    EXPECT_EQ(onsite[40][0], "TT02");
    EXPECT_EQ(onsite[69][0], "V303");
    EXPECT_EQ(defaultAuditGrid(AuditKind::Onsite, 10)[24 + 15 * 9 + 1][0], "TT10");

    TestEnvironment env;
    QDir(env.path()).mkpath("mruns");
    AermetJob job = jobNamed("site1.inp");
    const QString path = auditFilePath(job, env.path(), AuditKind::Surface);
    EXPECT_EQ(path, env.path() + "/mruns/site1_qasurf.csv");
    ASSERT_TRUE(saveGridCsv(path, auditGrid(job, env.path(), AuditKind::Surface)).ok);
    const QList<QByteArray> lines = readAll(path).split('\n');
    EXPECT_EQ(lines.size(), 24); // 23 lines and the end of the last
    EXPECT_EQ(lines[0], "Variable,Description,Units,Type,Missval,Lbound,Ubound,Inc,Mess\r");
    EXPECT_EQ(lines[1], "SLVP,Sea level pressure,millibars*10,<,99999,9000,10999,v,v\r");
    EXPECT_EQ(lines[10], "CLC1,\"Sky cond//cover,level 1\",------//tenths,<=,999,0,910,  ,  \r");
    EXPECT_EQ(auditFilePath(job, env.path(), AuditKind::Onsite), env.path() + "/mruns/site1_qaonsite.csv");

    // The file wins over the defaults from then on.
    writeFixture(path, "Variable,Description\r\nXX,\"a, b\"\r\n");
    EXPECT_EQ(auditGrid(job, env.path(), AuditKind::Surface), StringGrid({{"Variable", "Description"}, {"XX", "a, b"}}));
}

// Each Save stores the grid as it stands, its earlier changes included.
TEST(AermetAuditDialogCore, SavedChoicesFillTheLists)
{
    AermetJob job = jobNamed("site1.inp");
    StringGrid surface = defaultAuditGrid(AuditKind::Surface, 0);
    EXPECT_TRUE(storeAuditChoices(job, AuditKind::Surface, surface).isEmpty());
    EXPECT_EQ(job.surface.audit[0], "");
    EXPECT_EQ(job.surface.nomiss[0], "");
    EXPECT_EQ(job.surface.range[0].variable, "");

    surface[7][7] = "v"; // PRCP
    storeAuditChoices(job, AuditKind::Surface, surface);
    EXPECT_EQ(job.surface.audit[0], "");
    EXPECT_EQ(job.surface.range[0].variable, "PRCP");
    EXPECT_FALSE(job.surface.range[0].strict);
    EXPECT_EQ(job.surface.range[0].upper, "24500");

    surface[8][7] = "V"; // CLHT
    storeAuditChoices(job, AuditKind::Surface, surface);
    EXPECT_EQ(job.surface.audit[0], "CLHT");
    EXPECT_EQ(job.surface.range[1].variable, "CLHT");

    surface[4][8] = ""; // TMPD
    storeAuditChoices(job, AuditKind::Surface, surface);
    EXPECT_EQ(job.surface.nomiss[0], "TMPD");
    EXPECT_EQ(job.surface.audit[1], "");
    EXPECT_EQ(job.surface.range[2].variable, "TMPD");

    StringGrid upperAir = defaultAuditGrid(AuditKind::UpperAir, 0);
    upperAir[6][3] = "<="; // UAWS
    storeAuditChoices(job, AuditKind::UpperAir, upperAir);
    EXPECT_EQ(job.upperair.range[0].variable, "UAWS");
    EXPECT_FALSE(job.upperair.range[0].strict);
    upperAir[3][5] = "-400"; // UATT
    storeAuditChoices(job, AuditKind::UpperAir, upperAir);
    EXPECT_EQ(job.upperair.range[1].lower, "-400");
    EXPECT_TRUE(job.upperair.range[1].strict);

    // Put back, a row leaves the lists, and the entries after it move up.
    surface[7][7] = "  ";
    surface[4][8] = "v";
    storeAuditChoices(job, AuditKind::Surface, surface);
    EXPECT_EQ(job.surface.audit[0], "CLHT");
    EXPECT_EQ(job.surface.nomiss[0], "");
    EXPECT_EQ(job.surface.range[0].variable, "CLHT");
    EXPECT_EQ(job.surface.range[1].variable, "");
}

// An upper-air variable ticked, saved, then unticked and saved is gone from the job's AUDIT
// and RANGE lines, also once the job file and the grid's file are read again.
TEST(AermetAuditDialogCore, AnUntickedVariableLeavesTheJobFile)
{
    TestEnvironment env;
    QDir(env.path()).mkpath("mruns");
    AermetJob job = upperAirSurfaceJob();
    const auto uatdLines = [](AermetJob written) {
        QString error;
        const QStringList lines =
            metInputLines(written, {{}, "A19191", "SITEA", "A19191", QDate(2026, 1, 15), {}}, error).value_or(QStringList{error});
        return lines.filter("UATD");
    };
    const auto saveGrid = [&](const StringGrid& grid) {
        EXPECT_TRUE(storeAuditChoices(job, AuditKind::UpperAir, grid).isEmpty());
        EXPECT_TRUE(saveGridCsv(auditFilePath(job, env.path(), AuditKind::UpperAir), grid).ok);
    };
    StringGrid grid = auditGrid(job, env.path(), AuditKind::UpperAir);
    ASSERT_EQ(grid[4][0], "UATD");
    grid[4][7] = "v";
    saveGrid(grid);
    EXPECT_EQ(uatdLines(job), QStringList({"  AUDIT     UATT  UAWS  UATD", "  RANGE     UATD  -350  <  350  -9990"}));
    EXPECT_EQ(auditGrid(job, env.path(), AuditKind::UpperAir)[4][7], "v");

    grid[4][7] = "";
    saveGrid(grid);
    EXPECT_EQ(uatdLines(job), QStringList());

    AermetJob restarted;
    restarted.ClearJob();
    ASSERT_EQ(readJobFileLines(jobFileLines(job), restarted), "");
    EXPECT_EQ(uatdLines(restarted), QStringList());
    EXPECT_EQ(auditGrid(restarted, env.path(), AuditKind::UpperAir)[4][7].trimmed(), "");
}

// The grid shows what the job's lists hold; a Save of it unchanged keeps them. A saved grid
// that ticks a variable the job does not audit (the job was not saved with it) shows it
// unticked, as the job runs.
TEST(AermetAuditDialogCore, TheGridShowsWhatTheJobsListsHold)
{
    TestEnvironment env;
    QDir(env.path()).mkpath("mruns");
    AermetJob job = upperAirSurfaceJob();
    job.upperair.nomiss[0] = "UATT";
    job.upperair.range[0] = {"UAWS", "1", "400", false, "9990"};
    StringGrid grid = auditGrid(job, env.path(), AuditKind::UpperAir);
    EXPECT_EQ(grid[3], QStringList({"UATT", "Dry bulb temperature", "degC*10", "<", "-9990", "-350", "350", "v", ""}));
    EXPECT_EQ(grid[6], QStringList({"UAWS", "Wind speed", "meters/second*10", "<=", "9990", "1", "400", "v", "  "}));
    EXPECT_EQ(grid[4][7], "  ");

    AermetJob saved = job;
    storeAuditChoices(saved, AuditKind::UpperAir, grid);
    EXPECT_EQ(saved.upperair.audit, job.upperair.audit);
    EXPECT_EQ(saved.upperair.nomiss, job.upperair.nomiss);
    EXPECT_EQ(saved.upperair.range[0].upper, "400");

    grid[4][7] = "v";
    grid[5][5] = "10";
    ASSERT_TRUE(saveGridCsv(auditFilePath(job, env.path(), AuditKind::UpperAir), grid).ok);
    const StringGrid shown = auditGrid(job, env.path(), AuditKind::UpperAir);
    EXPECT_EQ(shown[4][7], "  ");
    EXPECT_EQ(shown[5][5], "0") << "UAWD has no range entry: its default bounds";
    EXPECT_EQ(shown[6][6], "400");
}

TEST(AermetAuditDialogCore, SavingAgainAddsNoDuplicates)
{
    AermetJob job = jobNamed("site1.inp");
    job.onsite.heightCount = 1;
    StringGrid grid = defaultAuditGrid(AuditKind::Onsite, 1);
    storeAuditChoices(job, AuditKind::Onsite, grid);
    grid[26][5] = "5"; // WD01 lower bound
    storeAuditChoices(job, AuditKind::Onsite, grid);
    // TT01, WD01 and WS01 are audited by default; rows 1-4 never join the audit list.
    EXPECT_EQ(job.onsite.audit[0], "TT01");
    EXPECT_EQ(job.onsite.audit[2], "WS01");
    EXPECT_EQ(job.onsite.audit[3], "");
    EXPECT_EQ(job.onsite.nomiss[0], "");
    EXPECT_EQ(job.onsite.range[0].variable, "WD01");
    EXPECT_EQ(job.onsite.range[0].lower, "5");
    EXPECT_EQ(job.onsite.range[1].variable, "");

    job.surface.audit.fill("X");
    for (AermetRange& range : job.surface.range) {
        range.variable = "X";
    }
    const QStringList notices = storeAuditChoices(job, AuditKind::Surface, changed(AuditKind::Surface, 8, 7, "v"));
    EXPECT_EQ(notices, QStringList({"The audit list is full: CLHT was not added.",
                                    "The range list is full: CLHT was not added."}));
    EXPECT_EQ(job.surface.range[0].variable, "X");
}

TEST(AermetAuditDialogCore, RowsBeyondTheTableGiveNoRange)
{
    AermetJob job = jobNamed("site1.inp");
    StringGrid grid = defaultAuditGrid(AuditKind::UpperAir, 0);
    grid << QStringList{"EXTRA", "", "", "<", "1", "2", "3", "v", ""};
    EXPECT_TRUE(storeAuditChoices(job, AuditKind::UpperAir, grid).isEmpty());
    EXPECT_EQ(job.upperair.audit[0], "EXTRA");
    EXPECT_EQ(job.upperair.range[0].variable, "");
}

// A cell takes only what the AUDIT, NO_MISSING and RANGE lines read: bounds and missing
// values are whole numbers, the Type "<" or "<=" (RANGE writes any other as "<="), Inc and
// Mess "v" or nothing. A grid holding another text (a saved grid file) is refused at Save
// with the job, grid, variable and column named.
TEST(AermetAuditDialogCore, CellsTakeWhatTheLinesRead)
{
    const AermetJob job = jobNamed("site1.inp");
    struct Case
    {
        int row;
        int column;
        const char* text;
        const char* refusal; // empty: taken
    };
    const Case kCases[] = {
        {2, 5, "0", ""},
        {2, 5, "0.5", "Upperair audit, UAHT, Lbound: '0.5' is not a valid integer value"},
        {3, 4, "-999O", "Upperair audit, UATT, Missval: '-999O' is not a valid integer value"},
        {3, 6, "", "Upperair audit, UATT, Ubound: no value; AERMET needs a whole number here"},
        {1, 3, "<=", ""},
        {1, 3, "xx", "Upperair audit, UAPR, Type: 'xx' is not one of <, <="},
        {1, 3, "", "Upperair audit, UAPR, Type: '' is not one of <, <="},
        {1, 3, "=<", "Upperair audit, UAPR, Type: '=<' is not one of <, <="},
        {1, 7, "V", ""},
        {1, 7, "x", "Upperair audit, UAPR, Inc: 'x' is not v or empty"},
        {1, 8, "yes", "Upperair audit, UAPR, Mess: 'yes' is not v or empty"},
        {1, 1, "two\nlines", "Upperair audit, UAPR, Description: The text holds a line end or another control character, which no input "
                           "of the model programs can take: remove it."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        StringGrid grid = defaultAuditGrid(AuditKind::UpperAir, 0);
        grid[c.row][c.column] = c.text;
        const QString refusal = *c.refusal ? QString(c.refusal).section(": ", 1) : QString();
        EXPECT_EQ(auditCellRefusal(c.column, c.text), refusal);
        EXPECT_EQ(auditGridProblem(job, AuditKind::UpperAir, grid),
                  *c.refusal ? "AERMET job site1.inp, " + QString(c.refusal) : QString());
    }
    EXPECT_EQ(auditGridProblem(job, AuditKind::Surface, defaultAuditGrid(AuditKind::Surface, 0)), "");
    EXPECT_TRUE(isAuditNumberColumn(6));
    EXPECT_FALSE(isAuditNumberColumn(3)); // the type, "<" or "<="
}
