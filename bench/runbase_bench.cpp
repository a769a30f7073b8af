// Times bulk writes through the data module beside one plain sqlite3 transaction doing the
// same rows: 24 000 receptor points through AppendGrids (the Grids view reselected), and 500 sources (location,
// parameters, emission factors, particle data, vertices) through the import services.

#include "projectdb/runbase.h"
#include "projectdb/transactionguard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTemporaryDir>
#include <QVariant>

#include <sqlite3.h>

#include <cstdio>
#include <functional>

namespace {

// Runs each bulk write twice, once through RunBase and once through insertPlain on a new SQLite
// file, and prints both times with their ratio. main first makes a run base in a temporary folder
// and adds the run row that the sources belong to. Each write is handed to seconds as a callable
// that reports success, and report marks the line as failed if either side did not succeed. The
// two peers differ only in the table, the statement and the binding they give to insertPlain.
constexpr int kPoints = 24000;
constexpr int kSources = 500;

// Returns the elapsed seconds and hands the success of the work back through isOk, which is
// overwritten on each call. It measures clock time, so waiting for the disk counts.
double seconds(const std::function<bool()>& work, bool& isOk)
{
    QElapsedTimer timer;
    timer.start();
    isOk = work();
    return timer.nsecsElapsed() / 1e9;
}

// A peer time of zero gives a ratio of 0.0 instead of a division by zero. The figures are printed
// even after a failure, with the mark behind them.
void report(const char* name, double moduleSeconds, double peerSeconds, bool isOk)
{
    std::printf("%-32s %8.3f s   peer %8.3f s   ratio %6.1f%s\n", name, moduleSeconds,
                peerSeconds, peerSeconds > 0 ? moduleSeconds / peerSeconds : 0.0,
                isOk ? "" : "   (FAILED)");
}

bool insertGrids(RunBase& runbase)
{
    // The hook answers with the same grid id that the peer writes into its rows.
    runbase.currentGridId = [] { return QString("GRID1"); };
    if (!runbase.openView(runbase.Grids())) {
        return false;
    }
    QVector<GridPoint> points;
    points.reserve(kPoints);
    // x rises and y falls by 1 per point, so all points differ: the first is (1000, 2000), the
    // last (24999, -21999). The two last fields stay empty, and the peer leaves its columns h and
    // f out in the same way. Building the list is part of the module's time.
    for (int i = 0; i < kPoints; ++i) {
        points.append({1000.0 + i, 2000.0 - i, 10.5, std::nullopt, std::nullopt});
    }
    return runbase.AppendGrids(points);
}

bool insertSources(RunBase& runbase)
{
    // One transaction spans all the sources, which saves a commit per row. An early return leaves
    // the function without reaching commit.
    TransactionGuard guard(runbase.database());
    QSqlQuery hour(runbase.database());
    hour.prepare("INSERT INTO srchour (RUNSRCID, QFACT1, QT1) VALUES (?, 1.0, ?)");
    QSqlQuery deps(runbase.database());
    deps.prepare("INSERT INTO srcdeps (RUNSRCID, PDIAM, PMASSF, PDENS) VALUES (?, 1.0, 0.5, 1.0)");
    QSqlQuery verts(runbase.database());
    verts.prepare("INSERT INTO srcverts (RUNSRCID, X1, Y1, X2, Y2, X3, Y3) "
                  "VALUES (?, 0, 0, 0, 10, 10, 10)");
    // The location comes first because it creates the source row. Its key can be looked up only
    // then, and the three child rows need that key.
    for (int i = 0; i < kSources; ++i) {
        const QString srcId = QString("S%1").arg(i);
        if (!runbase.InsertSourceLocation("    1", srcId, "AREAPOLY", "1", "2", "3", "", "")) {
            return false;
        }
        const int key = runbase.GetRunSrcId("    1", srcId);
        // The statements are prepared once and bound anew for each source. All three take the key
        // at position 0; the hour statement alone has a second placeholder, filled with 72
        // characters.
        for (QSqlQuery* child : {&hour, &deps, &verts}) {
            child->bindValue(0, key);
            if (child == &hour) {
                child->bindValue(1, QString(72, '1'));
            }
            if (!child->exec()) {
                return false;
            }
        }
        // The run id here is padded to five characters and must match the row main put into cotab,
        // blanks included.
        if (!runbase.ApplySourceKeyword("    1", srcId, "AREAPOLY", {"0.5", "5", "3", "1"})) {
            return false;
        }
    }
    return guard.commit();
}

// rows inserts through one sqlite3 transaction and one reused statement in a new file.
bool insertPlain(const QString& file, const char* create, const char* insertSql, int rows,
                 const std::function<void(sqlite3_stmt*, int)>& bind)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK) {
        return false;
    }
    sqlite3_stmt* insert = nullptr;
    // The chain stops at the first step that fails. The statement then stays null, the loop is
    // skipped because isOk is false, and finalizing a null statement does nothing.
    bool isOk = sqlite3_exec(db, create, nullptr, nullptr, nullptr) == SQLITE_OK
                && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK
                && sqlite3_prepare_v2(db, insertSql, -1, &insert, nullptr) == SQLITE_OK;
    for (int i = 0; i < rows && isOk; ++i) {
        bind(insert, i);
        // An INSERT returns no rows, so SQLITE_DONE is the one result that means success. The
        // reset has to follow each step, since SQLite refuses new bindings on a statement that has
        // not been reset.
        isOk = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    // The statement must be finalized before the connection is closed, or sqlite3_close reports
    // the database as busy and leaves it open. After a failed row COMMIT is not sent, and closing
    // rolls the transaction back.
    sqlite3_finalize(insert);
    isOk = isOk && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return isOk;
}

