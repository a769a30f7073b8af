// The AERMAP run: verification, the run mode line, aermap.cnt, the run of the terrain
// program stand-in under its two names judged by the program's own words, and the walks
// from a job to the elevations of the run, with the public AERMAP when present.

#include "../runs/programfolder.h"
#include "mapfixture.h"
#include "common/textfilereader.h"
#include "runs/programrun.h"
#include "runs/programverdict.h"
#include "terrain/aermapsubmitpage_core.h"
#include "terrain/aermapinputreader.h"
#include "terrain/elevationupdate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class MapRun : public testing::Test
{
protected:
    explicit MapRun(const QString& folder = "project") : project(folder) { ProgramRun::setWaitLimit(20000); }
    ~MapRun() override { ProgramRun::setWaitLimit(0); }

    QStringList run(MapRunMode mode)
    {
        QStringList status;
        const QString error = runAermap(job, {programs.path(), project.projectDir, mode},
                                        [&status](const QString& line) { status << line; });
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return status;
    }
    QString input() const { return project.projectDir + "/mrecs/site.inp"; }
    QString output() const { return project.projectDir + "/mrecs/site.out"; }
    QString created() const { return "\nOutput File created: " + output(); }
    void writeInput() const
    {
        ASSERT_TRUE(WriteMapInput(job, job.mjobid.runfile, project.setting()).written);
    }

    MapProject project;
    ProgramFolder programs{project.env};
    AermapJob job = project.demJob();
};

// The walks that ask the public AERMAP when present, in a project folder whose path holds a
// blank, so every file name the input gives it is a quoted one.
class MapRunPublic : public MapRun
{
protected:
    MapRunPublic() : MapRun("my project") {}
};

// A point as "x y" with one decimal, the way receptor files and result lines are matched.
QString pointKey(const QString& x, const QString& y)
{
    return QString::number(x.toDouble(), 'f', 1) + " " + QString::number(y.toDouble(), 'f', 1);
}

// The blank-separated fields of each line of a result file.
QList<QStringList> lineFields(const QString& path)
{
    QList<QStringList> fields;
    QStringList lines;
    EXPECT_TRUE(readTextLines(path, lines)) << path.toStdString();
    for (const QString& line : lines) {
        fields << line.simplified().split(' ');
    }
    return fields;
}

// The elevation of each id of a source output file, as AERMAP writes it: the last number of
// its location line.
QMap<QString, double> sourceElevations(const QString& path)
{
    QMap<QString, double> elevations;
    for (const QStringList& fields : lineFields(path)) {
        if (fields.size() >= 7 && fields[0] == "SO" && fields[1] == "LOCATION") {
            elevations.insert(fields[2], fields.last().toDouble());
        }
    }
    return elevations;
}

// The elevation, hill height and flagpole height of each discrete receptor of a receptor
// output file, by "x y" (DISCCART) or "distance direction" (DISCPOLR).
QMap<QString, QStringList> receptorHeights(const QString& path)
{
    QMap<QString, QStringList> heights;
    for (const QStringList& fields : lineFields(path)) {
        const int first = fields.first() == "DISCCART" ? 1 : fields.first() == "DISCPOLR" ? 2 : 0;
        if (first > 0 && fields.size() >= first + 5) {
            heights.insert(pointKey(fields[first], fields[first + 1]), fields.mid(first + 2, 3));
        }
    }
    return heights;
}

} // namespace

