#include "met/aermetauditdialog_core.h"

#include "met/aermetjob.h"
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

TEST(AermetAuditDialogCore, SavedChoicesFillTheLists)
{
    AermetJob job = jobNamed("site1.inp");
    EXPECT_TRUE(storeAuditChoices(job, AuditKind::Surface, defaultAuditGrid(AuditKind::Surface, 0)).isEmpty());
    EXPECT_EQ(job.surface.audit[0], "");
    EXPECT_EQ(job.surface.nomiss[0], "");
    EXPECT_EQ(job.surface.range[0].variable, "");

    storeAuditChoices(job, AuditKind::Surface, changed(AuditKind::Surface, 7, 7, "v")); // PRCP
    EXPECT_EQ(job.surface.audit[0], "");
    EXPECT_EQ(job.surface.range[0].variable, "PRCP");
    EXPECT_FALSE(job.surface.range[0].strict);
    EXPECT_EQ(job.surface.range[0].upper, "24500");

    storeAuditChoices(job, AuditKind::Surface, changed(AuditKind::Surface, 8, 7, "V")); // CLHT
    EXPECT_EQ(job.surface.audit[0], "CLHT");
    EXPECT_EQ(job.surface.range[1].variable, "CLHT");

    storeAuditChoices(job, AuditKind::Surface, changed(AuditKind::Surface, 4, 8, "")); // TMPD
    EXPECT_EQ(job.surface.nomiss[0], "TMPD");
    EXPECT_EQ(job.surface.audit[1], "");
    EXPECT_EQ(job.surface.range[2].variable, "TMPD");

    storeAuditChoices(job, AuditKind::UpperAir, changed(AuditKind::UpperAir, 6, 3, "<=")); // UAWS
    EXPECT_EQ(job.upperair.range[0].variable, "UAWS");
    EXPECT_FALSE(job.upperair.range[0].strict);
    storeAuditChoices(job, AuditKind::UpperAir, changed(AuditKind::UpperAir, 3, 5, "-400")); // UATT
    EXPECT_EQ(job.upperair.range[1].lower, "-400");
    EXPECT_TRUE(job.upperair.range[1].strict);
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
