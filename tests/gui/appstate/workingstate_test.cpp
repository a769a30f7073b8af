/*
 * Checks how WorkingState travels to and from the settings file, and how the working, demo and
 * project folders are made. Reading goes through IniFile and ReadPreferences; writing changes an
 * IniFile in memory, which reaches the disk at save. The folder functions return 0 or an errno
 * value, and saveOpenLastRunBase returns an empty text or the reason it failed.
 */
#include "appstate/workingstate.h"

#include "appstate/inifile.h"

#include "testenvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Reads with a new IniFile each time, so a test sees what is on disk and not what an earlier
// object still holds.
WorkingState readSettings(const QString& path)
{
    IniFile file;
    EXPECT_TRUE(file.load(path));
    WorkingState state;
    ReadPreferences(state, file);
    return state;
}

} // namespace

TEST(WorkingState, NewSettingsFileHoldsDefaultsInWriteOrder)
{
    TestEnvironment env;
    WorkingState state = readSettings(env.filePath("Brevolan.INI"));
    // Reading doesn't supply this value here; the DIRECTORY line at the end of the expected text
    // comes from it.
    state.programDir = "/opt/brevolan";
    IniFile file;
    ASSERT_TRUE(file.load(env.filePath("Brevolan.INI")));
    WritePreferences(state, file);
    ASSERT_TRUE(file.save());
    const QString home = env.path();
    // The whole file is compared, so adding a setting or moving one in WritePreferences changes
    // this text too.
    EXPECT_EQ(QString::fromLatin1(readAll(env.filePath("Brevolan.INI"))),
        "[PREFERENCES]\nDATABASEDIR=" + home + "/brv_Databases\nRUNBASEROOT=" + home
        + "/Brevolan\nARCHIVEFILE=\nBACKUPDIR=backup\nMAXPROCESSORS=0\nSURFER_AVAILABLE=YES\n"
        "EISDBDIR=" + home + "/brve_Databases\nDFLTMODELVERSION=A21112\n"
        "[LASTUSED]\nFRUNID=\nDATABASE=\n[APPLICATION]\nDIRECTORY=/opt/brevolan\n");
}

TEST(WorkingState, ReadingDropsOneTrailingSeparatorAndPadsRunId)
{
    TestEnvironment env;
    writeFixture(env.filePath("Brevolan.INI"),
        "[PREFERENCES]\nRUNBASEROOT=/data/root//\nDATABASEDIR=/data/db/\nBACKUPDIR=b\\\n"
        "MAXPROCESSORS=three\n[LASTUSED]\nFRUNID=12\nDATABASE=proj\n");
    const WorkingState state = readSettings(env.filePath("Brevolan.INI"));
    // Just one separator goes: "/data/root//" keeps one slash, and a backslash counts as a
    // separator as well.
    EXPECT_EQ(state.runBaseRoot, "/data/root/");
    EXPECT_EQ(state.databaseDir, "/data/db");
    EXPECT_EQ(state.backupDir, "b");
    EXPECT_EQ(state.maxProcessors, 0);
    // The run id is padded to five characters in memory, "12" becoming "   12", and is written
    // back without the blanks, as the check below shows.
    EXPECT_EQ(state.lastRunId, "   12");
    EXPECT_EQ(state.lastDatabaseName, "proj");

    IniFile file;
    ASSERT_TRUE(file.load(env.filePath("Brevolan.INI")));
    WritePreferences(state, file);
    EXPECT_EQ(file.readString("LASTUSED", "FRUNID", {}), "12");
}

// The start page's choice is kept beside the other settings and read back at the next start.
TEST(WorkingState, OpenLastRunBaseChoiceIsSavedAndReadBack)
{
    TestEnvironment env;
    writeFixture(env.filePath("Brevolan.INI"), "[LASTUSED]\nDATABASE=proj\n");
    WorkingState state;
    state.settingsDir = env.path();
    // Both choices are saved and read back, so neither result can come from a default alone. The
    // database name checked in between shows that the save keeps the other settings.
    EXPECT_EQ(saveOpenLastRunBase(state, false), "");
    EXPECT_FALSE(state.openLastRunBase);
    EXPECT_FALSE(readSettings(env.filePath("Brevolan.INI")).openLastRunBase);
    EXPECT_EQ(readSettings(env.filePath("Brevolan.INI")).lastDatabaseName, "proj");
    EXPECT_EQ(saveOpenLastRunBase(state, true), "");
    EXPECT_TRUE(readSettings(env.filePath("Brevolan.INI")).openLastRunBase);

    // A settings folder that is a file: the reason comes back.
    state.settingsDir = env.filePath("Brevolan.INI");
    EXPECT_NE(saveOpenLastRunBase(state, false), "");
}

TEST(WorkingState, WorkingFoldersAndDemoFiles)
{
    TestEnvironment env;
    const QString programDir = env.filePath("bin");
    writeFixture(programDir + "/atest.inp", "CO STARTING\n");
    writeFixture(programDir + "/aermet2.sfc", "sfc\n");
    WorkingState state;
    state.databaseDir = env.filePath("db");
    // The run base root is still empty here, so it gets its default beside the database folder.
    // Two of the demo files are enough: the ones that aren't in the program folder don't make the
    // call fail.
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
    // The parents no/such don't exist, so the creation fails with ENOENT rather than building the
    // whole chain.
    EXPECT_EQ(prepareWorkingFolders(state, programDir), ENOENT);
}

TEST(WorkingState, ProjectFolderAndSubFolders)
{
    TestEnvironment env;
    WorkingState state;
    state.projectDir = env.filePath("proj");
    EXPECT_EQ(prepareProjectFolder(state), 0);
    for (const char* sub : {"runs", "rec", "bld", "met", "sruns"}) {
        EXPECT_TRUE(QFileInfo(state.projectDir + '/' + sub).isDir()) << sub;
    }
    // As with the database folder, a missing parent is an error and is not created.
    state.projectDir = env.filePath("missing/proj");
    EXPECT_EQ(prepareProjectFolder(state), ENOENT);
}

TEST(WorkingState, DemoFilesShipWithTheProgram)
{
    TestEnvironment env;
    WorkingState state;
    state.databaseDir = env.filePath("db");
    // Uses the real program folder, so BREVOLAN_BIN_DIR must be set for the test run and the four
    // demo files must lie there.
    ASSERT_EQ(prepareWorkingFolders(state, QString::fromLocal8Bit(qgetenv("BREVOLAN_BIN_DIR"))), 0);
    EXPECT_EQ(QDir(state.runBaseRoot + "/demo").entryList(QDir::Files),
              (QStringList{"aermet2.pfl", "aermet2.sfc", "atest.bld", "atest.inp"}));
    EXPECT_TRUE(readAll(state.runBaseRoot + "/demo/atest.inp").startsWith("** Brevolan demo run"));
}
