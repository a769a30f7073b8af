// The AERMAP job file: a full job through save and retrieve, the fixed lines, and damaged
// files.

#include "terrain/aermapjob.h"
#include "terrain/aermapjobfile.h"
#include "testenvironment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

AermapJob fullJob()
{
    AermapJob job;
    job.mjobid = {"mrecs\\plant 1.inp", "Power Plant", " Title  one ", "Title two"};
    job.mappc = {"EXTRACT", "1.5", true, true, "Meters"};
    job.domain = {"-87.5", "36.1", "-87.4", "36.2", "498000", "3998000", "16", "503000",
                  "4003000", "16", "0", "0", "500000", "4000000", "16", 3};
    job.mfiles = {"NED", "/data/ned tiles", "", "/data/nad", "a.tif,\"b c.tif\"", true, false, true,
                  "CART1,1reg.reg", "x.inc"};
    job.ofiles = {"mrecs\\r.out", "mrecs\\s.out", "h", "rd", "rn", "re", "sd", "sn", "se"};
    return job;
}

QStringList fileLines(const AermapJob& job)
{
    return mapJobFileLines(job);
}

} // namespace

TEST(AermapJobFile, SaveAndRetrieveKeepEveryValue)
{
    TestEnvironment env;
    const AermapJob job = fullJob();
    EXPECT_FALSE(saveMapJobFile(job, env.path()).isEmpty()); // no mrecs folder yet
    QDir(env.path()).mkpath("mrecs");
    ASSERT_TRUE(saveMapJobFile(job, env.path()).isEmpty());
    const QString path = env.filePath("mrecs/plant 1.sav");
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.startsWith("mjobid\r\n runfile= mrecs\\plant 1.inp\r\n SiteName= Power Plant\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n nedfiles= a.tif,\"b c.tif\"\r\n nadconfl= /data/nad\r\n"));
    EXPECT_TRUE(bytes.endsWith(" srcelv= se\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), kMapJobFileLines);

    AermapJob read;
    read.mjobid.Title2 = "old";
    ASSERT_TRUE(retrieveMapJobFile(path, read).isEmpty());
    EXPECT_EQ(fileLines(read), fileLines(job));
    EXPECT_EQ(read.mjobid.Title1, " Title  one ");
    EXPECT_EQ(read.mfiles.datadir, "/data/ned tiles");
    EXPECT_EQ(read.domain.nada, 3);
}

TEST(AermapJobFile, EmptyValuesAndRunFileWithoutExtension)
{
    TestEnvironment env;
    AermapJob job;
    job.mjobid.runfile = "mrecs\\plant1";
    QDir(env.path()).mkpath("mrecs");
    ASSERT_TRUE(saveMapJobFile(job, env.path()).isEmpty());
    const QStringList lines = fileLines(job);
    EXPECT_EQ(lines[2], " SiteName= ");
    EXPECT_EQ(lines[8], " fulldem= 0");
    EXPECT_EQ(lines[27], " nada= 0");
    AermapJob read;
    ASSERT_TRUE(retrieveMapJobFile(env.filePath("mrecs/plant1.sav"), read).isEmpty());
    EXPECT_EQ(fileLines(read), lines);
}

TEST(AermapJobFile, DamagedFiles)
{
    const QStringList full = fileLines(fullJob());
    struct Case
    {
        const char* name;
        QStringList lines;
        bool isError;
        std::function<void(const AermapJob&)> check;
    };
    QStringList noOfiles = full.mid(0, 45);
    noOfiles[39] = "outfiles";
    QStringList noMappc = full;
    noMappc[5] = "Mappc";
    QStringList otherCase = full;
    otherCase[1] = " RunFile= mrecs\\x.inp";
    QStringList badDatum = full;
    badDatum[27] = " nada= three";
    QStringList noDatum = full;
    noDatum[27] = " nada= -1";
    const Case kCases[] = {
        {"39 lines", full.mid(0, 39), true, [](const AermapJob& j) { EXPECT_EQ(j.mfiles.grids, "CART1,1reg.reg"); }},
        {"45 lines ending in ofiles", full.mid(0, 45), true, [](const AermapJob&) {}},
        {"45 lines, line 40 another section", noOfiles, false,
         [](const AermapJob& j) { EXPECT_TRUE(j.ofiles.receptor.isEmpty()); }},
        {"mappc heading differs", noMappc, false,
         [](const AermapJob& j) {
             EXPECT_TRUE(j.mappc.terrhgts.isEmpty());
             EXPECT_FALSE(j.mappc.fulldem);
             EXPECT_EQ(j.domain.xmin, "498000");
         }},
        {"key in other case", otherCase, false, [](const AermapJob& j) { EXPECT_TRUE(j.mjobid.runfile.isEmpty()); }},
        {"datum not a number", badDatum, true, [](const AermapJob& j) { EXPECT_EQ(j.domain.azone, "16"); }},
        {"no datum", noDatum, false, [](const AermapJob& j) { EXPECT_EQ(j.domain.nada, -1); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        AermapJob job;
        const QString error = readMapJobFileLines(c.lines, job);
        EXPECT_EQ(!error.isEmpty(), c.isError) << error.toStdString();
        c.check(job);
    }
}
