// The commands that import, copy or rerun runs: rows of the sweep of file changes.

// Before Qt, whose slots macro would take its member's name.
#include "netcdf/resultfixture.h"

#include "filechanges_sweep.h"

#include "../aermodimport/importfixture.h"
#include "../buildings/receptorrun.h"
#include "../multichem/multichemicalslotsfixture.h"
#include "../scenarios/scenariofixture.h"
#include "appstate/statusrows.h"
#include "appstate/workingstate.h"
#include "buildings/receptorpage_core.h"
#include "common/modal.h"
#include "mainwindow/newrundialog.h"
#include "mainwindow/runbrowser.h"
#include "multichem/multichemicalrundialog.h"
#include "projectdb/databasemanagementdialog_core.h"
#include "scenarios/scenariopage.h"
#include "scenarios/scenarioreruns.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace filechangessweep {

namespace {

// The scenario page over a MULTI base run (runs/one.inp, base file runs/base.nc1) with the
// scenarios S1_A and S1_B, the project's own Tallyrun at hand; the command as the menu gives it.
class ScenarioPageStage : public Stage, public ScenarioFixture
{
public:
    using Command = std::function<void(ScenarioPageStage&)>;
    // The order matters: the project is seeded and the scenarios added before their query is
    // opened, the page is built over that open query, and `arrange` comes last because it may
    // reach into `page`. `arrange` runs once here, so it is taken by reference; `command` is kept
    // until `act()`.
    ScenarioPageStage(const Command& arrange, Command command) : command(std::move(command))
    {
        seedForThePage(main);
        writeFile("runs/one.inp", "the user's input");
        addScenario("S1_A", "Benzene", {{"STK1", 2}});
        addScenario("S1_B", "Toluene", {{"STK1", 3}});
        runbase->OpenScenarioRuns(kRunId);
        page = std::make_unique<ScenarioPage>(*runbase, main, nullptr);
        arrange(*this);
    }
    QString folder() const override { return projectDir(); }
    ScriptedPrompter& prompter() override { return env.prompter(); }
    // A batch is still going when its start command returns, so the stage spins the event loop
    // until the page has none running, for two minutes at most. Commands that start no batch
    // satisfy the condition at once and wait for nothing. A timeout is recorded as a failure
    // without throwing.
    void act() override
    {
        command(*this);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !page->HasRunningBatch(); }, 120000));
    }
    // A base file of a day that Tallyrun reads, so the scenarios get their reports.
    void writeBaseFile()
    {
        // The period has to agree with the stamps of the result file below: year 19, month 1, day
        // 1, hours 1 to 24 are the 24 hourly stamps from 2019010101. Change one and the other must
        // follow.
        setCotab({{"STRTYR", "19"}, {"STMON", "1"}, {"STDAY", "1"}, {"STHOUR", "1"}, {"ENDYR", "19"},
                  {"ENDMON", "1"}, {"ENDDAY", "1"}, {"ENDHOUR", "24"}});
        // The period was written behind the open view, so the view is opened again and its cursor
        // put back on the first run before anything reads the current run.
        runbase->openView(runbase->Cotab());
        runbase->runCursor().moveTo(0);
        writeResultFile(path("runs/base.nc1").toStdString(), makeResultFixture(3, {"STK1", ""}, hourlyStamps(2019010101, 24)));
    }
    // Adds to the selection without clearing it, so `{0, 1}` leaves both scenarios selected. The
    // indexes come from `fdqMRuns()`, which must therefore be the very model the grid shows, as a
    // selection model takes no indexes of another. This does not set the current row; commands
    // that go by that need `setCurrentIndex`.
    void select(std::initializer_list<int> rows)
    {
        for (const int row : rows) {
            page->grmrun->selectionModel()->select(runbase->fdqMRuns().index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // Declared before `page`, which is built with it, so that it is still there while the page is
    // destroyed.
    WorkingState main;
    std::unique_ptr<ScenarioPage> page;

private:
    Command command;
};

// Scenario inputs sruns/S01.ain and S02.ain of a base run with its base file, met data and
// receptors, re-run by the stand-in of the public AERMOD.
class RerunStage : public Stage
{
public:
    using Command = std::function<void(ScenarioReruns&, const RerunSetup&)>;
    // The three callbacks capture `this` and write to `rows`, so the stage must stay where it was
    // built; the rows hold it by pointer. Initialisation follows the order of declaration: `env`
    // before `programs`, which is built on it, and `rows` before `reruns`.
    explicit RerunStage(Command command)
        : programs(env)
        , reruns({[this](const QString& text) { return rows.StatusAdd(text); },
                  [this](const QString& text) { return rows.StatusRemove(text); },
                  [this](const QString& oldText, const QString& newText) { return rows.StatusReplace(oldText, newText); }})
        , command(std::move(command))
    {
        // Installed under the plain name aermod, in the folder that `setup` passes on as
        // `programs.path()`.
        programs.install("aermod_standin", "aermod");
        // The base name "site" and the receptor file below are the ones that `input()` names, so
        // they can only be renamed together.
        writeShortMet(file("met"), "site");
        writeFixture(file("rec/grid.rou"), "RE DISCCART 100.0 200.0\r\n");
        writeFixture(file("runs/base.nc1"), "netCDF");
        writeFixture(file("runs/one.inp"), "the user's input");
        for (const char* name : {"S01", "S02"}) {
            writeFixture(file(QStringLiteral("sruns/%1.ain").arg(name)), input());
        }
        // The base file is given relative to the project folder and with a backslash, the form in
        // which the run base also holds file names; it is the file written above as runs/base.nc1.
        setup = {programs.path(), folder(), "A21112", "runs\\base.nc1"};
    }
    QString folder() const override { return env.filePath("project"); }
    ScriptedPrompter& prompter() override { return env.prompter(); }
    // Both start calls return while the program is still running, so the event loop is kept
    // turning until the re-runs are over, for a minute at most.
    void act() override
    {
        command(reruns, setup);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !reruns.isActive(); }, 60000));
    }
    QString file(const QString& name) const { return folder() + "/" + name; }

    TestEnvironment env;

