/*
 * Checks that replacing a file either succeeds whole or changes nothing, and that a replaced file
 * keeps its mode and its links. The full-disk test runs each way of writing against a small disk
 * filled up beforehand, compares the folder with a snapshot taken earlier, then repeats the same
 * write once there is room. The second test writes through a link and copies files on an ordinary
 * disk.
 */
#include "common/textfilewriter.h"
#include "smalldisk.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Lines of about the given size in all.
QStringList linesOf(qsizetype bytes)
{
    // With CR LF a line takes 40 bytes, so 2000 gives 51 lines and 2040 bytes. With LF alone it
    // takes 39, so the total is slightly lower.
    return QStringList(bytes / 40 + 1, QString(38, 'n'));
}

} // namespace

// Qt's QSaveFile said yes to a write whose last flush failed, and left an empty or short file
// where the old one had been: every way of writing must leave the old file and say why.
TEST(TextFileWriter, FullDiskKeepsTheOldFileAndItsBackup)
{
    struct Case
    {
        const char* name;
        quint64 freeBytes; // left on the disk
        std::function<WriteResult(const QString& path, const QString& backup)> write;
    };
    const Case kCases[] = {
        {"small file", 0, [](const QString& path, const QString&) {
             return writeTextFile(path, linesOf(2000), LineEnd::CrLf);
         }},
        {"small file with a backup", 0, [](const QString& path, const QString& backup) {
             return writeTextFile(path, linesOf(2000), LineEnd::CrLf, backup);
         }},
        {"larger file, part of it fits", 8192, [](const QString& path, const QString& backup) {
             // 1001 lines of 39 bytes make 39039, well over the 8192 free, so the disk can run
             // full after part of the text is written.
             return writeTextFile(path, linesOf(40000), LineEnd::Lf, backup);
         }},
        {"small stream with a backup", 0, [](const QString& path, const QString& backup) {
             TextFileStream stream(path, LineEnd::CrLf);
             for (const QString& line : linesOf(3000)) {
                 stream.addLine(line);
             }
             return stream.commit(backup);
         }},
        {"larger stream", 8192, [](const QString& path, const QString&) {
             TextFileStream stream(path, LineEnd::CrLf);
             for (const QString& line : linesOf(200000)) {
                 stream.addLine(line);
             }
             return stream.commit();
         }},
        {"copy", 0, [](const QString& path, const QString&) {
             // The source lies on the same small disk, one folder above the target's.
             return copyReplacing(QFileInfo(path).path() + "/../source.txt", path);
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        writeFixture(env.filePath("disk/source.txt"), QByteArray(3000, 's'));
        const QString path = writeFixture(env.filePath("disk/rec/a.reg"), "old\r\n");
        const QString backup = writeFixture(env.filePath("disk/rec/a.bak"), "older\r\n");
        SmallDisk disk(env.filePath("disk").toStdString());
        if (!disk.isReady()) {
            // The skip returns from the whole test, so the remaining cases do not run either.
            GTEST_SKIP() << disk.skipReason();
        }
        // Taken before the disk is filled and compared only after it is released, so that a
        // difference comes from the write.
        const QString before = filesSnapshot(env.filePath("disk"));
        ASSERT_TRUE(disk.fill(c.freeBytes));

        const WriteResult written = c.write(path, backup);
        EXPECT_FALSE(written.ok);
        EXPECT_EQ(written.error, "Could not write " + path + ": No space left on device");
        disk.release();
        EXPECT_EQ(filesSnapshot(env.filePath("disk")), before) << "nothing changed, no temporary left";
        EXPECT_EQ(readAll(path), QByteArray("old\r\n"));
        EXPECT_EQ(readAll(backup), QByteArray("older\r\n"));
        // The same write must now succeed, which shows that only the lack of room had stopped it.
        EXPECT_TRUE(c.write(path, backup).ok) << "once there is room";
    }
}

// What a replaced file was given stays: its permissions, and a link stays a link to it.
TEST(TextFileWriter, ReplacedFileKeepsItsModeAndLinks)
{
    TestEnvironment env;
    const QString path = writeFixture(env.filePath("data/a.inp"), "old");
    const QFileDevice::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QFile::setPermissions(path, mode);
    ASSERT_TRUE(QFile::link(path, env.filePath("link.inp")));

    // Writing to the link must reach data/a.inp behind it; a plain rename over the link would
    // replace the link and leave that file old.
    ASSERT_TRUE(writeTextFile(env.filePath("link.inp"), QByteArray("new")).ok);
    EXPECT_TRUE(QFileInfo(env.filePath("link.inp")).isSymLink());
    EXPECT_EQ(readAll(path), QByteArray("new"));
    // Qt reports the current user's rights beside the owner's, so the User flags are expected
    // although only Owner and Group ones were set.
    EXPECT_EQ(QFile::permissions(path), mode | QFile::ReadUser | QFile::WriteUser);

    // The target is new here, so it has no mode of its own to keep and takes the source's.
    ASSERT_TRUE(copyReplacing(path, env.filePath("data/copy.inp")).ok);
    EXPECT_EQ(QFile::permissions(env.filePath("data/copy.inp")), QFile::permissions(path));
    // A missing source must fail without leaving an empty target behind.
    const WriteResult missing = copyReplacing(env.filePath("none.inp"), env.filePath("data/x.inp"));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(QFileInfo::exists(env.filePath("data/x.inp")));
}
