#include "aerliterunm.h"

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

void AERLiteRunM::nextRun()
{
    while (nextIndex < runList.size()) {
        const QString name = runList[nextIndex++].trimmed();
        const QString input = "sruns/" + fileText(withExtension(name, ".ain"));
        if (!QFile::exists(nativePath(projectDir, input))) {
            // The runs started so far still count.
            statusAdd("Input File is not Available " + input);
            finish();
            return;
        }
        const QString failure = prepareRun(input, withExtension(input, ".aou"));
        if (!failure.isEmpty()) {
            statusAdd("Could not submit the run " + failure);
            continue;
        }
        const QString program = "Plinth_" + model;
        if (!QFileInfo(QDir(programDir).filePath(program)).isFile()) {
            continue;
        }
        auto* run = new ProgramRun(
            {programDir, program, {QString::number(folderNumber)}, projectDir, {}, 1, 1}, this);
        run->setEndHandler([this](const ProgramResult& result) { runEnded(result); });
        run->start();
        return;
    }
    finish();
}

// Control file, met copies and a real run set in the input; the failure's text, else empty.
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
    bool isRunSet = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (const char* keyword : {"   SURFFILE", "   PROFFILE"}) {
            QString metFile;
            lines[i] = metFileLine(lines[i], keyword, metFile);
            if (!metFile.isEmpty()) {
                copyMetFile(projectDir, metFile, folder);
            }
        }
        if (!isRunSet && i > 0 && lines[i].contains("   RUNORNOT NOT")) {
            lines[i] = "   RUNORNOT RUN";
            isRunSet = true;
        }
    }
    return writeTextFile(nativePath(projectDir, input), lines, LineEnd::CrLf).error;
}

void AERLiteRunM::runEnded(const ProgramResult& result)
{
    if (result.end == ProgramEnd::LaunchFailed) {
        statusAdd("Could not submit the run " + result.errorText);
    } else {
        ++runsStarted;
    }
    if (result.end == ProgramEnd::Terminated) {
        finish();
        return;
    }
    QMetaObject::invokeMethod(this, &AERLiteRunM::nextRun, Qt::QueuedConnection);
}

void AERLiteRunM::finish()
{
    if (isEnded) {
        return;
    }
    isEnded = true;
    if (endHandler) {
        endHandler(runsStarted);
    }
    emit ended();
    deleteLater();
}
