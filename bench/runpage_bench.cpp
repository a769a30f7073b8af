// The run page under a split run of 15 stand-in processes:
//  1. the user-interface thread's longest stall while the processes write their progress
//     logs for a while (the main window's monitor reading them every 5000 ms), and the launch;
//  2. the time from the last process's end to the confirmed merged file, beside Fuselot
//     alone appending the same pieces.
//   runpage_bench <standin folder> <Fuselot> [seconds receptors sources]  (60 2000 20)

#include "appstate/modelversion.h"
#include "appstate/processslots.h"
#include "appstate/statusrows.h"
#include "appstate/workingstate.h"
#include "common/scriptedprompter.h"
#include "mainwindow/aermodmonitor.h"
#include "projectdb/tablecursor.h"
#include "runbasefixture.h"
#include "runs/runpage_core.h"
#include "runs/runfolders.h"
#include "runs/runstatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

constexpr int kProcesses = 15;

// The two met files named here are the ones Bench creates in the project folder; the paths have to
// agree.
const QByteArray kRunFile =
    "CO STARTING\r\n   RUNORNOT NOT\r\n   POLLUTID MULTI\r\nCO FINISHED\r\nRE STARTING\r\n"
    "RE FINISHED\r\nME STARTING\r\n   SURFFILE met/day.sfc\r\n   PROFFILE met/day.pfl\r\n"
    "   STARTEND 19 01 01 01 19 12 31 24\r\nME FINISHED\r\nOU STARTING\r\nOU FINISHED\r\n";

// The run page's slots as the main window's monitor sees them.
class CoreSlots : public ProcessSlots
{
public:
    // Keeps a reference, so the core must outlive this object.
    explicit CoreSlots(const RunPageCore& core) : core(core) {}
    int slotCount() const override { return kProcesses; }
    // Slots are counted from 1 and processInputs from 0, so slot 1 looks at entry 0. A slot is
    // busy as long as its input name is not empty.
    bool isBusy(int slot) const override { return !core.processInputs[slot - 1].isEmpty(); }
    // Nothing else is known about a process here, so being active is the same as having an input
    // name.
    bool isStillActive(int slot) const override { return isBusy(slot); }
    void terminate(int) override {}

private:
    const RunPageCore& core;
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    // QFile does not create missing folders, so the path is made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

// A project with a MULTI run that has never run and a program folder of stand-ins.
struct Bench
{
    // runbase is built from dir in the initializer list, which works because dir is declared
    // before it.
    Bench(const QString& standins, const QString& fuselot)
        : runbase(makeRunBase(dir.filePath("db")))
    {
        main.projectDir = dir.filePath("project");
        main.programDir = dir.filePath("programs");
        main.Frunfile = "runs\\one.inp";
        main.currentRunId = "    1";
        QDir().mkpath(main.programDir);
        // The end of the link's name is the MODEL value given to the run below, so the two have to
        // be changed together. The program folder must exist before a link can be put into it.
        QFile::link(standins + "/tessock_standin", main.programDir + "/Tessock_A21112");
        QFile::link(fuselot, main.programDir + "/Fuselot");
        writeFile(main.projectDir + "/runs/one.inp", kRunFile);
        // Two files of 8 MiB each give the launch a real amount of data to copy.
        writeFile(main.projectDir + "/met/day.sfc", QByteArray(8 << 20, 's'));
        writeFile(main.projectDir + "/met/day.pfl", QByteArray(8 << 20, 'p'));
        addRun(*runbase, "    1", "MULTI");
        QSqlQuery query(runbase->database());
        // There is no WHERE clause, as the base holds just the one run added above. BASEFILE gives
        // the pieces their names: runs/multi.nc1 leads to multi_1.nc1 up to multi_15.nc1.
        query.exec("UPDATE cotab SET MODEL = 'A21112', BASEFILE = 'runs\\multi.nc1', "
                   "RUNFILE = 'runs\\one.inp', LastSuccessfulRun = '2010-01-01 00:00:00'");
        // The view is opened after the UPDATE, so that the row under the cursor carries the values
        // set there.
        runbase->openView(runbase->Cotab());
        runbase->runCursor().moveTo(0);

        RunStatus status;
        // All rows start out as complete, then the one for running the model is replaced.
        // kRunModelRow counts from 1, hence the subtraction.
        status.statusTexts = QStringList(kStatusRows, kStatusComplete);
        status.statusTexts[kRunModelRow - 1] = kModelCanBeRun;
        status.statusComments = QStringList(kStatusRows, " ");
        RunPageHooks hooks;
        // The status lines are collected in memo, whose last entry later tells main whether the
        // merge was confirmed.
        hooks.addStatusLine = [this](const QString&, const QString& line) { memo << line; };
        hooks.clearStatus = [] {};
        hooks.clearOutput = [] {};
        hooks.showOutput = [](const QStringList&) {};
        // The status is captured by value because the local variable is gone by the time the hook
        // is called.
        hooks.refreshRunStatus = [status] { return std::optional<RunStatus>(status); };
        hooks.statusAdd = [this](const QString& text) { return panel.StatusAdd(text); };
        hooks.statusContains = [this](const QString& text) { return panel.StatusContains(text); };
        hooks.statusReplace = [this](const QString& a, const QString& b) { return panel.StatusReplace(a, b); };
        hooks.setMonitorTimer = [](bool) {};
        hooks.refreshFileList = [] {};
        hooks.lockRun = [](bool) {};
        hooks.postPendingEdits = [] { return true; };
        hooks.selectSources = [] { return std::optional<QStringList>(); };
        // The return type is spelled out because a lambda would otherwise return a copy, and
        // changes made through the hook would not reach runControl.
        hooks.runControl = [this]() -> RunModelVersion& { return runControl; };
        // Several hooks hold this, so a Bench has to stay where it was constructed for as long as
        // the core lives.
        core = std::make_unique<RunPageCore>(main, *runbase, std::move(hooks), nullptr);
        // The processor count and the free space are fixed here, so the figures of the machine
        // running the bench do not decide how the run is split.
        core->machine.logicalProcessors = 32;
        core->machine.freeBytes = [](const QString&) { return 1e15; };
        core->realRun = true;
    }

