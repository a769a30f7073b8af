// The model programs' outputs and job files: rows of the sweep of file changes.
#include "filechanges_sweep.h"

#include "../met/metwalk.h"
#include "buildings/buildingfile.h"
#include "buildings/buildingpage.h"
#include "met/aermetinputchooser.h"
#include "met/aermetsubmitpage.h"
#include "met/meteorologypage.h"
#include "met/aermetupperairpage.h"
#include "terrain/aermapinputwriter.h"
#include "terrain/aermapjob.h"
#include "terrain/aermapjobfile.h"
#include "runs/modelprograms.h"
#include "runs/scenarioaermodbatch.h"
#include "terrain/aermapsubmitpage_core.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTreeWidget>


namespace filechangessweep {

namespace {

// A project folder for AERMAP: run 1 with a stack, a receptor file to include, a terrain
// file, and a job writing mrecs/site.inp; AERMAP's stand-in at hand.
class MapStage : public Stage
{
public:
    using Command = std::function<void(MapStage&)>;
    // The arrange step runs at the end of the constructor, on a finished project, while the
    // command is kept until act(). What arrange writes is thus part of the state before the
    // command.
    MapStage(const Command& arrange, Command command) : command(std::move(command))
    {
        // The run must exist before its stack is added; both use the same run number, padded with
        // blanks to five characters. A failed insert is reported with EXPECT, since ASSERT returns
        // from its function and cannot be used in a constructor.
        addRun(*runbase, kRunId);
        QSqlQuery query(runbase->database());
        EXPECT_TRUE(query.exec("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT, MEMISS, STDIA, STTEMP, "
                               "STVEL) VALUES ('    1', 'STK1', 'POINT', 500100, 4000200, 12.25, 30, 1.5, 2, 400, 15)"));
        programs.install("grelton_standin", "aermap");
        writeFixture(projectDir + "/rec/extra.inc", "  500300.0 4000300.0\r\n");
        writeFixture(projectDir + "/terrain/a.dem", "dem");
        // No AERMAP row lists this file or runs/one.inp among its changes, so the commands are
        // expected to leave both alone.
        writeFixture(projectDir + "/mrecs/other.inp", "the user's input");
        writeFixture(projectDir + "/runs/one.inp", "the user's input");
        job.mjobid = {"mrecs\\site.inp", "Site A", "Hill study", ""};
        job.mappc = {"EXTRACT", "1.5", true, false, ""};
        // The domain is 5000 wide each way and holds both the stack at (500100, 4000200) and the
        // receptor of extra.inc at (500300, 4000300).
        AermapDomain& d = job.domain;
        d.xmin = "498000", d.ymin = "3998000", d.minzone = "16";
        d.xmax = "503000", d.ymax = "4003000", d.maxzone = "16";
        d.xuser = "0", d.yuser = "0", d.xutm = "0", d.yutm = "0", d.azone = "16", d.nada = 4;
        job.mfiles.datatp = "DEM";
        job.mfiles.datadir = projectDir + "/terrain";
        job.mfiles.demfiles = "a.dem";
        // The file itself lies in rec; writing the input puts a copy of it beside the input, as
        // mrecs/include_0.inc.
        job.mfiles.included = "extra.inc";
        job.mfiles.sources = true;
        job.ofiles.receptor = "site_rec.out";
        job.ofiles.sourcloc = "mrecs\\site_src.out";
        arrange(*this);
    }
    QString folder() const override { return projectDir; }
    ScriptedPrompter& prompter() override { return env.prompter(); }
    void act() override { command(*this); }