private:
    // One complete input serves both scenarios, with the paths relative to the folder the program
    // runs in. STARTEND goes from hour 1 of 1 January 2024 to hour 24 of 2 January, 48 hours in
    // all.
    static QByteArray input()
    {
        return "CO STARTING\r\n   TITLEONE Scenario\r\n   MODELOPT CONC FLAT\r\n   AVERTIME 24\r\n"
               "   POLLUTID OTHER\r\n   RUNORNOT NOT\r\nCO FINISHED\r\n"
               "SO STARTING\r\n   LOCATION STK1 POINT 500.0 500.0 0.0\r\n"
               "   SRCPARAM STK1 10.0 30.0 400.0 15.0 2.0\r\n   SRCGROUP ALL\r\nSO FINISHED\r\n"
               "RE STARTING\r\n   INCLUDED rec/grid.rou\r\nRE FINISHED\r\n"
               "ME STARTING\r\n   SURFFILE met/site.sfc\r\n   PROFFILE met/site.pfl\r\n"
               "   SURFDATA 99999 2024\r\n   UAIRDATA 99999 2024\r\n   PROFBASE 0.0 METERS\r\n"
               "   STARTEND 24 01 01 01 24 01 02 24\r\nME FINISHED\r\n"
               "OU STARTING\r\n   RECTABLE 24 FIRST\r\n   NOHEADER ALL\r\nOU FINISHED\r\n";
    }

    ProgramFolder programs;
    // Has to stay ahead of `reruns`: members are destroyed in reverse, so the status rows outlive
    // the object whose callbacks write to them.
    StatusRows rows;
    ScenarioReruns reruns;
    RerunSetup setup;
    Command command;
};

