/*
 * Prepares small AERMOD runs for tests and reads back what they leave. One part supplies
 * meteorology and a matching input, or moves an existing input onto the same short period; both
 * inputs take their STARTEND line from kShortMetPeriod. The other part runs a program in a given
 * folder, lets aermodVerdict judge the result, and picks values out of the output text.
 */
#include "aermodcase.h"

#include "fixturemet.h"
#include "runs/programrun.h"
#include "runs/programverdict.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>


void writeShortMet(const QString& folder, const QString& stem)
{
    QDir().mkpath(folder);
    writeFixtureMet(folder.toStdString(), 2, stem.toStdString());
}

// The grid has three steps of 500 from 0 each way, so x and y are 0, 500 and 1000 and the source
// stands on the middle receptor. File paths are relative and resolve against the folder the
// program is started in.
QByteArray shortAermodInput()
{
    return "CO STARTING\r\n   TITLEONE Short run\r\n   MODELOPT CONC FLAT\r\n   AVERTIME 1 PERIOD\r\n"
           "   POLLUTID OTHER\r\n   RUNORNOT RUN\r\nCO FINISHED\r\n"
           "SO STARTING\r\n   LOCATION STK1 POINT 500.0 500.0 0.0\r\n"
           "   SRCPARAM STK1 10.0 30.0 400.0 15.0 2.0\r\n   SRCGROUP ALL\r\nSO FINISHED\r\n"
           "RE STARTING\r\n   GRIDCART G1 STA\r\n   GRIDCART G1 XYINC 0.0 3 500.0 0.0 3 500.0\r\n"
           "   GRIDCART G1 END\r\nRE FINISHED\r\n"
           "ME STARTING\r\n   SURFFILE met/short.sfc\r\n   PROFFILE met/short.pfl\r\n"
           "   SURFDATA 99999 2024\r\n   UAIRDATA 99999 2024\r\n   PROFBASE 0.0 METERS\r\n"
           + QByteArray(kShortMetPeriod) + "\r\nME FINISHED\r\n"
           "OU STARTING\r\n   RECTABLE ALLAVE FIRST\r\n   PLOTFILE 1 ALL FIRST runs/short.plt\r\nOU FINISHED\r\n";
}

QStringList withShortMetPeriod(const QStringList& inputLines)
{
    QStringList lines = inputLines;
    // Group 1 keeps everything before the year, so "   SURFDATA 123 1990" becomes "   SURFDATA 123
    // 2024"; text after the year is kept too.
    static const QRegularExpression kYear(R"(^(\s+(SURFDATA|UAIRDATA)\s+\S+\s+)\d+)");
    bool hasPeriod = false;
    for (QString& line : lines) {
        if (line.trimmed().startsWith("STARTEND")) {
            line = kShortMetPeriod;
            hasPeriod = true;
        }
        const QRegularExpressionMatch year = kYear.match(line);
        if (year.hasMatch()) {
            line = year.captured(1) + "2024" + line.mid(year.capturedEnd());
        }
    }
    if (!hasPeriod) {
        // Without a STARTEND line the period must go inside the ME block, so it is inserted before
        // the closing line, or appended when none is found.
        const qsizetype finished = lines.indexOf(QRegularExpression("^ME FINISHED"));
        lines.insert(finished < 0 ? lines.size() : finished, kShortMetPeriod);
    }
    return lines;
}

AermodOutcome runAermod(const QString& program, const QString& folder, const QString& input, const QString& output)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, {input, output});
    // Blocks for at most two minutes.
    process.waitForFinished(120000);
    ProgramResult result;
    result.end = process.exitStatus() == QProcess::CrashExit ? ProgramEnd::Crashed : ProgramEnd::Exited;
    result.code = process.exitCode();
    result.programPath = program;
    result.errorOutput = QString::fromLocal8Bit(process.readAllStandardError()).right(2000);
    const QString outputPath = QDir(folder).filePath(output);
    const ProgramVerdict verdict = aermodVerdict(result, outputPath);
    AermodOutcome outcome;
    outcome.isSuccess = verdict.isSuccess;
    outcome.failureText = verdict.failureText(aermodFailedHeadline());
    static const QRegularExpression kCode(R"(^\s?([A-Z]{2}) (E\d{3})\s)");
    for (const QString& line : verdict.fatalLines) {
        const QRegularExpressionMatch match = kCode.match(line);
        const QString code = match.captured(1) + " " + match.captured(2);
        // Lines without a code are skipped, and a repeated code is kept once, in order of first
        // appearance.
        if (match.hasMatch() && !outcome.fatalCodes.contains(code)) {
            outcome.fatalCodes << code;
        }
    }
    QFile outputFile(outputPath);
    // An output that cannot be opened leaves the text empty.
    if (outputFile.open(QIODevice::ReadOnly)) {
        outcome.output = QString::fromLatin1(outputFile.readAll());
    }
    return outcome;
}

// Accepts both "1ST HIGH VALUE IS" and "1ST HIGHEST VALUE IS", and returns the numbers as printed,
// in output order.
QStringList highestValues(const QString& outputText)
{
    static const QRegularExpression kValue(R"(1ST HIGH(?:EST)? VALUE IS\s+(\S+))");
    QStringList values;
    for (auto match = kValue.globalMatch(outputText); match.hasNext();) {
        values << match.next().captured(1);
    }
    return values;
}
