/*
 * Checks the database and file steps behind the receptor page without building the page: naming a
 * run's file in a column, bringing a named file to the run's standard name, picking boundary and
 * include files, and unlocking a grid. Each test makes its own ReceptorRun, calls the function on
 * its run base or project directory, then reads the column or the files back. Names of files in
 * the project are stored with a backslash, as rec\7bnd.bnd, while the disk is read through
 * rec/7bnd.bnd.
 */
#include "buildings/receptorpage_core.h"
#include "receptorrun.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(ReceptorPage, NamingKeepsAnotherFileTheColumnNames)
{
    ReceptorRun r;
    // An empty last argument lets the standard name into the column; a name given there wins over
    // it, as the second call shows.
    EXPECT_TRUE(nameRunFile(*r.runbase, "BOUNDFIL", "rec\\7bnd.bnd", "").done);
    EXPECT_EQ(r.run().value("BOUNDFIL").toString(), "rec\\7bnd.bnd");
    r.setRun({{"BOUNDFIL", "rec\\other.bnd"}});
    EXPECT_TRUE(nameRunFile(*r.runbase, "BOUNDFIL", "rec\\7bnd.bnd", "rec\\other.bnd").done);
    EXPECT_EQ(r.run().value("BOUNDFIL").toString(), "rec\\other.bnd");
    // The column still holds rec\other.bnd here, so it is the empty last argument, not the column,
    // that lets the standard name in.
    EXPECT_TRUE(nameRunFile(*r.runbase, "BOUNDFIL", "rec\\7bnd.bnd", "").done);
    EXPECT_EQ(r.run().value("BOUNDFIL").toString(), "rec\\7bnd.bnd") << "the edit shows nothing";
}

TEST(ReceptorPage, OpenFileBringsTheNamedFileToTheStandardName)
{
    ReceptorRun r;
    writeFixture(r.projectFile("rec/mine.dca"), "1 2\r\n");
    ASSERT_TRUE(copyToStandardName(r.projectDir(), "rec\\mine.dca", "rec\\7dca.dca").done);
    EXPECT_EQ(readAll(r.projectFile("rec/7dca.dca")), "1 2\r\n");
    EXPECT_TRUE(QFile::exists(r.projectFile("rec/mine.dca")));

    // A named file that is gone and an empty name both count as done and leave the standard file
    // as the first copy made it.
    ASSERT_TRUE(copyToStandardName(r.projectDir(), "rec\\gone.dca", "rec\\7dca.dca").done);
    ASSERT_TRUE(copyToStandardName(r.projectDir(), "", "rec\\7dca.dca").done);
    EXPECT_EQ(readAll(r.projectFile("rec/7dca.dca")), "1 2\r\n") << "the standard file stays";
}

TEST(ReceptorPage, SelectedBoundaryIsCopiedNeverLost)
{
    ReceptorRun r;
    const QString other = writeFixture(r.projectFile("rec/8bnd.bnd"), "0 0\r\n1 0\r\n1 1\r\n");
    ASSERT_TRUE(selectBoundaryFile(*r.runbase, r.projectDir(), ReceptorRun::kRunId, other).done);
    EXPECT_EQ(readAll(r.projectFile("rec/7bnd.bnd")), readAll(other));
    EXPECT_TRUE(QFile::exists(other)) << "another run's file stays with that run";
    EXPECT_EQ(r.run().value("BOUNDFIL").toString(), "rec\\7bnd.bnd");

    ASSERT_TRUE(selectBoundaryFile(*r.runbase, r.projectDir(), ReceptorRun::kRunId,
                                   r.projectFile("rec/7bnd.bnd")).done);
    // Source and target are the same file here: a copy that first removed its target would lose
    // the boundary.
    EXPECT_EQ(readAll(r.projectFile("rec/7bnd.bnd")), readAll(other)) << "picking its own file";

    // The column is emptied first, so that a name stored before the copy failed would show as a
    // value.
    r.setRun({{"BOUNDFIL", QVariant()}});
    const PageOutcome missing = selectBoundaryFile(*r.runbase, r.projectDir(), ReceptorRun::kRunId,
                                                   r.projectFile("rec/none.bnd"));
    EXPECT_FALSE(missing.done);
    EXPECT_TRUE(missing.message.startsWith("Could not copy "));
    EXPECT_TRUE(r.run().value("BOUNDFIL").isNull());
    EXPECT_EQ(readAll(r.projectFile("rec/7bnd.bnd")), readAll(other));
}

TEST(ReceptorPage, IncludeFileNamesThatReachTheFile)
{
    ReceptorRun r;
    const QString inRec = writeFixture(r.projectFile("rec/extra.inc"), "x");
    ASSERT_TRUE(selectIncludeFile(*r.runbase, r.projectDir(), inRec).done);
    EXPECT_EQ(r.run().value("INCLUDE").toString(), "rec\\extra.inc");
    EXPECT_EQ(includeFileProblem(r.projectDir(), "rec\\extra.inc", "rec\\extra.inc"), "");

    const QString elsewhere = writeFixture(r.env.filePath("shared/site.inc"), "x");
    ASSERT_TRUE(selectIncludeFile(*r.runbase, r.projectDir(), elsewhere).done);
    // A file outside the project is stored by its full path, since no name relative to the project
    // was made for it.
    EXPECT_EQ(r.run().value("INCLUDE").toString(), elsewhere);
    EXPECT_EQ(includeFileProblem(r.projectDir(), elsewhere, elsewhere), "");

    EXPECT_EQ(includeFileProblem(r.projectDir(), "", ""), "No include file has been selected!");
    // One empty name is enough for "none selected". rec\x.inc does not exist either, so the
    // selection is judged before the disk is looked at.
    EXPECT_EQ(includeFileProblem(r.projectDir(), "rec\\x.inc", ""), "No include file has been selected!");
    EXPECT_EQ(includeFileProblem(r.projectDir(), "rec\\x.inc", "rec\\x.inc"), "Specified file does not exist");
}

TEST(ReceptorPage, UnlockNeedsAGridName)
{
    ReceptorRun r;
    EXPECT_EQ(unlockGrid(*r.runbase, "GCNAME", "").message, "You must first provide a name for the grid!");
    EXPECT_FALSE(unlockGrid(*r.runbase, "GCNAME", "../x").done);
    ASSERT_TRUE(unlockGrid(*r.runbase, "GCNAME", "site").done);
    EXPECT_EQ(r.run().value("GCNAME").toString(), "site");
    // A column holding the text NULL takes the new name as an empty one does.
    r.setRun({{"GPNAME", "NULL"}});
    ASSERT_TRUE(unlockGrid(*r.runbase, "GPNAME", "pol").done);
    EXPECT_EQ(r.run().value("GPNAME").toString(), "pol");
}