// Run 7 with its receptor files, for the receptor page's commands.
class ReceptorFilesStage : public Stage, public ReceptorRun
{
public:
    using Command = std::function<void(ReceptorFilesStage&)>;
    // Each file to be copied differs in text from the one it goes over, 8bnd.bnd from 7bnd.bnd and
    // mine.dca from 7dca.dca, so that a copy shows as a change. The rows share all five files, and
    // each lists just the one its command replaces.
    explicit ReceptorFilesStage(Command command) : command(std::move(command))
    {
        writeFixture(projectFile("rec/7bnd.bnd"), "the run's boundary\r\n");
        writeFixture(projectFile("rec/8bnd.bnd"), "0 0\r\n1 0\r\n1 1\r\n");
        writeFixture(projectFile("rec/mine.dca"), "1 2\r\n3 4\r\n");
        writeFixture(projectFile("rec/7dca.dca"), "an older copy\r\n");
        writeFixture(projectFile("runs/one.inp"), "the user's input");
    }
    QString folder() const override { return projectDir(); }
    ScriptedPrompter& prompter() override { return env.prompter(); }
    // No wait here: these commands copy files and are done when they return.
    void act() override { command(*this); }

private:
    Command command;
};

// A series of chemicals over the base run runs/one.inp, started in slot 1.
class SeriesStage : public Stage, public SeriesFixture
{
public:
    using Command = std::function<void(SeriesStage&)>;
    // `id` is set before `arrange` runs, so both callbacks can use it. It is the Benzene run, the
    // one the start command takes; further chemicals are added by the rows that need them.
    SeriesStage(const Command& arrange, Command command) : command(std::move(command))
    {
        id = addMcRun("Benzene");
        arrange(*this);
    }
    QString folder() const override { return projectDir(); }
    ScriptedPrompter& prompter() override { return env.prompter(); }
    // A command that starts a run has to wait for it itself, because the slots object lives inside
    // the command and is gone once it returns.
    void act() override { command(*this); }

    qint64 id = 0;

private:
    Command command;
};

// A deck in a folder of its own, with met files of its own, imported into the new run 2 of a
// project whose met/day.sfc is another; the project's runs/one.inp is the user's.
class ImportStage : public Stage, public ImportFixture
{
public:
    // The deck lies beside the project, not in it, so what it names has to be brought in. Its
    // surface data differs from the project's file of the same name, which forces the free name
    // day_2.sfc. The import row expects no second profile, so changing the profile's text here may
    // add a file to that list.
    explicit ImportStage(const Pathways& lines)
    {
        writeFixture(env.filePath("deck/in.inp"), fileWith(lines));
        writeFixture(env.filePath("deck/met/day.sfc"), "the deck's surface data\n");
        writeFixture(env.filePath("deck/met/day.pfl"), "profile\n");
        writeFile("runs/one.inp", "the user's input");
    }
    QString folder() const override { return projectDir(); }
    ScriptedPrompter& prompter() override { return env.prompter(); }
    void act() override
    {
        // Whatever the import reports is not looked at; the row that cannot write its receptor
        // file is judged, like the other, by the files left behind.
        ImportRunInput(*runbase, projectDir(), env.filePath("deck/in.inp"), kNewRunId, "A23132");
    }
};

// The run base "site" of a folder with a backup holding other runs, and what a restore cut
// off part-way left beside it.
std::unique_ptr<Stage> restoreStage()
{
    // This runs only when the stage acts, after everything below has been laid out.
    auto stage = std::make_unique<FolderStage>(
        [](const QString& folder) { restoreRunBase(folder + "/site.backup", ""); });
    const QString folder = stage->folder();
    QDir().mkpath(folder);
    QDir().mkpath(stage->env.filePath("older"));
    {
        // The inner block ends the life of the older run base before its file is backed up, so the
        // backup is not taken from a database still held open here. Run ids are padded to five
        // characters, "    1".
        const std::unique_ptr<RunBase> older = makeRunBase(stage->env.filePath("older"), "site");
        addRun(*older, "    1");
        addRun(*older, "    2");
    }
    backupDatabase(stage->env.filePath("older/site.s3db"), folder + "/site.backup");
    // The returned run base is dropped at once, so this code does not hold the file open when the
    // restore replaces it. It lacks the two runs added to the backup, which makes the replacement
    // visible as a change.
    makeRunBase(folder, "site");
    // Named as the database with a suffix added. It goes only when the restore is carried out;
    // after No it is still there.
    writeFixture(folder + "/site.s3db.a1B2c3", "a part-way restore");
    writeFixture(folder + "/other.backup", "the user's other backup");
    return stage;
}

