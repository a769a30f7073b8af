// Times the source page following run changes between two runs of 500 sources each (the
// main window offscreen, the page shown), beside a plain sqlite3 read of the same 500 rows;
// and "Apply Profile" onto 500 picked sources, beside one plain sqlite3 transaction of the
// same deletes and inserts.

#include "mainwindow/mainwindow.h"
#include "mainwindow/startup.h"
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "projectdb/transactionguard.h"
#include "sources/sourcepage.h"
#include "sources/emissionfactoreditor_core.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVariant>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kSources = 500;
// An even number, so both runs are shown equally often, ten times each.
constexpr int kSwitches = 20;

// Names the statement that failed, so that seed can simply give up with false.
bool run(QSqlQuery& query, const QString& statement)
{
    if (!query.exec(statement)) {
        std::printf("failed: %s\n", qPrintable(statement));
        return false;
    }
    return true;
}

// Runs 1 and 2 with 500 sources each (of all ten types) and a factor row each.
bool seed(RunBase& base)
{
    // One transaction spans both runs; without it, SQLite would commit each of the two thousand or
    // so inserts on its own, which is far slower.
    TransactionGuard guard(base.database());
    QSqlQuery query(base.database());
    for (int runNumber = 1; runNumber <= 2; ++runNumber) {
        // The run number is padded to five characters, so run 1 is stored as "    1"; the queries
        // further down have to use the same form to find it.
        if (!run(query, QString("INSERT INTO cotab (RUNID, RUNFILE, POLLUTID) VALUES ('%1', "
                                "'runs\\r%2.inp', 'SO2')")
                            .arg(runNumber, 5)
                            .arg(runNumber))) {
            return false;
        }
        for (int i = 0; i < kSources; ++i) {
            // The second placeholder stands twice, so the loop index becomes both the name and the
            // x coordinate: index 3 gives source S3 at x = 3. The types are dealt in turn.
            const QString statement =
                QString("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, MEMISS, QFLAG) VALUES "
                        "('%1', 'S%2', '%3', %2, 2, 0.5, 'MONTH')")
                    .arg(runNumber, 5)
                    .arg(i)
                    .arg(kSourceTypes[i % kSourceTypes.size()]);
            // The factor row finds its source through last_insert_rowid(), so it has to follow
            // that source's insert directly, on the same connection. The repeated text makes 24
            // groups of three characters, 72 in all.
            if (!run(query, statement)
                || !run(query, "INSERT INTO srchour (RUNSRCID, QFACT1, QT1) SELECT "
                               "last_insert_rowid(), 0.5, '"
                                   + QString("100").repeated(24) + "'")) {
                return false;
            }
        }
    }
    // Reached only when all inserts have succeeded; a failure returns earlier, without a commit.
    return guard.commit();
}

// Mean time for one change of run, with the page following the run cursor.
double pageSwitchMilliseconds(MainWindow& window)
{
    // The page is selected before the timer starts, so that call is not counted.
    window.ctRunSetup->setCurrentItem(window.ctRunSetup->topLevelItem(1)); // "Sources"
    TableCursor& runs = window.Runbase->runCursor();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kSwitches; ++i) {
        // Goes to row 1 first, then back to row 0, and so on, so from the second step on each move
        // really changes the run.
        runs.moveTo((i + 1) % 2);
        // Work that the move has queued, such as repainting, runs here and so falls within the
        // measured time.
        QApplication::processEvents();
    }
    return double(timer.nsecsElapsed()) / 1e6 / kSwitches;
}

// Reads through a connection of its own, opened before the timer starts. Preparing and finalizing
// stand inside the loop, so each pass pays for a fresh query.
double rawReadMilliseconds(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kSwitches; ++i) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM source WHERE RUNID = ? ORDER BY SRCID", -1,
                           &statement, nullptr);
        // Alternates between "    1" and "    2", padded as in seed; an unpadded number would
        // match no rows.
        const QByteArray runId = QString("%1").arg(i % 2 + 1, 5).toUtf8();
        sqlite3_bind_text(statement, 1, runId.constData(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                // The text is not used, but asking for it makes SQLite deliver each value as a
                // string instead of merely stepping over the row.
                sqlite3_column_text(statement, column);
            }
        }
        sqlite3_finalize(statement);
    }
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6 / kSwitches;
    sqlite3_close(db);
    return milliseconds;
}

