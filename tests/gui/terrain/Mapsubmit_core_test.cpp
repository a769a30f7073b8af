// The AERMAP run: verification, the run mode line, aermap.cnt and the run of the terrain
// program stand-in under its two names.

#include "../runs/programfolder.h"
#include "mapfixture.h"
#include "runs/programrun.h"
#include "terrain/Mapsubmit_core.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

class MapRun : public testing::Test
{
protected:
    // The limit is set through a static call and so outlives the fixture object. The destructor
    // puts it to 0, or the 20000 would carry over into later tests.
    MapRun() { ProgramRun::setWaitLimit(20000); }
    ~MapRun() override { ProgramRun::setWaitLimit(0); }

    // Returns the status lines in the order runAermap reports them. The returned error must be
    // empty even when the program is missing or exits with a nonzero code, so tests look for those
    // failures in the status lines.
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
    // A failed ASSERT_TRUE leaves only this helper; the calling test carries on and would then
    // fail in run() as well.
    void writeInput() const
    {
        ASSERT_TRUE(WriteMapInput(job, job.mjobid.runfile, project.setting()).written);
    }

    // Declaration order matters: programs and job are both initialised from project, so project
    // must come first. It is also destroyed last.
    MapProject project;
    ProgramFolder programs{project.env};
    AermapJob job = project.demJob();
};

} // namespace

