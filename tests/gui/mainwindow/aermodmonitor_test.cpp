#include "mainwindow/aermodmonitor.h"

#include "runs/epaaermodrun.h"
#include "standinslots.h"
#include "testenvironment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The main window's side of the monitor: a two-row panel and counters.
struct MonitorWindow
{
    QString rows[2];
    int refreshes = 0;
    int finalizations = 0;

    // The initialiser is positional, so the order of the five lambdas must match the members of
    // AermodMonitorHooks. They capture this, so the window has to outlive the hooks.
    AermodMonitorHooks hooks()
    {
        return {
            [this](const QString& text) {
                return rows[0].contains(text) || rows[1].contains(text);
            },
            [this](const QString& text) { rows[1] = text; },
            [this] { rows[0].clear(), rows[1].clear(); },
            [this] { ++refreshes; },
            [this] { ++finalizations; },
        };
    }
};

QString logOf(const QString& projectDir, int process)
{
    return QDir(projectDir).filePath(QString("runs/%1/aerrun.log").arg(process));
}

// The stand-in writes its three progress lines one by one: only its third (hour 72 + process)
// is the last before it waits.
bool showsLastProgress(const QString& projectDir, int process)
{
    const auto line = lastLineOfFile(logOf(projectDir, process));
    // Process 1 looks for " 000073 of ": 72 + 1, padded with zeros to six digits. While the log
    // has no line yet the result is false, so a wait goes on polling.
    return line && line->contains(QString(" %1 of ").arg(72 + process, 6, 10, QChar('0')));
}

} // namespace

TEST(AermodMonitor, ReadsTheLastLineFromTheTail)
{
    TestEnvironment env;
    QByteArray longLog;
    // The lines come to 53,890 bytes, which puts the last one far from the start of the file.
    for (int line = 0; line < 5000; ++line) {
        longLog += "line " + QByteArray::number(line) + "\r\n";
    }
    struct Case
    {
        const char* name;
        QByteArray bytes;
        // An empty string is a last line with nothing in it; nullopt means there is no line at
        // all, as in an empty or missing file.
        std::optional<QString> expected;
    };
    const Case kCases[] = {
        {"crlf", "first\r\nsecond\r\n", QString("second")},
        {"lf without final break", "first\nsecond", QString("second")},
        {"empty last line", "first\r\n\r\n", QString("")},
        {"long", longLog, QString("line 4999")},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lastLineOfFile(writeFixture(env.filePath(c.name), c.bytes)), c.expected);
    }
    EXPECT_EQ(lastLineOfFile(env.filePath("missing")), std::nullopt);
}

// With one process the row is the characters 25 to 46 of the last line; with several, each
// process adds " | " and the digits of characters 29 to 34, or six blanks. The public AERMOD's
// day lines, as its layer writes them, and Postcast's lines hold their counter there.
TEST(AermodMonitor, TakesTheColumnsOfOneOrSeveralProcesses)
{
    //                        1234567890123456789012345678901234567890123456789
    const QString progress = "Tessock stand-in processHr  000123 of 008760  more text";
    const QString day = QString::fromLatin1(dayProgressLine("+Now Processing Data For Day No.   22 of 2019"));
    struct Case
    {
        QString line;
        int processCount;
        QString expected;
    };
    // In the progress line "Hr" starts at character 25 and 000123 fills 29 to 34; the two blanks
    // at 45 and 46 are trimmed from the single row. "Finished normally" has "shed n" in the digit
    // columns, hence six blanks.
    const Case kCases[] = {
        {progress, 1, "Hr  000123 of 008760"},
        {"shorter than 25", 1, ""},
        {day, 1, "Day     22 of 2019"},
        {progress, 3, " | 000123"},
        {"Tessock stand-in process    \t42   rest", 2, " | 42"},
        {day, 3, " | 22"},
        {"Postcast                Hr  000296 of 000744", 3, " | 000296"},
        {"Tessock stand-in processFinished normally", 3, " |       "},
        {"short", 3, " |       "},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(progressPiece(c.line, c.processCount).toStdString(), c.expected.toStdString());
    }
}

