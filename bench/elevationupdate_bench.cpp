// The receptor elevation write-back of 24 000 receptors (the size of a regulatory grid): the
// AERMAP receptor output stored as "outgrid" points and a 24 000-line receptor file
// rewritten, beside its floor in the same run: the same rows inserted in one plain SQLite
// transaction plus the file read and written whole (best of three runs each). Goal: under
// 0.5 s. Prints figures, exits 0.

#include "benchrunbase.h"
#include "buildings/receptorfile.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "terrain/aermapjob.h"
#include "terrain/elevationupdate.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kReceptors = 24000;

void writeFiles(const QString& projectDir)
{
    QDir(projectDir).mkpath("rec");
    QDir(projectDir).mkpath("mrecs");
    QStringList output;
    QStringList receptors;
    for (int i = 1; i <= 10; ++i) {
        output << "** AERMAP header " + QString::number(i);
    }
    for (int i = 0; i < kReceptors; ++i) {
        const double x = 500000 + (i % 160) * 25.0;
        const double y = 4000000 + (i / 160) * 25.0;
        output << QString::asprintf("   DISCCART  %12.2f %12.2f %10.2f %10.2f", x, y, 100.0 + i % 97, 150.0 + i % 89);
        receptors << receptorLine({x, y});
    }
    writeTextFile(projectDir + "/mrecs/site_rec.out", output, LineEnd::CrLf);
    writeTextFile(projectDir + "/rec/1reg.reg", receptors, LineEnd::CrLf);
}

double floorSeconds(RunBase& runbase, const QString& projectDir)
{
    return secondsOf([&] {
        QSqlQuery query(runbase.database());
        query.exec("BEGIN");
        query.prepare("INSERT INTO grids (grid_id, x, y, z, h, f) VALUES ('peer', ?, ?, ?, ?, ?)");
        for (int i = 0; i < kReceptors; ++i) {
            for (int v = 0; v < 5; ++v) {
                query.bindValue(v, double(i + v));
            }
            query.exec();
        }
        QSqlQuery(runbase.database()).exec("COMMIT");
        QStringList lines;
        readTextLines(projectDir + "/rec/1reg.reg", lines);
        writeTextFile(projectDir + "/rec/peer.reg", lines, LineEnd::CrLf);
    });
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    const QString projectDir = folder.filePath("project");
    auto runbase = benchRunBase(folder.filePath("db"), "elevationupdate_bench");
    if (!runbase) {
        return 0;
    }
    writeFiles(projectDir);
    AermapJob job;
    job.ofiles.receptor = "site_rec.out";
    job.mfiles.grids = "1reg.reg";
    const ElevationSetting setting{runbase->database(), projectDir, "    1", 0};
    // The best of three runs of each: the machine may be busy with other work.
    QStringList status;
    double update = 1e9;
    double peer = 1e9;
    for (int run = 0; run < 3; ++run) {
        update = std::min(update, secondsOf([&] { status = UpdateReceptorElevations(job, setting); }));
        peer = std::min(peer, floorSeconds(*runbase, projectDir));
    }
    std::printf("elevationupdate_bench: receptor write-back of %d receptors  %.3f s  (floor %.3f s, ratio %.1f)  %s\n",
                kReceptors, update, peer, peer > 0 ? update / peer : 0.0, qPrintable(status.join("").simplified()));
    return 0;
}