TEST(AermapSubmitPageCore, VerifyData)
{
    EXPECT_EQ(verifyMapJob(AermapJob{}),
              (QStringList{"\nYou must specify a name for the aermap run file. (e.g. plant1.inp)",
                           "\nYou must specify the type of terrain processing (EXTRACT or user PROVIDED)",
                           "\nYou must specify the type of input terrain data",
                           "\nAt least one type of receptor file or source location must be specified",
                           "\nAt least one type of output file must be specified",
                           "\nThe anchor point information must be completed"}));
    MapProject project;
    AermapJob job = project.demJob();
    EXPECT_TRUE(verifyMapJob(job).isEmpty());
    struct Case
    {
        const char* name;
        std::function<void(AermapJob&)> change;
        QStringList lines;
    };
    const Case kCases[] = {
        {"no datum", [](AermapJob& j) { j.domain.nada = -1; }, {"\nThe anchor point information must be completed"}},
        {"DEM type, NED files only",
         [](AermapJob& j) {
             j.mfiles.demfiles.clear();
             j.mfiles.nedfiles = "a.tif";
         },
         {"\nYou must include at least one DEM file"}},
        {"NED without files", [](AermapJob& j) { j.mfiles.datatp = "NED"; }, {"\nYou must include at least one NED file"}},
        {"boundary only",
         [](AermapJob& j) {
             j.mfiles.grids.clear();
             j.mfiles.included.clear();
             j.mfiles.sources = j.mfiles.buildings = false;
             j.mfiles.boundary = true;
         },
         {}},
        {"blank grid list",
         [](AermapJob& j) {
             j.mfiles.grids = " ";
             j.mfiles.included.clear();
             j.mfiles.sources = j.mfiles.buildings = false;
         },
         {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        AermapJob changed = job;
        c.change(changed);
        EXPECT_EQ(verifyMapJob(changed), c.lines);
    }
}

TEST(AermapSubmitPageCore, RunModeAndControlFile)
{
    TestEnvironment env;
    const QString path = writeFixture(env.filePath("mrecs/a.inp"), "   RUNORNOT RUN\r\nCO STARTING\r\n   RUNORNOT RUN\r\n");
    EXPECT_TRUE(setMapRunMode(path, MapRunMode::Test).isEmpty());
    EXPECT_EQ(readAll(path), "   RUNORNOT RUN\r\nCO STARTING\r\n   RUNORNOT NOT\r\n");
    EXPECT_TRUE(setMapRunMode(path, MapRunMode::Test).isEmpty());
    EXPECT_EQ(readAll(path), "   RUNORNOT RUN\r\nCO STARTING\r\n   RUNORNOT NOT\r\n");
    EXPECT_TRUE(setMapRunMode(path, MapRunMode::Processing).isEmpty());
    EXPECT_EQ(readAll(path), "   RUNORNOT RUN\r\nCO STARTING\r\n   RUNORNOT RUN\r\n");

    AermapJob job;
    job.mjobid.runfile = "mrecs\\plant1";
    EXPECT_EQ(mapInputPath("/p", job), "/p/mrecs/plant1");
    EXPECT_EQ(mapOutputPath("/p", job), "/p/mrecs/plant1.out");
}

TEST_F(MapRun, MakersProgramReadsTheControlFile)
{
    programs.install("grelton_standin", "Grelton");
    programs.install("grelton_standin", "aermap"); // the maker's build is preferred
    const QString record = project.env.filePath("starts.txt");
    StandinSwitches switches{{"STANDIN_RECORD_FILE", record.toUtf8()}};
    project.addSourcesAndBuildings();
    project.addReceptors();
    writeInput();
    EXPECT_EQ(run(MapRunMode::Processing), (QStringList{"\nAERMAP process has been started", created()}));
    EXPECT_EQ(readAll(project.projectDir + "/aermap.cnt"), (input() + "\r\n" + output() + "\r\n").toUtf8());
    EXPECT_EQ(recordedStarts(record), QStringList{"Grelton|" + project.projectDir});
    EXPECT_TRUE(QFileInfo::exists(project.projectDir + "/mrecs/site_src.out"));
    EXPECT_TRUE(QFileInfo::exists(project.projectDir + "/mrecs/site_rec.out"));
}

TEST_F(MapRun, PublicProgramTakesTheFilesAsArguments)
{
    programs.install("grelton_standin", "aermap");
    const QString record = project.env.filePath("starts.txt");
    StandinSwitches switches{{"STANDIN_RECORD_FILE", record.toUtf8()}};
    project.addSourcesAndBuildings();
    project.addReceptors();
    writeInput();
    EXPECT_EQ(run(MapRunMode::Test), (QStringList{"\nAERMAP process has been started", created()}));
    EXPECT_EQ(recordedStarts(record), QStringList{"aermap|mrecs/site.inp|mrecs/site.out|" + project.projectDir});
    EXPECT_TRUE(readAll(input()).contains("\r\n   RUNORNOT NOT\r\n"));
    EXPECT_TRUE(readAll(project.projectDir + "/mrecs/site_rec.out").isEmpty()); // a syntax test only
}

TEST_F(MapRun, FailuresAreNeverSuccess)
{
    const QString started = "\nAERMAP process has been started";
    const QString failed = "\nThe AERMAP run did not complete successfully.";
    const QString messages = "AERMAP's messages are in " + output();
    EXPECT_EQ(run(MapRunMode::Processing), QStringList{"\nYou must first create the input file!"});
    project.addSourcesAndBuildings();
    project.addReceptors();
    writeInput();
    const QStringList missing = run(MapRunMode::Processing);
    EXPECT_EQ(missing, (QStringList{started, "",
                                    "AERMAP was not found. Brevolan looks for it in the folder "
                                        + programs.path()
                                        + " under the name Grelton or aermap. Put the program there, or "
                                          "name the folder that holds it under File > Settings, \"Model "
                                          "Programs Folder\". Error launching Grelton Procedure!",
                                    "\nOutput File not found"}));

    programs.install("grelton_standin", "aermap");
    {
        StandinSwitches switches{{"STANDIN_EXIT_CODE", "3"}};
        EXPECT_EQ(run(MapRunMode::Processing), (QStringList{started, "\nProgram returned code 3", failed,
                                                            "The program ended with exit code 3.", messages}));
    }
    {
        StandinSwitches switches{{"STANDIN_NO_OUTPUT", "1"}, {"STANDIN_EXIT_CODE", "-2"}};
        EXPECT_EQ(run(MapRunMode::Processing), (QStringList{started, "\nProgram returned code 254", "\nOutput File not found",
                                                            failed, "The program ended with exit code 254."}));
    }
    {
        // A test run that writes nothing does not pass off an older output as its own.
        StandinSwitches switches{{"STANDIN_NO_OUTPUT", "1"}};
        writeFixture(output(), "    *** AERMAP Finishes Successfully ***\n");
        QFile old(output());
        old.open(QIODevice::ReadWrite);
        old.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
        old.close();
        EXPECT_EQ(run(MapRunMode::Test), (QStringList{started, failed, "AERMAP wrote no output file " + output() + "."}));
        EXPECT_EQ(readAll(output()), "    *** AERMAP Finishes Successfully ***\n");
    }
    // A job the program refuses: its fatal lines, and no output file reported as created.
    QFile::remove(project.projectDir + "/terrain/a.dem");
    const QStringList refused = run(MapRunMode::Processing);
    ASSERT_EQ(refused.size(), 4);
    EXPECT_EQ(refused.mid(0, 2), (QStringList{started, failed}));
    EXPECT_TRUE(refused[2].startsWith("CO E500 ")) << refused[2].toStdString();
    EXPECT_TRUE(refused[2].contains("Fatal Error Occurs Opening the Data File"));
    EXPECT_EQ(refused[3], messages);
}

// The walk the user makes, with the public AERMAP when this machine has it: a job with the
// run's grids, discrete receptors and every kind of source ends successfully, and the
// updates bring back what the program wrote, line sources and polar receptors included.
TEST_F(MapRunPublic, ElevationsOfEverySourceAndReceptorComeBack)
{
    programs.installModel("aermap", "grelton_standin", "aermap");
    project.addSourcesAndBuildings();
    //                                XS        YS          ZS   HT   MEMISS AEMISS STDIA STTEMP STVEL SYINIT SZINIT XLEN  YLEN
    project.addSource("CAP1", "POINTCAP", {500150.0, 4000250.0, 0.0, 20.0, 1.0, {}, 1.0, 400.0, 10.0, {}, {}, {}, {}, {}, {}});
    project.addSource("HOR1", "POINTHOR", {500160.0, 4000260.0, 0.0, 20.0, 1.0, {}, 1.0, 400.0, 10.0, {}, {}, {}, {}, {}, {}});
    project.addSource("POLY1", "AREAPOLY", {500950.0, 4001050.0, 0.0, 1.0, {}, 0.001, {}, {}, {}, {}, 1.0, {}, {}, {}, {}});
    project.addReceptors();
    job = project.nedTileJob();
    writeInput();
    ASSERT_EQ(run(MapRunMode::Processing), (QStringList{"\nAERMAP process has been started", created()}))
        << readAll(output()).right(3000).toStdString();

    const ElevationSetting setting{project.runbase->database(), project.projectDir, kRunId, 1.5};
    const QStringList sourceStatus = UpdateSourceElevations(job, setting);
    EXPECT_EQ(sourceStatus.mid(sourceStatus.size() - 2),
              (QStringList{"\n\nProcessed 9 source records", "\n\nProcessed 1 building records"}));
    const QMap<QString, double> sources = sourceElevations(project.projectDir + "/mrecs/site_src.out");
    ASSERT_EQ(sources.size(), 10);
    for (auto s = sources.begin(); s != sources.end(); ++s) {
        SCOPED_TRACE(s.key().toStdString());
        const QVariant zs = project.value("SELECT ZS FROM source WHERE SRCID = ?", {s.key()});
        const QVariant building = project.value("SELECT elevation FROM build WHERE name = ?", {s.key()});
        EXPECT_NEAR((zs.isValid() ? zs : building).toDouble(), s.value(), 0.001);
    }

    const QStringList receptorStatus = UpdateReceptorElevations(job, setting);
    EXPECT_TRUE(receptorStatus.contains("\nReceptor file 1dca.dca has been updated"));
    EXPECT_TRUE(receptorStatus.contains("\nReceptor file 1dpl.dpl has been updated"));
    EXPECT_TRUE(receptorStatus.contains("\nReceptor file has been updated."));
    EXPECT_TRUE(receptorStatus.contains("\nGrid CART1 (121 receptors) stays without elevations: the run's AERMOD "
                                        "input gives grid receptors none, so AERMOD takes them at 0 m."));
    EXPECT_TRUE(receptorStatus.contains("\nGrid POL1 (8 receptors) stays without elevations: the run's AERMOD "
                                        "input gives grid receptors none, so AERMOD takes them at 0 m."));
    const QMap<QString, QStringList> computed = receptorHeights(project.projectDir + "/mrecs/site_rec.out");
    for (const char* file : {"1reg.reg", "1dca.dca", "1dpl.dpl"}) {
        SCOPED_TRACE(file);
        QStringList lines;
        ASSERT_TRUE(readTextLines(project.projectDir + "/rec/" + file, lines));
        for (const QString& line : lines) {
            const QStringList fields = line.simplified().split(' ');
            ASSERT_EQ(fields.size(), 5) << line.toStdString();
            const QStringList expected = computed.value(pointKey(fields[0], fields[1]));
            ASSERT_EQ(expected.size(), 3) << line.toStdString();
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(fields[2 + i].toDouble(), expected[i].toDouble(), 0.051) << line.toStdString();
            }
        }
    }
}

// An input written by others in EPA's style (the pathway on every line, a bare terrain file
// name, grids with their network id, a line source) runs as it stands. Import Run takes its
// terrain, domain, anchor and outputs but not its own locations: nothing is written for
// them, and with the run's sources and grids chosen the job's input runs and its outputs
// hold the run's locations.
TEST_F(MapRunPublic, AnInputWrittenByOthersRunsOnTheRunsLocations)
{
    programs.installModel("aermap", "grelton_standin", "aermap");
    ASSERT_TRUE(writeNedTile(project.projectDir + "/tile.tif"));
    const QString foreign = writeFixture(project.projectDir + "/plant.inp",
                                         "** Terrain for the plant\n"
                                         "CO STARTING\n"
                                         "CO TITLEONE Plant terrain\n"
                                         "CO TERRHGTS EXTRACT\n"
                                         "CO DATATYPE NED\n"
                                         "CO DATAFILE tile.tif\n"
                                         "CO DOMAINXY 496000 3995000 16 504000 4005000 16\n"
                                         "CO ANCHORXY 0.0 0.0 0.0 0.0 16 4\n"
                                         "CO RUNORNOT RUN\n"
                                         "CO FINISHED\n"
                                         "SO STARTING\n"
                                         "SO LOCATION STACK1 POINT 500100.0 4000200.0\n"
                                         "SO LOCATION HAUL LINE 501100.0 4001200.0 501200.0 4001300.0 0.0\n"
                                         "SO LOCATION PILE VOLUME 500300.0 4000400.0\n"
                                         "SO FINISHED\n"
                                         "RE STARTING\n"
                                         "RE GRIDCART CAR1 STA\n"
                                         "RE GRIDCART CAR1 XYINC 499000. 5 100. 3999000. 5 100.\n"
                                         "RE GRIDCART CAR1 END\n"
                                         "RE GRIDPOLR POL1 STA\n"
                                         "RE GRIDPOLR POL1 ORIG STACK1\n"
                                         "RE GRIDPOLR POL1 DIST 100. 300.\n"
                                         "RE GRIDPOLR POL1 GDIR 8 45. 45.\n"
                                         "RE GRIDPOLR POL1 END\n"
                                         "RE DISCCART 500200.0 4000200.0\n"
                                         "RE DISCPOLR STACK1 250. 135.\n"
                                         "RE FINISHED\n"
                                         "OU STARTING\n"
                                         "OU RECEPTOR plant.rou\n"
                                         "OU SOURCLOC plant.sou\n"
                                         "OU FINISHED\n");
    ProgramStart setup;
    setup.programDir = programs.path();
    setup.programName = "aermap";
    setup.arguments = {"plant.inp", "plant.out"};
    setup.workingFolder = project.projectDir;
    ProgramRun original(setup);
    ASSERT_TRUE(aermapVerdict(original.startAndWait(), project.projectDir + "/plant.out").isSuccess);
    ASSERT_TRUE(sourceElevations(project.projectDir + "/plant.sou").contains("STACK1"));

    project.addSourcesAndBuildings();
    project.addReceptors();
    job = AermapJob();
    job.mjobid.runfile = "mrecs\\plant.inp";
    const MapInputRead read = ReadMapInput(foreign, job);
    ASSERT_TRUE(read.isRead);
    EXPECT_TRUE(read.hasPassedOverLocations);
    EXPECT_TRUE(project.env.prompter().texts().isEmpty());
    EXPECT_EQ(QDir(project.projectDir + "/mrecs").entryList(QDir::Files), QStringList{});
    EXPECT_FALSE(job.mfiles.sources);
    job.mfiles.sources = job.mfiles.buildings = true;
    job.mfiles.grids = "CART1,POL1,1dca.dca";
    writeInput();
    EXPECT_TRUE(readAll(project.projectDir + "/mrecs/plant.inp").contains("\r\n   DATAFILE tile.tif \r\n"));
    ASSERT_EQ(run(MapRunMode::Processing),
              (QStringList{"\nAERMAP process has been started", "\nOutput File created: " + project.projectDir + "/mrecs/plant.out"}));
    const QMap<QString, double> sources = sourceElevations(project.projectDir + "/mrecs/plant.sou");
    EXPECT_TRUE(sources.contains("STK1") && sources.contains("LINE1") && sources.contains("BLD1"));
    EXPECT_FALSE(sources.contains("STACK1"));
    const QByteArray receptors = readAll(project.projectDir + "/mrecs/plant.rou");
    EXPECT_TRUE(receptors.contains("GRIDCART CART1") && receptors.contains("DISCCART     500200.00"));
    EXPECT_FALSE(receptors.contains("CAR1 "));
}
