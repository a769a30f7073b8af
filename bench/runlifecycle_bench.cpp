// Times the copy of a run with 500 sources and their emission-factor, particle and vertex
// rows (Create New Run copying a run) beside one plain sqlite3 transaction that copies the
// same rows with four INSERT ... SELECT statements.

#include "mainwindow/runlifecycle.h"
#include "projectdb/runbase.h"
#include "projectdb/transactionguard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <sqlite3.h>

#include <cstdio>

namespace {

// Fills run 1 with sources and child rows, copies it once through createRun and copyRun, then once
// more as run 3 through a plain SQL script. Both copies go into the same database and read the
// same rows of run 1, so fillRun has to succeed before either is timed. Success is judged by the
// error texts, by the script's result and by a count of the particle rows that arrived in run 2.
constexpr int kSources = 500;

// Prints the failing statement itself, so that callers can simply return false.
bool run(QSqlQuery& query, const QString& statement)
{
    if (!query.exec(statement)) {
        std::printf("failed: %s\n", qPrintable(statement));
        return false;
    }
    return true;
}

// Run 1 with the sources, one factor row, two particle rows and one vertex row each.
bool fillRun(RunBase& runbase)
{
    // All rows go in under one transaction, and an early return skips the commit. main then stops
    // before any timing.
    TransactionGuard guard(runbase.database());
    QSqlQuery query(runbase.database());
    if (!run(query, "INSERT INTO cotab (RUNID, RUNFILE, POLLUTID) VALUES ('    1', 'runs\\a.inp', "
                    "'SO2')")
        || !run(query, "INSERT INTO depos (RUNID, DA) VALUES ('    1', 0.5)")) {
        return false;
    }
    for (int i = 0; i < kSources; ++i) {
        // The key is chosen here instead of being left to the database, so the child rows can name
        // their source without a query. For i = 0 the key is 1 and the source S1 at XS 1; arg
        // replaces each %1 in the text.
        const QString key = QString::number(i + 1);
        // The source row stands first, followed by the child rows that refer to it. That makes
        // five statements per source, 2500 in all.
        const QString statements[] = {
            QString("INSERT INTO source (RUNSRCID, RUNID, SRCID, SRCTP, XS, YS, MEMISS) VALUES "
                    "(%1, '    1', 'S%1', 'AREAPOLY', %1, 2, 0.5)")
                .arg(key),
            "INSERT INTO srchour (RUNSRCID, QFACT1, QFACT144, QT1) VALUES (" + key
                + ", 1, 2, '" + QString(72, '1') + "')",
            "INSERT INTO srcdeps (RUNSRCID, PDIAM, PMASSF) VALUES (" + key + ", 1.5, 0.5)",
            "INSERT INTO srcdeps (RUNSRCID, PDIAM, PMASSF) VALUES (" + key + ", 2.5, 0.5)",
            "INSERT INTO srcverts (RUNSRCID, X1, Y1, X2, Y2, X3, Y3) VALUES (" + key
                + ", 0, 0, 0, 10, 10, 10)"};
        for (const QString& statement : statements) {
            if (!run(query, statement)) {
                return false;
            }
        }
    }
    return guard.commit();
}

// The same rows as one set-wise copy per table, in one transaction, straight on sqlite3.
bool peerCopy(sqlite3* handle)
{
    // The copied sources get new keys and keep the old one in runsrc, and the joins use that to
    // move each child row to its new parent. A factor row of source 1 finds the copy whose runsrc
    // is 1 and is stored under that copy's own RUNSRCID. So the sources must be copied before the
    // child tables. The test on run 3 keeps the joins to the copies made by this script.
    const char* script =
        "BEGIN;"
        "INSERT INTO cotab (RUNID, RUNFILE) VALUES ('    3', 'runs\\c.inp');"
        "INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, MEMISS, runsrc) "
        "  SELECT '    3', SRCID, SRCTP, XS, YS, MEMISS, RUNSRCID FROM source WHERE RUNID = '    1';"
        "INSERT INTO srchour (RUNSRCID, QFACT1, QFACT144, QT1) SELECT n.RUNSRCID, QFACT1, QFACT144, "
        "  QT1 FROM srchour h JOIN source n ON n.runsrc = h.RUNSRCID AND n.RUNID = '    3';"
        "INSERT INTO srcdeps (RUNSRCID, PDIAM, PMASSF) SELECT n.RUNSRCID, PDIAM, PMASSF "
        "  FROM srcdeps d JOIN source n ON n.runsrc = d.RUNSRCID AND n.RUNID = '    3';"
        "INSERT INTO srcverts (RUNSRCID, X1, Y1, X2, Y2, X3, Y3) SELECT n.RUNSRCID, X1, Y1, X2, "
        "  Y2, X3, Y3 FROM srcverts v JOIN source n ON n.runsrc = v.RUNSRCID AND n.RUNID = '    3';"
        "INSERT INTO depos (RUNID, DA) SELECT '    3', DA FROM depos WHERE RUNID = '    1';"
        "COMMIT;";
    // sqlite3_exec stops at the first statement that fails, so OK means that the whole script ran,
    // COMMIT included.
    return sqlite3_exec(handle, script, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    RunBase runbase;
    runbase.setDatabaseDir(folder.path());
    if (!runbase.CreateRunBase("bench") || !runbase.VerifyRunBase("bench") || !fillRun(runbase)) {
        std::printf("cannot make the run base: %s\n", qPrintable(runbase.lastError()));
        return 0;
    }
    // The ids must match those made by fillRun, S1 to S500. The list is ready before the timer
    // starts, so building it is not measured.
    QStringList sourceIds;
    for (int i = 1; i <= kSources; ++i) {
        sourceIds << QString("S%1").arg(i);
    }

    QElapsedTimer timer;
    timer.start();
    QString runId;
    // createRun fills in runId, which copyRun needs as its target, and an empty text means
    // success. The time covers both calls.
    QString error = createRun(runbase.database(), {"runs\\b.inp", "A21112", "P"}, runId);
    RunCopyReport report;
    if (error.isEmpty()) {
        report = copyRun(runbase.database(), {"    1", runId, sourceIds, "P", folder.path()});
        // The three kinds of error are joined into one text, which stays empty only if none of
        // them was reported.
        error = report.error + report.optionsError + report.sourceErrors.join(' ');
    }
    const double copySeconds = timer.nsecsElapsed() / 1e9;

    timer.restart();
    // The peer works on the same database through the native handle, so it meets the same file and
    // settings. It writes run 3, which leaves the rows of run 2 alone for the count below.
    const bool isPeerOk = peerCopy(runbase.nativeHandle());
    const double peerSeconds = timer.nsecsElapsed() / 1e9;

    QSqlQuery count(runbase.database());
    // Run 2 is the copy made by copyRun. Each source has two particle rows, so 1000 are expected;
    // if the query yields nothing the count is 0 and the line is marked as failed.
    count.exec("SELECT COUNT(*) FROM srcdeps JOIN source USING (RUNSRCID) WHERE RUNID = '    2'");
    const int copiedParticleRows = count.next() ? count.value(0).toInt() : 0;
    std::printf("%-40s %8.3f s   peer %8.3f s   ratio %6.1f%s\n",
                "copy of a run with 500 sources", copySeconds, peerSeconds,
                peerSeconds > 0 ? copySeconds / peerSeconds : 0.0,
                error.isEmpty() && isPeerOk && copiedParticleRows == 2 * kSources ? ""
                                                                                   : "   (FAILED)");
    return 0;
}