    // Starts the run; the milliseconds the launch kept the interface thread.
    qint64 launch()
    {
        QElapsedTimer clock;
        clock.start();
        // Not a test run.
        static_cast<ScriptedPrompter&>(prompter()).queueAnswer(Prompter::Answer::No);
        // The answer has to be queued before the click, which asks for it. The cast above relies
        // on main having installed a ScriptedPrompter.
        core->runaermodClick();
        return clock.elapsed();
    }

    // An empty input name marks a slot whose process has ended. If the launch filled no slot this
    // holds at once, and longestStall returns 0 without waiting.
    bool allEnded() const
    {
        return std::all_of(core->processInputs.begin(), core->processInputs.end(),
                           [](const QString& input) { return input.isEmpty(); });
    }

    // The order of these members matters. dir comes first, so the folder exists before the run
    // base is made in it and is removed after everything else. core comes last, so it is destroyed
    // before the objects that it and its hooks refer to.
    QTemporaryDir dir;
    std::unique_ptr<RunBase> runbase;
    WorkingState main;
    StatusRows panel;
    QStringList memo;
    RunModelVersion runControl;
    std::unique_ptr<RunPageCore> core;
};

// Runs the event loop until done() holds; the longest gap between 10 ms ticks meanwhile,
// with the monitor's tick every 5000 ms. The loop sleeps between events, as the
// application's does.
qint64 longestStall(Bench& bench, const std::function<bool()>& done)
{
    QEventLoop loop;
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // restart returns the time since the previous tick, and the 10 ms that were planned are
        // taken off: a gap of 135 ms counts as a stall of 125 ms. This is done before asking
        // done(), so the last gap is included.
        longest = std::max(longest, sinceTick.restart() - 10);
        if (done()) {
            loop.quit();
        }
    });
    ticker.start(10);
    // The timers' callbacks refer to these locals. That holds because both timers are destroyed,
    // and their connections with them, before the function returns.
    CoreSlots processSlots(*bench.core);
    bool isRunning = true;
    const AermodMonitorHooks hooks{
        [&](const QString& text) { return bench.panel.StatusContains(text); },
        [&](const QString& text) { bench.panel.setRow(1, text); },
        [] {},
        [] {},
        [] {},
    };
    QTimer monitor;
    QObject::connect(&monitor, &QTimer::timeout, [&] {
        aermodMonitorTick(isRunning, bench.main.projectDir, bench.core->processCount, processSlots,
                          hooks);
    });
    monitor.start(5000);
    // The loop is entered only if there is something to wait for; otherwise the result is 0.
    if (!done()) {
        loop.exec();
    }
    return longest;
}

// Hard links to the pieces, so they outlive the merge that removes them.
void keepPieces(const QString& projectDir, const QString& keepDir)
{
    QDir().mkpath(keepDir + "/runs");
    for (int process = 1; process <= kProcesses; ++process) {
        const QString piece = QStringLiteral("/runs/multi_%1.nc1").arg(process);
        // Both names lead to the same data, which stays until the last name is removed, and
        // nothing is copied. Hard links need one file system, which holds here as both folders lie
        // in the same temporary folder. The target name must not exist yet.
        std::filesystem::create_hard_link((projectDir + piece).toStdString(), (keepDir + piece).toStdString());
    }
}

