// The files the windows save: rows of the sweep of file changes.
#include "filechanges_sweep.h"

#include "../background/backgroundfixture.h"
#include "../buildings/receptorrun.h"
#include "../screen3/screenfixture.h"
#include "appstate/workingstate.h"
#include "background/backgroundeditor.h"
#include "buildings/blankreceptors.h"
#include "buildings/buildingpage_core.h"
#include "common/modal.h"
#include "facility/facilitylocationdialog_core.h"
#include "facility/facilitymap.h"
#include "plots/aerplotdialog_core.h"
#include "plots/plotwindow.h"
#include "projectdb/transactionguard.h"
#include "scenarios/analysisemissioneditor.h"
#include "scenarios/linechartdialog.h"
#include "scenarios/rankedmaximadialog.h"
#include "screen3/screen3receptoreditor.h"
#include "screen3/screen3window.h"
#include "sources/emissionfactoreditor.h"
#include "sources/sourcepage.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <map>

namespace filechangessweep {

namespace {

// A project folder holding the user's files given (relative path, content) beside the ones
// the command touches; the command gets the stage, for its folder and prompter.
class SaveStage : public Stage
{
public:
    using Command = std::function<void(SaveStage&)>;
    // The files are written while the stage is built, and the test takes its first digests after
    // that, so they count as the state before the command. The parameter command hides the member
    // of the same name, so std::move here reads the parameter.
    SaveStage(const std::map<QString, QByteArray>& files, Command command) : command(std::move(command))
    {
        // folder() is virtual, but inside this constructor it resolves to SaveStage's own
        // override. It reads env, which as a member is already built when the body runs. The
        // folder is made even if files is empty.
        QDir().mkpath(folder());
        for (const auto& [file, bytes] : files) {
            writeFixture(folder() + "/" + file, bytes);
        }
    }
    // The digests cover this folder and what lies in it. What a command writes elsewhere under
    // env, such as the settings folder of screenState, stays out of the comparison.
    QString folder() const override { return env.filePath("project"); }
    ScriptedPrompter& prompter() override { return env.prompter(); }
    // The command gets the stage itself and not just the folder, so that it can queue typed names
    // and picked files on the prompter before it clicks.
    void act() override { command(*this); }

    // Public because the rows' commands reach the prompter through it, and screenState places the
    // settings and program folders beside the project with it.
    TestEnvironment env;

private:
    Command command;
};

// Gives a factory and not a stage: the test builds a new stage for every outcome of a row, so that
// the files one answer changed are whole again for the next.
std::function<std::unique_ptr<Stage>()> inFolder(const std::map<QString, QByteArray>& files,
                                                 const SaveStage::Command& command)
{
    // Captures by value on purpose. Both parameters refer to temporaries of the row table that are
    // gone by the time the test calls the factory, so a capture by reference would dangle.
    return [=] { return std::make_unique<SaveStage>(files, command); };
}

// The background editor of run 7 on the sheet of all days, and the user's export of it.
class BackgroundStage : public Stage
{
public:
    // The run id is five characters wide with the number at the right, "    7", while the export's
    // file name carries the bare number, as in run7alldays_1.csv. The name written here must be
    // the one the editor exports to, or the row's question is not asked.
    BackgroundStage()
    {
        state.connected = true;
        state.projectDir = fixture.env.filePath("project");
        state.currentRunId = "    7";
        QDir().mkpath(state.projectDir);
        writeFixture(state.projectDir + "/run7alldays_1.csv", "HOUR,1\r\nthe user's edited export\r\n");
        // A bystander: no outcome of the row lists it, so a command that touched it would fail the
        // row by an unexpected change.
        writeFixture(state.projectDir + "/runs/one.inp", "the user's input");
    }
    QString folder() const override { return state.projectDir; }
    ScriptedPrompter& prompter() override { return fixture.env.prompter(); }
    void act() override
    {
        // Declared before the editor that is given its address, so that it is destroyed after the
        // editor.
        QPushButton button;
        button.setObjectName("bbackground");
        BackgroundEditor editor(*fixture.runbase, state, "SEASHR", &button);
        // The editor is not shown here, so its activation is called by hand before the export
        // click.
        editor.FormActivate();
        editor.bexportClick();
    }

