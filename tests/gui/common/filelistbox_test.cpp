#include "common/filelistbox.h"

#include "testenvironment.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

// A file another command removes or makes leaves or joins the list by itself; the file the
// user had chosen stays chosen.
TEST(FileListBox, FollowsTheFilesOfItsFolder)
{
    TestEnvironment env;
    writeFixture(env.filePath("runs/a.inp"), "input");
    writeFixture(env.filePath("runs/a.out"), "output");
    FileListBox list(nullptr);
    list.setMask("*.inp;*.out");
    list.setDirectory(env.filePath("runs"));
    ASSERT_EQ(list.count(), 2);
    list.setCurrentRow(1);

    QFile::remove(env.filePath("runs/a.inp"));
    EXPECT_TRUE(QTest::qWaitFor([&list] { return list.count() == 1; }, 30000));
    writeFixture(env.filePath("runs/a.bak"), "not in the mask");
    writeFixture(env.filePath("runs/b.inp"), "input");
    EXPECT_TRUE(QTest::qWaitFor([&list] { return list.count() == 2; }, 30000));
    ASSERT_NE(list.currentItem(), nullptr);
    EXPECT_EQ(list.currentItem()->text(), "a.out");
}
