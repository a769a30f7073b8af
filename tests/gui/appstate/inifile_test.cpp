/*
 * Pins how IniFile reads, edits and saves a settings file. The tests write a small file, load it,
 * and check the values or the exact bytes after a save, so spelling, order and line ends all
 * count.
 */
#include "appstate/inifile.h"

#include "testenvironment.h"

#include <gtest/gtest.h>

TEST(IniFile, RewriteKeepsOrderUnknownKeysAndLineEnds)
{
    TestEnvironment env;
    const QString path = writeFixture(env.filePath("brevolan.ini"),
        "; kept comment\r\n[Preferences]\r\nOWNKEY=1\r\nrunbaseroot = C:\\x\\\r\n\r\n"
        "[LASTUSED]\r\nDATABASE=old\r\n");
    IniFile file;
    ASSERT_TRUE(file.load(env.filePath("Brevolan.INI"))); // name matched without case
    EXPECT_EQ(file.readString("PREFERENCES", "RUNBASEROOT", "none"), "C:\\x\\");
    // An existing key is rewritten in place with the caller's spelling. A new key goes behind the
    // last one of its section, before the blank line, and a new section goes to the end.
    file.writeString("PREFERENCES", "RUNBASEROOT", "/r");
    file.writeString("PREFERENCES", "DATABASEDIR", "/d");
    file.writeString("LASTUSED", "DATABASE", "new");
    file.writeString("APPLICATION", "DIRECTORY", "/p");
    ASSERT_TRUE(file.save());
    EXPECT_EQ(readAll(path),
        "; kept comment\r\n[Preferences]\r\nOWNKEY=1\r\nRUNBASEROOT=/r\r\nDATABASEDIR=/d\r\n\r\n"
        "[LASTUSED]\r\nDATABASE=new\r\n[APPLICATION]\r\nDIRECTORY=/p\r\n");
}

TEST(IniFile, ReadsDefaultsAndIntegers)
{
    TestEnvironment env;
    writeFixture(env.filePath("a.ini"), "[S]\nN=12\nBAD=x1\nEMPTY=\n");
    IniFile file;
    ASSERT_TRUE(file.load(env.filePath("a.ini")));
    EXPECT_EQ(file.readInteger("s", "n", 5), 12);
    // Text that is no number reads as 0; the default is for a missing key. In the same way an
    // empty value stays empty.
    EXPECT_EQ(file.readInteger("S", "BAD", 5), 0);
    EXPECT_EQ(file.readInteger("S", "MISSING", 5), 5);
    EXPECT_EQ(file.readString("S", "EMPTY", "fallback"), "");
    EXPECT_EQ(file.readString("T", "N", "fallback"), "fallback");
}
