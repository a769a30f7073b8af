#pragma once
// A project folder and run base for the terrain tests: run "    1" with sources of every
// written group, two buildings (one without corners), Cartesian and polar grids, receptor
// files in rec, terrain files in the data folder, and the AERMAP job that names them, its
// coordinates UTM zone 16 (the anchor point maps 0 0 to 0 0).

#include "nedtile.h"
#include "projectdb/runbase.h"
#include "runbasefixture.h"
#include "terrain/aermapinputwriter.h"
#include "terrain/aermapjob.h"
#include "testenvironment.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <memory>

inline const QString kRunId = "    1";

class MapProject
{
public:
    // folder: the project folder's name in the test's own folder
    explicit MapProject(const QString& folder = "project") : projectDir(env.filePath(folder))
    {
        QDir(projectDir).mkpath("rec");
        QDir(projectDir).mkpath("mrecs");
        QDir(projectDir).mkpath("terrain");
        addRun(*runbase, kRunId);
    }

    // Runs a statement with bound values; the test fails when it does.
    void exec(const QString& sql, const QVariantList& values = {}) const
    {
        QSqlQuery query(runbase->database());
        query.prepare(sql);
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        EXPECT_TRUE(query.exec()) << sql.toStdString() << " " << query.lastError().text().toStdString();
    }

    QVariant value(const QString& sql, const QVariantList& values = {}) const
    {
        QSqlQuery query(runbase->database());
        query.prepare(sql);
        for (const QVariant& v : values) {
            query.addBindValue(v);
        }
        return query.exec() && query.next() ? query.value(0) : QVariant();
    }

    QSqlRecord run() const
    {
        QSqlQuery query(runbase->database());
        query.prepare("SELECT * FROM cotab WHERE RUNID = ?");
        query.addBindValue(kRunId);
        return query.exec() && query.next() ? query.record() : QSqlRecord();
    }

    MapInputSetting setting() const { return {runbase->database(), projectDir, kRunId, run(), QDate(2024, 5, 17)}; }

    void addSource(const QString& id, const QString& type, const QVariantList& values)
    {
        exec("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT, MEMISS, AEMISS, STDIA, STTEMP, STVEL, "
             "SYINIT, SZINIT, XLEN, YLEN, ROTATION, PITVOL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             QVariantList{kRunId, id, type} + values);
    }

    // Sources of each group, one with no emission (not written), and two buildings, of
    // which only the first has corners.
    void addSourcesAndBuildings()
    {
        //                  XS         YS          ZS     HT    MEMISS AEMISS STDIA STTEMP STVEL SYINIT SZINIT XLEN YLEN ROT  PITVOL
        addSource("STK1", "POINT", {500100.0, 4000200.0, 12.25, 30.0, 1.5, {}, 2.0, 400.0, 15.0, {}, {}, {}, {}, {}, {}});
        addSource("STK0", "POINT", {500000.0, 4000000.0, {}, {}, 0.0, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}});
        addSource("VOL1", "VOLUME", {500300.0, 4000400.0, 14.25, 5.0, 2.0, {}, {}, {}, {}, 1.0, 2.0, {}, {}, {}, {}});
        addSource("AREA1", "AREA", {500500.0, 4000600.0, 15.0, 1.0, {}, 0.001, {}, {}, {}, {}, 1.0, 20.0, 30.0, {}, {}});
        addSource("PIT1", "OPENPIT", {500700.0, 4000800.0, 16.0, 1.0, {}, 0.002, {}, {}, {}, {}, {}, 40.0, 50.0, 10.0, 5000.0});
        addSource("CIRC1", "AREAPOLY", {500900.0, 4001000.0, 17.0, 1.0, {}, 0.003, {}, {}, {}, {}, 0.0, 50.0, {}, {}, {}});
        addSource("LINE1", "LINE", {501100.0, 4001200.0, 18.0, 1.0, {}, 0.004, {}, {}, {}, {}, {}, 501200.0, 4001300.0, {}, {}});
        exec("INSERT INTO build (brec, name, elevation) VALUES ('1', 'BLD1', 0), ('2', 'BLD2', 0)");
        exec("INSERT INTO tier (brec, trec, elevation) VALUES ('1', '11', 10), ('1', '12', 20)");
        exec("INSERT INTO corner (trec, crec, x, y) VALUES ('11', '111', 500010.0, 4000020.0), "
             "('11', '112', 500030.0, 4000020.0), ('12', '121', 500011.0, 4000021.0)");
    }

