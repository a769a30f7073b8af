// Time to read an AERMOD input file of 500 sources and 24 000 discrete receptors into a new
// run, beside its peer: reading the file's lines and inserting its 500 sources in one SQLite
// transaction. Prints figures, exits 0.

#include "aermodimport/aermodinputreader.h"
#include "benchrunbase.h"
#include "common/prompter.h"
#include "projectdb/runbase.h"
#include "projectdb/transactionguard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>

namespace {

// Builds one synthetic input text in memory, stores it under a temporary project, and times
// ImportRunInput on it twice, into two runs of the same fresh run base. readAndInsert then takes
// the same file into a third run, and its time is the divisor for both import figures. The run
// rows are added before any clock starts, and building and storing the text is not timed either. A
// failed import changes only the last printed line, not the exit code.
constexpr int kSources = 500;
constexpr int kReceptors = 24000;

QByteArray inputFile()
{
    QByteArray text = "** bench\r\nCO STARTING\r\n   MODELOPT CONC FLAT\r\n   AVERTIME 1 24\r\n   POLLUTID SO2\r\n"
                      "CO FINISHED\r\nSO STARTING\r\n";
    for (int i = 0; i < kSources; ++i) {
        // Pads to five digits, so source 7 becomes "S00007". The SRCGROUP loop below builds its
        // ids by the same expression; change both together or the groups will name sources that
        // have no LOCATION.
        const QByteArray id = "S" + QByteArray::number(i).rightJustified(5, '0');
        const QByteArray place = QByteArray::number(1000.0 + i, 'f', 2) + " " + QByteArray::number(2000.0 + i, 'f', 2);
        // Even numbers give 250 point sources and odd ones 250 area sources. The two SRCPARAM
        // lines differ in length: five values after the id for POINT, six for AREA.
        if (i % 2 == 0) {
            text += "   LOCATION " + id + " POINT " + place + " 10.00\r\n   SRCPARAM " + id + " 1.5 20.0 423 12.0 1.5\r\n";
        } else {
            text += "   LOCATION " + id + " AREA " + place + " 10.00\r\n   SRCPARAM " + id
                + " 0.0075 20.0 10.00 20.00 0 1.0\r\n";
        }
        // Every fifth source, 100 of the 500, also carries twelve monthly factors.
        if (i % 5 == 0) {
            text += "   EMISFACT " + id + " MONTH 1.00 0.90 0.80 0.70 0.60 0.50 0.50 0.60 0.70 0.80 0.90 1.00\r\n";
        }
    }
    for (int group = 0; group < 10; ++group) {
        text += "   SRCGROUP G" + QByteArray::number(group);
        // Stepping by ten puts each source in exactly one group: G3 lists S00003, S00013 and so on
        // to S00493. That is 50 ids on one line of over 350 characters, so long lines are part of
        // the load.
        for (int i = group; i < kSources; i += 10) {
            text += " S" + QByteArray::number(i).rightJustified(5, '0');
        }
        text += "\r\n";
    }
    text += "   SRCGROUP ALL\r\nSO FINISHED\r\nRE STARTING\r\n";
    for (int i = 0; i < kReceptors; ++i) {
        // The ten-column padding is also the separator: 500000.0 has eight characters and gets two
        // blanks, 4100000.0 has nine and gets one. A northing of ten characters would run into the
        // easting.
        text += "   DISCCART " + QByteArray::number(500000.0 + i, 'f', 1).rightJustified(10)
            + QByteArray::number(4100000.0 + i, 'f', 1).rightJustified(10) + "      12.0      30.0\r\n";
    }
    text += "RE FINISHED\r\nME STARTING\r\n   SURFFILE met/day.sfc\r\n   PROFFILE met/day.pfl\r\n"
            "   SURFDATA 1 2016\r\n   UAIRDATA 2 2016\r\n   PROFBASE 0\r\n   STARTEND 16 1 1 1 16 12 31 24\r\n"
            "ME FINISHED\r\nOU STARTING\r\n   RECTABLE 1 FIRST\r\nOU FINISHED\r\n";
    return text;
}

bool addRun(RunBase& runbase, const QString& runId)
{
    QSqlQuery query(runbase.database());
    query.prepare("INSERT INTO cotab (RUNID, MODEL) VALUES (?, 'A23132')");
    query.addBindValue(runId);
    return query.exec();
}

// The peer: the file's lines and one insert a source in one transaction.
void readAndInsert(RunBase& runbase, const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QList<QByteArray> lines = file.readAll().split('\n');
    TransactionGuard rows(runbase.database());
    QSqlQuery insert(runbase.database());
    // The run id is fixed to the third run that main adds, so these rows stay apart from those of
    // the two imports.
    insert.prepare("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS) VALUES ('    9', ?, ?, ?, ?, ?)");
    for (const QByteArray& line : lines) {
        if (line.startsWith("   LOCATION ")) {
            // simplified() drops the carriage return that splitting at '\n' leaves, and squeezes
            // the blanks. Field 0 is then the keyword and fields 1 to 5 fill the five
            // placeholders: S00000, POINT, 1000.00, 2000.00, 10.00 for the first source.
            const QList<QByteArray> fields = line.simplified().split(' ');
            for (int k = 1; k < 6; ++k) {
                insert.addBindValue(QString::fromLatin1(fields[k]));
            }
            insert.exec();
        }
    }
    // One commit after the loop; without the surrounding transaction SQLite would commit each of
    // the 500 inserts on its own.
    rows.commit();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Declared after dir, so it is destroyed first and the run base is gone before its temporary
    // folder is removed.
    const std::unique_ptr<RunBase> base = benchRunBase(dir.filePath("databases"), "aermodinputreader_bench");
    if (!base) {
        return 0;
    }
    RunBase& runbase = *base;
    const QString project = dir.filePath("project");
    for (const char* folder : {"runs", "rec", "met"}) {
        QDir().mkpath(project + "/" + folder);
    }
    const QByteArray text = inputFile();
    QFile file(project + "/runs/bench.inp");
    file.open(QIODevice::WriteOnly);
    file.write(text);
    // Writes out what QFile still buffers; the object lives on to the end of main, so without this
    // the import could find a file with its tail missing.
    file.close();

    addRun(runbase, "    1");
    addRun(runbase, "    2");
    addRun(runbase, "    9");
    bool isRead = false;
    const double first = secondsOf([&] { isRead = ImportRunInput(runbase, project, "runs/bench.inp", "    1", "A23132"); });
    // The import stands before isRead in the condition, so it runs, and is timed, even when the
    // first one failed.
    const double again =
        secondsOf([&] { isRead = ImportRunInput(runbase, project, "runs/bench.inp", "    2", "A23132") && isRead; });
    const double peer = secondsOf([&] { readAndInsert(runbase, project + "/runs/bench.inp"); });

    std::printf("inputread.sources %d\ninputread.receptors %d\ninputread.file_bytes %lld\n", kSources, kReceptors,
                static_cast<long long>(text.size()));
    std::printf("inputread.first_import %.3f s (%.1fx the peer)\n", first, first / peer);
    std::printf("inputread.import %.3f s (%.1fx the peer)\n", again, again / peer);
    std::printf("inputread.peer %.4f s (read the lines, insert the sources in one transaction)\n", peer);
    if (!isRead) {
        std::printf("aermodinputreader_bench: the input file was not read\n");
    }
    return 0;
}
