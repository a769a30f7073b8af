/*
 * Follows a run through its log files and notices when it ends. Each tick builds a row from the
 * last log line of every process, shows it if the status panel still says the run is on, and then
 * asks the process slots whether work remains. When none does, the running flag goes down and the
 * hooks clear the panel, refresh the status and finalise, in that order.
 */
#include "aermodmonitor.h"

#include "appstate/processslots.h"
#include "common/numbertext.h"

#include <QDir>
#include <QFile>

namespace {

// AERMOD's progress lines are short; a tail this long holds the last one.
constexpr qint64 kTailBytes = 4096;

// The text less the characters up to a blank (codes 0 to 32) at both ends.
QString trimControls(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= ' ') {
        ++first;
    }
    // The test against first stops a text of blanks only from being passed twice; it gives an
    // empty result. " 12 " has first 1 and last 3, so two characters are kept.
    while (last > first && text.at(last - 1).unicode() <= ' ') {
        --last;
    }
    return text.mid(first, last - first);
}

QString logPath(const QString& projectDir, int process)
{
    return QDir(projectDir).filePath(QStringLiteral("runs/%1/aerrun.log").arg(process));
}

bool allProcessesEnded(int processCount, const ProcessSlots& workers)
{
    if (processCount < 2) {
        return !workers.isBusy(1);
    }
    // Slots count from 1, and every slot is asked, not just the first processCount.
    for (int slot = 1; slot <= workers.slotCount(); ++slot) {
        if (workers.isBusy(slot)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<QString> lastLineOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const qint64 size = file.size();
    // A file of 10000 bytes is read from byte 5904; one of 4096 or less from its start.
    if (size > kTailBytes && !file.seek(size - kTailBytes)) {
        return std::nullopt;
    }
    QByteArray tail = file.readAll();
    if (tail.isEmpty()) {
        return std::nullopt;
    }
    // One final break is dropped, '\n' before '\r' because CRLF ends in '\n'. "a\r\nb\r\n" becomes
    // "a\r\nb", whose last break is at 2, so the line starts at 3. With no break at all, -1 + 1
    // gives 0 and the whole tail is the line.
    if (tail.endsWith('\n')) {
        tail.chop(1);
    }
    if (tail.endsWith('\r')) {
        tail.chop(1);
    }
    const qsizetype lineStart = std::max(tail.lastIndexOf('\n'), tail.lastIndexOf('\r')) + 1;
    return QString::fromLatin1(tail.mid(lineStart));
}

QString progressPiece(const QString& lastLine, int processCount)
{
    if (processCount < 2) {
        return trimControls(lastLine.mid(24, 22));
    }
    // On a line too short to reach position 28, mid gives an empty text, which fails the digit
    // test and yields the blanks.
    const QString digits = trimControls(lastLine.mid(28, 6));
    return QStringLiteral(" | ") + (IsAllDigits(digits) ? digits : QString(6, ' '));
}

QString progressText(const QString& projectDir, int processCount)
{
    if (!QFile::exists(logPath(projectDir, 1))) {
        return {};
    }
    QString text;
    for (int process = 1; process <= processCount; ++process) {
        if (const auto line = lastLineOfFile(logPath(projectDir, process))) {
            text += progressPiece(*line, processCount);
        }
    }
    return text;
}

void aermodMonitorTick(bool& aermodRunning, const QString& projectDir, int processCount,
                       const ProcessSlots& workers, const AermodMonitorHooks& hooks)
{
    if (!aermodRunning) {
        return;
    }
    const QString text = progressText(projectDir, processCount);
    // An empty row is not shown, so what the panel held stays until there is progress to report.
    if (!text.isEmpty() && hooks.statusContains(QStringLiteral("AERMOD is running"))) {
        hooks.setProgressRow(text);
    }
    if (!allProcessesEnded(processCount, workers)) {
        return;
    }
    aermodRunning = false;
    hooks.clearStatusPanel();
    hooks.refreshRunStatus();
    hooks.finalizeRun();
}
