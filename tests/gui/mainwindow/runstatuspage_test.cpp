#include "mainwindow/runstatuspage.h"

#include "../programfixture.h"
#include "runs/runstatus.h"
#include "testenvironment.h"

#include <QFile>

#include <QApplication>
#include <QScrollBar>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

QString cell(const RunStatusPage& form, int column, int row)
{
    const QTableWidgetItem* item = form.StatusGrid->item(row, column);
    return item != nullptr ? item->text() : QString();
}

} // namespace

TEST(RunStatusPage, GridShowsTitlesCapitalsAndTheGateTexts)
{
    TestEnvironment env;
    RunStatusPage form(nullptr);
    EXPECT_EQ(cell(form, 0, 0), " Input Path");
    EXPECT_EQ(cell(form, 2, 0), " Comments");
    EXPECT_EQ(cell(form, 0, 7), " Create Input?");
    EXPECT_EQ(cell(form, 0, 8), " Run Model?");

    RunStatus status;
    for (int row = 1; row <= 6; ++row) {
        status.statusTexts << "Complete";
        status.statusComments << " ";
    }
    status.statusComments[1] = "Total of 4 Sources are defined";
    status.statusTexts << "Can Create Input File" << "Model can be run";
    status.statusComments << "Create Input from Manage Run" << "Go to Manage Run";
    form.showRunStatus(status);

    EXPECT_EQ(cell(form, 1, 1), "COMPLETE");
    // A comment longer than its cell is readable whole.
    EXPECT_EQ(form.StatusGrid->item(2, 2)->toolTip(), "Total of 4 Sources are defined");
    EXPECT_EQ(form.statusTexts[1], "Complete");
    EXPECT_EQ(cell(form, 2, 2), "Total of 4 Sources are defined");
    EXPECT_EQ(cell(form, 1, 7), "Can Create Input File");
    EXPECT_EQ(cell(form, 1, 8), "Model can be run");

    form.ClearRunStatus();
    EXPECT_EQ(cell(form, 1, 7), "");
    EXPECT_EQ(cell(form, 2, 2), "");
    EXPECT_EQ(cell(form, 0, 7), " Create Input?");
}

