#pragma once
// The run page's core over a run base with one run, a project folder, a program folder of
// stand-ins and recording hooks: the status memo's lines, the main window's status panel,
// its timer and the run lock.

#include "../aermodinput/runinputfixture.h"
#include "appstate/statusrows.h"
#include "appstate/workingstate.h"
#include "programfolder.h"
#include "projectdb/tablecursor.h"
#include "runs/modelprograms.h"
#include "runs/runpage_core.h"
#include "runs/runstatus.h"

#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTest>

#include <memory>

// A run file as the launch reads it: RUNORNOT, the RE pathway, the met files, a year's
// STARTEND and one OU output file.
inline QByteArray runFileText(const QByteArray& pollutant = "SO2")
{
    return "CO STARTING\r\n   TITLEONE test\r\n   MODELOPT CONC\r\n   RUNORNOT NOT\r\n"
           "   POLLUTID " + pollutant + "\r\nCO FINISHED\r\nSO STARTING\r\nSO FINISHED\r\n"
           "RE STARTING\r\n   DISCCART 1.0 1.0\r\nRE FINISHED\r\n"
           "ME STARTING\r\n   SURFFILE met\\day.sfc\r\n   PROFFILE met\\day.pfl\r\n"
           "   STARTEND 19 01 01 01 19 12 31 24\r\nME FINISHED\r\n"
           "OU STARTING\r\n   RECTABLE ALLAVE FIRST\r\n   PLOTFILE 1 ALL FIRST runs/one.plt\r\n"
           "OU FINISHED\r\n";
}

class RunPageFixture
{
public:
    RunPageFixture() : programs(run.env)
    {
        main.projectDir = run.projectDir();
        main.programDir = programs.path();
        main.Frunfile = "runs\\one.inp";
        main.currentRunId = RunFixture::kRunId;
        run.setCotab({{"RUNFILE", "runs\\one.inp"}, {"MODEL", "A21112"},
                      {"LastSuccessfulRun", "2010-01-01 00:00:00"}});
        run.writeFile("runs/one.inp", runFileText());
        selectRun(0);
        status.statusTexts = QStringList(kStatusRows, kStatusComplete);
        status.statusTexts[kCreateInputRow - 1] = kCanCreateInputFile;
        status.statusTexts[kRunModelRow - 1] = kModelCanBeRun;
        status.statusComments = QStringList(kStatusRows, " ");
        status.statusComments[kSourcesRow - 1] = "Total of 2 Sources are defined";

        RunPageHooks hooks;
        hooks.addStatusLine = [this](const QString&, const QString& line) { memo << line; };
        hooks.clearStatus = [this] { memo.clear(); };
        hooks.clearOutput = [this] { output.clear(); };
        hooks.showOutput = [this](const QStringList& lines) { output = lines; };
        hooks.refreshRunStatus = [this] { return isStatusChecked ? checkedStatus() : std::optional<RunStatus>(status); };
        hooks.statusAdd = [this](const QString& text) { return panel.StatusAdd(text); };
        hooks.statusContains = [this](const QString& text) { return panel.StatusContains(text); };
        hooks.statusReplace = [this](const QString& text, const QString& replacement) {
            return panel.StatusReplace(text, replacement);
        };
        hooks.setMonitorTimer = [this](bool isOn) { isTimerOn = isOn; };
        hooks.refreshFileList = [] {};
        hooks.lockRun = [this](bool isLocked) { locks << isLocked; };
        hooks.postPendingEdits = [] { return true; };
        hooks.selectSources = [this] { return pickedSources; };
        hooks.runControl = [this]() -> RunModelVersion& { return run.runVersion; };
        core = std::make_unique<RunPageCore>(main, *run.runbase, std::move(hooks), nullptr);
        core->machine.logicalProcessors = 16;
        core->machine.freeBytes = [](const QString&) { return 1e12; };
        core->machine.driveName = [](const QString&) { return QStringLiteral("/"); };
        core->machine.locale = QLocale::c();
        ProgramRun::setWaitLimit(60000);
    }
    ~RunPageFixture() { ProgramRun::setWaitLimit(0); }