    // Reads the run's record anew at each call. The query has to stand on the row before record()
    // is taken, or the fields would carry no values. The date is fixed, so it does not vary with
    // the day the tests run.
    MapInputSetting setting() const
    {
        QSqlQuery query(runbase->database());
        query.exec("SELECT * FROM cotab WHERE RUNID = '    1'");
        query.next();
        return {runbase->database(), projectDir, kRunId, query.record(), QDate(2024, 5, 17)};
    }
    void writeInput() { EXPECT_TRUE(WriteMapInput(job, job.mjobid.runfile, setting()).written); }
    void run()
    {
        // An empty text means success; otherwise the error is shown with the failure. The progress
        // callback is not needed here and does nothing.
        const QString error = runAermap(job, {programs.path(), projectDir, MapRunMode::Processing}, [](const QString&) {});
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void write(const QString& file, const QByteArray& bytes) { writeFixture(projectDir + "/" + file, bytes); }

    static constexpr const char* kRunId = "    1";
    // Members are built in the order they are declared: the project path, the database and the
    // program folder all need env, so it has to stay first.
    TestEnvironment env;
    QString projectDir = env.filePath("project");
    std::unique_ptr<RunBase> runbase = makeRunBase(env.filePath("db"));
    ProgramFolder programs{env};
    AermapJob job;

private:
    Command command;
};

std::function<std::unique_ptr<Stage>()> inMapProject(const MapStage::Command& arrange, const MapStage::Command& command)
{
    // The captures are copies, so the row can keep this factory after the arguments are gone. Each
    // call builds a new stage with its own folder, so one answer's changes do not reach the stage
    // of the next.
    return [=] { return std::make_unique<MapStage>(arrange, command); };
}

// The AERMET job window over a job typed into its pages and saved (mruns/site1.sav), its
// data files in mruns, and the user's files beside the job's.
class MetStage : public Stage
{
public:
    using Command = std::function<void(MetStage&)>;
    // Paths and the met folder are set before the window is made from them, and the data files are
    // there before the job that names them is typed. The row's own arrange step comes after all
    // that, on a complete job.
    MetStage(const Command& arrange, Command command) : command(std::move(command))
    {
        main.projectDir = env.filePath("project");
        main.programDir = programs.path();
        QDir(main.projectDir).mkpath("met");
        window = std::make_unique<AermetWindow>(nullptr, main);
        window->FormShow();
        for (const char* data : {"mruns/ua14735.fsl", "mruns/sf14735.ish", "mruns/am14735.dat"}) {
            write(data, "data");
        }
        write("mruns/other.inp", "the user's job");
        write("met/other.sfc", "the user's met file");
        typeJob(*window, {mruns("ua14735.fsl"), mruns("sf14735.ish")});
        defineSectors(*window);
        arrange(*this);
        // Drops what the arranging left with the prompter, so that act() starts without it.
        env.prompter().clear();
    }
    // A handler may hold a reference to this stage, so none is left installed once the stage goes.
    ~MetStage() override { installModalHandler({}); }
    QString folder() const override { return main.projectDir; }
    ScriptedPrompter& prompter() override { return env.prompter(); }
    void act() override { command(*this); }

    QString mruns(const QString& name) const { return main.projectDir + "/mruns/" + name; }
    void write(const QString& file, const QByteArray& bytes) { writeFixture(main.projectDir + "/" + file, bytes); }
    // Goes to the page through the job tree, by its fifth top-level item, and then shows the
    // page's form again, so that it takes in what the job folder holds by now. Calling it
    // repeatedly is expected: rows do so between steps.
    AermetSubmitPage& submitPage()
    {
        window->ctJob->setCurrentItem(window->ctJob->topLevelItem(4));
        window->submitPage->FormShow();
        return *window->submitPage;
    }
    // The maker's build of AERMET, which runs the job in its stages.
    void inStages()
    {
        window->savedataClick();
        programs.install("aermet_standin", "Hovard_A19191");
    }
    // Stages 1 and 2 run, no syntax check.
    void retrievedAndMerged()
    {
        inStages();
        AermetSubmitPage& submit = submitPage();
        // The answer is queued before the click, because the question comes up while the click is
        // handled. Retrieval goes first, since the merge works on the data it extracts.
        env.prompter().queueAnswer(A::No);
        submit.intitateretrievalClick();
        submit.performmergeClick();
    }

