// Time to write the AERMOD input file of a large run (500 sources, 24 000 discrete
// receptors) beside writing the same bytes to disk alone. Prints figures, exits 0.

#include "aermodinput/aermodinputwriter.h"
#include "appstate/modelversion.h"
#include "benchrunbase.h"
#include "common/textfilewriter.h"
#include "projectdb/runbase.h"
#include "projectdb/transactionguard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <QFileInfo>

#include <cstdio>

namespace {

// Fills a run base with one run and its sources, puts the meteorology and receptor files it names
// into a temporary project, and has WriteRunInput produce the input file twice. The result is then
// read back, and writing those same bytes with writeTextFile gives the time that both figures are
// divided by. The database rows, the project files and the context must agree on run id and file
// names, so a change to one of them has to be carried through to the others.
constexpr int kSources = 500;
constexpr int kReceptors = 24000;
// Five characters with leading blanks. The same text is bound into cotab and source and handed to
// the context, so the rows are found only while all three agree.
const char* const kRunId = "    1";

// Binds the values by position, so their order must follow the question marks in sql. A failing
// statement is printed and the benchmark goes on.
void execute(RunBase& runbase, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(runbase.database());
    query.prepare(sql);
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        std::printf("aermodinputwriter_bench: %s failed\n", qPrintable(sql));
    }
}

void fillRun(RunBase& runbase)
{
    // Holds the roughly 600 inserts in one transaction; SQLite would otherwise commit each one
    // separately.
    TransactionGuard all(runbase.database());
    // The three file names stored here, with backslashes, are the files main writes below as
    // met/day.sfc, met/day.pfl and rec/disc.dca.
    execute(runbase,
            "INSERT INTO cotab (RUNID, MODEL, POLLUTID, AVERTIME1, MODELOCONC, METFILE, WPROFILE, SSTAT, SYEAR,"
            " USTAT, UYEAR, STRTYR, STMON, STDAY, STHOUR, ENDYR, ENDMON, ENDDAY, ENDHOUR, GDCFILNAM, EMIFAC,"
            " EMILBL, CONLBL) VALUES (?, 'A23132', 'SO2', '1', 1, 'met\\day.sfc', 'met\\day.pfl', '1', '2016',"
            " '2', '2016', '16', '1', '1', '1', '16', '12', '31', '24', 'rec\\disc.dca', 1000000, 'GRAMS/SEC',"
            " 'MICROGRAMS/M**3')",
            {kRunId});
    for (int i = 0; i < kSources; ++i) {
        const bool isPoint = i % 2 == 0;
        // Point and area sources get the same column values apart from id, type, group and place.
        // Source 7 becomes S00007, an AREA in G7 at 1007, 2007; only numbers divisible by five get
        // the MONTH flag.
        execute(runbase,
                "INSERT INTO source (RUNID, SRCID, SRCTP, SRCGRP, XS, YS, ZS, HT, MEMISS, AEMISS, STTEMP, STVEL,"
                " STDIA, XLEN, YLEN, ROTATION, SZINIT, QFLAG) VALUES (?, ?, ?, ?, ?, ?, 10, 20, 1.5, 0, 150, 12,"
                " 1.5, 10, 20, 0, 1, ?)",
                {kRunId, QString("S%1").arg(i, 5, 10, QChar('0')), isPoint ? "POINT" : "AREA",
                 QString("G%1").arg(i % 10), 1000.0 + i, 2000.0 + i, i % 5 == 0 ? "MONTH" : ""});
        if (i % 5 == 0) {
            // last_insert_rowid() is the source row inserted just before on this connection. Any
            // other insert placed between the two statements would tie the factors to the wrong
            // row.
            execute(runbase, "INSERT INTO srchour (RUNSRCID, QFACT1, QFACT12) VALUES (last_insert_rowid(), 1, 2)",
                    {});
        }
    }
    all.commit();
}

QByteArray receptorFile()
{
    QByteArray text;
    for (int i = 0; i < kReceptors; ++i) {
        // Two ten-column coordinates and two fixed values a line, with no keyword in front. The
        // padding leaves one blank before a nine-character northing such as 4100000.0.
        text += QByteArray::number(500000.0 + i, 'f', 1).rightJustified(10)
            + QByteArray::number(4100000.0 + i, 'f', 1).rightJustified(10) + "      12.0      30.0\r\n";
    }
    return text;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // QFile does not create folders, so the parent is made first; met and rec come into being this
    // way.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Comparing the count with the size reports a short write as well as a failed one.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::printf("aermodinputwriter_bench: cannot write %s\n", qPrintable(path));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const std::unique_ptr<RunBase> base = benchRunBase(dir.filePath("databases"), "aermodinputwriter_bench");
    if (!base) {
        return 0;
    }
    RunBase& runbase = *base;
    fillRun(runbase);
    const QString project = dir.filePath("project");
    writeFile(project + "/met/day.sfc", "surface\n");
    writeFile(project + "/met/day.pfl", "profile\n");
    writeFile(project + "/rec/disc.dca", receptorFile());

    RunModelVersion runVersion;
    RunInputContext context(runbase, runVersion);
    context.projectDir = project;
    context.runFile = "runs\\bench.inp";
    context.currentRunId = kRunId;
    // The runs folder gets no file from writeFile, so it is made here, ahead of both the timed
    // writes and the raw one.
    QDir().mkpath(project + "/runs");

    bool isWritten = false;
    // Timed apart from the second write because, as the printed label says, this one also stores
    // the area rates.
    const double first = secondsOf([&] { isWritten = WriteRunInput(context, false).isWritten; });
    // WriteRunInput comes first in the condition, so the second write takes place whatever the
    // first returned.
    const double again = secondsOf([&] { isWritten = WriteRunInput(context, false).isWritten && isWritten; });
    QFile written(project + "/runs/bench.inp");
    written.open(QIODevice::ReadOnly);
    const QByteArray bytes = written.readAll();
    // The bytes are already in memory, so this clock covers the writing alone and not the
    // read-back.
    const double raw = secondsOf([&] { writeTextFile(project + "/runs/raw.inp", bytes); });

    std::printf("inputwrite.sources %d\ninputwrite.receptors %d\ninputwrite.file_bytes %lld\n", kSources, kReceptors,
                static_cast<long long>(bytes.size()));
    std::printf("inputwrite.first_write %.3f s (%.1fx the raw write; stores the area rates)\n", first, first / raw);
    std::printf("inputwrite.write %.3f s (%.1fx the raw write)\n", again, again / raw);
    std::printf("inputwrite.raw_write %.4f s\n", raw);
    if (!isWritten) {
        std::printf("aermodinputwriter_bench: the input file was not written\n");
    }
    return 0;
}
