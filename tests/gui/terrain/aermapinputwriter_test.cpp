// The AERMAP input file: whole files of fixture jobs byte for byte against golden/ (and the
// public AERMAP accepting them), the include copies, the checks that refuse a job, and
// writer -> reader -> writer round trips.

#include "../runs/programfolder.h"
#include "mapfixture.h"
#include "terrain/aermapsubmitpage_core.h"
#include "terrain/aermapinputreader.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString inputPath(const MapProject& project)
{
    return project.projectDir + "/mrecs/site.inp";
}

void writeInput(const MapProject& project, const AermapJob& job)
{
    const MapInputResult result = WriteMapInput(job, job.mjobid.runfile, project.setting());
    EXPECT_TRUE(result.written) << result.error.toStdString();
}

// The NED job: a lat/lon domain, TIFFDEBUG with units, tiles in sub-folders of the data
// folder, no sources, the Cartesian grid only, and a NADGRIDS folder.
AermapJob nedJob(const MapProject& project)
{
    AermapJob job = project.demJob();
    job.mappc = {"PROVIDED", "", false, true, "Meters"};
    job.mjobid.Title2.clear();
    job.domain.xmin.clear();
    job.domain.lonmin = "-87.04", job.domain.latmin = "36.09", job.domain.lonmax = "-86.96",
    job.domain.latmax = "36.19";
    job.mfiles.datatp = "NED";
    job.mfiles.nedfiles = "n36w088.tif,east\\n36w087.tif";
    job.mfiles.nadconfl = project.projectDir + "/nad";
    job.mfiles.sources = false;
    job.mfiles.grids = "CART1";
    job.mfiles.included.clear();
    job.ofiles = {};
    job.ofiles.receptor = "ned.rec";
    job.ofiles.srcdetail = "s.det";
    job.ofiles.srcelv = "s.elv";
    job.ofiles.recndem = "r.ndem";
    return job;
}

} // namespace

TEST(AermapInputWriter, DemJobWithSourcesBuildingsGridsAndReceptorFiles)
{
    MapProject project;
    project.addSourcesAndBuildings();
    project.addReceptors();
    writeInput(project, project.demJob());
    EXPECT_TRUE(project.env.prompter().texts().isEmpty());
    expectGolden(inputPath(project), "dem.inp", project.projectDir);

    // Copies numbered by grid list position; the include list's after the grid list.
    const QString mrecs = project.projectDir + "/mrecs/";
    for (const char* absent : {"include_0.inc", "include_1.inc", "include_5.inc"}) {
        EXPECT_FALSE(QFileInfo::exists(mrecs + absent)) << absent;
    }
    EXPECT_EQ(readAll(mrecs + "include_2.inc"),
              "   DISCCART   500000.0 4000000.0\r\n   DISCCART   500100.0 4000100.0\r\n");
    EXPECT_EQ(readAll(mrecs + "include_3.inc"), "   DISCCART   500200.0 4000200.0\r\n");
    EXPECT_EQ(readAll(mrecs + "include_4.inc"),
              "   DISCPOLR STK1      100.0      45.0\r\n   DISCPOLR STK1      200.0      90.0\r\n");
    EXPECT_EQ(readAll(mrecs + "include_6.inc"),
              "   DISCCART   500300.0 4000300.0\r\n   DISCCART  500400.0 4000400.0\r\n");
}

TEST(AermapInputWriter, NedJob)
{
    MapProject project;
    project.addReceptors();
    writeInput(project, nedJob(project));
    expectGolden(inputPath(project), "ned.inp", project.projectDir);
}

// A point whose northing fills its field keeps it whole in the copy.
TEST(AermapInputWriter, WidenedReceptorValueIsNotCut)
{
    EXPECT_EQ(leadingPoint("  500000.0 -10000000.0     12.0", 20, 2), "  500000.0 -10000000.0");
    EXPECT_EQ(leadingPoint("  500000.0", 20, 2), "  500000.0");
    EXPECT_EQ(leadingPoint("  500000.0 4000000.0     12.0", 20, 2), "  500000.0 4000000.0");
}

