#pragma once
// The main window's AERMOD progress monitor: on every tick of its timer it shows the
// progress read from the last line of each process's runs/<k>/aerrun.log and, once every
// process slot is free, hands the run to its finalisation.

#include <QString>

#include <functional>
#include <optional>

class ProcessSlots;

// The last line of a text file (a final line break ends it, it does not start an empty
// line), read from the file's tail only; no value when the file is missing, unreadable or
// empty.
std::optional<QString> lastLineOfFile(const QString& path);

// What one process's last log line adds to the progress row: with one process the characters
// 25 to 46; with several " | " and the digits of characters 29 to 34 (the day AERMOD is at,
// the hours Postcast has converted), or six blanks when those are not digits. Each trimmed of
// blanks and control characters.
QString progressPiece(const QString& lastLine, int processCount);

// The progress row of processCount processes in projectDir, each process's piece in turn;
// empty when process 1 has no log. A log that cannot be read adds nothing.
QString progressText(const QString& projectDir, int processCount);

// What the monitor calls in the main window and the run page.
struct AermodMonitorHooks
{
    std::function<bool(const QString&)> statusContains;
    std::function<void(const QString&)> setProgressRow; // row 1 of the status panel
    std::function<void()> clearStatusPanel;
    std::function<void()> refreshRunStatus;
    std::function<void()> finalizeRun;
};

// One tick of the monitor. aermodRunning is the main window's flag; it is cleared before
// the finalisation is called, so the finalisation runs once per run. Slot 1 alone decides
// the end of a one-process run, all slots that of a split run.
void aermodMonitorTick(bool& aermodRunning, const QString& projectDir, int processCount,
                       const ProcessSlots& workers, const AermodMonitorHooks& hooks);