    // Grids CART1 and POL1 of the run, receptor files in rec and DEM files in terrain.
    void addReceptors()
    {
        exec("UPDATE cotab SET GCNAME = 'CART1', GCXINIT = 499000, GCXNUM = 11, GCXDELTA = 12.4, "
             "GCYINIT = 3999000, GCYNUM = 11, GCYDELTA = 100, GPNAME = 'POL1', GPXINIT = 500100, "
             "GPYINIT = 4000200, GPRSTART = 100, GPRDELTA = 100, GPNUM = 2, GPASTART = 90, GPADELTA = 90, "
             "GPANUM = 4, GDPSOURCE = 'STK1'");
        writeFixture(projectDir + "/rec/1reg.reg", "  500000.0 4000000.0\r\n  500100.0 4000100.0\r\n");
        writeFixture(projectDir + "/rec/1dca.dca", "  500200.0 4000200.0     123.4      55.0\r\n");
        writeFixture(projectDir + "/rec/1dpl.dpl", "     100.0      45.0\r\n     200.0      90.0\r\n");
        writeFixture(projectDir + "/rec/extra.inc", "  500300.0 4000300.0\r\n   DISCCART  500400.0 4000400.0\r\n");
        writeFixture(projectDir + "/terrain/a.dem", "dem");
        writeFixture(projectDir + "/terrain/B.DEM", "dem");
    }

    // A job over all of it, as the job page would hold it.
    AermapJob demJob() const
    {
        AermapJob job;
        job.mjobid = {"mrecs\\site.inp", "Site A", "Hill  study", "second title"};
        job.mappc = {"EXTRACT", "1.5", true, false, ""};
        AermapDomain& d = job.domain;
        d.xmin = "498000", d.ymin = "3998000", d.minzone = "16";
        d.xmax = "503000", d.ymax = "4003000", d.maxzone = "16";
        d.xuser = "0", d.yuser = "0", d.xutm = "0", d.yutm = "0", d.azone = "16", d.nada = 4;
        AermapDataFiles& m = job.mfiles;
        m.datatp = "DEM";
        m.datadir = projectDir + "/terrain";
        m.demfiles = "a.dem,B.DEM";
        m.grids = "CART1,POL1,1reg.reg,1dca.dca,1dpl.dpl,missing.reg";
        m.included = "extra.inc";
        m.sources = true;
        m.buildings = true;
        AermapOutputFiles& o = job.ofiles;
        o.receptor = "site_rec.out";
        o.sourcloc = "mrecs\\site_src.out";
        o.recelv = "rec.elv";
        o.debughil = "hill.dbg";
        return job;
    }

    // The same job on the NED tile terrain/tile.tif (nedtile.h), which covers every point of
    // the fixture: a job the public AERMAP processes.
    AermapJob nedTileJob() const
    {
        EXPECT_TRUE(writeNedTile(projectDir + "/terrain/tile.tif"));
        AermapJob job = demJob();
        job.mappc.fulldem = false;
        job.mfiles.datatp = "NED";
        job.mfiles.nedfiles = "tile.tif";
        return job;
    }

    TestEnvironment env;
    QString projectDir;
    std::unique_ptr<RunBase> runbase = makeRunBase(env.filePath("db"));
};

// What AERMAP computed in result files (receptor and source output), one text of sorted
// lines: the discrete receptors, the grid rows and the source locations, without the
// headers and the statements the program echoes as the input gave them.
inline QString computedResults(const QStringList& paths)
{
    QStringList results;
    for (const QString& path : paths) {
        const QStringList lines = QString::fromLatin1(readAll(path)).remove('\r').split('\n');
        EXPECT_GT(lines.size(), 1) << path.toStdString();
        for (const QString& line : lines) {
            const QStringList fields = line.simplified().split(' ');
            const bool isGridRow = fields.size() > 3 && QStringList{"ELEV", "HILL", "FLAG"}.contains(fields[2]);
            if (isGridRow || fields[0] == "DISCCART" || fields[0] == "DISCPOLR" || line.startsWith("SO LOCATION")) {
                results << line;
            }
        }
    }
    results.sort();
    return results.join('\n');
}

// Compares a written file with golden/<name>, where "@PROJECT@" stands for the project
// folder. BREVOLAN_UPDATE_GOLDEN=1 writes the golden file instead (review every change).
inline void expectGolden(const QString& written, const QString& name, const QString& projectDir)
{
    const QString golden = QString(TERRAIN_TEST_DIR) + "/golden/" + name;
    const QByteArray bytes = readAll(written);
    if (qEnvironmentVariableIsSet("BREVOLAN_UPDATE_GOLDEN")) {
        writeFixture(golden, QByteArray(bytes).replace(projectDir.toLatin1(), "@PROJECT@"));
    }
    EXPECT_EQ(bytes, readAll(golden).replace("@PROJECT@", projectDir.toLatin1())) << name.toStdString();
}