    // The fixture's environment gives the project folder that the constructor puts into
    // state.projectDir. Until the constructor's body has run, folder() is empty.
    BackgroundFixture fixture;
    WorkingState state;
};

// The Buildings page's tables of run 7 with two buildings, over a definition file long enough
// to be kept as a backup.
class BuildingStage : public Stage, public ReceptorRun
{
public:
    // Builds the tables first and the files after: two buildings, A and B, with one tier each and
    // four corners a tier. The counters are shared by the whole loop, as the append calls take
    // their record numbers through them.
    BuildingStage()
    {
        const QSqlDatabase db = runbase->database();
        BuildingCounters counters;
        TransactionGuard inOneGo(db);
        for (const char* name : {"A", "B"}) {
            const QString brec = appendBuilding(db, counters);
            sql("UPDATE build SET name = ?, elevation = 5 WHERE brec = ?", {name, brec});
            const QString trec = appendTier(db, brec, counters);
            sql("UPDATE tier SET elevation = 10 WHERE trec = ?", {trec});
            for (int c = 0; c < 4; ++c) {
                // appendCorner runs while the argument list is built, so the corner's row is there
                // when the UPDATE looks for its crec. The corners come out as (0, 0), (10, 10),
                // (20, 0) and (30, 10), since c % 2 * 10 is read as (c % 2) * 10.
                sql("UPDATE corner SET x = ?, y = ? WHERE crec = ?", {c * 10, c % 2 * 10, appendCorner(db, trec, counters)});
            }
        }
        // The commit is checked, because act reads these rows through the same run base and a
        // failed commit would show up later as a wrong file.
        EXPECT_TRUE(inOneGo.commit());
        // One line is 26 bytes with its line end, so the twelve make 312 bytes.
        writeFixture(projectFile("bld/7bld.bls"), QByteArray("the user's building line\r\n").repeated(12));
        // With a backup already there, the row expects "changed" for it; without this file the
        // same save would read as "made".
        writeFixture(projectFile("bld/7bld.bck"), "an older backup");
        writeFixture(projectFile("bld/7bld.bld"), "the BPIP input");
    }
    QString folder() const override { return projectDir(); }
    ScriptedPrompter& prompter() override { return env.prompter(); }
    // The name handed over is the .bld file's, with a backslash as the run's table holds it. The
    // row expects the .bls and .bck files of the same base name to change and the .bld file to
    // stay as it is.
    void act() override { SaveBuildingFile(runbase->database(), projectDir(), kRunId, "bld\\7bld.bld"); }
};

// Facility Mapping of plant P1, whose position the plant base holds, where no map of it is:
// the map made from the program folder's template, and no map program to open it.
class FacilityMapStage : public Stage
{
public:
    // The position goes into the plant base before the map is asked for. The settings, program and
    // database folders lie beside the project folder, so what is written there does not count as a
    // change.
    FacilityMapStage()
    {
        ProgramFixture::exec(*runbase, {"INSERT INTO plant.plant (ID, lat, long) VALUES ('P1', '45.5', '-122.6')"});
        state.connected = true;
        state.projectDir = env.filePath("project");
        state.programDir = env.filePath("program");
        state.settingsDir = env.filePath("settings");
        state.currentPlantId = "P1";
        QDir().mkpath(state.settingsDir);
        writeFixture(state.programDir + "/plant.kml", "<kml>\r\n<name>plant.kml</name>\r\n<Placemark><name>Site</name>\r\n"
                                                      "<Point><coordinates>0,0,0</coordinates></Point>\r\n</kml>\r\n");
        // P2.kml and the run's input must both survive: the row lists P1.kml as made and nothing
        // else.
        writeFixture(state.projectDir + "/P2.kml", "another plant's map");
        writeFixture(state.projectDir + "/runs/one.inp", "the user's input");
    }
    QString folder() const override { return state.projectDir; }
    ScriptedPrompter& prompter() override { return env.prompter(); }
    // The row queues one No and names no question of its own, so the test requires that
    // OpenFacilityMap ask exactly one question and still make the map after that answer.
    void act() override
    {
        FacilityMapHooks hooks;
        // An empty optional means that no position comes from the location dialog. The other hook
        // reports the map as opened without starting a program on the desktop.
        hooks.askLocation = [](const QString&) { return std::optional<PlantLocation>(); };
        hooks.openWithDesktop = [](const QString&) { return true; };
        OpenFacilityMap(*runbase, state, hooks);
    }