// The program's first start over a folder of run bases: the demo files beside the program.
std::unique_ptr<Stage> firstStart(const std::function<void(const QString& folder)>& arrange)
{
    // The program folder is found from the working folder's parent, so it must be its sibling.
    // That is where the demo files are written below, through `env`.
    auto stage = std::make_unique<FolderStage>([](const QString& folder) {
        WorkingState state;
        state.runBaseRoot = folder;
        state.databaseDir = folder + "/brv_Databases";
        prepareWorkingFolders(state, QFileInfo(folder).path() + "/program");
    });
    for (const char* name : {"atest.inp", "atest.bld", "aermet2.sfc", "aermet2.pfl"}) {
        writeFixture(stage->env.filePath("program/") + name, "the program's demo file");
    }
    QDir().mkpath(stage->folder());
    writeFixture(stage->folder() + "/runs/one.inp", "the user's input");
    // Last, so that what a row puts into the folder is there before the first start looks at it.
    arrange(stage->folder());
    return stage;
}

// Run 1 with a source and the names of its receptor files.
void runWithReceptorFiles(RunBase& base)
{
    // The names are stored with backslashes and the run id padded to five characters. This only
    // records the two names; whether the files exist is up to the row, which writes the receptors
    // but not the boundary.
    ProgramFixture::exec(base, {"INSERT INTO source (RUNID, SRCID, SRCTP) VALUES ('    1', 'STK1', 'POINT')",
                                "UPDATE cotab SET GDCFILNAM = 'rec\\1dca.dca', BOUNDFIL = 'rec\\1bnd.bnd' "
                                "WHERE RUNID = '    1'"});
}