// A comment wider than the page wraps within it: nothing is cut off or needs scrolling.
TEST(RunStatusPage, LongCommentsWrapWithinTheWidth)
{
    TestEnvironment env;
    RunStatusPage form(nullptr);
    form.resize(700, 600);
    form.show();
    RunStatus status;
    for (int row = 1; row <= 8; ++row) {
        status.statusTexts << "Incomplete";
        status.statusComments << "Short";
    }
    status.statusComments[0] = QStringList(12, "Emission Factor not specified").join("; ");
    form.showRunStatus(status);
    const int standardHeight = form.StatusGrid->rowHeight(2);
    form.resize(701, 600); // as the window is resized
    QApplication::processEvents();
    EXPECT_EQ(form.StatusGrid->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(form.StatusGrid->rowHeight(1), standardHeight);
    EXPECT_EQ(form.StatusGrid->rowHeight(2), standardHeight);
}

namespace {

// Run 1 complete for every group of Check Data Status and for the input writer: one stack
// with a seasonal emission profile, whose third factor is stored as '' (as an older page left
// it) where the input needs a number.
class StatusOfAWritableRun : public ProgramFixture
{
public:
    // more: statements run on the seeded base after the run's own.
    explicit StatusOfAWritableRun(const QStringList& more = {})
        : ProgramFixture([more](RunBase& base) {
              addRun(base, "    1", "SO2");
              exec(base,
                   {"UPDATE cotab SET RUNFILE = 'runs\\r1.inp', MODEL = 'A23132', MODELOCONC = 1, TERRHGTS = 'FLAT', "
                    "AVERTIME1 = '1', RECT11 = 'FIRST', GDCFILNAM = 'rec\\r1.dca', METFILE = 'met\\day.sfc', "
                    "WPROFILE = 'met\\day.pfl', SSTAT = '14735', SYEAR = '2016', USTAT = '54775', UYEAR = '2016', "
                    "WHOLEMET = 1",
                    "INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT, MEMISS, STTEMP, STVEL, STDIA, QFLAG) "
                    "VALUES ('    1', 'STK1', 'POINT', 1, 2, 3, 10, 1, 20, 5, 1, 'SEASON')",
                    "INSERT INTO srchour (RUNSRCID, QFACT1, QFACT2, QFACT3, QFACT4) SELECT RUNSRCID, 1, 1, '', 1 "
                    "FROM source"});
              for (const QString& statement : more) {
                  exec(base, {statement.toUtf8().constData()});
              }
          })
    {
        writeFixture(projectFile("met/day.sfc"), "surface\n");
        writeFixture(projectFile("met/day.pfl"), "profile\n");
        writeFixture(projectFile("rec/r1.dca"), "     100.0     200.0\r\n");
    }

    QString row(int row) const
    {
        return runStatusPage->statusTexts.value(row - 1) + " | " + runStatusPage->statusComments.value(row - 1);
    }
};

} // namespace

// Check Data Status runs Create Input File's own checks once every group is complete: a
// value the input file cannot take (a stored '' among the emission factors) is named in the
// row of its page, so "Can Create Input File" is never followed by a refusal. Checking asks,
// shows and stores nothing.
TEST(RunStatusPage, NamesWhatCreateInputFileWouldRefuse)
{
    StatusOfAWritableRun program;
    const QStringList before = program.column("SELECT * FROM srchour");
    runStatusPage->RefreshRunStatus();
    EXPECT_EQ(program.row(kSourcesRow), "Incomplete | Sources, STK1, Time Variation SEASON, factor 3 (run 1): no "
                                        "value is stored, and the input file would take it as 0");
    EXPECT_EQ(program.row(kCreateInputRow), "Can Not Create Input File | Fill in the missing data");
    EXPECT_EQ(program.env.prompter().texts(), QStringList{});
    EXPECT_EQ(program.column("SELECT * FROM srchour"), before);
    EXPECT_FALSE(QFile::exists(program.projectFile("runs/r1.inp")));

    program.sql("UPDATE srchour SET QFACT3 = 0.5");
    runStatusPage->RefreshRunStatus();
    EXPECT_EQ(program.row(kSourcesRow), "Complete | Total of 1 Sources are defined");
    EXPECT_EQ(program.row(kCreateInputRow), "Can Create Input File | Create Input from Manage Run");
    EXPECT_EQ(program.env.prompter().texts(), QStringList{});
}

// With no run selected there is nothing to check, and the grid says so; the gates stay shut.
TEST(RunStatusPage, WithoutARunItSaysNoRunIsSelected)
{
    TestEnvironment env;
    RunStatusPage form(nullptr);
    form.RefreshRunStatus();
    EXPECT_EQ(cell(form, 1, 1), "No run is selected");
    EXPECT_EQ(cell(form, 2, 1), "Choose a run in the run list, or make one with Run Setup > Create New Run");
    EXPECT_EQ(cell(form, 1, 7), "");
    EXPECT_EQ(form.statusTexts, QStringList(kStatusRows));
}

namespace {

// The fixture's stack with its profile whole, beside what a case adds.
const char* const kWholeStack = "UPDATE srchour SET QFACT3 = 0.5";

QString inserted(const char* id, const char* type, const char* columns, const char* values)
{
    return QString("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT, MEMISS, AEMISS, %1) "
                   "VALUES ('    1', '%2', '%3', 0, 0, 0, 1, 1, 0.01, %4)")
        .arg(columns, id, type, values);
}

} // namespace

// Every message Create Input File would give is in the row of the page where it is put right,
// named by run and field, and all of them, not the last: "Can Create Input File" is never
// shown for a run the writer or AERMOD refuses.
TEST(RunStatusPage, EachOfCreateInputFilesMessagesIsInTheRowOfItsPage)
{
    struct Case
    {
        const char* what;
        QStringList statements;
        int row;
        QString comment;
    };
    const Case kCases[] = {
        {"an AREA source whose Sigma z was emptied",
         {kWholeStack, inserted("AR1", "AREA", "XLEN, YLEN, ROTATION", "10, 10, 0")},
         kSourcesRow,
         "Sources, AR1, Sigma z (m) (run 1): Source parameters missing for: AR1"},
        {"an AREA source of no area",
         {kWholeStack, inserted("A1", "AREA", "XLEN, YLEN, ROTATION, SZINIT", "0, 10, 0, 1")},
         kSourcesRow,
         "Sources, A1, X length (m) (run 1): Area calculation = 0 for source A1"},
        {"a polygon of 21 vertices",
         {kWholeStack, inserted("P1", "AREAPOLY", "SZINIT, NVERTS", "1, 21")},
         kSourcesRow,
         "Sources, P1, Number of Vertices (run 1): Source P1 has more than 20 vertices"},
        {"a polar grid with its fields emptied",
         {kWholeStack, "UPDATE cotab SET GPNAME = 'POL1'"},
         kReceptorsRow,
         "Receptors, Regular Grids, Origin X (run 1): polar grid POL1 has no origin: give Origin X and Y, or a "
         "source (OR SRCID)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        StatusOfAWritableRun program(c.statements);
        runStatusPage->RefreshRunStatus();
        for (int row = kControlRow; row <= kOutputRow; ++row) {
            if (row == c.row) {
                EXPECT_EQ(program.row(row), "Incomplete | " + c.comment);
            } else {
                EXPECT_TRUE(program.row(row).startsWith("Complete | ")) << program.row(row).toStdString();
            }
        }
        EXPECT_EQ(program.row(kCreateInputRow), "Can Not Create Input File | Fill in the missing data");
        EXPECT_EQ(program.env.prompter().texts(), QStringList{});
    }
}

// Problems of several pages stored at once are all named, each in its page's row and each
// source's own, not the first alone; a row whose own check fails names the writer's refusals
// after its own words, but not a problem its words name already. Mending one leaves the rest.
TEST(RunStatusPage, EveryPagesRefusalsAreNamedAtOnce)
{
    StatusOfAWritableRun program(
        {kWholeStack, inserted("AREA1", "AREA", "XLEN, YLEN, ROTATION", "10, 10, 0"),
         inserted("AREA2", "AREA", "XLEN, YLEN, ROTATION, SZINIT", "0, 10, 0, 1"),
         inserted("POLY1", "AREAPOLY", "SZINIT, NVERTS", "1, 21"),
         "UPDATE cotab SET GPNAME = 'POL1', GPYINIT = 600, GPRSTART = 100, GPRDELTA = 100, GPNUM = 3, "
         "GPASTART = 10, GPADELTA = 90, GPANUM = 4, POLLUTID = 'NO2', MODELOOLM = 1, AVERTIME1 = NULL, "
         "WPROFILE = 'met\\none.pfl'"});
    runStatusPage->RefreshRunStatus();
    EXPECT_EQ(program.row(kControlRow),
              "Incomplete |  Averaging Time not set\n"
              "Control Specs, Chemistry Options, Ozone, O3 Value (run 1): OLM needs the ozone concentration, and "
              "AERMOD stops without it: give an O3 Value, an O3 File Name, or O3 Values Vary by with the plant's "
              "ozone values");
    const QString no2 = " (run 1): OLM needs each source's in-stack NO2/NOx ratio, and AERMOD stops without one: "
                        "give the source its NO2 Ratio, or NO2 STACK (Control Specs, Chemistry Options, OLM/PVMRM) "
                        "for every source";
    EXPECT_EQ(program.row(kSourcesRow).toStdString(),
              ("Incomplete | Sources, STK1, NO2 Ratio" + no2 + "\n"
               "Sources, AREA1, Sigma z (m) (run 1): Source parameters missing for: AREA1\n"
               "Sources, AREA1, NO2 Ratio" + no2 + "\n"
               "Sources, AREA2, NO2 Ratio" + no2 + "\n"
               "Sources, AREA2, X length (m) (run 1): Area calculation = 0 for source AREA2\n"
               "Sources, POLY1, NO2 Ratio" + no2 + "\n"
               "Sources, POLY1, Number of Vertices (run 1): Source POLY1 has more than 20 vertices")
                  .toStdString());
    EXPECT_EQ(program.row(kReceptorsRow),
              "Incomplete | Receptors, Regular Grids, Origin X (run 1): polar grid POL1 has an Origin Y and no Origin X");
    EXPECT_EQ(program.row(kMeteorologyRow),
              "Incomplete | Meteorology, Meteorology Input (run 1): Specified meteorology files were not found!\n"
              "met\\none.pfl");
    EXPECT_EQ(program.row(kCreateInputRow), "Can Not Create Input File | Fill in the missing data");

    // The NO2 method's needs met, the problems of the sources' own parameters are named.
    program.sql("UPDATE cotab SET O3VALUE = 40, O3UNITS = 'PPB', NO2RATIO = 0.5, AVERTIME1 = '1', "
                "WPROFILE = 'met\\day.pfl'");
    ASSERT_TRUE(program.runbase().runCursor().reselect());
    runStatusPage->RefreshRunStatus();
    EXPECT_TRUE(program.row(kControlRow).startsWith("Complete | ")) << program.row(kControlRow).toStdString();
    EXPECT_EQ(program.row(kSourcesRow).toStdString(),
              "Incomplete | Sources, AREA1, Sigma z (m) (run 1): Source parameters missing for: AREA1\n"
              "Sources, AREA2, X length (m) (run 1): Area calculation = 0 for source AREA2\n"
              "Sources, POLY1, Number of Vertices (run 1): Source POLY1 has more than 20 vertices");
    EXPECT_TRUE(program.row(kMeteorologyRow).startsWith("Complete | ")) << program.row(kMeteorologyRow).toStdString();

    // The run's own check of a page that names the problem first: said once.
    program.sql("UPDATE cotab SET METFILE = 'met\\none.sfc'");
    ASSERT_TRUE(program.runbase().runCursor().reselect());
    runStatusPage->RefreshRunStatus();
    EXPECT_EQ(program.row(kMeteorologyRow), "Incomplete | Met File is missing");
    EXPECT_EQ(program.env.prompter().texts(), QStringList{});
}

// A plant base that cannot be attached is said by the check as by Create Input File, with the
// attach's own words, and nothing is shown while checking.
TEST(RunStatusPage, APlantBaseThatCannotBeAttachedIsNamedInControl)
{
    StatusOfAWritableRun program({kWholeStack, "UPDATE cotab SET BKGFLAG = 'ANNUAL', PLANT = 'PL1'"});
    ASSERT_TRUE(program.runbase().DetachPlant());
    program.runbase().setDatabaseDir(program.env.filePath("no such folder"));
    runStatusPage->RefreshRunStatus();
    const QStringList control = program.row(kControlRow).split('\n');
    ASSERT_EQ(control.size(), 2) << program.row(kControlRow).toStdString();
    EXPECT_TRUE(control[0].startsWith("Incomplete | unable to open database: ")) << control[0].toStdString();
    EXPECT_EQ(control[1], "Control Specs, Chemistry Options, Background Values Vary by (run 1): Could not attach "
                          "Plant Base");
    EXPECT_EQ(program.row(kCreateInputRow), "Can Not Create Input File | Fill in the missing data");
    EXPECT_EQ(program.env.prompter().texts(), QStringList{});
}

// An update of a base run writes the sources chosen at Create Input File: its check takes
// every source and says so.
TEST(RunStatusPage, AnUpdateRunSaysWhichSourcesItChecks)
{
    StatusOfAWritableRun program({kWholeStack, "UPDATE cotab SET POLLUTID = 'MULTI', BASEFILE = 'runs\\base', "
                                               "LastSuccessfulRun = '2024-01-01 00:00:00'"});
    writeFixture(program.projectFile("runs/base"), QByteArray("CDF\x01\0\0\0\0", 8));
    runStatusPage->RefreshRunStatus();
    EXPECT_EQ(program.row(kSourcesRow), "Complete | Total of 1 Sources are defined; an update run: every source is "
                                        "checked, and the input holds those chosen at Create Input File");
    EXPECT_EQ(program.row(kCreateInputRow), "Can Create Input File | Create Input from Manage Run");
}
