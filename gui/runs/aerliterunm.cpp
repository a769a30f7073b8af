/*
 * Works through a list of scenario inputs, one child program at a time. nextRun prepares the next
 * entry and returns once its program is started; runEnded records the result and queues nextRun
 * again, so nextIndex, runsDone and failures carry the state between the two. A missing input file
 * ends the whole list, while a failed preparation or a missing program skips just that entry. All
 * these paths end in finish, which reports once and schedules the object's deletion.
 */
#include "aerliterunm.h"

#include "aerliterun.h"
#include "aermodinput/runinputwriter.h"
#include "common/projectpath.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "programrun.h"
#include "runfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

AERLiteRunM::AERLiteRunM(const QString& programDir, const QString& projectDir,
                         const QString& model, const QString& baseFile,
                         const QStringList& runList, int folder,
                         std::function<bool(const QString&)> statusAdd, QObject* parent)
    : QObject(parent), programDir(programDir), projectDir(projectDir), model(model.trimmed()),
      baseFile(baseFile), runList(runList), folderNumber(folder), statusAdd(std::move(statusAdd))
{
}

void AERLiteRunM::start()
{
    isStarted = true;
    // The first run starts from the event loop, as every later one does.
    QMetaObject::invokeMethod(this, &AERLiteRunM::nextRun, Qt::QueuedConnection);
}

void AERLiteRunM::terminate()
{
    // With no program running, the flag alone ends the list: the queued nextRun skips its loop and
    // goes to finish.
    isStopping = true;
    if (current) {
        current->terminate();
    }
}

void AERLiteRunM::nextRun()
{
    while (!isStopping && nextIndex < runList.size()) {
        // The index moves on before anything can fail, so a continue below cannot meet the same
        // entry again.
        const QString name = runList[nextIndex++].trimmed();
        const QString input = "sruns/" + fileText(withExtension(name, ".ain"));
        if (!QFile::exists(nativePath(projectDir, input))) {
            // The runs done so far still count.
            statusAdd("Input File is not Available " + input);
            finish();
            return;
        }
        const QString output = withExtension(input, ".aou");
        const QString failure = prepareRun(input, output);
        if (!failure.isEmpty()) {
            statusAdd("Could not submit the run " + failure);
            continue;
        }
        const ProgramStart setup = rerunStart(programDir, projectDir, model, input, folderNumber);
        if (!QFileInfo(setup.programPath()).isFile()) {
            continue;
        }
        // An output left by an earlier run must not pass for this run's.
        QFile::remove(nativePath(projectDir, output));
        current = new ProgramRun(setup, this);
        current->setEndHandler([this, output](const ProgramResult& result) { runEnded(output, result); });
        current->start();
        return;
    }
    finish();
}

// Control file, met and include copies and a real run set in the input; the failure's
// text, else empty.
QString AERLiteRunM::prepareRun(const QString& input, const QString& output)
{
    const QString folder = QDir(projectDir).filePath(QStringLiteral("sruns/%1").arg(folderNumber));
    const QString error =
        writeControlFile(QDir(folder).filePath("aerrun.cnt"), {input, output, fileText(baseFile)});
    if (!error.isEmpty()) {
        return error;
    }
    QStringList lines;
    if (!readTextLines(nativePath(projectDir, input), lines)) {
        return "Could not read " + input;
    }
    // The scenario's input is rewritten in place, so its lines have to be read completely before
    // this write.
    return writeTextFile(nativePath(projectDir, input), rerunInputLines(lines, projectDir, folder),
                         LineEnd::CrLf)
        .error;
}

void AERLiteRunM::runEnded(const QString& output, const ProgramResult& result)
{
    if (result.end == ProgramEnd::Terminated) {
        // Ended at shutdown: neither done nor reported.
        isStopping = true;
        finish();
        return;
    }
    if (result.end == ProgramEnd::LaunchFailed) {
        statusAdd("Could not submit the run " + result.errorText);
    } else if (!result.isSuccess()) {
        failures << output + ": AERMOD returned error value:  " + QString::number(result.code);
    } else if (!QFileInfo(nativePath(projectDir, output)).isFile()) {
        failures << output + ": Output File is not Available";
    } else {
        // Success by exit code is not enough to get here: the output file has to exist as well.
        ++runsDone;
    }
    // Queued, so that this run's end handler returns before the next run is created.
    QMetaObject::invokeMethod(this, &AERLiteRunM::nextRun, Qt::QueuedConnection);
}

void AERLiteRunM::finish()
{
    // A second call must neither report again nor schedule another deletion.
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