// Create New Run "copy" of run 1, its source picked in the run browser.
void newRunCopyingRunOne(WindowStage& stage)
{
    // One handler serves both dialogs in place of showing them. Ticking the copy box brings up the
    // run browser, so the handler is entered a second time, and the browser's pick is made before
    // OK is clicked on the outer dialog.
    installModalHandler([](QDialog& dialog) {
        if (auto* form = dynamic_cast<NewRunDialog*>(&dialog)) {
            // Called by hand, as the dialog is never shown and so never activated.
            form->FormActivate();
            form->EntryField->setText("copy");
            form->cbxPlant->setEditText("P1");
            form->cbcopyrun->click();
            form->OKbuttonClick();
        } else if (auto* browser = dynamic_cast<RunBrowser*>(&dialog)) {
            browser->FormActivate();
            browser->srcgrid->selectionModel()->select(browser->srcgrid->model()->index(0, 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
            browser->SelectClick();
        }
        // Passes on what the clicks above left. A dialog of another kind is untouched and so
        // counts as rejected, the initial result of a QDialog.
        return dialog.result();
    });
    stage.window->NewClick();
    // Taken away again so that later dialogs do not run into this scripted answer.
    installModalHandler({});
}

} // namespace

// Each row makes its stage through a function, so a command can be run afresh for each answer. A
// row whose command asks something gives the text of the question and the outcome of both Yes and
// No; the others list Yes alone. The pattern after some lists of changes covers the working files
// of a run, which are not listed one by one.
std::vector<Row> runRows()
{
    return {
        {"aermodimport/aermodinputreader.cpp: Create New Run from an input file, the files it names brought in "
         "under free names",
         [] { return std::make_unique<ImportStage>(Pathways{{}, {}, {"   DISCCART 100.0 200.0"}}); }, {}, {},
         // The deck's surface file beside the project's own, and the new run's receptors.
         {{A::Yes, {"met/day_2.sfc made", "rec/2dca.dca made"}}}},
        {"aermodimport/aermodinputreader.cpp: Create New Run from an input file whose receptor file cannot be "
         "written, what the import wrote removed again",
         [] {
             // The same deck as in the row above, where the import makes met/day_2.sfc. Here the
             // expected list is empty, so that copy must be gone again after the failure.
             auto stage = std::make_unique<ImportStage>(Pathways{{}, {}, {"   DISCCART 100.0 200.0"}});
             // A folder where the receptor file goes.
             stage->writeFile("rec/2dca.dca/notes.txt", "the user's notes");
             return stage;
         },
         {}, {},
         {{A::Yes, {}}}},
        {"projectdb/databasemanagementdialog_core.cpp: Restore Database over the run base",
         restoreStage, {},
         "Overwrite existing database file @/site.s3db?\nYes replaces it by the backup @/site.backup; No keeps it "
         "and restores nothing.",
         {{A::Yes, {"site.s3db changed", "site.s3db.a1B2c3 deleted"}}, {A::No, {}}}},
        {"mainwindow/runlifecycle.cpp: Create New Run copying a run, its receptor files copied under the new "
         "run's names",
         inWindow(runWithReceptorFiles,
                  [](WindowStage& s) {
                      // Run 1's boundary file is gone; run 3's names were a deleted run's.
                      s.write("rec/1dca.dca", "1 2\r\n");
                      // The copy becomes run 3, so these two leftovers have its names. Run 1's
                      // receptors replace 3dca.dca, while 3bnd.bnd has no source to be copied from
                      // and must go, or the new run would take over a deleted run's boundary.
                      s.write("rec/3dca.dca", "what a deleted run 3 left");
                      s.write("rec/3bnd.bnd", "what a deleted run 3 left");
                      s.write("rec/mine.dca", "the user's receptors");
                      s.write("runs/alpha.inp", "the user's input");
                      s.selectRun(0);
                  },
                  newRunCopyingRunOne),
         {}, {},
         {{A::Yes, {"rec/3bnd.bnd deleted", "rec/3dca.dca changed"}}}},
        {"buildings/receptorpage_core.cpp: Boundary > Select Existing File over the run's boundary",
         [] {
             return std::make_unique<ReceptorFilesStage>([](ReceptorFilesStage& s) {
                 selectBoundaryFile(*s.runbase, s.projectDir(), ReceptorRun::kRunId, s.projectFile("rec/8bnd.bnd"));
             });
         },
         {},
         "A boundary file for this run exists: rec/7bnd.bnd. Do you want to overwrite it?\nYes copies rec/8bnd.bnd "
         "over it; No keeps it, and the run's boundary as it is.",
         {{A::Yes, {"rec/7bnd.bnd changed"}}, {A::No, {}}}},
        {"buildings/receptorpage_core.cpp: Discrete Cartesian > Open, the run's file brought to its standard name",
         [] {
             return std::make_unique<ReceptorFilesStage>([](ReceptorFilesStage& s) {
                 // Replaces the existing file without asking, hence the single outcome. Both names
                 // are relative to the project and use the database's backslashes.
                 copyToStandardName(s.projectDir(), "rec\\mine.dca", "rec\\7dca.dca");
             });
         },
         {}, {},
         {{A::Yes, {"rec/7dca.dca changed"}}}},
        {"scenarios/scenariopage.cpp: Save Emissions to File, the scenario's emission list",
         [] {
             return std::make_unique<ScenarioPageStage>(
                 [](ScenarioPageStage& s) {
                     s.writeFile("sruns/S1_A.csv", "an earlier list");
                     s.writeFile("sruns/S1_B.csv", "the other scenario's");
                     // The command goes by the current row, not by the selection. Row 0 is S1_A,
                     // so only its list may change and S1_B.csv must stay.
                     s.page->grmrun->setCurrentIndex(s.runbase->fdqMRuns().index(0, 1));
                 },
                 [](ScenarioPageStage& s) { s.page->SaveEmissionstoFile1Click(); });
         },
         {}, {},
         {{A::Yes, {"sruns/S1_A.csv changed"}}}},
        {"scenarios/scenariopage.cpp: Save Emissions to File with no scenario current",
         [] {
             return std::make_unique<ScenarioPageStage>(
                 [](ScenarioPageStage& s) { s.writeFile("sruns/S1_A.csv", "an earlier list"); },
                 [](ScenarioPageStage& s) { s.page->SaveEmissionstoFile1Click(); });
         },
         {}, {},
         {{A::Yes, {}}}},
        {"scenarios/scenariopage.cpp, scenariopage_core.cpp: Start Batch Run of two scenarios, the worker folder "
         "emptied first",
         [] {
             return std::make_unique<ScenarioPageStage>(
                 [](ScenarioPageStage& s) {
                     s.writeBaseFile();
                     // S1_C is not in the batch, so no worker would overwrite this file; it
                     // disappears only if the folder is emptied.
                     s.writeFile("sruns/1/S1_C.ain", "an earlier batch's input");
                     s.writeFile("sruns/S1_A.out", "the last report");
                     s.writeFile("sruns/S1_A.csv", "the user's list");
                     // Two workers for two scenarios, which is why the pattern below allows for
                     // the folders sruns/1 and sruns/2.
                     s.page->workerLimit = 2;
                     s.select({0, 1});
                 },
                 [](ScenarioPageStage& s) { s.page->ExecuteBatchRuns(); });
         },
         {}, {},
         // Each scenario's report written anew, its input before Tallyrun's lines.
         {{A::Yes, {"sruns/1/S1_C.ain deleted", "sruns/S1_A.out changed", "sruns/S1_B.out made"},
           "sruns/[12]/(batchfile\\.mrn|procnc\\.(cnt|log|out)|progress\\.log)|sruns/S1_[AB](\\.ain|_.*)|progress\\.log|runs/base_times\\.lst"}}},
        {"scenarios/scenarioreruns.cpp: Create AERMOD Output of a scenario, its work folder emptied, filled and "
         "removed",
         [] {
             auto stage = std::make_unique<RerunStage>(
                 [](ScenarioReruns& reruns, const RerunSetup& setup) { reruns.startSingle(setup, "S01"); });
             // Left in the folder the re-run works in, under the name of its own output, while the
             // file below is the copy the user keeps. The first has to go, the second to be
             // replaced.
             writeFixture(stage->file("sruns/1/runs/S01.aou"), "an earlier re-run's output");
             writeFixture(stage->file("sruns/S01.aou"), "the last re-run's output");
             return stage;
         },
         {}, {},
         {{A::Yes, {"sruns/1/runs/S01.aou deleted", "sruns/S01.aou changed"}, "sruns/S01_.*"}}},
        {"scenarios/scenarioreruns.cpp: Batch for AERMOD Output, the workers' folders emptied and removed",
         [] {
             auto stage = std::make_unique<RerunStage>([](ScenarioReruns& reruns, const RerunSetup& setup) {
                 // The last argument allows two workers, one for each scenario. The leftover below
                 // lies in the second one's folder, so the row also shows that more than the first
                 // folder is cleared.
                 reruns.startBatch(setup, {"S01", "S02"}, 2);
             });
             writeFixture(stage->file("sruns/2/runs/S02.aou"), "an earlier re-run's output");
             return stage;
         },
         {}, {},
         {{A::Yes, {"sruns/2/runs/S02.aou deleted"}, "sruns/S0[12](_.*|\\.aou)"}}},
        {"multichem/multichemicalslots.cpp: Start Run of a chemical, its slot's folders emptied and its results "
         "copied back",
         [] {
             return std::make_unique<SeriesStage>(
                 [](SeriesStage& s) {
                     // Toluene is not the chemical started, so its input in slot 1 can only vanish
                     // by the folder being emptied; its results in mcruns, outside the slot, must
                     // survive.
                     s.writeFile("mcruns/1/runs/MC_Toluene.inp", "an earlier chemical's input");
                     s.writeFile("mcruns/1/met/old.sfc", "an earlier copy");
                     s.writeFile("mcruns/MC_Benzene.out", "the last run's results");
                     s.writeFile("mcruns/MC_Toluene.out", "another chemical's results");
                 },
                 [](SeriesStage& s) {
                     MultiChemicalSlots runner(*s.runbase, {}, nullptr);
                     runner.StartRun(s.base, s.id);
                     // Must come before the end of the command, where `runner` is destroyed.
                     s.waitForSlots(runner);
                 });
         },
         {}, {},
         {{A::Yes,
           {"mcruns/1/met/old.sfc deleted", "mcruns/1/runs/MC_Toluene.inp deleted", "mcruns/MC_Benzene.out changed"},
           "mcruns/1/(met/day\\.(sfc|pfl)|runs/MC_Benzene.*)|mcruns/MC_Benzene_.*|mcruns/MC_Benzene\\.(inp|mrn)"}}},
        {"multichem/multichemicalrundialog.cpp: the MC run manager's Save Emissions to File",
         [] {
             return std::make_unique<SeriesStage>(
                 [](SeriesStage& s) {
                     // A second chemical, so that the list of one can be told from that of the
                     // other. No row is picked below: the manager is expected to stand on Benzene,
                     // the first added.
                     s.addMcRun("Toluene");
                     s.writeFile("mcruns/Benzene.csv", "an earlier list");
                     s.writeFile("mcruns/Toluene.csv", "another chemical's list");
                 },
                 [](SeriesStage& s) {
                     WorkingState main;
                     main.projectDir = s.projectDir();
                     main.programDir = s.programs.path();
                     main.currentRunId = RunFixture::kRunId;
                     main.Frunfile = "runs\\one.inp";
                     // Declared ahead of the manager that is built with it, so it is destroyed
                     // after it.
                     MultiChemicalSlots chemicalSlots{*s.runbase, {}, nullptr};
                     MultiChemicalRunDialog manager(*s.runbase, main, chemicalSlots, nullptr);
                     manager.SaveEmissionstoFile1Click();
                 });
         },
         {}, {},
         {{A::Yes, {"mcruns/Benzene.csv changed"}}}},
        {"scenarios/scenariopage.cpp: Specified Period, the scenario's emissions written for the analysis",
         [] {
             return std::make_unique<ScenarioPageStage>(
                 [](ScenarioPageStage& s) {
                     // The file name does not depend on the scenario, so each analysis replaces
                     // the emissions of the last.
                     s.writeFile("sruns/emiss.dat", "the last analysis's emissions");
                     s.page->grmrun->setCurrentIndex(s.runbase->fdqMRuns().index(0, 1));
                 },
                 [](ScenarioPageStage& s) { s.page->WriteEmissDat(); });
         },
         {}, {},
         {{A::Yes, {"sruns/emiss.dat changed"}}}},
        {"scenarios/scenariopage.cpp, scenarioarchive.cpp: Start Batch Run of one scenario, its report archived "
         "first",
         [] {
             return std::make_unique<ScenarioPageStage>(
                 [](ScenarioPageStage& s) {
                     // Unlike the batch of two, this row does not call `writeBaseFile()`, and it
                     // does not list S1_A.out as changed: the old report goes into the archive
                     // S1_A.zip and also stays where it was.
                     s.writeFile("sruns/S1_A.out", "the last report");
                     s.writeFile("sruns/archive/mruntemp.zip", "what a cut-off archive left");
                     s.select({0});
                 },
                 [](ScenarioPageStage& s) { s.page->ExecuteBatchRuns(); });
         },
         {}, {},
         {{A::Yes, {"sruns/archive/S1_A.zip made", "sruns/archive/mruntemp.zip deleted"},
           "sruns/(1/.*|batchfile\\..*|S1_A\\.(ain|mrn))|procnc.*|progress\\.log"}}},
        {"appstate/workingstate.cpp: the first start, the demo files copied into the demo folder it makes",
         [] { return firstStart([](const QString&) {}); }, {}, {},
         {{A::Yes, {"demo/aermet2.pfl made", "demo/aermet2.sfc made", "demo/atest.bld made", "demo/atest.inp made"}}}},
        {"appstate/workingstate.cpp: a start with the demo folder there keeps the user's demo files",
         [] {
             // Only one of the four demo files is there, yet nothing is expected to be made: the
             // folder's presence decides, and the three missing files are not filled in.
             return firstStart([](const QString& folder) { writeFixture(folder + "/demo/atest.inp", "the user's edit"); });
         },
         {}, {},
         {{A::Yes, {}}}},
    };
}

} // namespace filechangessweep