    // The window is declared after env, programs and main and so is destroyed before them, while
    // the folders and state it was made with still exist.
    TestEnvironment env;
    ProgramFolder programs{env};
    WorkingState main;
    std::unique_ptr<AermetWindow> window;

private:
    Command command;
};

std::function<std::unique_ptr<Stage>()> inMetJob(const MetStage::Command& arrange, const MetStage::Command& command)
{
    return [=] { return std::make_unique<MetStage>(arrange, command); };
}

// What AERMET's stand-in writes of a stage as its own: its listing, reports, messages and
// the data it extracts or merges.
const QString kMetStageOwn = "mruns/site1(\\.out|(_[a-z]+)?\\.(rpt|msg)|-[a-z]+\\.out)|aermet\\.cnt";

// A building for BPIPPRM beside the run's stacks.
QStringList bpipBuilding()
{
    // The four corners trace a 10 by 10 square. The stacks of twoStacks stand at (1, 1) and (5,
    // 5), within the same range of coordinates.
    return buildingDefinitionLines(
        "bld\\1bld.bld",
        {{"     1", "BLD1", 0, {{"     1", 25, {{"     1", 0, 0}, {"     2", 10, 0}, {"     3", 10, 10}, {"     4", 0, 10}}}}}});
}

// The run's buildings on the Buildings page and its BPIP input of every stack, BPIPPRM's
// library at hand, and the run's input an edit by hand.
void bpipOnBuildingsPage(WindowStage& stage)
{
    ProgramFolder programs(stage.env);
    programs.install("libCobbwell.so", "libCobbwell.so");
    stage.window->programDir = programs.path();
    // The building file has to be there before the page is opened, and the buildings selected
    // before the BPIP input is made from them.
    writeBuildingFile(stage.projectFile("bld/1bld.bls"), bpipBuilding());
    stage.selectNode(2);
    buildingPage->bSelectAllClick();
    buildingPage->CreateBPIPInputClick();
    // With both an input and a backup present, Yes has a file to move and one to replace. The
    // input of another run, multi.inp, is in no list of changes.
    stage.write("runs/alpha.inp", "CO STARTING\r\n** edited by hand\r\n");
    stage.write("runs/alpha.bak", "an earlier backup");
    stage.write("runs/multi.inp", "the user's input");
}

void runBpipFromPage(WindowStage&)
{
    // The run goes on in a thread after frmActivate returns, so the command is done when
    // bpipThread is null. qWaitFor keeps handling events meanwhile, for up to 60 seconds.
    buildingPage->frmActivate();
    EXPECT_TRUE(QTest::qWaitFor([] { return buildingPage->bpipThread.isNull(); }, 60000));
}

void twoStacks(RunBase& base)
{
    ProgramFixture::exec(base, {"INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT) VALUES "
                                "('    1', 'P1', 'POINT', 1, 1, 0, 40), ('    1', 'P2', 'POINT', 5, 5, 0, 30)"});
}

// A surface met file as AERMET writes it, of one day of January 2010.
QByteArray surfaceFile(const char* surfaceStation)
{
    // The station number is set right in eight characters: "94789" becomes "   94789". The upper
    // air station in the header is the same for every file.
    QByteArray text = QString("   42.750N   73.800W          UA_ID:    14735  SF_ID: %1  OS_ID:              "
                              "VERSION: 22112\r\n")
                          .arg(surfaceStation, 8)
                          .toLatin1();
    // Hours run from 1 to 24, two characters wide, so the columns line up for " 1" and "24" alike.
    for (int hour = 1; hour <= 24; ++hour) {
        text += QString("10  1  1   1 %1  -12.5  0.180\r\n").arg(hour, 2).toLatin1();
    }
    return text;
}

// The Meteorology page's Select File of a met file elsewhere, whose namesakes the met
// folder holds.
void selectMetFileElsewhere(WindowStage& stage)
{
    const QString chosen = stage.env.filePath("elsewhere/day.sfc");
    // The .pfl beside the chosen .sfc is not picked in the dialog, yet the question names both:
    // the profile file goes along with its surface file.
    writeFixture(chosen, surfaceFile("94789"));
    writeFixture(stage.env.filePath("elsewhere/day.pfl"), "profile\r\n");
    // The page is opened by its tree item first, and the file queued before the click that asks
    // for it.
    stage.window->ctRunSetup->setCurrentItem(stage.window->ctRunSetup->topLevelItem(4));
    stage.env.prompter().queueFiles({chosen});
    meteorologyPage->SelectFileClick();
}

// The scenarios' list run by a worker in folder sruns/2, the model's stand-in at hand.
void runScenarioList(const QString& folder)
{
    // The programs go beside the project folder, not into it, so installing them is no change to
    // the project.
    const QString programs = QFileInfo(folder).path() + "/programs";
    QDir().mkpath(programs);
    // The link's name carries the version A21112, the same that the worker is given below with
    // blanks around it.
    QFile::link(standinPath("plinth_standin"), programs + "/Plinth_A21112");
    std::optional<int> done;
    auto* worker = new ScenarioAermodBatch(programs, folder, " A21112 ", "runs\\multi.nc1", {"a.inp"}, 2,
                                           [](const QString&) { return true; }, nullptr);
    // The value stays empty until the handler runs, which tells a worker that has not ended from
    // one that ended with a count of 0. The handler writes to a local variable, so the function
    // waits for it here.
    worker->setEndHandler([&done](int count, const QStringList&) { done = count; });
    worker->start();
    EXPECT_TRUE(QTest::qWaitFor([&done] { return done.has_value(); }, 20000));
    // One scenario is in the list, so the count is 1.
    EXPECT_EQ(done, 1);
}

} // namespace

// Each row pairs a factory for the stage with the changes expected after each answer. A file that
// was there before is listed as changed, a new one as made. The pattern after a list covers files
// that the programs write as their own. Rows with an outcome for No also spell out the question,
// so its wording is checked too.
std::vector<Row> programRows()
{
    return {
        {"terrain/aermapinputwriter.cpp: AERMAP Create Input File, the input the job names and its receptors' copy",
         inMapProject(
             [](MapStage& s) {
                 // Both files exist beforehand, so the command has something to replace and the
                 // outcome reads changed, not made.
                 s.write("mrecs/site.inp", "an older input");
                 s.write("mrecs/include_0.inc", "an older copy");
             },
             [](MapStage& s) { s.writeInput(); }),
         {}, {},
         {{A::Yes, {"mrecs/include_0.inc changed", "mrecs/site.inp changed"}}}},
        {"terrain/aermapsubmitpage_core.cpp: AERMAP Run over the last run's output",
         inMapProject(
             [](MapStage& s) {
                 // The input as a test run left it.
                 s.writeInput();
                 // run() asks for processing, so an input left in test mode has to be rewritten.
                 // Were it set for processing already, the row could not show that change.
                 setMapRunMode(s.projectDir + "/mrecs/site.inp", MapRunMode::Test);
                 s.write("mrecs/site.out", "the last run's output");
                 s.write("aermap.cnt", "an older control file");
             },
             [](MapStage& s) { s.run(); }),
         {}, {},
         // The job's input set to run, its control file and output anew; the files the job
         // names for its results are AERMAP's own.
         {{A::Yes, {"aermap.cnt changed", "mrecs/site.inp changed", "mrecs/site.out changed"},
           "mrecs/site_(rec|src)\\.out"}}},
        {"terrain/aermapjobfile.cpp: AERMAP Save Data, the job file it names",
         inMapProject([](MapStage& s) { s.write("mrecs/site.sav", "an older job file"); },
                      [](MapStage& s) { EXPECT_TRUE(saveMapJobFile(s.job, s.projectDir).isEmpty()); }),
         {}, {},
         {{A::Yes, {"mrecs/site.sav changed"}}}},
        {"met/aermetjobfile.cpp: AERMET Save Data, the job file and its sector files",
         inMetJob(
             [](MetStage& s) {
                 s.window->savedataClick();
                 // Edited after the first save, so that the second save writes other contents than
                 // the file holds.
                 s.window->jobPage->edlocation->setText("Power plant 3");
             },
             [](MetStage& s) { s.window->savedataClick(); }),
         {}, {},
         {{A::Yes, {"mruns/site1.sav changed"}}}},
        {"met/aermetinputwriter.cpp: AERMET File > Save Run As, over a file the user picks",
         inMetJob([](MetStage& s) { s.write("mruns/mine.inp", "the user's older copy"); },
                  [](MetStage& s) {
                      // The picked file already holds the user's copy, so saving replaces a file
                      // that the job did not write.
                      s.env.prompter().queueFiles({s.mruns("mine.inp")});
                      s.window->saverunasClick();
                  }),
         {}, {},
         {{A::Yes, {"mruns/mine.inp changed"}}}},
        {"met/aermetjobinput.cpp: AERMET Create Input File over an input of the user's, kept as its backup",
         inMetJob(
             [](MetStage& s) {
                 s.window->savedataClick();
                 // No backup exists yet, so the user's input can move to site1.bak without
                 // replacing anything, and the row has no question to check.
                 s.write("mruns/site1.inp", "the user's own input");
             },
             [](MetStage& s) { s.window->createinputClick(); }),
         {}, {},
         {{A::Yes, {"mruns/site1.bak made", "mruns/site1.inp changed"}}}},
        {"met/aermetjobinput.cpp: AERMET Create Input File over an input of the user's, whose backup is there",
         inMetJob(
             [](MetStage& s) {
                 s.window->savedataClick();
                 s.write("mruns/site1.inp", "the user's own input");
                 // The backup in the way is what brings up the question. Yes replaces it with the
                 // user's input; No keeps it, and the user's input is replaced with no copy left.
                 s.write("mruns/site1.bak", "an older backup");
             },
             [](MetStage& s) { s.window->createinputClick(); }),
         {},
         "Do you want to back up the present input file mruns/site1.inp?\nYes moves it to mruns/site1.bak, replacing "
         "the backup there; No lets the input written from the pages replace it.",
         {{A::Yes, {"mruns/site1.bak changed", "mruns/site1.inp changed"}}, {A::No, {"mruns/site1.inp changed"}}}},
        {"met/aermetinputchooser.cpp, meteorologypage_core.cpp: AERMET Open Run > Browse, a job elsewhere over its "
         "namesake in the job folder",
         inMetJob(
             [](MetStage& s) {
                 s.window->createinputClick();
                 // A copy of a real job input with one line added: it can still be opened as a
                 // job, but differs from its namesake, so copying it over shows as a change.
                 QByteArray elsewhere = readAll(s.mruns("site1.inp"));
                 s.write("elsewhere/site1.inp", elsewhere.append("** the user's other copy\r\n"));
             },
             [](MetStage& s) {
                 // The handler plays the user inside the dialog: it queues the file, clicks Browse
                 // and hands back the dialog's result. Should another kind of dialog come up, the
                 // cast to a reference throws.
                 installModalHandler([&s](QDialog& dialog) {
                     auto& chooser = dynamic_cast<AermetInputChooser&>(dialog);
                     s.env.prompter().queueFiles({s.main.projectDir + "/elsewhere/site1.inp"});
                     chooser.bbrowseClick();
                     return dialog.result();
                 });
                 s.window->openrunClick();
                 // Removed at once, because this handler takes any dialog for the chooser.
                 installModalHandler({});
             }),
         {A::No}, "The job folder holds another site1.inp already. Replace it with @/elsewhere/site1.inp?\nYes copies it over; No "
         "keeps the job folder's file and opens nothing.",
         {{A::Yes, {"mruns/site1.inp changed"}}, {A::No, {}}}},
        {"met/aermetsubmitpage.cpp, aermetjobinput.cpp: AERMET Initiate Retrieval, the job's input and its stage "
         "file cut from it",
         inMetJob(
             [](MetStage& s) {
                 // The job is saved but its input not yet created, which is why the outcome has
                 // site1.inp made, while the stage file left from before is changed.
                 s.inStages();
                 s.write("mruns/site1.inx", "an older stage file");
             },
             [](MetStage& s) { s.submitPage().intitateretrievalClick(); }),
         {A::No}, {},
         {{A::Yes, {"mruns/site1.inp made", "mruns/site1.inx changed"}, kMetStageOwn}}},
        {"met/aermetsubmitpage.cpp: AERMET Prepare Model Files over the last stage file",
         inMetJob(
             [](MetStage& s) {
                 s.retrievedAndMerged();
                 s.write("mruns/site1.ina", "an older stage file");
                 // Preparing writes just the stage file: the model file is put here to show that
                 // this step leaves it as it is.
                 s.write("met/site1.sfc", "the last model file");
             },
             [](MetStage& s) { s.submitPage().preparemodelsubmitClick(); }),
         {}, {},
         {{A::Yes, {"mruns/site1.ina changed"}}}},
        {"met/aermetsubmitpage.cpp, aermetsubmitpage_core.cpp: AERMET Produce Model Files over the last model files",
         inMetJob(
             [](MetStage& s) {
                 // The last stage works on merged data, so the first two stages have to run
                 // beforehand. No site1.ina is written here, so the command makes it itself.
                 s.retrievedAndMerged();
                 s.write("met/site1.sfc", "the last model file");
                 s.write("met/site1.pfl", "the last profile file");
             },
             [](MetStage& s) { s.submitPage().producemodelfilesClick(); }),
         {}, {},
         {{A::Yes, {"met/site1.pfl changed", "met/site1.sfc changed", "mruns/site1.ina made"}, kMetStageOwn}}},
        {"met/aermetsubmitpage.cpp, meteorologypage_core.cpp: AERMET Transfer Files over model files of that name",
         inMetJob(
             [](MetStage& s) {
                 s.retrievedAndMerged();
                 // The model files must exist before they can be transferred. The user's two files
                 // are written afterwards, under the names that the transfer will ask about.
                 s.submitPage().producemodelfilesClick();
                 s.write("elsewhere/site1.sfc", "the user's met file");
                 s.write("elsewhere/site1.pfl", "the user's profile file");
             },
             [](MetStage& s) {
                 s.env.prompter().queueFiles({s.main.projectDir + "/elsewhere/site1.sfc"});
                 s.submitPage().transferfilesClick();
             }),
         {A::Yes},
         "Files already exist: elsewhere/site1.sfc, elsewhere/site1.pfl. Overwrite the files?\nYes copies the job's "
         "model files over them; No keeps them and transfers nothing.",
         {{A::Yes, {"elsewhere/site1.pfl changed", "elsewhere/site1.sfc changed"}}, {A::No, {}}}},
        {"met/aermetsubmitpage_core.cpp: AERMET Produce Model Files refused by AERMET, the last model files put back",
         inMetJob(
             [](MetStage& s) {
                 // The elevation is cleared and the job saved without it, which leads AERMET to
                 // refuse the job at the last stage.
                 s.window->upperAirPage->edelev->clear();
                 s.window->savedataClick();
                 s.programs.install("aermet_standin", "aermet");
                 s.submitPage().preparemodelsubmitClick();
                 // Written after Prepare and just before the command. The outcome lists no change,
                 // so both files must hold these same bytes again after the refusal.
                 s.write("met/site1.sfc", "the last model file");
                 s.write("met/site1.pfl", "the last profile file");
             },
             [](MetStage& s) { s.submitPage().producemodelfilesClick(); }),
         {}, {},
         {{A::Yes, {}, kMetStageOwn}}},
        {"buildings/buildingbpiprun.cpp: Run BPIP of new dimensions, the run's input kept as its backup",
         inWindow(twoStacks, bpipOnBuildingsPage, runBpipFromPage), {},
         "BPIPPRM gave these buildings new dimensions, which the AERMOD input file runs/alpha.inp does not hold: "
         "Manage Run > Create Input File makes it again.\nDo you want to back up the present input file?\nYes moves "
         "runs/alpha.inp to runs/alpha.bak, replacing the backup there; No leaves runs/alpha.inp as it is.",
         // BPIPPRM's output and summary are the run's own, made by the command.
         {{A::Yes, {"runs/alpha.bak changed", "runs/alpha.inp deleted"}, "bld/1bld\\.(out|sum)|bpiprun\\.cnt|bpip/.*"},
          {A::No, {}, "bld/1bld\\.(out|sum)|bpiprun\\.cnt|bpip/.*"}}},
        {"runs/runpage_core.cpp: Run AERMOD of a MULTI update, the base file's index of times made anew",
         onRunPage(
             [](RunPageFixture& page) {
                 // The base run made here first, then its update.
                 page.setCotab({{"POLLUTID", "MULTI"}, {"BASEFILE", "runs\\multi.nc1"}});
                 // This run makes multi.nc1, which the update then works on. The index is written
                 // after it, as one left from earlier, and the messages of the base run are
                 // cleared so that they do not count for the command.
                 standInRun(page, "MULTI");
                 page.launch();
                 EXPECT_TRUE(page.finishRun());
                 page.setCotab({{"POLLUTID", "MULTIU"}});
                 page.run.writeFile("runs/one.inp", runFileText("MULTIU"));
                 page.run.writeFile("runs/multi_times.lst", "an older index of its times");
                 // The index of another base file: just the one that belongs to multi.nc1 is
                 // listed as deleted.
                 page.run.writeFile("runs/other_times.lst", "the user's");
                 page.run.env.prompter().clear();
             },
             [](RunPageFixture& page) {
                 page.core->runaermodClick();
                 EXPECT_TRUE(page.finishRun());
             }),
         {A::No}, {},
         {{A::Yes, {"runs/multi_times.lst deleted"}, "aer(run|error)\\.(cnt|log)|runs/one\\.(inp|out|bao)|runs/multi\\.nc1"}}},
        {"runs/runpage_finalize.cpp, runfolders.cpp: Run AERMOD of a MULTI base run split over two processes, its "
         "pieces merged into the base file, then gone with the run folders",
         onRunPage(
             [](RunPageFixture& page) {
                 page.programs.install("tessock_standin", "Tessock_A21112");
                 page.programs.install("Fuselot", "Fuselot");
                 page.setCotab({{"POLLUTID", "MULTI"}, {"BASEFILE", "runs\\multi.nc1"}});
                 page.run.writeFile("runs/one.inp", runFileText("MULTI"));
                 // Two processors allow the run to be split in two, which gives the pieces to
                 // merge.
                 page.main.maxProcessors = 2;
                 page.run.writeFile("runs/other.nc1", "the user's");
                 // A folder left for process 2 by an earlier run: the new run uses the same place
                 // and clears it away at the end, so this file is expected gone.
                 page.run.writeFile("runs/2/runs/one.inp", "an earlier run's folder");
             },
             [](RunPageFixture& page) {
                 // Pieces whose data outweigh their headers, as a model's do.
                 StandinSwitches size{{"STANDIN_RECEPTORS", "40"}};
                 // The switches are set for this scope, so the wait for the end of the run has to
                 // stay inside it too.
                 page.core->runaermodClick();
                 EXPECT_TRUE(page.finishRun());
             }),
         {A::No}, {},
         // Each process's output and logs come into the project named by its hours.
         {{A::Yes, {"runs/2/runs/one.inp deleted", "runs/multi.nc1 made"},
           "aer(run|error)(_[0-9-]+)?\\.(cnt|log)|fuselot\\.(cnt|log|out)|runs/one(_[0-9-]+)?\\.(inp|out)"}}},
        {"met/meteorologypage_core.cpp: Meteorology > Select File of a met file elsewhere, over its namesakes in met",
         inWindow([](RunBase&) {},
                  [](WindowStage& s) {
                      s.write("met/day.sfc", "the met file other runs use");
                      s.write("met/day.pfl", "its profile file");
                      // Shares the folder but not the name, so it stays out of the question and
                      // the changes.
                      s.write("met/other.sfc", "the user's");
                  },
                  selectMetFileElsewhere),
         {}, "The met folder holds day.sfc, day.pfl already; other runs may use it. Replace the files?\nYes copies the "
         "files chosen over them; No keeps them and selects nothing.",
         {{A::Yes, {"met/day.pfl changed", "met/day.sfc changed"}}, {A::No, {}}}},
        {"runs/scenarioaermodbatch.cpp, runfolders.cpp: a scenario run in its worker's folder over that folder's last "
         "run",
         [] {
             auto stage = std::make_unique<FolderStage>(runScenarioList);
             const QString project = stage->folder();
             // The list calls the scenario a.inp; in sruns its input is a.ain and its output
             // a.aou. The met paths in it are relative, so the worker's folder needs met files of
             // its own.
             writeFixture(project + "/sruns/a.ain",
                          "CO STARTING\r\n   RUNORNOT NOT\r\nCO FINISHED\r\nME STARTING\r\n   SURFFILE met/site.sfc\r\n"
                          "   PROFFILE met/site.pfl\r\nME FINISHED\r\n");
             writeFixture(project + "/met/site.sfc", "surface");
             writeFixture(project + "/met/site.pfl", "profile");
             // Leftovers in the worker's folder may be replaced freely, as the pattern sruns/2/.*
             // allows. Outside that folder just the output a.aou may change.
             writeFixture(project + "/sruns/2/runs/a.ain", "the last run's copy");
             writeFixture(project + "/sruns/2/met/site.sfc", "the last run's met copy");
             writeFixture(project + "/sruns/a.aou", "the last run's output");
             // A scenario that is not in the list, so the worker has to pass it by.
             writeFixture(project + "/sruns/b.ain", "the user's scenario");
             return stage;
         },
         {}, {},
         {{A::Yes, {"sruns/a.aou changed"}, "sruns/2/.*"}}},
        {"runs/modelprograms.cpp: the AERMOD version asked of the program, in a scratch folder of its own",
         [] {
             auto stage = std::make_unique<FolderStage>([](const QString& folder) {
                 // A version that is not empty shows that the program did answer; without this
                 // check an unchanged folder would prove little.
                 EXPECT_FALSE(aermodProgramVersion(folder + "/../programs/aermod").isEmpty());
             });
             QDir().mkpath(stage->env.filePath("programs"));
             QFile::link(standinPath("aermod_standin"), stage->env.filePath("programs/aermod"));
             // An input in the project's top folder, there to show that asking for the version
             // does not write over it: the outcome allows no change at all.
             writeFixture(stage->folder() + "/version.inp", "the user's input");
             writeFixture(stage->folder() + "/runs/one.inp", "the user's input");
             return stage;
         },
         {}, {},
         {{A::Yes, {}}}},
    };
}

} // namespace filechangessweep
