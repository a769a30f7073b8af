#include "appstate/inifile.h"
#include "appstate/workingstate.h"

#include "testenvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

WorkingState readSettings(const QString& path)
{
    IniFile file;
    EXPECT_TRUE(file.load(path));
    WorkingState state;
    ReadPreferences(state, file);
    return state;
}

} // namespace

TEST(ModCore, NewSettingsFileHoldsDefaultsInWriteOrder)
{
    TestEnvironment env;
    WorkingState state = readSettings(env.filePath("Brevolan.INI"));
    state.programDir = "/opt/brevolan";
    IniFile file;
    ASSERT_TRUE(file.load(env.filePath("Brevolan.INI")));
    WritePreferences(state, file);
    ASSERT_TRUE(file.save());
    const QString home = env.path();
    EXPECT_EQ(QString::fromLatin1(readAll(env.filePath("Brevolan.INI"))),
        "[PREFERENCES]\nDATABASEDIR=" + home + "/brv_Databases\nRUNBASEROOT=" + home
        + "/Brevolan\nARCHIVEFILE=\nBACKUPDIR=backup\nMAXPROCESSORS=0\nSURFER_AVAILABLE=YES\n"
        "EISDBDIR=" + home + "/brve_Databases\nDFLTMODELVERSION=A21112\n"
        "[LASTUSED]\nFRUNID=\nDATABASE=\n[APPLICATION]\nDIRECTORY=/opt/brevolan\n");
}

TEST(ModCore, ReadingDropsOneTrailingSeparatorAndPadsRunId)
{
    TestEnvironment env;
    writeFixture(env.filePath("Brevolan.INI"),
        "[PREFERENCES]\nRUNBASEROOT=/data/root//\nDATABASEDIR=/data/db/\nBACKUPDIR=b\\\n"
        "MAXPROCESSORS=three\n[LASTUSED]\nFRUNID=12\nDATABASE=proj\n");
    const WorkingState state = readSettings(env.filePath("Brevolan.INI"));
    EXPECT_EQ(state.runBaseRoot, "/data/root/");
    EXPECT_EQ(state.databaseDir, "/data/db");
    EXPECT_EQ(state.backupDir, "b");
    EXPECT_EQ(state.maxProcessors, 0);
    EXPECT_EQ(state.lastRunId, "   12");
    EXPECT_EQ(state.lastDatabaseName, "proj");

    IniFile file;
    ASSERT_TRUE(file.load(env.filePath("Brevolan.INI")));
    WritePreferences(state, file);
    EXPECT_EQ(file.readString("LASTUSED", "FRUNID", {}), "12");
}

TEST(ModCore, WorkingFoldersAndDemoFiles)
{
    TestEnvironment env;
    const QString programDir = env.filePath("bin");
    writeFixture(programDir + "/atest.inp", "CO STARTING\n");
    writeFixture(programDir + "/aermet2.sfc", "sfc\n");
    WorkingState state;
    state.databaseDir = env.filePath("db");
    EXPECT_EQ(prepareWorkingFolders(state, programDir), 0);
    EXPECT_EQ(state.runBaseRoot, env.filePath("Brevolan"));
    EXPECT_EQ(state.programDir, programDir);
    EXPECT_EQ(QDir(state.runBaseRoot + "/demo").entryList(QDir::Files),
              (QStringList{"aermet2.sfc", "atest.inp"}));
    EXPECT_TRUE(QFileInfo(state.databaseDir).isDir());

    // An existing demo folder is left alone.
    QFile::remove(state.runBaseRoot + "/demo/atest.inp");
    EXPECT_EQ(prepareWorkingFolders(state, programDir), 0);
    EXPECT_FALSE(QFileInfo::exists(state.runBaseRoot + "/demo/atest.inp"));

    // The database folder is made one level deep only.
    state.databaseDir = env.filePath("no/such/db");
    EXPECT_EQ(prepareWorkingFolders(state, programDir), ENOENT);
}

TEST(ModCore, ProjectFolderAndSubFolders)
{
    TestEnvironment env;
    WorkingState state;
    state.projectDir = env.filePath("proj");
    EXPECT_EQ(prepareProjectFolder(state), 0);
    for (const char* sub : {"runs", "rec", "bld", "met", "sruns"}) {
        EXPECT_TRUE(QFileInfo(state.projectDir + '/' + sub).isDir()) << sub;
    }
    state.projectDir = env.filePath("missing/proj");
    EXPECT_EQ(prepareProjectFolder(state), ENOENT);
}

TEST(ModCore, CaptionRule)
{
    EXPECT_EQ(captionWithProject("Brevolan", "/r/a"), "Brevolan     Runbase Connected:  /r/a");
    EXPECT_EQ(captionWithProject("Brevolan     Runbase Connected:  /r/a", "/r/b"),
              "Brevolan     Runbase Connected:  /r/b");
}

TEST(ModCore, IsAllDigits)
{
    struct Case { QString text; bool expected; };
    const Case kCases[] = {
        {"  123 ", true}, {"\t42\n", true}, {"", false}, {"   ", false}, {"12a", false},
        {"-12", false}, {"1.5", false}, {"1 2", false}, {QString::fromUtf8("١٢٣"), true},
        {QString::fromUtf8("Ⅻ"), true}, {QString::fromUtf8("½"), true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IsAllDigits(c.text), c.expected);
    }
}

TEST(ModCore, StatusRows)
{
    StatusRows rows;
    EXPECT_TRUE(rows.StatusAdd("BPIP is running"));
    EXPECT_TRUE(rows.StatusAdd("BPIP is running"));
    EXPECT_FALSE(rows.StatusAdd("AERMOD is running"));
    EXPECT_TRUE(rows.StatusRemove("BPIP"));
    EXPECT_EQ(rows.row(0), "");
    EXPECT_EQ(rows.row(1), "BPIP is running");
    EXPECT_FALSE(rows.StatusReplace("AERMOD is running", "AERMOD completed execution!"));
    EXPECT_TRUE(rows.StatusAdd("AERMOD is running"));
    EXPECT_EQ(rows.row(0), "AERMOD is running");
    EXPECT_TRUE(rows.StatusReplace("AERMOD is", "AERMOD completed execution!"));
    EXPECT_EQ(rows.row(0), "AERMOD completed execution!");
    EXPECT_TRUE(rows.StatusContains("completed"));
    EXPECT_FALSE(rows.StatusContains(""));
    EXPECT_FALSE(rows.StatusRemove("nothing"));
}

TEST(ModCore, DemoFilesShipWithTheProgram)
{
    TestEnvironment env;
    WorkingState state;
    state.databaseDir = env.filePath("db");
    ASSERT_EQ(prepareWorkingFolders(state, QString::fromLocal8Bit(qgetenv("BREVOLAN_BIN_DIR"))), 0);
    EXPECT_EQ(QDir(state.runBaseRoot + "/demo").entryList(QDir::Files),
              (QStringList{"aermet2.pfl", "aermet2.sfc", "atest.bld", "atest.inp"}));
    EXPECT_TRUE(readAll(state.runBaseRoot + "/demo/atest.inp").startsWith("** Brevolan demo run"));
}