TEST(AermapInputWriter, ChecksThatRefuseAJob)
{
    struct Case
    {
        const char* name;
        std::function<void(AermapJob&)> change;
        QStringList messages;
    };
    const QString noData = "No terrain data is available. Cannot write input file.";
    const QString domain = "Missing Domain information. Cannot write input file.";
    const QString anchor = "Missing Anchor Point information. Cannot write input file.";
    const Case kCases[] = {
        {"empty DEM list", [](AermapJob& j) { j.mfiles.demfiles.clear(); },
         {"No DEM files have been specified", noData}},
        {"empty NED list", [](AermapJob& j) { j.mfiles.datatp = "NED"; },
         {"No NED files have been specified", noData}},
        // A type AERMAP has no files for is named, as the job page refuses it.
        {"lower-case type", [](AermapJob& j) { j.mfiles.datatp = "dem"; },
         {"Aermap, Input Files, Data Type (job mrecs/site.inp): 'dem' is not one of NED, DEM"}},
        {"UTM domain without y max", [](AermapJob& j) { j.domain.ymax.clear(); }, {domain}},
        {"UTM domain without a zone", [](AermapJob& j) { j.domain.maxzone.clear(); }, {domain}},
        {"lat/lon domain incomplete", [](AermapJob& j) { j.domain.lonmin = "-87"; }, {domain}},
        {"anchor without zone", [](AermapJob& j) { j.domain.azone.clear(); }, {anchor}},
        {"anchor without datum", [](AermapJob& j) { j.domain.nada = -1; }, {anchor}},
        {"anchor with datum 7", [](AermapJob& j) { j.domain.nada = 7; }, {anchor}},
        {"source without stack diameter",
         [](AermapJob&) {}, {"Source parameters missing for: STK2"}},
        // A line end in a job field would add lines to AERMAP's input.
        {"a title of two lines", [](AermapJob& j) { j.mjobid.Title1 = "Site\nCO FLAGPOLE 2"; },
         {"CO TITLEONE (TITLEONE Site?CO FLAGPOLE 2) holds a line end or another control character, which no "
          "input of the model programs can take: remove it."}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        MapProject project;
        project.addSourcesAndBuildings();
        if (QString(c.name).startsWith("source")) {
            project.addSource("STK2", "POINT", {1.0, 2.0, 3.0, 4.0, 5.0, {}, {}, 400.0, 15.0, {}, {}, {}, {}, {}, {}});
        }
        AermapJob job = project.demJob();
        c.change(job);
        const MapInputResult result = WriteMapInput(job, job.mjobid.runfile, project.setting());
        EXPECT_FALSE(result.written);
        EXPECT_TRUE(result.error.isEmpty());
        EXPECT_EQ(project.env.prompter().texts(), c.messages);
        EXPECT_FALSE(QFileInfo::exists(inputPath(project)));
        EXPECT_FALSE(QFileInfo::exists(project.projectDir + "/mrecs/include_2.inc"));
    }
}

TEST(AermapInputWriter, OptionalLinesAndPaths)
{
    MapProject project;
    AermapJob job = project.demJob();
    job.mjobid.Title1.clear();
    job.mjobid.Title2.clear();
    job.mappc.fulldem = false;
    job.domain.xmin.clear();
    job.domain.xuser.clear();
    job.mfiles.sources = false;
    job.mfiles.grids.clear();
    job.mfiles.included.clear();
    job.ofiles = {};
    job.ofiles.recelv = "only.elv";
    job.ofiles.sourcloc = "out/src.out";
    MapInputFiles files;
    ASSERT_TRUE(mapInputFiles(job, project.setting(), files));
    const QString terrain = project.projectDir + "/terrain/";
    EXPECT_EQ(files.lines, (QStringList{"** AERMAP Input File Created by Brevolan on: 24/05/17",
                                        "CO STARTING",
                                        "   TITLEONE UNTITLED",
                                        "   TERRHGTS EXTRACT",
                                        "   FLAGPOLE 1.5",
                                        "   DATATYPE DEM FILLGAPS",
                                        "   DATAFILE " + terrain + "a.dem",
                                        "   DATAFILE " + terrain + "B.DEM",
                                        " ",
                                        "   DEBUGOPT RECEPTOR",
                                        "   RUNORNOT RUN",
                                        "CO FINISHED",
                                        " ",
                                        "RE STARTING",
                                        "RE FINISHED",
                                        " ",
                                        "OU STARTING",
                                        "   SOURCLOC out/src.out",
                                        "   DEBUGREC " + project.projectDir + "/mrecs/RECDETAIL.OUT " + project.projectDir
                                            + "/mrecs/RECNDEM.OUT " + project.projectDir + "/mrecs/only.elv",
                                        "OU FINISHED"}));
}

// A data file named without a folder is a file of AERMAP's working folder, the project
// folder: it is written as named.
TEST(AermapInputWriter, ABareDataFileNameStaysBare)
{
    MapProject project;
    AermapJob job = project.demJob();
    job.mfiles.sources = false;
    job.mfiles.grids.clear();
    job.mfiles.datadir.clear();
    job.mfiles.demfiles = "synth.dem";
    job.mfiles.nedfiles = "tile.tif";
    for (const char* type : {"DEM", "NED"}) {
        SCOPED_TRACE(type);
        job.mfiles.datatp = type;
        MapInputFiles files;
        ASSERT_TRUE(mapInputFiles(job, project.setting(), files));
        EXPECT_TRUE(files.lines.contains(QString(type) == "DEM" ? "   DATAFILE synth.dem CHECK" : "   DATAFILE tile.tif "))
            << files.lines.join('\n').toStdString();
    }
}

// A path with a blank goes between double quotes, as AERMAP reads it; one without stays bare.
TEST(AermapInputWriter, PathsWithBlanksAreQuoted)
{
    MapProject project("my project");
    project.addReceptors();
    const QString dir = project.projectDir;
    AermapJob dem = project.demJob();
    dem.mfiles.sources = false;
    dem.ofiles.srcdetail = "s det.out";
    dem.ofiles.srcelv = "s.elv";
    AermapJob ned = nedJob(project);
    ned.mfiles.nedfiles = "n36w088.tif,other tile.tif";
    const struct
    {
        const char* name;
        const AermapJob& job;
        QStringList expected;
    } kCases[] = {
        {"DEM", dem,
         {"   DATAFILE \"" + dir + "/terrain/a.dem\" CHECK", "   INCLUDED \"" + dir + "/mrecs/include_2.inc\"",
          "   RECEPTOR \"" + dir + "/mrecs/site_rec.out\"", "   SOURCLOC mrecs/site_src.out",
          "   DEBUGREC \"" + dir + "/mrecs/RECDETAIL.OUT\" \"" + dir + "/mrecs/RECNDEM.OUT\" \"" + dir + "/mrecs/rec.elv\"",
          "   DEBUGSRC \"" + dir + "/mrecs/s det.out\" \"" + dir + "/mrecs/SRCNDEM.OUT\" \"" + dir + "/mrecs/s.elv\"",
          "   DEBUGHIL \"" + dir + "/mrecs/hill.dbg\""}},
        {"NED", ned,
         {"   DATAFILE \"" + dir + "/terrain/n36w088.tif\" TIFFDEBUG Meters",
          "   DATAFILE \"" + dir + "/terrain/other tile.tif\" TIFFDEBUG Meters",
          "   NADGRIDS \"" + dir + "/nad\""}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        MapInputFiles files;
        ASSERT_TRUE(mapInputFiles(c.job, project.setting(), files));
        for (const QString& line : c.expected) {
            EXPECT_TRUE(files.lines.contains(line)) << line.toStdString();
        }
    }
}

// What the terrain program stand-in computes for a job (computedResults).
QString resultsOf(const MapProject& project, const AermapJob& job)
{
    writeInput(project, job);
    const ProgramFolder programs(project.env);
    programs.install("grelton_standin", "aermap");
    QStringList status;
    runAermap(job, {programs.path(), project.projectDir, MapRunMode::Processing},
              [&status](const QString& line) { status << line; });
    EXPECT_TRUE(status.last().startsWith("\nOutput File created")) << status.join('|').toStdString();
    QStringList files;
    for (const QString& name : {job.ofiles.receptor, job.ofiles.sourcloc}) {
        if (!name.isEmpty()) {
            files << mapOutputFile(project.projectDir, name);
        }
    }
    return computedResults(files);
}

// Reading a written file back, into its own job or into an empty one with the run's
// sources, buildings and grids chosen again (the file's own locations are not taken), and
// writing it again gives the program the same locations: the same results, in a folder with
// a blank too.
TEST(AermapInputWriter, AJobReadBackGivesTheSameResults)
{
    for (const QString folder : {"project", "my project"}) {
        for (const bool isNed : {false, true}) {
            SCOPED_TRACE((folder + (isNed ? " NED" : " DEM")).toStdString());
            MapProject project(folder);
            project.addSourcesAndBuildings();
            project.addReceptors();
            if (isNed) {
                QDir().mkpath(project.projectDir + "/terrain/east");
                writeFixture(project.projectDir + "/terrain/n36w088.tif", "tif");
                writeFixture(project.projectDir + "/terrain/east/n36w087.tif", "tif");
            }
            AermapJob job = isNed ? nedJob(project) : project.demJob();
            const QString first = resultsOf(project, job);
            ASSERT_GT(first.count('\n'), 10);
            ASSERT_TRUE(ReadMapInput(inputPath(project), job).isRead);
            EXPECT_EQ(resultsOf(project, job).toStdString(), first.toStdString());

            AermapJob imported;
            imported.mjobid.runfile = job.mjobid.runfile;
            ASSERT_TRUE(ReadMapInput(inputPath(project), imported).isRead);
            EXPECT_EQ(imported.mjobid.Title1, job.mjobid.Title1);
            imported.mfiles.sources = job.mfiles.sources;
            imported.mfiles.buildings = job.mfiles.buildings;
            imported.mfiles.grids = job.mfiles.grids;
            EXPECT_EQ(resultsOf(project, imported).toStdString(), first.toStdString());
        }
    }
}

// The jobs of the golden files, given to the public AERMAP. The NED job runs in full on
// tiles made for it. The DEM job is deliberately left with three-byte placeholder DEM files
// (a real DEM tile is no small fixture): AERMAP refuses those as it reads them, even in a
// syntax test, and that must be all it refuses.
TEST(AermapInputWriterPublic, GoldenJobsAreAccepted)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermap");
    for (const bool isNed : {false, true}) {
        SCOPED_TRACE(isNed ? "NED" : "DEM");
        MapProject project;
        project.addSourcesAndBuildings();
        project.addReceptors();
        const AermapJob job = isNed ? nedJob(project) : project.demJob();
        if (isNed) {
            QDir().mkpath(project.projectDir + "/terrain/east");
            ASSERT_TRUE(writeNedTile(project.projectDir + "/terrain/n36w088.tif"));
            ASSERT_TRUE(writeNedTile(project.projectDir + "/terrain/east/n36w087.tif"));
        }
        writeInput(project, job);
        expectGolden(inputPath(project), isNed ? "ned.inp" : "dem.inp", project.projectDir);
        const ProgramFolder programs(project.env);
        programs.installModel("aermap", "grelton_standin", "aermap");
        QStringList status;
        runAermap(job, {programs.path(), project.projectDir, isNed ? MapRunMode::Processing : MapRunMode::Test},
                  [&status](const QString& line) { status << line; });
        const QString output = project.projectDir + "/mrecs/site.out";
        if (isNed) {
            EXPECT_EQ(status.last(), "\nOutput File created: " + output) << status.join('\n').toStdString();
            continue;
        }
        const QStringList fatal = status.filter(QRegularExpression(R"(^[A-Z]{2} E\d{3} )"));
        EXPECT_EQ(fatal.size(), 2) << status.join('\n').toStdString();
        for (const QString& line : fatal) {
            EXPECT_TRUE(line.startsWith("OU E510 ") && line.contains("DEMCHK:")) << line.toStdString();
        }
    }
}
