#include "scenariorunner.h"

#include "common/prompter.h"
#include "common/textfilereader.h"
#include "runs/tallyrunrun.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>

namespace {

constexpr int kProjectSlot = 8;

int slotOf(int folder)
{
    return folder == 0 ? kProjectSlot : folder;
}

int folderOf(int slot)
{
    return slot == kProjectSlot ? 0 : slot;
}

QString codeText(const ProgramResult& result)
{
    return QString::number(result.code);
}

QString leftOutMessage(const QList<ScenarioRow>& scenarios, const QMap<int, QStringList>& leftOut)
{
    QString text = "The scenario run is not complete: the base file holds no values of these "
                   "sources, whose emissions the results leave out:";
    for (const ScenarioRow& scenario : scenarios) {
        if (leftOut.contains(scenario.mrunId)) {
            text += "\n" + scenario.runFile + ": " + leftOut.value(scenario.mrunId).join(", ");
        }
    }
    return text + "\nTake them out of the scenario, or make them sources of the base run and run "
                  "it again.";
}

} // namespace

ScenarioRunner::ScenarioRunner(QSqlDatabase db, QObject* parent)
    : QObject(parent)
    , db(std::move(db))
{
}

void ScenarioRunner::start(const QString& programDir, const QString& projectDir, int folder, Kind kind,
                           const QList<ScenarioRow>& runs, int threads)
{
    const int slot = slotOf(folder);
    auto* run = new TallyrunRun(programDir, projectDir, folder, this, threads);
    workers[std::size_t(slot - 1)] = {run, kind, runs, projectDir, folder};
    lastSlot = slot;
    run->setEndHandler([this, slot](const ProgramResult& result) { runEnded(slot, result); });
    run->start();
}

bool ScenarioRunner::isActive() const
{
    for (int slot = 1; slot <= slotCount(); ++slot) {
        if (isBusy(slot)) {
            return true;
        }
    }
    return false;
}

QString ScenarioRunner::progressFile() const
{
    if (lastSlot == 0 || !isBusy(lastSlot)) {
        return {};
    }
    const Worker& worker = workers[std::size_t(lastSlot - 1)];
    return QDir(scenarioRunFolder(worker.projectDir, folderOf(lastSlot))).filePath("progress.log");
}

bool ScenarioRunner::isBusy(int slot) const
{
    return !workers[std::size_t(slot - 1)].run.isNull();
}

bool ScenarioRunner::isStillActive(int slot) const
{
    const QPointer<ProgramRun>& run = workers[std::size_t(slot - 1)].run;
    return run && run->isActive();
}

void ScenarioRunner::terminate(int slot)
{
    if (const QPointer<ProgramRun>& run = workers[std::size_t(slot - 1)].run) {
        run->terminate();
    }
}

void ScenarioRunner::runEnded(int slot, const ProgramResult& result)
{
    // The end handler runs before the run deletes itself: free the slot now.
    const Worker worker = std::exchange(workers[std::size_t(slot - 1)], Worker{});
    const QMap<int, QStringList> leftOut =
        result.isSuccess() ? sourcesLeftOut(worker) : QMap<int, QStringList>();
    if (result.isSuccess()) {
        if (worker.kind == Kind::Single) {
            completeSingle(worker, leftOut);
        } else {
            completeBatch(worker, leftOut);
        }
    }
    if (!isActive()) {
        emit allEnded();
    }
    if (result.end == ProgramEnd::Missing || result.end == ProgramEnd::LaunchFailed) {
        return; // the worker has said why
    }
    if (result.isSuccess() && !leftOut.isEmpty()) {
        prompter().message(leftOutMessage(worker.scenarios, leftOut), Prompter::Icon::Warning);
    } else if (result.isSuccess()) {
        prompter().message("Scenario processor completed execution of Scenario Run!");
    } else if (worker.kind == Kind::Single) {
        prompter().message("Scenario processor returned error value:  " + codeText(result), Prompter::Icon::Error);
    } else {
        prompter().message("Scenario processor returned error value :  " + codeText(result), Prompter::Icon::Error);
    }
}

QMap<int, QStringList> ScenarioRunner::sourcesLeftOut(const Worker& worker) const
{
    QStringList log;
    const QDir folder(scenarioRunFolder(worker.projectDir, worker.folder));
    readTextLines(folder.filePath("procnc.log"), log);
    const QStringList notFound = sourcesNotFoundInLog(log);
    QMap<int, QStringList> leftOut;
    for (const ScenarioRow& scenario : worker.scenarios) {
        QStringList missing;
        QString error;
        const bool isLeftOut = !notFound.isEmpty()
            && scenarioSourcesAmong(db, scenario.mrunId, notFound, missing, error)
            && !missing.isEmpty();
        if (isLeftOut) {
            leftOut.insert(scenario.mrunId, missing);
        }
    }
    return leftOut;
}

void ScenarioRunner::completeSingle(const Worker& worker, const QMap<int, QStringList>& leftOut)
{
    const ScenarioRow& scenario = worker.scenarios.first();
    const QStringList sourcesLeftOut = leftOut.value(scenario.mrunId);
    QString error;
    if (!stampScenario(db, scenario.mrunId, "mrunLastRunEnd", error)) {
        prompter().message("Scenario Run post returned error :" + error, Prompter::Icon::Error);
    }
    const QString report = scenarioFile(worker.projectDir, scenario.runFile, ".out");
    if (!QFileInfo(report).isFile()) {
        prompter().message("Output File is not Available", Prompter::Icon::Warning);
    } else if (!prependInputToReport(scenarioFile(worker.projectDir, scenario.runFile, ".ain"), report,
                                     sourcesLeftOut, error)) {
        prompter().message("Could not update the output file", Prompter::Icon::Warning);
    }
    if (sourcesLeftOut.isEmpty() && !stampScenario(db, scenario.mrunId, "mrunLastRunSuccessful", error)) {
        prompter().message(error, Prompter::Icon::Error);
    }
}

void ScenarioRunner::completeBatch(const Worker& worker, const QMap<int, QStringList>& leftOut)
{
    for (const ScenarioRow& scenario : worker.scenarios) {
        QString error;
        if (!stampScenario(db, scenario.mrunId, "mrunLastRunEnd", error)) {
            prompter().message(error, Prompter::Icon::Error);
        }
        if (!prependInputToReport(scenarioFile(worker.projectDir, scenario.runFile, ".ain"),
                                  scenarioFile(worker.projectDir, scenario.runFile, ".out"),
                                  leftOut.value(scenario.mrunId), error)) {
            prompter().message("Could not update the output file", Prompter::Icon::Warning);
        }
    }
}