    // Changes the run's row and reads the run table again.
    void setCotab(const Columns& columns)
    {
        run.setCotab(columns);
        run.runbase->runCursor().reselect();
    }

    // Makes a row of the run table the current run.
    void selectRun(int row)
    {
        run.runbase->openView(run.runbase->Cotab());
        run.runbase->runCursor().moveTo(row);
    }

    // Check Data Status of the current run as the main window evaluates it, Create Input
    // File's refusals among them.
    std::optional<RunStatus> checkedStatus()
    {
        RunStatusContext context{run.runbase->database(), main.projectDir, main.currentRunId, main.Frunfile};
        context.inputCheck = [this](bool treatAsParticulate) {
            RunInputContext input(*run.runbase, run.runVersion);
            input.projectDir = main.projectDir;
            input.runFile = main.Frunfile;
            input.currentRunId = main.currentRunId;
            input.treatAsParticulate = treatAsParticulate;
            return createInputCheck(input, modelProgramFolder(main));
        };
        ParticulateDecision particulate{main.treatAsParticulate, main.particulateDecided};
        const std::optional<RunStatus> checked = evaluateRunStatus(run.runbase->currentRun(), context, particulate);
        main.treatAsParticulate = particulate.treatAsParticulate;
        main.particulateDecided = particulate.particulateDecided;
        return checked;
    }

    // Gives the run what Check Data Status asks of every group: concentrations on flat
    // terrain, a table, a discrete receptor and the whole met file.
    void completeForStatus()
    {
        setCotab({{"MODELOCONC", 1}, {"TERRHGTS", "FLAT"}, {"RECT11", "FIRST"}, {"GDCFILNAM", "rec\\one.dca"},
                  {"WHOLEMET", 1}});
        for (const char* column : {"STRTYR", "STMON", "STDAY", "STHOUR", "ENDYR", "ENDMON", "ENDDAY", "ENDHOUR"}) {
            setCotab({{column, QVariant()}});
        }
        run.writeFile("rec/one.dca", "     100.0     200.0\r\n");
        isStatusChecked = true;
    }

    QString cotab(const char* column, const QString& runId = RunFixture::kRunId) const
    {
        QSqlQuery query(run.runbase->database());
        query.prepare(QStringLiteral("SELECT %1 FROM cotab WHERE RUNID = ?").arg(column));
        query.addBindValue(runId);
        return query.exec() && query.next() ? query.value(0).toString() : QString("no row");
    }

    // Waits until every process has ended and its end is handled.
    bool waitForProcesses()
    {
        return QTest::qWaitFor(
            [this] {
                return std::all_of(core->processInputs.begin(), core->processInputs.end(),
                                   [](const QString& input) { return input.isEmpty(); });
            },
            60000);
    }

    // Finalises as the main window's timer does once every process has ended, and waits
    // until a merge has ended.
    bool finalize()
    {
        main.aermodRunning = false;
        panel.clear();
        core->FinalizeRun();
        return QTest::qWaitFor([this] { return !core->isMerging(); }, 60000);
    }

    bool finishRun() { return waitForProcesses() && finalize(); }

    // A real run answered for: no test mode; a run again of the same input also writes over
    // the output files of the run before (Yes to that question).
    void launch(bool isRunAgain = false)
    {
        run.env.prompter().queueAnswer(Prompter::Answer::No);
        if (isRunAgain) {
            run.env.prompter().queueAnswer(Prompter::Answer::Yes);
        }
        core->runaermodClick();
    }

    // The memo as one text, lines separated by '|'.
    std::string memoText() const { return memo.join('|').toStdString(); }

    RunFixture run;
    ProgramFolder programs;
    WorkingState main;
    RunStatus status;         // what Check Data Status says, unless isStatusChecked
    bool isStatusChecked = false; // Check Data Status evaluates the run
    StatusRows panel;
    QStringList memo;
    QStringList output;
    bool isTimerOn = false;
    bool installedPublic = false; // the public AERMOD runs, not its stand-in
    QList<bool> locks;
    std::optional<QStringList> pickedSources = QStringList{};
    std::unique_ptr<RunPageCore> core;
};