// Copies the factors of S0 onto the picked sources of run 1. An empty list means success;
// otherwise the first failure is printed and the time is still returned.
double applyProfileMilliseconds(RunBase& base, const QStringList& picked)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList failures = applyProfile(base.database(), "    1", "S0", picked);
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    if (!failures.isEmpty()) {
        std::printf("apply profile failed: %s\n", qPrintable(failures.first()));
    }
    return milliseconds;
}

// Does the work in one transaction of plain SQL: the factor rows of run 1 go, except that of S0,
// and S0's row is copied to each other source. With 500 sources and one factor row each, that is
// 499 deletes and 499 inserts. S0 has to be spared, because the insert reads from it after the
// delete.
double rawProfileMilliseconds(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(db,
                 "BEGIN; DELETE FROM srchour WHERE RUNSRCID IN (SELECT RUNSRCID FROM source WHERE "
                 "RUNID = '    1' AND SRCID <> 'S0'); INSERT INTO srchour (RUNSRCID, QFACT1, QT1) "
                 "SELECT s.RUNSRCID, h.QFACT1, h.QT1 FROM source s, srchour h WHERE s.RUNID = "
                 "'    1' AND s.SRCID <> 'S0' AND h.RUNSRCID = (SELECT RUNSRCID FROM source WHERE "
                 "RUNID = '    1' AND SRCID = 'S0'); COMMIT;",
                 nullptr, nullptr, nullptr);
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return milliseconds;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    // The environment has to be set before QApplication exists, since the platform is chosen when
    // it is constructed. HOME and the configuration folder point into the temporary folder, which
    // keeps the user's own settings out of the run.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
    QApplication app(argc, argv);
    const QString databaseDir = dir.path() + "/brv_Databases";
    QDir().mkpath(databaseDir);
    QDir().mkpath(dir.path() + "/config/Wendlock/Brevolan");
    {
        // Lives in a block of its own, so this object is gone before the main window opens the
        // same database.
        RunBase base;
        base.setDatabaseDir(databaseDir);
        if (!base.CreateRunBase("site") || !base.VerifyRunBase("site") || !seed(base)) {
            std::printf("could not make the run base\n");
            return 0;
        }
    }
    // Names the run base made above as the last one used. The file is closed, and so written out,
    // before the window is created and told to connect.
    QFile settings(dir.path() + "/config/Wendlock/Brevolan/Brevolan.INI");
    settings.open(QIODevice::WriteOnly);
    settings.write("[LASTUSED]\nDATABASE=site\n");
    settings.close();

    std::unique_ptr<MainWindow> window = createApplicationForms();
    window->ConnecttoDatabase1Click();
    if (!window->connected) {
        std::printf("could not open the run base\n");
        return 0;
    }
    const double page = pageSwitchMilliseconds(*window);
    // Reads the very file the window has open, so both times are for the same rows.
    const double raw = rawReadMilliseconds(databaseDir + "/site.s3db");
    std::printf("source page run switch (500 sources)  %8.1f ms  sqlite3 read %6.2f ms  ratio %6.1f\n",
                page, raw, page / raw);

    // S0 to S499, so the source of the profile is itself among the picked ones.
    QStringList picked;
    for (int i = 0; i < kSources; ++i) {
        picked << QString("S%1").arg(i);
    }
    const double profile = applyProfileMilliseconds(*window->Runbase, picked);
    // Comes after the page's own way, so the rows it deletes and inserts are those which that way
    // has left behind.
    const double rawProfile = rawProfileMilliseconds(databaseDir + "/site.s3db");
    std::printf("apply profile to 500 sources          %8.1f ms  sqlite3 txn  %6.2f ms  ratio %6.1f\n",
                profile, rawProfile, profile / rawProfile);
    return 0;
}