TEST(Mapsubmit, VerifyData)
{
    // The lists are compared in order, so this fixes the sequence of the messages as well as their
    // text.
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
        // The exact messages expected after the change; an empty list means the job must still
        // pass.
        QStringList lines;
    };
    const Case kCases[] = {
        {"no datum", [](AermapJob& j) { j.domain.nada = -1; }, {"\nThe anchor point information must be completed"}},
        {"DEM type, NED files only",
         [](AermapJob& j) {
             // The data type stays as demJob() set it, so a NED file does not make up for the
             // missing DEM file.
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
             // A single space is not an empty string, and the job is expected to pass with it.
             j.mfiles.grids = " ";
             j.mfiles.included.clear();
             j.mfiles.sources = j.mfiles.buildings = false;
         },
         {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case changes its own copy, so no change leaks into the next one.
        AermapJob changed = job;
        c.change(changed);
        EXPECT_EQ(verifyMapJob(changed), c.lines);
    }
}

TEST(Mapsubmit, RunModeAndControlFile)
{
    TestEnvironment env;
    // RUNORNOT stands both before and after CO STARTING. Only the later line may change, and the
    // CRLF line ends must survive.
    const QString path = writeFixture(env.filePath("mrecs/a.inp"), "   RUNORNOT RUN\r\nCO STARTING\r\n   RUNORNOT RUN\r\n");
    EXPECT_TRUE(setMapRunMode(path, MapRunMode::Test).isEmpty());
    EXPECT_EQ(readAll(path), "   RUNORNOT RUN\r\nCO STARTING\r\n   RUNORNOT NOT\r\n");
    // Setting the same mode again must leave the file as it is.
    EXPECT_TRUE(setMapRunMode(path, MapRunMode::Test).isEmpty());
    EXPECT_EQ(readAll(path), "   RUNORNOT RUN\r\nCO STARTING\r\n   RUNORNOT NOT\r\n");
    EXPECT_TRUE(setMapRunMode(path, MapRunMode::Processing).isEmpty());
    EXPECT_EQ(readAll(path), "   RUNORNOT RUN\r\nCO STARTING\r\n   RUNORNOT RUN\r\n");

    AermapJob job;
    // A backslash in the run file name becomes a slash. Without an extension the input name stays
    // plant1, while the output gets .out.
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
    // Sources and receptors must be in the project before writeInput(), which builds the input
    // from the project's current settings.
    project.addSourcesAndBuildings();
    project.addReceptors();
    writeInput();
    EXPECT_EQ(run(MapRunMode::Processing), (QStringList{"\nAERMAP process has been started", created()}));
    EXPECT_EQ(readAll(project.projectDir + "/aermap.cnt"), (input() + "\r\n" + output() + "\r\n").toUtf8());
    // No arguments are recorded between the name and the folder: under this name the program gets
    // its two paths from aermap.cnt.
    EXPECT_EQ(recordedStarts(record), QStringList{"Grelton|" + project.projectDir});
    EXPECT_TRUE(QFileInfo::exists(project.projectDir + "/mrecs/site_src.out"));
    EXPECT_TRUE(QFileInfo::exists(project.projectDir + "/mrecs/site_rec.out"));
}

TEST_F(MapRun, PublicProgramTakesTheFilesAsArguments)
{
    programs.install("grelton_standin", "aermap");
    const QString record = project.env.filePath("starts.txt");
    StandinSwitches switches{{"STANDIN_RECORD_FILE", record.toUtf8()}};
    writeInput();
    EXPECT_EQ(run(MapRunMode::Test), (QStringList{"\nAERMAP process has been started", created()}));
    // Under this name both files are passed as arguments, relative to the project folder.
    EXPECT_EQ(recordedStarts(record), QStringList{"aermap|mrecs/site.inp|mrecs/site.out|" + project.projectDir});
    // The run mode is written into the input file itself, so it can be checked there after the
    // run.
    EXPECT_TRUE(readAll(input()).contains("\r\n   RUNORNOT NOT\r\n"));
    EXPECT_FALSE(QFileInfo::exists(project.projectDir + "/mrecs/site_rec.out")); // a syntax test only
}

TEST_F(MapRun, FailuresAreNeverSuccess)
{
    const QString started = "\nAERMAP process has been started";
    // Without an input file the run stops before the started line is reported.
    EXPECT_EQ(run(MapRunMode::Processing), QStringList{"\nYou must first create the input file!"});
    writeInput();
    const QStringList missing = run(MapRunMode::Processing);
    EXPECT_EQ(missing, (QStringList{started, "",
                                    "AERMAP was not found. Brevolan looks for it in the folder "
                                        + programs.path()
                                        + " under the name Grelton or aermap. Put the program there, or "
                                          "name the folder that holds it under File > Settings, \"Model "
                                          "Programs Folder\". Error launching Grelton Procedure!",
                                    "\nOutput File not found"}));

    programs.install("grelton_standin", "Grelton");
    {
        // A nonzero code does not hide the output: both the code and the created file are
        // reported.
        StandinSwitches switches{{"STANDIN_EXIT_CODE", "3"}};
        EXPECT_EQ(run(MapRunMode::Processing), (QStringList{started, "\nProgram returned code 3", created()}));
    }
    {
        // On POSIX an exit status keeps only its low eight bits, so -2 arrives as 256 - 2 = 254.
        // The block before left an output file behind, which must not count as the result of this
        // run.
        StandinSwitches switches{{"STANDIN_NO_OUTPUT", "1"}, {"STANDIN_EXIT_CODE", "-2"}};
        EXPECT_EQ(run(MapRunMode::Processing),
                  (QStringList{started, "\nProgram returned code 254", "\nOutput File not found"}));
        // A test run that writes nothing does not pass off an older output as its own.
        writeFixture(output(), "old");
        // ReadWrite keeps the content, whereas WriteOnly alone would truncate the file and lose
        // the text compared below. The file must be open for setFileTime to work.
        QFile old(output());
        old.open(QIODevice::ReadWrite);
        // A minute back puts the file clearly before the run, even where file times are coarse.
        old.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
        old.close();
        // In test mode neither a created nor a not found line is expected, unlike the processing
        // run above.
        EXPECT_EQ(run(MapRunMode::Test), (QStringList{started, "\nProgram returned code 254"}));
        EXPECT_EQ(readAll(output()), "old");
    }
}
