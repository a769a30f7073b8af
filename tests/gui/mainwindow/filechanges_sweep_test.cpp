// Every command that deletes, moves or writes over a file a user may hold, one row a call
// site: the question it asks names the file and says what each answer does, and each answer
// leaves the project folder as it says, by the digest of every file before and after.

// Before Qt, whose slots macro would take its member's name.
#include "netcdf/resultfixture.h"

#include "../buildings/receptorrun.h"
#include "../scenarios/scenariofixture.h"
#include "../screen3/screenfixture.h"
#include "filechanges_sweep.h"
#include "buildings/buildingfile.h"
#include "buildings/buildingpage_core.h"
#include "buildings/receptorpointeditor.h"
#include "common/modal.h"
#include "facility/kmlimportdialog_core.h"
#include "facility/plantbasemanager_core.h"
#include "mainwindow/newrundialog.h"
#include "projectdb/databasemanagementdialog_core.h"
#include "projectdb/textfileviewer.h"
#include "runs/bpipprmrun.h"
#include "screen3/screen3window_core.h"
#include "scenarios/analysisdialog.h"
#include "scenarios/scenariopage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

using namespace filechangessweep;

// The scenario page over a MULTI base run (runs/one.inp, base file runs/base.nc1) with one
// scenario, the project's own Tallyrun at hand.
class ScenarioStage : public Stage, public ScenarioFixture
{
public:
    // The order matters: the tables are seeded, the scenario is added and opened, and the page is
    // built on that before its row is selected. arrange comes last, so its files lie in a finished
    // stage and still count as the state before the command.
    explicit ScenarioStage(const std::function<void(ScenarioStage&)>& arrange)
    {
        seedForThePage(main);
        addScenario("S1_A", "Benzene", {{"STK1", 2}});
        runbase->OpenScenarioRuns(kRunId);
        page = std::make_unique<ScenarioPage>(*runbase, main, nullptr);
        // Selects the whole of the first row, which is the scenario S1_A added above and the one
        // the page is to run.
        page->grmrun->selectionModel()->select(runbase->fdqMRuns().index(0, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        arrange(*this);
    }
    QString folder() const override { return projectDir(); }
    ScriptedPrompter& prompter() override { return env.prompter(); }
    void act() override
    {
        page->ExecuteCurrentRun();
        // The run goes on after ExecuteCurrentRun returns, so events are processed until the batch
        // ends, for at most 120000 ms, or two minutes. Digests taken earlier would catch files
        // half written. A timeout is recorded as a failure, but the comparison still follows.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !page->HasRunningBatch(); }, 120000));
    }

    // Declared before the page that is built on it, so that the page is destroyed first.
    WorkingState main;
    std::unique_ptr<ScenarioPage> page;
};

// The analysis form over a base run of a day with three receptors, the project's own
// Sievekit at hand: Run over every receptor of the day's first hour, then Save to CSV.
class AnalysisStage : public Stage, public ScenarioFixture
{
public:
    // Sets up what the analysis reads, then the form, then the files it is to write over. Those
    // come after the form is built, so that nothing done in its constructor can alter them before
    // the digests are taken.
    AnalysisStage()
    {
        addPoint("STK1");
        setCotab({{"STRTYR", "19"}, {"STMON", "1"}, {"STDAY", "1"}, {"STHOUR", "1"}, {"ENDYR", "19"},
                  {"ENDMON", "1"}, {"ENDDAY", "1"}, {"ENDHOUR", "24"}});
        // The base file covers the same day as the run's table: 24 hourly stamps from 2019010101,
        // which is hour 1 of 1 January 2019, for one source and three receptors.
        writeResultFile(path("runs/base.nc1").toStdString(), makeResultFixture(3, {"STK1"}, hourlyStamps(2019010101, 24)));
        writeFile("sruns/emiss.dat", "   1\r\nSTK1              2.000000000\r\n");
        QDir().mkpath(env.filePath("programs"));
        // A link and not a copy, to the program in the folder that BREVOLAN_BIN_DIR names. The
        // folder for the link must be there first, hence the mkpath before it.
        QFile::link(qEnvironmentVariable("BREVOLAN_BIN_DIR") + "/Sievekit", env.filePath("programs/Sievekit"));
        state.projectDir = projectDir();
        state.programDir = env.filePath("programs");
        // The view is opened and the cursor put on the run before the form is built over the run
        // base.
        runbase->openView(runbase->Cotab());
        runbase->runCursor().moveTo(0);
        form = std::make_unique<AnalysisDialog>(*runbase, state, nullptr);
        writeFile("sruns/anltmp.dat", "an earlier analysis");
        writeFile("sruns/hour.csv", "the user's table");
        // A bystander that both outcomes must leave alone.
        writeFile("runs/one.inp", "the user's input");
    }
    QString folder() const override { return projectDir(); }
    ScriptedPrompter& prompter() override { return env.prompter(); }
    void act() override
    {
        // The edits pair with the stamps by position, the first four for the start and the last
        // four for the end. Both come to 2019, 01, 01, 01, so the period is the single first hour
        // of the day.
        QLineEdit* const edits[] = {form->fstyy, form->fstmm, form->fstdd, form->fsthh,
                                    form->feyy,  form->femm,  form->fedd,  form->fehh};
        const QStringList stamps = {"2019", "01", "01", "01", "2019", "01", "01", "01"};
        for (int i = 0; i < 8; ++i) {
            edits[i]->setText(stamps[i]);
        }
        form->cbavg->setEditText("1");
        form->cbreceptors->click();
        form->run->trigger();
        // Queued after the run and before the save, which asks for its file. The row's question
        // belongs to this save alone: answered No, it keeps hour.csv, while the analysis's own
        // output has already been written anew.
        env.prompter().queueFiles({path("sruns/hour.csv")});
        form->SavetoCSV1->trigger();
    }

    WorkingState state;
    std::unique_ptr<AnalysisDialog> form;
};

// The receptor editor on run 7's discrete points, one moved, then Save to File.
class ReceptorStage : public Stage, public ReceptorRun
{
public:
    ReceptorStage()
    {
        writeFixture(projectFile("rec/7dca.dca"), "1 2\r\n3 4\r\n");
        // The boundary has the same run number in its name but is no part of the points shown, so
        // Save to File must not touch it.
        writeFixture(projectFile("rec/7bnd.bnd"), "the user's boundary\r\n");
    }
    QString folder() const override { return projectDir(); }
    ScriptedPrompter& prompter() override { return env.prompter(); }
    void act() override
    {
        // Drives the editor in the user's place. The cast is unchecked, so showPointEditor may
        // open no dialog of another type while this handler is installed.
        const ModalHandler previous = installModalHandler([](QDialog& dialog) {
            auto& editor = static_cast<ReceptorPointEditor&>(dialog);
            editor.show();
            // Puts 11 into the second column of the first point, so that a save really changes the
            // file's bytes. Without an edit the digest could stay the same and Yes would look like
            // No.
            editor.recgrd->model()->setData(editor.recgrd->model()->index(0, 1), 11.0);
            editor.SavetoFile1Click();
            // The editor is closed as rejected, so a changed file comes from Save to File and not
            // from accepting the dialog.
            editor.done(QDialog::Rejected);
            return int(editor.result());
        });
        QWidget owner;
        showPointEditor(&owner, *runbase, projectDir(), "PL1", "Discrete Cartesian", "rec\\7dca.dca", "dca");
        // Puts the former handler back, as the handler is shared by the whole program and other
        // rows open dialogs of their own.
        installModalHandler(previous);
    }
};

// A folder of run bases, for the database manager's commands.
class DatabaseStage : public Stage
{
public:
    // The run base that makeRunBase returns is dropped at once, so the backup starts from the file
    // site.s3db alone, with this stage holding no connection to it.
    DatabaseStage()
    {
        QDir().mkpath(env.filePath("db"));
        makeRunBase(env.filePath("db"), "site");
    }
    // The folder compared is the one of the run bases, not a project folder. The "@" in the row's
    // question therefore stands for db.
    QString folder() const override { return env.filePath("db"); }
    ScriptedPrompter& prompter() override { return env.prompter(); }
    void act() override { backupRunBase(env.filePath("db/site.s3db")); }

    TestEnvironment env;
};

// Turns the snapshot's text into a map from relative path to digest. Each line is cut at its first
// blank, so "runs/one.inp ab12" gives the key runs/one.inp and the value ab12. A path with a blank
// in it would be cut short, so the stages use names without one.
std::map<QString, QString> digests(const QString& folder)
{
    std::map<QString, QString> files;
    for (const QString& line : filesSnapshot(folder).split('\n', Qt::SkipEmptyParts)) {
        const qsizetype blank = line.indexOf(' ');
        files[line.left(blank)] = line.mid(blank + 1);
    }
    return files;
}

// Compares two maps of digests and gives the differences as "path made", "path changed" or "path
// deleted". A file written again with the same bytes has the same digest and is not reported.
QStringList changesBetween(const std::map<QString, QString>& before, const std::map<QString, QString>& after,
                           const QString& own)
{
    // The brackets hold the alternatives together. Without them the pattern a|b would become
    // ^a|b$, tied to the start for a and to the end for b, and would hide files that merely begin
    // or end like the command's own.
    const QRegularExpression isOwn(own.isEmpty() ? QString("^$") : "^(" + own + ")$");
    QStringList changes;
    for (const auto& [file, digest] : after) {
        const auto was = before.find(file);
        if (was == before.end()) {
            changes << file + " made";
        } else if (was->second != digest) {
            changes << file + " changed";
        }
    }
    // A second pass over the older map is needed, because a deleted file has no entry in the newer
    // one.
    for (const auto& [file, digest] : before) {
        if (after.count(file) == 0) {
            changes << file + " deleted";
        }
    }
    changes.erase(std::remove_if(changes.begin(), changes.end(),
                                 [&isOwn](const QString& change) {
                                     // Only the path is matched, the part before the first blank:
                                     // "runs/one.bak changed" is tested as runs/one.bak.
                                     return isOwn.match(change.section(' ', 0, 0)).hasMatch();
                                 }),
                  changes.end());
    // Deletions were gathered after the other changes, so the list is sorted as a whole to match
    // the order in which the rows write their outcomes.
    changes.sort();
    return changes;
}

// Shared by the rows of Create Input File, which differ in the files they arrange and in how many
// questions they answer before their own.
void createInput(RunPageFixture& page)
{
    page.core->createinputClick();
}

// A MULTI run whose base file was made: an update, with its buildings on the Buildings page
// and a BPIP input of other buildings (an edit by hand).
void multiUpdateWithEditedBpipInput(RunPageFixture& page)
{
    // The base file together with a successful run makes this an update. The building file's name
    // leads to both bld/1bld.bls and bld/1bld.bld, written below.
    page.setCotab({{"POLLUTID", "MULTI"}, {"BASEFILE", "runs\\multi.nc1"},
                   {"LastSuccessfulRun", "2024-05-01 12:00:00"}, {"BUILDINGFL", "bld\\1bld.bld"}});
    page.main.particulateDecided = true;
    page.programs.install("libCobbwell.so", "libCobbwell.so");
    // One building with one tier and three corners, (0, 0), (10, 0) and (10, 10). The tier's
    // height is the one thing that varies between calls.
    const auto definition = [](double height) {
        return buildingDefinitionLines(
            "bld\\1bld.bld",
            {{"     1", "BLD1", 10, {{"     1", height, {{"     1", 0, 0}, {"     2", 10, 0}, {"     3", 10, 10}}}}}});
    };
    writeBuildingFile(page.run.path("bld/1bld.bls"), definition(20));
    // The page's definition has a tier of height 20 and the BPIP input one of 35. That difference
    // alone is what makes Create Input File ask before it writes over the input.
    writeBuildingFile(page.run.path("bld/1bld.bld"), bpipInputLines(definition(35), {{"STK1", 12.5, 30, 1, 2}}));
    // With no input there, the row needs no answer to an overwrite question before its own, and
    // the file written after Yes is reported as made and not as changed.
    QFile::remove(page.run.path("runs/one.inp"));
    page.pickedSources = QStringList{"STK1"};
}

// The building as definition lines, used both for the page's file and for the BPIP input of the
// Run BPIP row, so that the two agree.
QStringList oneBuilding()
{
    return buildingDefinitionLines(
        "bld\\1bld.bld", {{"     1", "BLD1", 10, {{"     1", 20, {{"     1", 0, 0}, {"     2", 10, 0}, {"     3", 10, 10}}}}}});
}

// The run's buildings on the Buildings page, its BPIP input and BPIPPRM's results of it.
void buildingFiles(RunPageFixture& page)
{
    page.setCotab({{"BUILDINGFL", "bld\\1bld.bld"}});
    // The definition is a real one, since commands read it. The other three files hold plain text
    // that serves to show whether they are rewritten, deleted or left.
    writeBuildingFile(page.run.path("bld/1bld.bls"), oneBuilding());
    page.run.writeFile("bld/1bld.bld", "an older BPIP input");
    page.run.writeFile("bld/1bld.out", "BPIPPRM's output of it");
    page.run.writeFile("bld/1bld.sum", "BPIPPRM's summary of it");
}

// A new run named "kept", where runs/kept.inp is there.
void newRunKept(WindowStage& stage)
{
    // The cast to a reference throws if a dialog of another type comes up, so a wrong dialog
    // cannot be filled in by mistake. The form is activated by hand, as the handler takes the
    // place of running it.
    installModalHandler([](QDialog& dialog) {
        auto& form = dynamic_cast<NewRunDialog&>(dialog);
        form.FormActivate();
        form.EntryField->setText("kept");
        form.cbxPlant->setEditText("P1");
        // OK is what leads to the questions about files of the name "kept". The answers have been
        // queued by the test before this runs.
        form.OKbuttonClick();
        return dialog.result();
    });
    stage.window->NewClick();
    // Takes the handler away again by installing an empty one, so that dialogs of later rows are
    // not filled in as new runs.
    installModalHandler({});
}

// Seeds the mark of a successful run on run 2, which is what makes it count as locked. The other
// Reset Run row leaves this seed out and gets a different question and a shorter list of
// deletions.
void lockedMulti(RunBase& base)
{
    ProgramFixture::exec(base, {"UPDATE cotab SET LastSuccessfulRun = '2024-05-01 10:00:00' WHERE RUNID = '    2'"});
}

// Writes the input and the base file with its companions, then selects the run. In the locked row
// all four go after Yes; in the other row multi.inp is expected to stay.
void multiFiles(WindowStage& stage)
{
    for (const char* file : {"runs/multi.inp", "runs/multi.nc1", "runs/multi_times.lst", "runs/multi.nc3"}) {
        stage.write(file, "the user's");
    }
    // Rows count from 0, so this is the second run, MULTI, whose files were just written.
    stage.selectRun(1);
}

// Acts on the run that multiFiles selected, so that step has to come first.
void resetRun(WindowStage& stage)
{
    stage.window->ResetRunClick();
}

// A stack SCREEN3 takes, and the values of its form and source as the window keeps them.
const Entries kScreenStack = {{"edruntit", "Stack at the mill"}, {"csourcetype", "POINT"}, {"rbbrode", "Y"},
                              {"rbfull", "Y"}, {"rbautomated", "Y"}, {"edstart", "100"}, {"edend", "5000"}};
// Kept apart from the form's values because screenValues takes the two groups as separate
// arguments.
const Entries kScreenStackSource = {{"memiss", "1.5"}, {"ht", "30"}, {"stdia", "2"}, {"stvel", "15"}, {"sttemp", "400"}};

// What a scenario's run writes as its own, its report aside.
const QString kScenarioRunsOwn = "runs/one\\.inp|sruns/(?!S1_A\\.out$).*|procnc.*|progress\\.log";

// The common part of the question. The row adds the list of files that Yes deletes, and the whole
// is compared character by character.
const QString kLockText =
    "This run is currently locked, allowing changes only to the sources and buildings, which will be run in "
    "Update mode. Resetting the run will unlock it, which will require deletion of the base file and preclude "
    "any analysis based on the current base file. Do you want to continue to Reset the run?";

} // namespace

// Runs every row once for each of its outcomes on a stage of its own: digests before, answers
// queued, the command, then the question's text and the digests after. The checks are expectations
// and not assertions, so one failing row does not hide the results of the others.
TEST(FileChangesSweep, EachQuestionNamesTheFileAndEachAnswerLeavesWhatItSays)
{
    // An outcome may be left out where another row covers it. The first row lists just No, because
    // Yes leads on to the backup question, which the next row asks with Yes as its earlier answer.
    const Row kRows[] = {
        {"runs/runpage_input.cpp: Create Input File over the run's input",
         onRunPage([](RunPageFixture&) {}, createInput), {}, "Overwrite existing input and output files?",
         {{A::No, {}}}},
        {"runs/runpage_input.cpp: Create Input File, the input's backup",
         onRunPage([](RunPageFixture& page) { page.run.writeFile("runs/one.bak", "an older backup"); }, createInput),
         {A::Yes},
         "Do you want to back up the present input file runs/one.inp (run 1)?\nYes copies it to runs/one.bak, "
         "replacing the backup there; No lets the new input replace it.",
         {{A::Yes, {"runs/one.bak changed", "runs/one.inp changed"}}, {A::No, {"runs/one.inp changed"}}}},
        {"runs/runpage_input.cpp: Create Input File, the output's backup",
         onRunPage(
             [](RunPageFixture& page) {
                 // Two answers come first here: Yes to overwriting and No to backing up the input.
                 // The row's own question is thus the third, questions[2], and no runs/one.bak
                 // appears in the outcomes.
                 page.run.writeFile("runs/one.out", "the output");
                 page.run.writeFile("runs/one.bao", "an older output");
             },
             createInput),
         {A::Yes, A::No},
         "Do you want to back up the present output file runs/one.out (run 1)?\nYes moves it to runs/one.bao, "
         "replacing the backup there; No deletes it.",
         {{A::Yes, {"runs/one.bao changed", "runs/one.inp changed", "runs/one.out deleted"}},
          {A::No, {"runs/one.inp changed", "runs/one.out deleted"}}}},
        {"runs/runpage_input.cpp: Create Input File of a MULTI update, the BPIP input",
         onRunPage(multiUpdateWithEditedBpipInput, createInput), {},
         "The BPIP input file bld/1bld.bld (run 1) holds other buildings than the Buildings page, from which "
         "Create Input File writes it again, with the run's stacks, before it runs BPIPPRM.\nOverwrite the BPIP "
         "input file?\nYes writes it again from the Buildings page; No leaves it as it is and creates no input "
         "file.",
         {{A::Yes, {"bld/1bld.bld changed", "runs/one.inp made"}, "bld/1bld\\.(out|sum)|bpiprun\\.cnt|bpip/.*"},
          {A::No, {}}}},
        {"runs/runpage_core.cpp: Run AERMOD of a MULTI run over its base file",
         onRunPage(
             [](RunPageFixture& page) {
                 page.setCotab({{"POLLUTID", "MULTI"}, {"BASEFILE", "runs\\multi.nc1"}});
                 // Comes before the base files are written and sets one process and an input for
                 // MULTI, which the run needs once the question is answered Yes.
                 standInRun(page, "MULTI");
                 page.run.writeFile("runs/multi.nc1", "a base file");
                 page.run.writeFile("runs/multi.nc2", "a piece");
             },
             [](RunPageFixture& page) {
                 page.core->runaermodClick();
                 // The run goes on in processes of its own, so the digests have to wait for their
                 // end. After Yes multi.nc1 is deleted and made again, which the comparison
                 // reports as changed, while the piece multi.nc2 stays deleted.
                 page.waitForProcesses();
             }),
         {A::No},
         "Do you want to delete the existing base file (runs/multi.nc1, runs/multi.nc2)?\nYes deletes them, and "
         "the run makes the base file anew; No and Cancel keep them and start no run.",
         // The run makes the base file anew.
         {{A::Yes, {"runs/multi.nc1 changed", "runs/multi.nc2 deleted"}, "aerrun\\.cnt|runs/[0-9]+/.*|runs/one\\.inp"},
          {A::No, {}},
          {A::Cancel, {}}}},
        {"runs/runpage_core.cpp, runpage_finalize.cpp, runfolders.cpp, aermodfiles.cpp: Run AERMOD over the run's output, an earlier split run's pieces and run folder",
         onRunPage(
             [](RunPageFixture& page) {
                 standInRun(page, "SO2");
                 page.run.writeFile("runs/one.out", "the last run's output");
                 page.run.writeFile("runs/one.bao", "an older output");
                 // A piece is known by the run's name followed by a span of stamps. The output
                 // other.out has neither, and must be left alone when the pieces are cleared.
                 page.run.writeFile("runs/one_2024010101-2024063024.out", "a piece of an earlier split run");
                 page.run.writeFile("runs/1/aerrun.log", "an earlier run's folder");
                 page.run.writeFile("runs/other.out", "the user's");
             },
             [](RunPageFixture& page) {
                 page.core->runaermodClick();
                 // Waits for the run and its closing steps, for it is there that the output and
                 // the pieces are dealt with. The row names no question, so exactly one may be
                 // asked, the one answered No beforehand.
                 page.finishRun();
             }),
         {A::No}, {},
         // The output kept as runs/one.bao and made anew, the pieces and the run's folder gone.
         {{A::Yes,
           {"runs/1/aerrun.log deleted", "runs/one.bao changed", "runs/one.out changed",
            "runs/one_2024010101-2024063024.out deleted"},
           "aer(run|error)\\.(cnt|log)|runs/one\\.inp"}}},
        {"buildings/buildingpage_core.cpp: Create BPIP Files > Create BPIP Input, which names its file",
         onRunPage(buildingFiles,
                   [](RunPageFixture& page) {
                       // STK1 is the stack that RunPageStage adds to the run. The old .out and
                       // .sum belong to the input being replaced, and the outcome has them deleted
                       // with it.
                       CreateBPIPInput(*page.run.runbase, page.run.projectDir(), RunFixture::kRunId, {"STK1"});
                   }),
         {}, {},
         {{A::Yes, {"bld/1bld.bld changed", "bld/1bld.out deleted", "bld/1bld.sum deleted"}}}},
        {"runs/bpipprmrun.cpp: Run BPIP, BPIPPRM's output and summary written anew",
         onRunPage(
             [](RunPageFixture& page) {
                 // Lays out the usual files first and then replaces the BPIP input, whose plain
                 // text BPIPPRM could not read, by a real one.
                 buildingFiles(page);
                 page.programs.install("libCobbwell.so", "libCobbwell.so");
                 // The stack's numbers repeat those of kPoint: base 12.5, height 30 and position
                 // 500000.5, 4800000.25. The input thus describes the same stack as the run's
                 // tables.
                 writeBuildingFile(page.run.path("bld/1bld.bld"),
                                   bpipInputLines(oneBuilding(),
                                                  {{"STK1", 12.5, 30, 500000.5, 4800000.25}}));
                 page.run.writeFile("runs/one.inp", "the user's input");
             },
             [](RunPageFixture& page) {
                 BpipprmRun run(page.programs.path(), page.run.projectDir(), RunFixture::kRunId, nullptr);
                 // Blocks until BPIPPRM is done, so the output and summary are complete when the
                 // digests are taken.
                 run.startAndWait();
             }),
         {}, {},
         {{A::Yes, {"bld/1bld.out changed", "bld/1bld.sum changed"}, "bpiprun\\.cnt|bpip/.*"}}},
        {"buildings/buildingpage_core.cpp: the Buildings page left with every building deleted",
         onRunPage(buildingFiles,
                   [](RunPageFixture& page) {
                       // The old definition moves into a backup, which reads as made because
                       // buildingFiles writes none. The BPIP input and its results go, and an
                       // emptied definition stays in place of the old one.
                       saveEmptyBuildingFile(*page.run.runbase, page.run.projectDir(), RunFixture::kRunId);
                   }),
         {}, {},
         {{A::Yes,
           {"bld/1bld.bck made", "bld/1bld.bld deleted", "bld/1bld.bls changed", "bld/1bld.out deleted",
            "bld/1bld.sum deleted"}}}},
        {"mainwindow/runlifecycle.cpp: Create New Run over an input file of its name",
         inWindow([](RunBase&) {}, [](WindowStage& s) { s.write("runs/kept.inp", "the user's input"); }, newRunKept),
         {},
         "Input file by this name exists: runs/kept.inp. Overwrite existing file?\nYes deletes it for the new run; "
         "No makes no run.",
         {{A::Yes, {"runs/kept.inp deleted"}}, {A::No, {}}}},
        {"mainwindow/runlifecycle.cpp: Create New Run, the output's backup",
         inWindow([](RunBase&) {},
                  [](WindowStage& s) {
                      // All three files are needed: the input brings up the overwrite question
                      // answered beforehand, the output brings up the row's own, and the older
                      // .bao lets Yes show as a replacement.
                      s.write("runs/kept.inp", "the user's input");
                      s.write("runs/kept.out", "its output");
                      s.write("runs/kept.bao", "an older output");
                  },
                  newRunKept),
         {A::Yes},
         "Do you want to back up the present output file runs/kept.out?\nYes moves it to runs/kept.bao, replacing "
         "the backup there; No deletes it.",
         {{A::Yes, {"runs/kept.bao changed", "runs/kept.inp deleted", "runs/kept.out deleted"}},
          {A::No, {"runs/kept.inp deleted", "runs/kept.out deleted"}}}},
        {"mainwindow/mainwindow_runlife.cpp: Reset Run of a locked run",
         inWindow(lockedMulti, multiFiles, resetRun), {},
         kLockText + "\nYes deletes runs/multi.inp, runs/multi.nc1, runs/multi_times.lst, runs/multi.nc3; No and "
                     "Cancel keep them.",
         {{A::Yes,
           {"runs/multi.inp deleted", "runs/multi.nc1 deleted", "runs/multi.nc3 deleted", "runs/multi_times.lst deleted"}},
          {A::No, {}}}},
        {"mainwindow/mainwindow_runlife.cpp: Reset Run of a run not locked with a base file",
         inWindow([](RunBase&) {}, multiFiles, resetRun), {},
         "This run is NOT locked, but a base file still exists. Do you want to Delete this file?\nYes deletes "
         "runs/multi.nc1, runs/multi_times.lst, runs/multi.nc3; No and Cancel keep them.",
         {{A::Yes, {"runs/multi.nc1 deleted", "runs/multi.nc3 deleted", "runs/multi_times.lst deleted"}},
          {A::Cancel, {}}}},
        {"aermodinput/aermodinputwriter.cpp: Start Run for Scenario, the base run's input made again",
         [] {
             // The base run's output and its older backup are what the question is about. Answered
             // No, the older backup must stay as it was, so that outcome lists the deletion alone.
             return std::make_unique<ScenarioStage>([](ScenarioStage& s) {
                 s.writeFile("runs/one.out", "the base run's output");
                 s.writeFile("runs/one.bao", "an older output");
             });
         },
         {},
         "Do you want to back up the present output file runs/one.out (run 1)?\nYes moves it to runs/one.bao, "
         "replacing the backup there; No deletes it.",
         {{A::Yes, {"runs/one.bao changed", "runs/one.out deleted"}, "runs/one\\.inp|sruns/.*|procnc.*|progress\\.log"},
          {A::No, {"runs/one.out deleted"}, "runs/one\\.inp|sruns/.*|procnc.*|progress\\.log"}}},
        {"scenarios/scenariopage.cpp: Start Run for Scenario over the scenario's report",
         [] { return std::make_unique<ScenarioStage>([](ScenarioStage& s) { s.writeFile("sruns/S1_A.out", "the user's"); }); },
         {},
         "Start Run for Scenario writes the report sruns/S1_A.out again.\nOverwrite existing file?\nYes deletes it as "
         "the run starts; No asks whether the scenario's files are saved in an archive first.",
         // Tallyrun's stand-in writes no report: what is left is the question's doing. No, the
         // archive declined, keeps the report.
         {{A::Yes, {"sruns/S1_A.out deleted"}, kScenarioRunsOwn}, {A::No, {}, kScenarioRunsOwn}}},
        {"scenarios/analysisdialog.cpp: Analysis > Run over its earlier output, then Save to CSV over a file "
         "the user picks",
         [] { return std::make_unique<AnalysisStage>(); }, {}, "Overwrite existing file?",
         // Sievekit's control file and output are the analysis's own, made anew; its log and
         // the base file's index of times aside.
         {{A::Yes, {"sruns/anltmp.cnt made", "sruns/anltmp.dat changed", "sruns/hour.csv changed"},
           "analysis\\.log|runs/base_times\\.lst"},
          {A::No, {"sruns/anltmp.cnt made", "sruns/anltmp.dat changed"}, "analysis\\.log|runs/base_times\\.lst"}}},
        {"buildings/receptorpointeditor.cpp: the receptor editor's Save to File over the file it shows",
         [] { return std::make_unique<ReceptorStage>(); }, {}, "This will replace the current file. Continue?",
         {{A::Yes, {"rec/7dca.dca changed"}}, {A::No, {}}}},
        {"scenarios/scenarioarchive.cpp: Start Run for Scenario, the scenario's files saved in an archive first",
         [] {
             // The older archive holds the plain name, so the new one must be S1_A_2.zip. The
             // row's pattern leaves the report and the archive folder out of the run's own files,
             // so a lost report, a changed older archive or a leftover there would be reported.
             return std::make_unique<ScenarioStage>([](ScenarioStage& s) {
                 s.writeFile("sruns/S1_A.out", "the user's");
                 s.writeFile("sruns/archive/S1_A.zip", "an older archive");
             });
         },
         {A::No}, "Do you want to save the existing run files?",
         // A new archive beside the older one, which stays, and no staging file left.
         {{A::Yes, {"sruns/archive/S1_A_2.zip made"}, "runs/one\\.inp|sruns/(?!S1_A\\.out$|archive/).*|procnc.*|progress\\.log"}}},
        {"facility/kmlimportdialog_run.cpp: Import KML File, Save Boundary File over the run's boundary",
         [] {
             // FolderStage takes no files, so the factory writes them itself before it hands the
             // stage over. The test takes its first digests after that.
             auto stage = std::make_unique<FolderStage>([](const QString& folder) {
                 // Three corners of a right-angled triangle with legs of 100. The padded run id "
                 // 1" leads to the file name rec/1bnd.bnd, without the blanks.
                 SaveBoundaryFile(folder, "    1",
                                  {{{}, {}, 1, "500000", "4500000"}, {{}, {}, 2, "500100", "4500000"},
                                   {{}, {}, 3, "500100", "4500100"}});
             });
             // env's paths start above the project folder, so the path needs the project/ part
             // that the outcomes leave out.
             writeFixture(stage->env.filePath("project/rec/1bnd.bnd"), "the user's boundary");
             return stage;
         },
         {A::Yes},
         "A boundary file for this run exists: rec/1bnd.bnd. Do you want to overwrite it?\nYes writes the boundary "
         "of the placemarks over it; No keeps it.",
         {{A::Yes, {"rec/1bnd.bnd changed"}}, {A::No, {}}}},
        {"facility/plantbasemanager_core.cpp: Plant Data > Export, saved over a file the user picks",
         [] {
             auto stage = std::make_unique<FolderStage>(
                 [](const QString& folder) { ExportPlantText(folder, {"   LOCATION S1", "end"}); });
             writeFixture(stage->env.filePath("project/plant.dat"), "the user's export");
             writeFixture(stage->env.filePath("project/runs/one.inp"), "the user's input");
             // A bare name, which the export must place in the project folder, since the outcome
             // expects plant.dat to change there. It may be queued in the factory, as FolderStage
             // does not clear the prompter.
             stage->env.prompter().queueFiles({"plant.dat"});
             return stage;
         },
         {}, "Overwrite existing file?",
         {{A::Yes, {"plant.dat changed"}}, {A::No, {}}}},
        {"projectdb/textfileviewer.cpp: the text viewer's Save over the file it shows",
         [] {
             auto stage = std::make_unique<FolderStage>([](const QString& folder) {
                 TextFileViewer viewer(folder + "/runs/one.inp", "AERMOD", nullptr);
                 viewer.show();
                 // The text differs from the file's, so Yes must change the file. After No the
                 // viewer still shows the new text while the file keeps the old.
                 viewer.fileconts->setPlainText("CO STARTING\nCO FINISHED\n");
                 viewer.Save();
             });
             writeFixture(stage->env.filePath("project/runs/one.inp"), "the user's input\n");
             writeFixture(stage->env.filePath("project/runs/one.out"), "its output\n");
             return stage;
         },
         {}, "Do you want to replace existing file?",
         {{A::Yes, {"runs/one.inp changed"}}, {A::No, {}}}},
        {"screen3/screen3window_core.cpp: SCREEN3 Run, its answer file screen.inp written anew",
         [] {
             // The answer file lies in the project folder itself, not in runs/. The outcome lets
             // nothing but screen.inp change, so the output of the last run has to remain.
             auto stage = std::make_unique<FolderStage>(
                 [](const QString& folder) { WriteScreenInput(screenValues(kScreenStack, kScreenStackSource), folder); });
             writeFixture(stage->env.filePath("project/screen.inp"), "the answers of the last run");
             writeFixture(stage->env.filePath("project/screen.out"), "the user's output");
             writeFixture(stage->env.filePath("project/runs/one.inp"), "the user's input");
             return stage;
         },
         {}, {},
         {{A::Yes, {"screen.inp changed"}}}},
        {"screen3/screen3window_core.cpp: SCREEN3 Run refused, the last answer file deleted",
         [] {
             auto stage = std::make_unique<FolderStage>([](const QString& folder) {
                 // An area source without a single source value is refused. The old screen.inp is
                 // then deleted and not left, so the answers of the last run cannot be taken for
                 // this job's.
                 WriteScreenInput(screenValues({{"csourcetype", "AREA"}, {"rbdiscrete", "Y"}}, {}), folder);
             });
             writeFixture(stage->env.filePath("project/screen.inp"), "the answers of the last run");
             writeFixture(stage->env.filePath("project/screen.out"), "the user's output");
             return stage;
         },
         {}, {},
         {{A::Yes, {"screen.inp deleted"}}}},
        {"projectdb/databasemanagementdialog_core.cpp: Backup Database over an older backup and what a cut-off one left",
         [] {
             auto stage = std::make_unique<DatabaseStage>();
             // The older backup is what brings up the question. Its two leftovers are cleared when
             // the answer is Yes; after No all three files must be there unchanged.
             writeFixture(stage->env.filePath("db/site.backup"), "an older backup");
             // What a backup cut off part-way left beside it, and its journal.
             writeFixture(stage->env.filePath("db/site.backup.a1B2c3"), "a part-way backup");
             writeFixture(stage->env.filePath("db/site.backup-journal"), "a stale journal");
             return stage;
         },
         {},
         "The backup @/site.backup exists already.\nOverwrite it?\nYes replaces it by a backup of @/site.s3db; No "
         "keeps it and backs up nothing.",
         {{A::Yes, {"site.backup changed", "site.backup-journal deleted", "site.backup.a1B2c3 deleted"}},
          {A::No, {}}}},
    };
    // The table is an array of constants, so it is copied into a vector to which the other groups
    // can be added.
    std::vector<Row> rows(std::begin(kRows), std::end(kRows));
    for (const auto& group : {programRows, runRows, saveRows}) {
        // Held in a variable because both ends of the range must come from the same vector; two
        // calls of group() would give two.
        const std::vector<Row> more = group();
        rows.insert(rows.end(), more.begin(), more.end());
    }
    for (const Row& row : rows) {
        for (const Outcome& outcome : row.outcomes) {
            // Names the row in the message of a failure below. The answer is added as its number
            // just for rows with a question, since the others do not use theirs.
            SCOPED_TRACE(std::string(row.site) + (row.question.isEmpty() ? std::string() : ", answered " + std::to_string(int(outcome.answer))));
            // A new stage for each outcome, because the command has changed the folder of the last
            // one.
            const std::unique_ptr<Stage> stage = row.stage();
            // Taken after the stage is built, so that the files it arranged do not count as
            // changes.
            const std::map<QString, QString> before = digests(stage->folder());
            // The answers are queued in the order of the questions: first those that lead up to
            // the row's own, then the outcome's. With two earlier answers, the outcome's is the
            // third.
            for (const A answer : row.before) {
                stage->prompter().queueAnswer(answer);
            }
            if (!row.question.isEmpty()) {
                stage->prompter().queueAnswer(outcome.answer);
            }
            // Some commands ask more than the row answers: No to the scenario's report leads on to
            // the archive question, for which nothing is queued. The hook is emptied before act,
            // and what was asked is judged below from the prompts shown.
            stage->prompter().onUnexpected = {};
            stage->act();

            const std::vector<ScriptedPrompter::Shown>& shown = stage->prompter().shown();
            std::vector<QString> questions;
            for (const ScriptedPrompter::Shown& prompt : shown) {
                // Requests for a name or a file, and other prompts, are passed over, so that the
                // positions in this list match the answers queued.
                if (prompt.kind == ScriptedPrompter::Kind::Question) {
                    questions.push_back(prompt.text);
                }
            }
            if (row.question.isEmpty()) {
                // Without a question of its own, a row must ask exactly as many as it answers
                // beforehand. One more would mean that the command asks something the table does
                // not tell of.
                EXPECT_EQ(questions.size(), row.before.size()) << stage->prompter().texts().join("\n| ").toStdString();
            } else if (questions.size() <= row.before.size()) {
                // Reported here and not looked up, as the index used below would lie past the end
                // of the list.
                ADD_FAILURE() << "the question was not asked: " << stage->prompter().texts().join("\n| ").toStdString();
            } else {
                // The question stands right after the earlier ones: with {Yes, No} before it, that
                // is questions[2]. The text is copied first because replace changes its string in
                // place and the row is used again for the next outcome. Each "@" becomes this
                // stage's folder, which differs from stage to stage.
                EXPECT_EQ(questions[row.before.size()].toStdString(),
                          QString(row.question).replace('@', stage->folder()).toStdString());
            }
            // Joined into one text a side, so that a failure prints both lists in full. An outcome
            // without changes is the empty text, which demands that the folder be just as it was,
            // the command's own files aside.
            EXPECT_EQ(changesBetween(before, digests(stage->folder()), outcome.own).join('\n').toStdString(),
                      outcome.changes.join('\n').toStdString());
        }
    }
}
