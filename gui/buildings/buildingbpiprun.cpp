/*
 * Surrounds a BPIPPRM run with its checks, messages and file keeping. bpipStartProblem belongs
 * before the run, and so does making a BpipOutputKeeper, since its constructor reads the files
 * that restore() later puts back. After the run bpipSucceeded judges the result and bpipEndMessage
 * words it. isRunFileBehindBpip compares the AERMOD input with the output on disk, so it needs the
 * new output in place; runFileBackupQuestion asks about the outdated file and backUpRunFile moves
 * it.
 */
#include "buildingbpiprun.h"

#include "buildings/buildingfile.h"
#include "buildings/receptorfile.h"
#include "common/filechanges.h"
#include "common/projectpath.h"
#include "common/textfilewriter.h"
#include "runs/bpipprmrun.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace {

// BPIPPRM's own words, else the text of the library's result code.
QString resultText(const BpipResult& result)
{
    // A message takes precedence over the code; a code without a text of its own is shown as its
    // number.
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

// An empty file gives an empty array, which is different from no value: putBack writes the first
// back and removes the file for the second.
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
    return removeFile(path).error;
}

} // namespace

QString bpipStartProblem(const QString& projectDir, const QString& runId, const QString& buildingFl)
{
    // The building file is checked before the BPIP input, and the first one missing is the one
    // named. An empty name counts as missing.
    for (const QString& name : {buildingFl, bpipInputName(runId)}) {
        if (name.isEmpty() || !QFileInfo(nativePath(projectDir, name)).isFile()) {
            return "Specified Building File does not exist: " + shownPath(name);
        }
    }
    return {};
}

bool bpipSucceeded(const BpipResult& result, const QString& projectDir, const QString& runId)
{
    // A successful result is not enough: without an output file the run counts as failed.
    return result.isSuccess() && QFileInfo(nativePath(projectDir, bpipOutputName(runId))).isFile();
}

QString bpipEndMessage(const BpipResult& result, bool succeeded)
{
    if (succeeded) {
        return "BPIP completed execution";
    }
    // With code 0 and no message, resultText could only show "0", so the absent output is named
    // instead.
    if (result.code == 0 && result.message.isEmpty()) {
        return "BPIP returned error value:  no output file";
    }
    return "BPIP returned error value:  " + resultText(result);
}

// The contents are read through the two paths, so the class must declare the paths before the
// contents: members are initialised in order of declaration.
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
    // The summary is touched only after an earlier output was written back. If that write failed,
    // or there was no earlier output, the summary stays as it is now.
    if (!error.isEmpty() || !output) {
        return error;
    }
    return putBack(summaryPath, summary);
}

namespace {

// A file's building dimension lines, each as its keyword and values without the source's name
// (BPIPPRM writes its own 8-column names), sorted: the input lists its sources in its own order.
QStringList buildingDimensionLines(const QString& path)
{
    // The SO prefix is optional and the source name is matched but not captured.
    static const QRegularExpression kLine(R"(^\s*(?:SO\s+)?(BUILDHGT|BUILDWID|BUILDLEN|XBADJ|YBADJ)\s+\S+(.*)$)");
    QFile file(path);
    QStringList dimensions;
    // A file that cannot be opened gives the same empty list as one without dimension lines.
    if (!file.open(QIODevice::ReadOnly)) {
        return dimensions;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (const QRegularExpressionMatch match = kLine.match(QString::fromLatin1(line)); match.hasMatch()) {
            // Runs of blanks are collapsed, so column widths do not matter: "SO BUILDHGT S1
            // 34.0  34.0" gives "BUILDHGT 34.0 34.0". The numbers are still compared as text, so
            // 34.0 and 34.00 differ.
            dimensions << match.captured(1) + ' ' + match.captured(2).simplified();
        }
    }
    dimensions.sort();
    return dimensions;
}

} // namespace

bool isRunFileBehindBpip(const QString& projectDir, const QString& runFile, const QString& runId)
{
    const QString input = nativePath(projectDir, runFile);
    // An empty name or a missing run file is not behind, as there is nothing to renew. A run file
    // with dimensions is behind when the output is absent.
    return !runFile.isEmpty() && QFileInfo(input).isFile()
        && buildingDimensionLines(input) != buildingDimensionLines(nativePath(projectDir, bpipOutputName(runId)));
}

QString runFileBackupQuestion(const QString& projectDir, const QString& runFile)
{
    const QString backupName = fileText(replaceExtension(runFile, ".bak"));
    // An existing backup changes only the wording, so that Yes is not chosen without knowing it
    // will be replaced.
    const bool hasBackup = QFileInfo::exists(nativePath(projectDir, backupName));
    return "BPIPPRM gave these buildings new dimensions, which the AERMOD input file " + fileText(runFile)
        + " does not hold: Manage Run > Create Input File makes it again.\n"
          "Do you want to back up the present input file?\n"
          "Yes moves " + fileText(runFile) + " to " + backupName
        + (hasBackup ? ", replacing the backup there" : QString()) + "; No leaves " + fileText(runFile)
        + " as it is.";
}

// Both outcomes return a text to show, so a returned text does not by itself mean failure.
QString backUpRunFile(const QString& projectDir, const QString& runFile)
{
    const QString path = nativePath(projectDir, runFile);
    const QString backupName = replaceExtension(runFile, ".bak");
    const QString backup = nativePath(projectDir, backupName);
    // One move replaces the earlier backup: a failure leaves both files as they were.
    if (!moveReplacing(path, backup).ok) {
        return "The AERMOD input file " + fileText(runFile) + " could not be moved to " + fileText(backupName)
            + " and was left as it is, although it no longer holds these buildings.";
    }
    return "The AERMOD input file " + fileText(runFile) + " was kept as " + fileText(backupName)
        + ": it no longer holds these buildings. Manage Run > Create Input File makes it again.";
}
