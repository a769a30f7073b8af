/*
 * Starts the public AERMOD with its input and output paths made relative to the run folder, and
 * can turn its printed day lines into a progress log. publicStart settles folder and arguments
 * before the base class is built; logDayProgress, called before start, hooks the printed lines;
 * reportEnd closes the log and reports a missing program.
 */
#include "epaaermodrun.h"

#include "common/projectpath.h"
#include "modelprograms.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString withOutputExtension(const QString& path)
{
    const QFileInfo info(path);
    // Only the last extension is replaced: runs/a.b.inp gives runs/a.b.out. A bare file name has
    // the path ".", which is left off.
    const QString stem = info.completeBaseName() + ".out";
    return info.path() == "." ? stem : info.path() + "/" + stem;
}

// The input as its run folder sees it: "runs/<name>.inp".
QString pathInRunFolder(const QString& inputPath)
{
    const QFileInfo input(fileText(inputPath));
    return QFileInfo(input.path()).fileName() + "/" + input.fileName();
}

ProgramStart publicStart(const QString& programDir, const QString& projectDir,
                         const QString& programName, const QString& inputPath)
{
    const QString input = pathInRunFolder(inputPath);
    return {programDir,
            programName,
            {input, withOutputExtension(input)},
            QDir(projectDir).filePath(publicRunFolder(inputPath)),
            {},
            EpaAermodRun::kMissing,
            EpaAermodRun::kLaunchFailed};
}

} // namespace

QString publicRunFolder(const QString& inputPath)
{
    // Two steps up: runs/2/runs/x.inp gives runs/2/runs, then runs/2.
    const QString folder = QFileInfo(fileText(inputPath)).path();
    return QFileInfo(folder).path();
}

QByteArray dayProgressLine(const QByteArray& printedLine)
{
    static const QRegularExpression kDayLine(R"(Day\s+No\.\s*(\d+)\s+of\s+(\d+))");
    const QRegularExpressionMatch match = kDayLine.match(QString::fromLatin1(printedLine));
    if (!match.hasMatch()) {
        return {};
    }
    // For day 12 of 2019, AERMOD is padded to 24 columns, Day begins in column 25 and 12 is
    // right-aligned in six columns, 29 to 34.
    return QStringLiteral("%1Day %2 of %3")
        .arg("AERMOD", -24)
        .arg(match.captured(1).toInt(), 6)
        .arg(match.captured(2))
        .toLatin1();
}

EpaAermodRun::EpaAermodRun(const QString& programDir, const QString& projectDir,
                           const QString& programName, const QString& inputPath, int slot,
                           std::function<bool(const QString&)> statusAdd, QObject* parent)
    : ProgramRun(publicStart(programDir, projectDir, programName, inputPath), parent),
      processSlot(slot), statusAdd(std::move(statusAdd))
{
}

bool EpaAermodRun::logDayProgress()
{
    progressLog.setFileName(QDir(programStart().workingFolder).filePath("aerrun.log"));
    if (!progressLog.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    setOutputLineHandler([this](const QByteArray& printed) {
        const QByteArray line = dayProgressLine(printed);
        if (!line.isEmpty()) {
            progressLog.write(line + "\r\n");
            // Written out at once, so that a reader of the log sees each day while the program
            // runs.
            progressLog.flush();
        }
    });
    return true;
}

void EpaAermodRun::reportEnd(const ProgramResult& ending)
{
    progressLog.close();
    if (ending.end == ProgramEnd::Missing && statusAdd) {
        statusAdd(missingModelMessage(ending.programPath));
    }
}