    TestEnvironment env;
    // Must stay below env: members are initialised in the order of their declaration, and this
    // initialiser asks env for a folder.
    std::unique_ptr<RunBase> runbase = makeRunBase(env.filePath("databases"));
    WorkingState state;
};

// SCREEN3's window over the project's work folder runs/.
WorkingState screenState(const SaveStage& stage)
{
    // Just the project folder is compared by the test. The settings and program folders are put
    // beside it, so that what SCREEN3's window writes there cannot appear among a row's changes.
    WorkingState state;
    state.projectDir = stage.folder();
    state.settingsDir = stage.env.filePath("settings");
    state.programDir = stage.env.filePath("programs");
    return state;
}

} // namespace

// No stage is built here; the table holds factories that the test calls later. The changes of an
// outcome must be written in sorted order, because the test compares them as one joined text:
// sruns/emiss.dat comes before sruns/emiss_bk.dat, as "." sorts before "_". In a row without a
// question the outcome's A::Yes is a filler that is not queued.
std::vector<Row> saveRows()
{
    return {
        {"appstate/inifile.cpp: the settings file saved, Brevolan.INI, as a preference changes",
         inFolder({{"Brevolan.INI", "[PREFERENCES]\r\nOPENLASTRUNBASE=NO\r\n"}, {"runs/one.inp", "the user's input"}},
                  [](SaveStage& stage) {
                      WorkingState state;
                      // The settings folder is set to the project folder here, so that the digests
                      // see Brevolan.INI. The file says NO and the command saves true, so its
                      // bytes have to differ afterwards.
                      state.settingsDir = stage.folder();
                      saveOpenLastRunBase(state, true);
                  }),
         {}, {},
         {{A::Yes, {"Brevolan.INI changed"}}}},
        {"buildings/buildingpage_core.cpp, buildingfile.cpp: the Buildings page saved over the run's definition, "
         "the old one kept as its backup",
         [] { return std::make_unique<BuildingStage>(); }, {}, {},
         {{A::Yes, {"bld/7bld.bck changed", "bld/7bld.bls changed"}}}},
        {"background/backgroundeditor.cpp, common/gridcsv.cpp: the background editor's Export over an earlier export",
         [] { return std::make_unique<BackgroundStage>(); }, {},
         "run7alldays_1.csv exists already.\nOverwrite it?\nYes replaces it by this sheet's values; No keeps it and "
         "exports nothing.",
         {{A::Yes, {"run7alldays_1.csv changed"}}, {A::No, {}}}},
        {"scenarios/rankedmaximadialog.cpp: Ranked Maxima > Export over an earlier export",
         inFolder({{"sruns/S1_A_smax.csv", "the user's table"}, {"sruns/S1_A.out", "the scenario's report"}},
                  [](SaveStage& stage) {
                      // The export's name is made from the scenario's, S1_A giving
                      // sruns/S1_A_smax.csv. The report S1_A.out beside it must stay untouched
                      // with either answer.
                      RankedMaximaDialog dialog(stage.folder(), "S1_A", nullptr);
                      dialog.bexportClick();
                  }),
         {},
         "sruns/S1_A_smax.csv exists already.\nOverwrite it?\nYes replaces it by this table; No keeps it and exports "
         "nothing.",
         {{A::Yes, {"sruns/S1_A_smax.csv changed"}}, {A::No, {}}}},
        {"scenarios/linechartdialog.cpp: the time series chart's Save over a picture of the name typed",
         inFolder({{"sruns/chart.bmp", "the user's picture"}, {"sruns/Graphic_Temp.bmp", "another picture"}},
                  [](SaveStage& stage) {
                      LineChartDialog chart(stage.folder() + "/sruns", nullptr);
                      // Queued before the click, which asks for the name at once. The bare name
                      // typed is joined to the folder given to the dialog, which is why the
                      // question shows it as @/sruns/chart.bmp.
                      stage.env.prompter().queueInput(QString("chart.bmp"));
                      chart.Save1Click();
                  }),
         {},
         "@/sruns/chart.bmp exists already.\nOverwrite it?\nYes replaces it by this chart; No keeps it and saves "
         "nothing.",
         {{A::Yes, {"sruns/chart.bmp changed"}}, {A::No, {}}}},
        {"plots/aerplotdialog_core.cpp: AERPLOT's Run, its control file aerplot.dat and the copy aerplot.inp it reads",
         inFolder({{"aerplot.dat", "the last plot's settings"}, {"aerplot.inp", "the last plot's input"},
                   {"plotfile.dat", "the user's plot file"}},
                  [](SaveStage& stage) {
                      AerplotSettings spec;
                      // The settings are put to their defaults before PrepareRun writes them out.
                      // Both control files hold other text beforehand, so both must show as
                      // changed, and the plot file must not.
                      ResetSpec(spec);
                      PrepareRun(stage.folder(), spec);
                  }),
         {}, {},
         {{A::Yes, {"aerplot.dat changed", "aerplot.inp changed"}}}},
        {"plots/plotwindow.cpp: the plot window's Save As, over the picture the user picks",
         inFolder({{"plot.png", "an earlier picture"}, {"plotfile.dat", "the user's plot file"}},
                  [](SaveStage& stage) {
                      // An empty picture is enough, since the row checks that the picked file is
                      // written and not what it shows. No question may come from the window
                      // itself; the choice in the file picker stands for the user's consent.
                      PlotWindow window(PlotPicture{}, nullptr);
                      stage.env.prompter().queueFiles({stage.folder() + "/plot.png"});
                      window.SaveAsClick();
                  }),
         {}, {},
         {{A::Yes, {"plot.png changed"}}}},
        {"scenarios/analysisemissioneditor.cpp: the analysis's emissions editor's Done over the list it shows, "
         "the old list kept as its backup",
         inFolder({{"sruns/emiss.dat", "   1\r\nSTK1              2.000000000\r\n"},
                   {"sruns/emiss_bk.dat", "an older list"},
                   {"sruns/other.dat", "the user's list"}},
                  [](SaveStage& stage) {
                      AnalysisEmissionEditor editor(stage.folder(), nullptr);
                      editor.FormActivate();
                      // item() gives null for a cell that was not filled, so FormActivate has to
                      // come first. The edit makes the list differ from the one on file, whose
                      // rate is 2, so that Done has something new to write.
                      editor.Sources->item(1, 1)->setText("3");
                      editor.bDoneClick();
                  }),
         {}, {},
         {{A::Yes, {"sruns/emiss.dat changed", "sruns/emiss_bk.dat changed"}}}},
        {"buildings/blankreceptors.cpp, receptorfile.cpp: Blank Receptors over the run's discrete receptors, the old "
         "file kept as its backup",
         inFolder({{"rec/1bnd.bnd", "       0.0       0.0\r\n     100.0       0.0\r\n     100.0     100.0\r\n"
                                    "       0.0     100.0\r\n"},
                   {"rec/a.dca", "      50.0      50.0\r\n     150.0      50.0\r\n"},
                   {"rec/a.bak", "an older backup"},
                   {"rec/b.dca", "the user's other receptors"}},
                  [](SaveStage& stage) { BlankReceptors(stage.folder(), "rec\\1bnd.bnd", "rec\\a.dca"); }),
         {}, {},
         {{A::Yes, {"rec/a.bak changed", "rec/a.dca changed"}}}},
        {"sources/emissionfactoreditor.cpp: the emission factors' Export over an earlier export",
         inWindow(
             [](RunBase& base) {
                 // Runs inside WindowStage's constructor, after runs 1 and 2 are added. The run id
                 // must be padded to five characters to belong to run 1.
                 ProgramFixture::exec(base, {"INSERT INTO source (RUNID, SRCID, SRCTP, QFLAG) VALUES ('    1', 'P1', "
                                             "'POINT', 'HRDOW')"});
             },
             [](WindowStage& s) {
                 // Files may be written here, but nothing should be queued on the prompter:
                 // WindowStage clears it as soon as this step returns.
                 s.write("run1weekday.csv", "the user's factors");
                 s.write("runs/alpha.inp", "the user's input");
                 s.selectNode(1);
             },
             [](WindowStage& s) {
                 // sourcePage has static storage, as the lambda captures nothing. It is read when
                 // the command runs, after selectNode(1) in the step before.
                 EmissionFactorEditor editor(s.runbase(), sourcePage->sourceCursor(), "HRDOW", s.window.get());
                 editor.show();
                 editor.bexportClick();
             }),
         {},
         "run1weekday.csv exists already.\nOverwrite it?\nYes replaces it by this sheet's factors; No keeps it and "
         "exports nothing.",
         {{A::Yes, {"run1weekday.csv changed"}}, {A::No, {}}}},
        {"screen3/screen3window.cpp: SCREEN3's File > Save over the set-up another job saved",
         inFolder({{"runs/screen.tmp", "edrunid=STK1\r\nedruntit=Stack\r\n"}, {"runs/screen.out", "the user's output"}},
                  [](SaveStage& stage) {
                      const WorkingState state = screenState(stage);
                      Screen3Window form(state, nullptr);
                      // The job in the window is VOL1 while the saved set-up names STK1. That
                      // difference is what the question reports. The values are set first and
                      // RestoreForm then puts them into the controls, before Save reads the form.
                      form.values() = screenValues({{"edrunid", "VOL1"}, {"edruntit", "Shed"}, {"csourcetype", "VOLUME"},
                                                    {"rbfull", "Y"}, {"rbautomated", "Y"}, {"edstart", "100"},
                                                    {"edend", "1000"}},
                                                   {{"memiss", "1.5"}, {"ht", "10"}, {"syinit", "3"}, {"szinit", "1.5"}});
                      form.RestoreForm();
                      form.Save1Click();
                  }),
         {},
         "File > Save writes this job's set-up (run VOL1) over runs/screen.tmp, which holds the set-up another job "
         "saved (run STK1).\nYes saves this job's set-up over it; No keeps it and saves nothing.",
         {{A::Yes, {"runs/screen.tmp changed"}}, {A::No, {}}}},
        {"screen3/screen3window.cpp: SCREEN3's automated distances built over a list edited by hand",
         inFolder({{"runs/autorec.csv", receptorList({"   100,0", "   250,3", "   500,0"})},
                   {"runs/discrec.csv", receptorList({"900,4"})}},
                  [](SaveStage& stage) {
                      const WorkingState state = screenState(stage);
                      Screen3Window form(state, nullptr);
                      form.check("rbsimple")->click();
                      form.check("rbautomated")->click();
                      form.edit("edstart")->setText("100");
                      form.edit("edend")->setText("500");
                      // Stands in for the user at the list editor that Edit opens: it returns the
                      // dialog's present result without running it, so the test does not wait for
                      // input. The former handler is kept and put back after the click, so that
                      // later rows do not meet this one.
                      const ModalHandler previous = installModalHandler([](QDialog& dialog) { return dialog.result(); });
                      form.bautorec->click();
                      installModalHandler(previous);
                  }),
         {},
         "Edit builds the automated distances from Start (m) and End (m) into runs/autorec.csv, which holds a list "
         "edited by hand.\nYes builds them over it; No shows the list it holds.",
         {{A::Yes, {"runs/autorec.csv changed"}}, {A::No, {}}}},
        {"screen3/screen3receptoreditor.cpp, common/gridcsv.cpp: SCREEN3's receptor list editor's Save of the list it "
         "names",
         inFolder({{"runs/discrec.csv", receptorList({"900,4", "1200,6"})}, {"runs/complexrec.csv", receptorList({"700,9"})}},
                  [](SaveStage& stage) {
                      Screen3ReceptorEditor editor(stage.folder() + "/runs", "discrec.csv", nullptr);
                      // Changes one distance, so that the saved list differs from the file. The
                      // other list, complexrec.csv, is there to show that Save writes the file the
                      // editor was given.
                      editor.datagrid->item(1, 0)->setText("950");
                      editor.bsaveClick();
                  }),
         {}, {},
         {{A::Yes, {"runs/discrec.csv changed"}}}},
        {"facility/facilitymap.cpp: Facility Mapping, the plant's map P1.kml made where none is",
         [] { return std::make_unique<FacilityMapStage>(); }, {A::No}, {},
         {{A::Yes, {"P1.kml made"}}}},
        {"scenarios/analysisemissioneditor.cpp: the analysis's emissions editor's Save, over the list the user picks",
         inFolder({{"sruns/emiss.dat", "   1\r\nSTK1              2.000000000\r\n"},
                   {"sruns/mine.dat", "the user's earlier list"},
                   {"sruns/emiss_bk.dat", "an older list"}},
                  [](SaveStage& stage) {
                      AnalysisEmissionEditor editor(stage.folder(), nullptr);
                      editor.FormActivate();
                      // The pick is the sole consent needed, so the row has no question. Unlike
                      // Done, this Save must leave both sruns/emiss.dat and its backup as they
                      // were.
                      stage.env.prompter().queueFiles({stage.folder() + "/sruns/mine.dat"});
                      editor.bSaveClick();
                  }),
         {}, {},
         {{A::Yes, {"sruns/mine.dat changed"}}}},
    };
}

} // namespace filechangessweep