bool insertGridsPlain(const QString& file)
{
    return insertPlain(file,
                       "CREATE TABLE grids (grid_id nvarchar(12) NOT NULL, x numeric(10,1), "
                       "y numeric(10,1), z numeric(10,1), h numeric(10,1), f numeric(10,1), "
                       "ptnum INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT)",
                       "INSERT INTO grids (grid_id, x, y, z) VALUES ('GRID1', ?, ?, 10.5)",
                       kPoints, [](sqlite3_stmt* insert, int i) {
                           // sqlite3 numbers its parameters from 1, unlike the Qt bindings above,
                           // which start at 0. The coordinates follow the same formula as in
                           // insertGrids.
                           sqlite3_bind_double(insert, 1, 1000.0 + i);
                           sqlite3_bind_double(insert, 2, 2000.0 - i);
                       });
}

// Five rows per source.
bool insertSourcesPlain(const QString& file)
{
    // 500 sources make 2500 rows, with i from 0 to 2499 bound to column a. SQLite assigns k
    // itself.
    return insertPlain(file, "CREATE TABLE t (k INTEGER PRIMARY KEY, a, b, c)",
                       "INSERT INTO t (a, b, c) VALUES (?, 1.0, 2.0)", kSources * 5,
                       [](sqlite3_stmt* insert, int i) { sqlite3_bind_int(insert, 1, i); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    RunBase runbase;
    runbase.setDatabaseDir(dir.path());
    // The steps depend on each other and run from left to right: the run row can go in only once
    // the base exists and has been verified. lastError is printed for whichever step stopped.
    if (!runbase.CreateRunBase("bench") || !runbase.VerifyRunBase("bench")
        || !runbase.ExecuteSQL("INSERT INTO cotab (RUNID) VALUES ('    1');")) {
        std::printf("runbase_bench: could not create the run base: %s\n",
                    qPrintable(runbase.lastError()));
        return 0;
    }
    bool isOk = false;
    bool isPeerOk = false;
    const double grids = seconds([&runbase] { return insertGrids(runbase); }, isOk);
    // Each peer writes to a database file of its own, so its CREATE TABLE never meets an existing
    // table.
    const double gridsPeer =
        seconds([&dir] { return insertGridsPlain(dir.filePath("plain1.s3db")); }, isPeerOk);
    report("grids rows 24000", grids, gridsPeer, isOk && isPeerOk);

    const double sources = seconds([&runbase] { return insertSources(runbase); }, isOk);
    const double sourcesPeer =
        seconds([&dir] { return insertSourcesPlain(dir.filePath("plain2.s3db")); }, isPeerOk);
    report("sources 500 with child rows", sources, sourcesPeer, isOk && isPeerOk);
    return 0;
}