// Seconds Fuselot takes to append pieces 2 to 15 to a copy of piece 1; the merged file is
// removed afterwards.
double fuselotAlone(const QString& fuselot, const QString& projectDir, const QString& folder)
{
    namespace fs = std::filesystem;
    QDir().mkpath(folder + "/runs");
    // Piece 1 is really copied, because Fuselot appends to this file and a link would change the
    // kept piece. The function is called twice on the same pieces, and the second call needs them
    // unaltered. The copy is made before the clock starts.
    fs::copy_file((projectDir + "/runs/multi_1.nc1").toStdString(), (folder + "/runs/multi.nc1").toStdString(),
                  fs::copy_options::overwrite_existing);
    // The file appended to comes first, followed by the 14 pieces in order.
    QStringList control{"runs/multi.nc1"};
    for (int process = 2; process <= kProcesses; ++process) {
        const QString piece = QStringLiteral("runs/multi_%1.nc1").arg(process);
        // QFile::link does not replace an existing file, so an older link is removed first.
        QFile::remove(folder + "/" + piece);
        QFile::link(projectDir + "/" + piece, folder + "/" + piece);
        control << piece;
    }
    writeControlFile(folder + "/fuselot.cnt", control);
    QElapsedTimer clock;
    clock.start();
    QProcess merge;
    // The control file and the paths in it are relative, so Fuselot has to start in this folder.
    merge.setWorkingDirectory(folder);
    merge.start(fuselot, {});
    // -1 waits without a time limit; the default would give up after 30 seconds and cut a long
    // merge short. The measured time includes starting the process.
    merge.waitForFinished(-1);
    const double seconds = clock.elapsed() / 1000.0;
    // The links are removed but not the files they point to, so the kept pieces survive for the
    // next call.
    QDir(folder).removeRecursively();
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::printf("usage: runpage_bench <standin folder> <Fuselot> [seconds receptors sources]\n");
        return 0;
    }
    // Both paths are made absolute because they are used as link targets and, for Fuselot, from
    // another working directory, where a relative path would lead elsewhere.
    const QString standins = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString fuselot = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 60;
    // Sizes stay as text because they are passed on unread through the environment.
    const QByteArray receptors = argc > 4 ? argv[4] : "2000";
    const QByteArray sources = argc > 5 ? argv[5] : "20";
    // This must come before the first launch, which casts the installed prompter to this type.
    installPrompter(std::make_unique<ScriptedPrompter>());

    {
        Bench bench(standins, fuselot);
        // Child processes inherit the environment as it is when they start, so the variables are
        // set before launch. 60 seconds become 60000.
        qputenv("STANDIN_RUN_MS", QByteArray::number(seconds * 1000));
        qputenv("STANDIN_LOG_MS", "100");
        const qint64 launchMs = bench.launch();
        const qint64 stallMs = longestStall(bench, [&] { return bench.allEnded(); });
        std::printf("%-44s %8lld ms\n", "launch of 15 processes (folders, copies)", launchMs);
        std::printf("%-44s %8lld ms   goal 100 ms\n", "longest stall while 15 processes log", stallMs);
        // Cleared so that the processes of the next block do not inherit this block's run time and
        // logging.
        qunsetenv("STANDIN_LOG_MS");
        qunsetenv("STANDIN_RUN_MS");
    }
    {
        Bench bench(standins, fuselot);
        qputenv("STANDIN_RECEPTORS", receptors);
        qputenv("STANDIN_SOURCES", sources);
        bench.launch();
        // The result is not used: the call just keeps the event loop running until all processes
        // have ended.
        longestStall(bench, [&] { return bench.allEnded(); });
        const QString kept = bench.dir.filePath("kept");
        // This has to happen before FinalizeRun, because the merge removes the pieces from the
        // project folder.
        keepPieces(bench.main.projectDir, kept);
        const double aloneBefore = fuselotAlone(fuselot, kept, bench.dir.filePath("alone"));
        QElapsedTimer clock;
        clock.start();
        bench.main.aermodRunning = false;
        bench.core->FinalizeRun();
        // The clock covers FinalizeRun and the wait for the merge together, while the stall is
        // measured over the wait alone.
        const qint64 mergeStallMs = longestStall(bench, [&] { return !bench.core->isMerging(); });
        const double merged = clock.elapsed() / 1000.0;
        // The merge counts as confirmed only if this exact text is the last status line, so a
        // change of the message must be followed here.
        const bool isConfirmed = bench.memo.last() == "\n Successfully completed the AERMOD run";
        // Fuselot alone before and after the run's merge, so neither side has the cache's favour.
        const double aloneAfter = fuselotAlone(fuselot, kept, bench.dir.filePath("alone"));
        // The mean of both runs is the reference. With 2.0 s before and 2.2 s after it is 2.1 s,
        // and a merge of 2.31 s gives a ratio of 1.10.
        const double alone = (aloneBefore + aloneAfter) / 2;
        std::printf("%-44s %8.3f s   (before %.3f, after %.3f)\n", "Fuselot alone on the 15 pieces", alone,
                    aloneBefore, aloneAfter);
        std::printf("%-44s %8.3f s   ratio %5.2f (goal 1.2)%s\n", "last process end to confirmed merge",
                    merged, merged / alone, isConfirmed ? "" : "   MERGE NOT CONFIRMED");
        std::printf("%-44s %8lld ms\n", "longest stall during the merge", mergeStallMs);
    }
    return 0;
}