// Three processes at days 22, 140 and 279 read " | 22 | 140 | 279"; a log that cannot be read
// adds nothing, and without the first log there is no row.
TEST(AermodMonitor, SkipsUnreadableLogsAndNeedsTheFirst)
{
    TestEnvironment env;
    const auto dayLine = [](int dayNumber) {
        return dayProgressLine("+Now Processing Data For Day No. " + QByteArray::number(dayNumber).rightJustified(4)
                               + " of 2019")
            + "\r\n";
    };
    writeFixture(logOf(env.path(), 1), dayLine(21) + dayLine(22));
    writeFixture(logOf(env.path(), 2), dayLine(140));
    writeFixture(logOf(env.path(), 3), dayLine(279));
    EXPECT_EQ(progressText(env.path(), 3).toStdString(), " | 22 | 140 | 279");

    // A missing log drops its piece whole, unlike a readable last line without digits, which keeps
    // its place with blanks.
    QFile::remove(logOf(env.path(), 2));
    EXPECT_EQ(progressText(env.path(), 3).toStdString(), " | 22 | 279");
    QFile::remove(logOf(env.path(), 1));
    EXPECT_EQ(progressText(env.path(), 3), "");

    // One process whose last line is shorter than 25 characters: no row at all.
    writeFixture(logOf(env.path(), 1), "AERMOD starting\r\n");
    EXPECT_EQ(progressText(env.path(), 1), "");
}

TEST(AermodMonitor, ShowsThreeProcessesAndFinalizesOnceWhenAllAreFree)
{
    TestEnvironment env;
    StandinSlots workers(env.path(), StandinSlots::kMaxSlots);
    // Slots 1 and 3 are still busy at the first tick while slot 2 has ended, so the tick meets a
    // run that is partly done and must not finalize it.
    workers.start(1, 60000);
    workers.start(2, 0);
    workers.start(3, 60000);
    ASSERT_TRUE(waitUntil([&] {
        return showsLastProgress(env.path(), 1) && workers.hasEnded(2) && showsLastProgress(env.path(), 3);
    }));

    MonitorWindow window;
    window.rows[0] = "AERMOD is running";
    bool aermodRunning = true;
    aermodMonitorTick(aermodRunning, env.path(), 3, workers, window.hooks());
    // The ended process's last line has no digits in its columns.
    EXPECT_EQ(window.rows[1].toStdString(),
              " | 000073 |        | 000075");
    EXPECT_TRUE(aermodRunning);
    EXPECT_EQ(window.finalizations, 0);

    workers.terminate(1);
    workers.terminate(3);
    ASSERT_TRUE(waitUntil([&] { return !workers.isBusy(1) && !workers.isBusy(3); }));
    aermodMonitorTick(aermodRunning, env.path(), 3, workers, window.hooks());
    // The second tick finds the flag already false, set by the first, so the counters below stay
    // at 1.
    aermodMonitorTick(aermodRunning, env.path(), 3, workers, window.hooks());
    EXPECT_FALSE(aermodRunning);
    EXPECT_EQ(window.finalizations, 1);
    EXPECT_EQ(window.refreshes, 1);
    EXPECT_EQ(window.rows[0], "");
    EXPECT_EQ(window.rows[1], "");
}

TEST(AermodMonitor, OneProcessRowNeedsTheRunningTextAndEndsWithSlotOne)
{
    TestEnvironment env;
    StandinSlots workers(env.path(), StandinSlots::kMaxSlots);
    workers.start(1, 60000);
    ASSERT_TRUE(waitUntil([&] { return showsLastProgress(env.path(), 1); }));

    MonitorWindow window;
    // The row names another program, so the tick must not write AERMOD's progress under it,
    // although the log already holds a counter.
    window.rows[0] = "BPIP is running";
    bool aermodRunning = true;
    aermodMonitorTick(aermodRunning, env.path(), 1, workers, window.hooks());
    EXPECT_EQ(window.rows[1], "");

    window.rows[0] = "AERMOD is running";
    aermodMonitorTick(aermodRunning, env.path(), 1, workers, window.hooks());
    EXPECT_EQ(window.rows[1].toStdString(), "Hr  000073 of 008760");
    EXPECT_EQ(window.finalizations, 0);

    workers.terminate(1);
    ASSERT_TRUE(waitUntil([&] { return !workers.isBusy(1); }));
    aermodMonitorTick(aermodRunning, env.path(), 1, workers, window.hooks());
    EXPECT_EQ(window.finalizations, 1);
}

TEST(AermodMonitor, DoesNothingWhileNoRunIsActive)
{
    TestEnvironment env;
    StandinSlots workers(env.path(), StandinSlots::kMaxSlots);
    MonitorWindow window;
    // All slots are free here too, as at the end of a run; the false flag alone keeps the tick
    // from finalizing.
    bool aermodRunning = false;
    aermodMonitorTick(aermodRunning, env.path(), 1, workers, window.hooks());
    EXPECT_EQ(window.finalizations, 0);
    EXPECT_EQ(window.refreshes, 0);
}
