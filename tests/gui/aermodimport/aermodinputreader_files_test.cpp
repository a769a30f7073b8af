// The files an imported deck names: inputs are brought into the project, outputs become the
// run's own files in its runs folder, each renamed one listed in the notice, and a name that
// would still point outside the project is refused. Nothing outside the project changes.

#include "importfixture.h"

namespace {

const char kRenamedHead[] = "The run keeps the files these lines of the input file name in the project's runs folder:\n";

// Every file beside the project: the folder the tests' hostile names point into.
QString besideProject(ImportFixture& run)
{
    return filesSnapshot(run.env.path(), {"project", "databases"});
}

} // namespace

TEST(AermodInputReaderFiles, OutputsBecomeTheRunsOwnFiles)
{
    struct Case
    {
        const char* what;
        Pathways lines;
        const char* column;
        const char* stored;
        const char* listed; // the notice's line for the file; empty when none
    };
    // Lines 1-4 of a fileWith deck come before its own CO lines.
    const Case cases[] = {
        {"an error file beside the project", {{"   ERRORFIL ../../escaped_err.txt"}}, "ERRORFIL",
         "runs\\escaped_err.txt", "line 5: ERRORFIL ../../escaped_err.txt is runs/escaped_err.txt"},
        {"a debug file above the deck", {{"   DEBUGOPT MODEL ../x"}}, "DBGFL1", "runs\\x",
         "line 5: DEBUGOPT ../x is runs/x"},
        {"a debug file named like the run's met file", {{"   DEBUGOPT METEOR met/day.pfl"}}, "DBGFL1",
         "runs\\day.pfl", "line 5: DEBUGOPT met/day.pfl is runs/day.pfl"},
        {"an event file in a sibling folder", {{"   EVENTFIL ../../beside/events.inp"}}, "EVENTFIL",
         "runs\\events.inp", "line 5: EVENTFIL ../../beside/events.inp is runs/events.inp"},
        {"a save file by its whole path", {{"   SAVEFILE /tmp/save.fil 5 ../save2.fil"}}, "SAVEFILE",
         "runs\\save.fil", "line 5: SAVEFILE /tmp/save.fil is runs/save.fil"},
        {"the second save file", {{"   SAVEFILE save.fil 5 ../save2.fil"}}, "SAVEFILE2", "runs\\save2.fil",
         "line 5: SAVEFILE ../save2.fil is runs/save2.fil"},
        {"an initialisation file not there yet", {{"   INITFILE ../../beside/init.fil"}}, "INITFILE",
         "runs\\init.fil", "line 5: INITFILE ../../beside/init.fil is runs/init.fil"},
        {"a multi-year file after H6H", {{"   MULTYEAR H6H ../multi.sav"}}, "MULTYEAR", "runs\\multi.sav",
         "line 5: MULTYEAR ../multi.sav is runs/multi.sav"},
        {"a summary file", {{}, {}, {}, {}, {"   SUMMFILE ../../beside/s.sum"}}, "SUMMFIL", "runs\\s.sum",
         "line 18: SUMMFILE ../../beside/s.sum is runs/s.sum"},
        {"a daily maximum file", {{}, {}, {}, {}, {"   MAXDAILY ALL /tmp/md.dat"}}, "DMXFL1", "runs\\md.dat",
         "line 18: MAXDAILY /tmp/md.dat is runs/md.dat"},
        {"a plot file", {{}, {}, {}, {}, {"   PLOTFILE 1 ALL FIRST ../p.plf"}}, "PLTFL1NAM", "runs\\2plt1.plf",
         "line 18: PLOTFILE ../p.plf is runs/2plt1.plf"},
        {"two outputs of one name", {{"   ERRORFIL a/err.txt", "   DEBUGOPT MODEL b/err.txt"}}, "DBGFL1",
         "runs\\err_2.txt", "line 6: DEBUGOPT b/err.txt is runs/err_2.txt"},
        {"an output already in the runs folder", {{"   ERRORFIL runs/err.txt"}}, "ERRORFIL", "runs\\err.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportFixture run;
        writeFixture(run.env.filePath("beside/events.inp"), "the user's own events\n");
        const QString before = besideProject(run);
        ASSERT_TRUE(run.import(fileWith(c.lines))) << run.env.prompter().texts().join('|').toStdString();
        EXPECT_EQ(run.newRunValue(c.column).toString().toStdString(), c.stored);
        const QString notice = run.env.prompter().texts().join('|');
        if (QString(c.listed).isEmpty()) {
            EXPECT_EQ(notice.toStdString(), "");
        } else {
            EXPECT_TRUE(notice.startsWith(kRenamedHead)) << notice.toStdString();
            EXPECT_TRUE(notice.split('\n').contains(c.listed)) << notice.toStdString();
        }
        const QByteArray written = run.writeNewRun();
        EXPECT_FALSE(written.contains("../")) << written.toStdString();
        EXPECT_EQ(besideProject(run).toStdString(), before.toStdString());
    }
}

// An input that is not there to be brought in keeps its name only while the name points
// inside the project; one that points outside is left out, named in the notice.
TEST(AermodInputReaderFiles, MissingInputsOutsideTheProjectAreRefused)
{
    ImportFixture run;
    const Pathways lines = {{"   OZONEFIL ../../beside/missing.o3 PPB"},
                            {"   HOUREMIS runs/hour.dat STK1"},
                            {},
                            {"   SURFFILE /nowhere/site.sfc"}};
    run.env.prompter().queueAnswer(Prompter::Answer::Yes);
    ASSERT_TRUE(run.import(fileWith(lines))) << run.env.prompter().texts().join('|').toStdString();
    const QString notice = run.env.prompter().texts().join('|');
    EXPECT_TRUE(notice.contains("line 5: the file ../../beside/missing.o3 is not there to bring into the project, "
                                "and its name points outside it\n"))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains("line 18: the file /nowhere/site.sfc is not there")) << notice.toStdString();
    EXPECT_TRUE(run.newRunValue("O3FILNAME").isNull());
    EXPECT_EQ(run.newRunValue("HOUREMISFL").toString().toStdString(), "runs/hour.dat");
    // The refused SURFFILE line leaves the met file the deck named before it.
    EXPECT_EQ(run.newRunValue("METFILE").toString().toStdString(), "met\\day.sfc");
}

