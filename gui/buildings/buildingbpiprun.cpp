#include "buildingbpiprun.h"

#include "buildings/buildingfile.h"
#include "buildings/receptorfile.h"
#include "common/projectpath.h"
#include "common/textfilewriter.h"
#include "runs/bpipprmrun.h"

#include <QFile>
#include <QFileInfo>

namespace {

// BPIPPRM's own words, else the text of the library's result code.
QString resultText(const BpipResult& result)
{
    if (!result.message.isEmpty()) {
        return result.message;
    }
    switch (result.code) {
    case 1:
        return "Read Error on Input File";
    case 2:
        return "Memory Allocation Error";
    case 3:
        return "UTM Parameter Incorrect";
    case 4:
        return "Processing Error";
    case 5:
        return "Incorrect Switch Specified";
    default:
        return QString::number(result.code);
    }
}

std::optional<QByteArray> contentOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

// The error text of a failed write; empty when the file is back.
QString putBack(const QString& path, const std::optional<QByteArray>& content)
{
    if (content) {
        return writeTextFile(path, *content).error;
    }
    QFile::remove(path);
    return {};
}

} // namespace

QString bpipStartProblem(const QString& projectDir, const QString& runId, const QString& buildingFl)
{
    for (const QString& name : {buildingFl, bpipInputName(runId)}) {
        if (name.isEmpty() || !QFileInfo(nativePath(projectDir, name)).isFile()) {
            return "Specified Building File does not exist: " + shownPath(name);
        }
    }
    return {};
}

bool bpipSucceeded(const BpipResult& result, const QString& projectDir, const QString& runId)
{
    return result.isSuccess() && QFileInfo(nativePath(projectDir, bpipOutputName(runId))).isFile();
}

QString bpipEndMessage(const BpipResult& result, bool succeeded)
{
    if (succeeded) {
        return "BPIP completed execution";
    }
    if (result.code == 0 && result.message.isEmpty()) {
        return "BPIP returned error value:  no output file";
    }
    return "BPIP returned error value:  " + resultText(result);
}

BpipOutputKeeper::BpipOutputKeeper(const QString& projectDir, const QString& runId)
    : outputPath(nativePath(projectDir, bpipOutputName(runId)))
    , summaryPath(nativePath(projectDir, bpipSummaryName(runId)))
    , output(contentOf(outputPath))
    , summary(contentOf(summaryPath))
{
}

QString BpipOutputKeeper::restore() const
{
    const QString error = putBack(outputPath, output);
    if (!error.isEmpty() || !output) {
        return error;
    }
    return putBack(summaryPath, summary);
}

bool hasRunFile(const QString& projectDir, const QString& runFile)
{
    return !runFile.isEmpty() && QFileInfo(nativePath(projectDir, runFile)).isFile();
}

QString retireRunFile(const QString& projectDir, const QString& runFile, bool keepBackup)
{
    if (!hasRunFile(projectDir, runFile)) {
        return {};
    }
    const QString path = nativePath(projectDir, runFile);
    const QString backupName = replaceExtension(runFile, ".bak");
    const QString backup = nativePath(projectDir, backupName);
    if (keepBackup) {
        QFile::remove(backup);
        QFile::rename(path, backup);
    }
    QFile::remove(path);
    const QString why = ": it no longer holds these buildings. Manage Run > Create Input File makes it again.";
    if (keepBackup && QFileInfo(backup).isFile() && !QFileInfo(path).exists()) {
        return "The AERMOD input file " + fileText(runFile) + " was kept as " + fileText(backupName) + why;
    }
    if (QFileInfo(path).exists()) {
        return "The AERMOD input file " + fileText(runFile)
            + " could not be removed, although it no longer holds these buildings. Remove it before a model run.";
    }
    return "The AERMOD input file " + fileText(runFile) + " was removed" + why;
}
