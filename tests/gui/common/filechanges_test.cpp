/*
 * Checks the helpers that remove, move and link files, by comparing the folder before and after
 * each call. The first test runs a table of changes, each on a fresh set of files, and looks at
 * the result, the error text, the files gone and the files replaced. The second makes a move and a
 * link cross onto a full disk, where they have to copy. Both rely on filesSnapshot, taken after
 * the fixtures are ready and before the change, to show that a failure left nothing behind.
 */
#include "common/filechanges.h"
#include "smalldisk.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

// Each change does what it says or changes nothing: a failure names the file and leaves
// every file as it was; a link is changed, never the file it points at.
TEST(FileChanges, EachChangeIsWholeOrNone)
{
    // An empty error means the change must succeed. A failing case that lists files in gone is a
    // partial one, and is excused from the comparison of the whole folder.
    struct Case
    {
        const char* name;
        std::function<WriteResult(TestEnvironment&)> change;
        QString error;        // "@" for the test's folder; empty: ok
        QStringList gone;     // files (relative) no longer there
        QStringList changed;  // files (relative) holding "new" afterwards
    };
    // Removing something that is not there counts as success, whereas moving it is an error.
    // removeFiles goes on after a failure: the folder is refused, yet old.out behind it in the
    // list is still deleted.
    const Case kCases[] = {
        {"remove", [](TestEnvironment& e) { return removeFile(e.filePath("a/old.out")); }, {}, {"a/old.out"}, {}},
        {"remove what is not there", [](TestEnvironment& e) { return removeFile(e.filePath("a/none.out")); }, {}, {}, {}},
        {"remove a folder as a file", [](TestEnvironment& e) { return removeFile(e.filePath("a")); },
         "Could not delete @/a: Is a directory", {}, {}},
        {"remove a link", [](TestEnvironment& e) { return removeFile(e.filePath("a/link.out")); }, {}, {"a/link.out"}, {}},
        {"remove several, one a folder",
         [](TestEnvironment& e) { return removeFiles({e.filePath("a"), e.filePath("a/old.out")}); },
         "Could not delete @/a: Is a directory", {"a/old.out"}, {}},
        {"remove a folder", [](TestEnvironment& e) { return removeFolder(e.filePath("a")); }, {},
         {"a/old.out", "a/old.bao", "a/new.out", "a/link.out"}, {}},
        {"remove a folder that is not there", [](TestEnvironment& e) { return removeFolder(e.filePath("b")); }, {}, {}, {}},
        {"move over a backup",
         [](TestEnvironment& e) { return moveReplacing(e.filePath("a/new.out"), e.filePath("a/old.bao")); }, {},
         {"a/new.out"}, {"a/old.bao"}},
        {"move what is not there",
         [](TestEnvironment& e) { return moveReplacing(e.filePath("a/none.out"), e.filePath("a/old.bao")); },
         "Could not move @/a/none.out to @/a/old.bao: No such file or directory", {}, {}},
        {"move onto a folder",
         [](TestEnvironment& e) { return moveReplacing(e.filePath("a/new.out"), e.filePath("a")); },
         "Could not move @/a/new.out to @/a: Directory not empty", {}, {}},
        {"move onto a second name of itself",
         [](TestEnvironment& e) {
             ::link(QFile::encodeName(e.filePath("a/new.out")).constData(),
                    QFile::encodeName(e.filePath("a/kept.out")).constData());
             // Both names are hard links to one file. POSIX rename does nothing and reports
             // success in that case, so a bare rename would leave new.out in place, while the case
             // expects it gone.
             return moveReplacing(e.filePath("a/new.out"), e.filePath("a/kept.out"));
         },
         {}, {"a/new.out"}, {"a/kept.out"}},
        {"move to a taken name",
         [](TestEnvironment& e) { return moveToNewName(e.filePath("a/new.out"), e.filePath("a/old.bao")); },
         "Could not move @/a/new.out to @/a/old.bao: File exists", {}, {}},
        {"move to a free name",
         [](TestEnvironment& e) { return moveToNewName(e.filePath("a/new.out"), e.filePath("a/free.out")); }, {},
         {"a/new.out"}, {"a/free.out"}},
        {"link over a file",
         [](TestEnvironment& e) { return linkReplacing(e.filePath("a/new.out"), e.filePath("a/old.out")); }, {}, {},
         {"a/old.out", "a/new.out"}},
        {"link over a link",
         [](TestEnvironment& e) { return linkReplacing(e.filePath("a/new.out"), e.filePath("a/link.out")); }, {}, {},
         {"a/link.out", "a/new.out"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps one change from feeding the next.
        TestEnvironment env;
        writeFixture(env.filePath("a/old.out"), "old");
        writeFixture(env.filePath("a/old.bao"), "older");
        writeFixture(env.filePath("a/new.out"), "new");
        // The link's target lies outside folder a, so that removing a can show whether the removal
        // follows the link.
        const QString kept = writeFixture(env.filePath("kept/data.out"), "the user's");
        ASSERT_TRUE(QFile::link(kept, env.filePath("a/link.out")));
        // The snapshot comes after the link is made, as the link is part of what a failure must
        // preserve.
        const QString before = filesSnapshot(env.path());

        const WriteResult result = c.change(env);
        EXPECT_EQ(result.ok, c.error.isEmpty());
        // The folder's path differs for each case, so the @ is filled in here, on a copy of the
        // expected text.
        EXPECT_EQ(result.error.toStdString(), QString(c.error).replace('@', env.path()).toStdString());
        if (!result.ok && c.gone.isEmpty()) {
            EXPECT_EQ(filesSnapshot(env.path()), before) << "a failure changes nothing";
        }
        for (const QString& file : c.gone) {
            // exists() follows a link and is false when the target is missing, so isSymLink() is
            // asked as well to catch a link that is still there.
            EXPECT_FALSE(QFileInfo(env.filePath(file)).exists() || QFileInfo(env.filePath(file)).isSymLink()) << file.toStdString();
        }
        for (const QString& file : c.changed) {
            EXPECT_EQ(readAll(env.filePath(file)), QByteArray("new")) << file.toStdString();
        }
        // Reading link.out alone could not tell a replaced link from one written through, as both
        // would give "new". The untouched target settles it.
        EXPECT_EQ(readAll(kept), QByteArray("the user's")) << "what a link points at stays";
    }
}

// A move or link from another disk is a copy, the one change here that writes: on a full disk
// it fails, saying why, and the file it would replace and the file it comes from stay whole.
TEST(FileChanges, FullDiskKeepsBothFiles)
{
    // Both functions take the source first and the target second, so one body can serve them.
    const std::pair<const char*, std::function<WriteResult(const QString&, const QString&)>> kChanges[] = {
        {"move", moveReplacing},
        {"link", linkReplacing},
    };
    for (const auto& [name, change] : kChanges) {
        SCOPED_TRACE(name);
        TestEnvironment env;
        // The source lies outside the small disk, so a rename or hard link cannot reach the target
        // and the bytes have to be copied.
        const QString source = writeFixture(env.filePath("elsewhere/new.out"), QByteArray(20000, 'n'));
        const QString target = writeFixture(env.filePath("disk/runs/one.bao"), "older");
        SmallDisk disk(env.filePath("disk").toStdString());
        if (!disk.isReady()) {
            // GTEST_SKIP returns from the test, so where no small disk can be set up, neither
            // change is tried.
            GTEST_SKIP() << disk.skipReason();
        }
        // Taken before the disk is filled, to record only the test's own files.
        const QString before = filesSnapshot(env.path());
        ASSERT_TRUE(disk.fill());

        const WriteResult result = change(source, target);
        // The space is given back only after the change has met the full disk, and before the
        // second snapshot, so that both snapshots are taken with the disk unfilled.
        disk.release();
        EXPECT_FALSE(result.ok);
        // The message names the target, where the write failed, and not the source.
        EXPECT_EQ(result.error, "Could not write " + target + ": No space left on device");
        EXPECT_EQ(filesSnapshot(env.path()), before) << "both files whole, no temporary left";
    }
}