// A refused file leaves nothing of its line: a later hourly emission file is still kept, and
// the run does not take hourly background without a file.
TEST(AermodInputReaderFiles, RefusedFilesLeaveNothingOfTheirLine)
{
    struct Case
    {
        const char* what;
        Pathways lines;
        const char* column;
        const char* stored;
    };
    const Case cases[] = {
        {"a second hourly emission file", {{}, {"   HOUREMIS /nowhere/a.dat STK1", "   HOUREMIS runs/hour.dat STK1"}},
         "HOUREMISFL", "runs/hour.dat"},
        {"hourly background", {{}, {"   BACKGRND HOURLY /nowhere/bg.dat"}}, "BKGFLAG", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportFixture run;
        run.env.prompter().queueAnswer(Prompter::Answer::Yes);
        ASSERT_TRUE(run.import(fileWith(c.lines))) << run.env.prompter().texts().join('|').toStdString();
        const QString notice = run.env.prompter().texts().join('|');
        EXPECT_TRUE(notice.contains("/nowhere/")) << notice.toStdString();
        EXPECT_FALSE(notice.contains("the run takes one hourly emission file")) << notice.toStdString();
        EXPECT_EQ(run.newRunValue(c.column).toString().toStdString(), c.stored);
    }
}

// A second import of one deck into the base names its outputs apart from the first run's, and
// an import names them apart from files earlier runs left in the runs folder: run, each would
// overwrite the other's.
TEST(AermodInputReaderFiles, OutputsStayApartFromOtherRunsFiles)
{
    ImportFixture run;
    run.writeFile("runs/aermod.err", "left by an earlier run\n");
    const QByteArray deck = fileWith({{"   ERRORFIL aermod.err", "   SAVEFILE save.fil 5 save2.fil",
                                       "   DEBUGOPT MODEL model.dbg", "   EVENTFIL events.inp"}});
    const QString second = "    3";
    addRun(*run.runbase, second, "");
    const auto outputs = [&run](const QString& runId) {
        QSqlQuery query(run.runbase->database());
        query.prepare("SELECT ERRORFIL, SAVEFILE, SAVEFILE2, DBGFL1, EVENTFIL FROM cotab WHERE RUNID = ?");
        query.addBindValue(runId);
        QStringList names;
        EXPECT_TRUE(query.exec() && query.next());
        for (int i = 0; i < 5; ++i) {
            names << query.value(i).toString();
        }
        return names.join(' ').toStdString();
    };
    ASSERT_TRUE(run.import(deck)) << run.env.prompter().texts().join('|').toStdString();
    ASSERT_TRUE(ImportRunInput(*run.runbase, run.projectDir(), "runs\\in.inp", second, "A23132"))
        << run.env.prompter().texts().join('|').toStdString();
    EXPECT_EQ(outputs(ImportFixture::kNewRunId),
              "runs\\aermod_2.err runs\\save.fil runs\\save2.fil runs\\model.dbg runs\\events.inp");
    EXPECT_EQ(outputs(second),
              "runs\\aermod_3.err runs\\save_2.fil runs\\save2_2.fil runs\\model_2.dbg runs\\events_2.inp");
}
