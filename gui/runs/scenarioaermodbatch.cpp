/*
 * Runs a list of scenario inputs through the model one after another, in one numbered folder under
 * sruns. start() queues nextRun(), which prepares the next input, launches it and returns;
 * runEnded() judges the result, moves the written files to sruns and queues nextRun() again.
 * Because the runs share the folder, one must be gathered before the next is prepared. The batch
 * ends in finish(), which hands over the count of good runs and the failure texts, then schedules
 * the object's own deletion.
 */
#include "scenarioaermodbatch.h"

#include "scenarioaermodrun.h"
#include "aermodfiles.h"
#include "aermodinput/runinputwriter.h"
#include "common/projectpath.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "programrun.h"
#include "programverdict.h"
#include "runfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Nothing runs until start(). statusAdd is called without a test, so it must hold a function; the
// end handler may stay unset.
ScenarioAermodBatch::ScenarioAermodBatch(const QString& programDir, const QString& projectDir,
                                         const QString& model, const QString& baseFile,
                                         const QStringList& runList, int folder,
                                         std::function<bool(const QString&)> statusAdd, QObject* parent)
    : QObject(parent), programDir(programDir), projectDir(projectDir), model(model.trimmed()),
      baseFile(baseFile), runList(runList), folderNumber(folder), statusAdd(std::move(statusAdd))
{
}

void ScenarioAermodBatch::start()
{
    isStarted = true;
    // The first run starts from the event loop, as every later one does.
    QMetaObject::invokeMethod(this, &ScenarioAermodBatch::nextRun, Qt::QueuedConnection);
}

void ScenarioAermodBatch::terminate()
{
    // With no run under way, a queued nextRun() sees this flag, skips its loop and goes straight
    // to finish().
    isStopping = true;
    if (current) {
        current->terminate();
    }
}

void ScenarioAermodBatch::nextRun()
{
    while (!isStopping && nextIndex < runList.size()) {
        // The index moves on before any check, so an input that is skipped below is not tried
        // again.
        const QString name = runList[nextIndex++].trimmed();
        const QString scenarioInput = "sruns/" + fileText(withExtension(name, ".ain"));
        // A missing input ends the whole batch, whereas a failed preparation only skips that run.
        if (!QFile::exists(nativePath(projectDir, scenarioInput))) {
            // The runs done so far still count.
            statusAdd("Input File is not Available " + scenarioInput);
            finish();
            return;
        }
        // With folder 2, "sruns/case1.ain" becomes "sruns/2/runs/case1.ain", relative to the
        // project folder.
        const QString input = folderPath() + "/runs/" + QFileInfo(scenarioInput).fileName();
        const QString output = withExtension(input, ".aou");
        const QString failure = prepareRun(scenarioInput, input, output);
        if (!failure.isEmpty()) {
            statusAdd("Could not submit the run " + failure);
            continue;
        }
        const ProgramStart setup = rerunStart(programDir, projectDir, model, input, folderNumber);
        if (!QFileInfo(setup.programPath()).isFile()) {
            continue;
        }
        current = new ProgramRun(setup, this);
        current->setEndHandler([this, output](const ProgramResult& result) { runEnded(output, result); });
        current->start();
        return;
    }
    finish();
}

QString ScenarioAermodBatch::folderPath() const
{
    return QStringLiteral("sruns/%1").arg(folderNumber);
}

// The control file and the scenario's input made to run in the worker's folder (its met
// files copied there, its result files named after the scenario); the failure's text, else
// empty.
QString ScenarioAermodBatch::prepareRun(const QString& scenarioInput, const QString& input, const QString& output)
{
    const QString folder = QDir(projectDir).filePath(folderPath());
    QDir(folder).mkpath("runs");
    const QString error =
        writeControlFile(QDir(folder).filePath("aerrun.cnt"), {input, output, fileText(baseFile)});
    if (!error.isEmpty()) {
        return error;
    }
    QStringList lines;
    if (!readTextLines(nativePath(projectDir, scenarioInput), lines)) {
        return "Could not read " + scenarioInput;
    }
    // "sruns/case1.ain" gives the prefix "case1_", which keeps result files of different scenarios
    // apart once they lie together in sruns.
    const QString scenario = QFileInfo(scenarioInput).completeBaseName() + "_";
    QString refused;
    const QStringList folderLines = rerunInputLines(lines, projectDir, folder, refused);
    if (!refused.isEmpty()) {
        return refused + " of " + scenarioInput;
    }
    const WriteResult written = writeTextFile(nativePath(projectDir, input),
                                              withWrittenFilePrefix(folderLines, scenario), LineEnd::CrLf);
    // Taken last, so that the list includes the control file and the input just written; gathering
    // uses it to tell them from what the run writes.
    prepared = filesUnder(folder);
    return written.error;
}

void ScenarioAermodBatch::runEnded(const QString& output, const ProgramResult& result)
{
    if (result.end == ProgramEnd::Terminated) {
        // Ended at shutdown: neither done nor reported.
        isStopping = true;
        finish();
        return;
    }
    // Every file the run wrote goes to sruns, so the folder is ready for the next input.
    const QString folder = QDir(projectDir).filePath(folderPath());
    const QString sruns = QDir(projectDir).filePath("sruns");
    const QString outputPath = nativePath(projectDir, output);
    // The verdict needs the output file at this path, so it comes before the gathering that moves
    // it away.
    const ProgramVerdict verdict = aermodVerdict(result, outputPath);
    // Only the file name is kept, so files from subfolders such as runs land directly in sruns.
    const QStringList uncopied = gatherWrittenFiles(
        folder, prepared, [&sruns](const QString& written) { return QDir(sruns).filePath(QFileInfo(written).fileName()); },
        Gathering::Move);
    const QString gathered = "sruns/" + QFileInfo(output).fileName();
    // A launch failure is reported at once through statusAdd and is not added to the failures
    // handed over at the end.
    if (result.end == ProgramEnd::LaunchFailed) {
        statusAdd("Could not submit the run " + result.errorText);
    } else if (!verdict.isSuccess) {
        failures << gathered + ": " + verdict.failureText(aermodFailedHeadline());
    } else if (!uncopied.isEmpty()) {
        failures << gathered + ": " + uncopied.join('\n');
    } else {
        ++runsDone;
    }
    // Queued, so this handler returns before the next run is created.
    QMetaObject::invokeMethod(this, &ScenarioAermodBatch::nextRun, Qt::QueuedConnection);
}

void ScenarioAermodBatch::finish()
{
    // Keeps the end handler and the signal to a single call.
    if (isEnded) {
        return;
    }
    isEnded = true;
    if (endHandler) {
        endHandler(runsDone, failures);
    }
    emit ended();
    deleteLater();
}
