/*
 * Checks how project paths become native ones, are quoted in and read back from keyword lines, and
 * are found on disk despite a difference in case, then how text files are written. The conversions
 * run on plain strings through tables of cases, and SCOPED_TRACE names the input that failed. The
 * other tests put real files into the folder of a TestEnvironment and compare paths, bytes and
 * file counts there.
 */
#include "common/projectpath.h"
#include "common/textfilewriter.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(ProjectPath, StoredPathsBecomeNativeUnderTheProject)
{
    struct Case
    {
        const char* stored;
        const char* expected;
    };
    // Backslashes count as separators and blanks at the ends are dropped, while a blank inside a
    // name stays. An absolute path is not put under the project, and an empty one stays empty
    // instead of naming the project folder.
    const Case kCases[] = {
        {"runs\\x.inp", "/p/proj/runs/x.inp"},
        {"runs/x.inp", "/p/proj/runs/x.inp"},
        {"  met\\a b.sfc ", "/p/proj/met/a b.sfc"},
        {"/abs/file.inp", "/abs/file.inp"},
        {"", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(nativePath("/p/proj", c.stored).toStdString(), c.expected);
    }
    EXPECT_EQ(fileText("met\\x.sfc"), "met/x.sfc");
}

TEST(ProjectPath, KeywordPathsQuotedWhenTheyHoldABlank)
{
    EXPECT_EQ(keywordPath("/p/my proj/a.dem"), "\"/p/my proj/a.dem\"");
    EXPECT_EQ(keywordPath("/p/proj/a.dem"), "/p/proj/a.dem");
    struct Case
    {
        const char* line;
        int n;
        const char* expected;
    };
    // Fields count from 1, starting at offset 12, just past three blanks, the eight-letter keyword
    // and its blank. An unclosed quote runs to the end of the line. The RUNORNOT line has only 11
    // characters, so the start lies beyond its end and the field is empty.
    const Case kCases[] = {
        {"   DATAFILE \"/p/my proj/a.dem\" CHECK", 1, "/p/my proj/a.dem"},
        {"   DATAFILE \"/p/my proj/a.dem\" CHECK", 2, "CHECK"},
        {"   DEBUGSRC /p/a.det \"/p/b c.elv\"", 2, "/p/b c.elv"},
        {"   DEBUGSRC /p/a.det \"/p/b c.elv\"", 3, ""},
        {"   DEBUGSRC /p/a.det", 2, ""},
        {"   RECEPTOR \"/p/open ended", 1, "/p/open ended"},
        {"   RECEPTOR \t/p/a.rec\r", 1, "/p/a.rec"},
        {"   RUNORNOT", 1, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(keywordPathField(c.line, 12, c.n).toStdString(), c.expected);
    }
}

TEST(ProjectPath, FindsAFileWhoseNameDiffersInCase)
{
    TestEnvironment env;
    writeFixture(env.filePath("rec/abc.DCA"), "x");
    EXPECT_EQ(findFileIgnoringCase(env.filePath("rec/ABC.dca")), env.filePath("rec/abc.DCA"));
    // Without a match the path comes back just as it was asked for.
    EXPECT_EQ(findFileIgnoringCase(env.filePath("rec/none.dca")), env.filePath("rec/none.dca"));
    writeFixture(env.filePath("Met/Day.SFC"), "x");
    // Folder names are matched without regard to case too, not just the file name.
    EXPECT_EQ(findFileIgnoringCase(env.filePath("MET/day.sfc")), env.filePath("Met/Day.SFC"));
    EXPECT_EQ(findFileIgnoringCase(env.filePath("none/day.sfc")), env.filePath("none/day.sfc"));
}

TEST(TextFileWriter, WritesLineEndsAndReplacesWhole)
{
    TestEnvironment env;
    const QString path = env.filePath("out.inp");
    ASSERT_TRUE(writeTextFile(path, QStringList{"CO STARTING", "CO FINISHED"}, LineEnd::CrLf).ok);
    EXPECT_EQ(readAll(path), QByteArray("CO STARTING\r\nCO FINISHED\r\n"));
    // Two bytes replace the earlier 26, so a tail left from the old text would show.
    ASSERT_TRUE(writeTextFile(path, QStringList{"a"}, LineEnd::Lf).ok);
    EXPECT_EQ(readAll(path), QByteArray("a\n"));
    EXPECT_EQ(QDir(env.path()).entryList(QDir::Files).size(), 1) << "no temporary file left";
}

TEST(TextFileWriter, FailureLeavesTheOldFile)
{
    TestEnvironment env;
    const QString missingFolder = env.filePath("missing/out.inp");
    const WriteResult result = writeTextFile(missingFolder, QStringList{"x"}, LineEnd::CrLf);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());

    const QString path = writeFixture(env.filePath("ro/out.inp"), "old");
    QFile::setPermissions(env.filePath("ro"), QFile::ReadOwner | QFile::ExeOwner);
    if (!QFile(path).open(QIODevice::WriteOnly)) { // root may write anyway
        EXPECT_FALSE(writeTextFile(path, QStringList{"new"}, LineEnd::CrLf).ok);
        EXPECT_EQ(readAll(path), QByteArray("old"));
    }
    QFile::setPermissions(env.filePath("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(TextFileWriter, OldFileMovesToItsBackupOnlyWhenTheNewOneIsWhole)
{
    TestEnvironment env;
    const QString path = writeFixture(env.filePath("rec/a.reg"), "old\r\n");
    const QString backup = writeFixture(env.filePath("rec/a.bak"), "older\r\n");
    {
        TextFileStream dropped(path, LineEnd::CrLf);
        dropped.addLine("never");
    }
    EXPECT_EQ(readAll(path), QByteArray("old\r\n")) << "an uncommitted stream changes nothing";
    EXPECT_EQ(readAll(backup), QByteArray("older\r\n"));

    TextFileStream stream(path, LineEnd::CrLf);
    stream.addLine("1");
    stream.addLine("2");
    // The commit moves the old content over the older backup before the new lines count as the
    // file.
    ASSERT_TRUE(stream.commit(backup).ok);
    EXPECT_EQ(stream.lineCount(), 2);
    EXPECT_EQ(readAll(path), QByteArray("1\r\n2\r\n"));
    EXPECT_EQ(readAll(backup), QByteArray("old\r\n"));

    const QString fresh = env.filePath("rec/new.reg");
    ASSERT_TRUE(writeTextFile(fresh, QStringList{"x"}, LineEnd::Lf, env.filePath("rec/new.bak")).ok);
    EXPECT_FALSE(QFile::exists(env.filePath("rec/new.bak"))) << "no old file, no backup";
    // These are a.reg, a.bak and new.reg; a fourth would be a leftover.
    EXPECT_EQ(QDir(env.filePath("rec")).entryList(QDir::Files).size(), 3);
}
