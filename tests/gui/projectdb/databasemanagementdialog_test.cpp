/*
 * Drives the database management dialog over a temporary folder by clicking its buttons, and
 * checks its two file lists and the messages the prompter collects. The steps build on each other:
 * the backup made from the selected database is the one restored at the end.
 */
#include "projectdb/databasemanagementdialog.h"

#include "testenvironment.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

QPushButton* button(DatabaseManagementDialog& form, const QString& text)
{
    for (QPushButton* candidate : form.findChildren<QPushButton*>()) {
        if (candidate->text() == text) {
            return candidate;
        }
    }
    // A non-fatal failure, because GoogleTest's fatal assertions only compile in functions
    // returning void.
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

} // namespace

TEST(DatabaseManagementDialog, ListsTheFolderAndActsOnTheSelection)
{
    TestEnvironment env;
    // A run base by its table of runs.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(env.filePath("A.s3db")).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE cotab (RUNID TEXT);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    writeFixture(env.filePath("plant.s3db"), "");
    writeFixture(env.filePath("B.backup"), "");
    writeFixture(env.filePath("notes.txt"), "");
    DatabaseManagementDialog form(env.path(), "");

    // A.s3db and plant.s3db count, while notes.txt appears in neither list. The check is fatal
    // because item(0) is null in an empty list.
    ASSERT_EQ(form.ListDatabaseFiles->count(), 2);
    EXPECT_EQ(form.ListDatabaseFiles->item(0)->text(), "A.s3db");
    EXPECT_EQ(form.ListBackupFiles->count(), 1);

    // Nothing selected: backup and validation do nothing; a restore says what to select.
    QTest::mouseClick(button(form, "Backup Database"), Qt::LeftButton);
    QTest::mouseClick(button(form, "Validate Database"), Qt::LeftButton);
    EXPECT_TRUE(env.prompter().texts().isEmpty());
    QTest::mouseClick(button(form, "Restore"), Qt::LeftButton);
    // Comparing the whole list also proves that this click added exactly one message.
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"Select the backup to restore in the list of Available Backup Files."});

    // A new backup is listed at once.
    form.ListDatabaseFiles->setCurrentRow(0);
    QTest::mouseClick(button(form, "Backup Database"), Qt::LeftButton);
    EXPECT_EQ(env.prompter().lastText(),
              "Database has been successfully backed up to " + env.filePath("A.backup"));
    // B.backup was there already, so the new A.backup makes two and takes row 0.
    ASSERT_EQ(form.ListBackupFiles->count(), 2);
    EXPECT_TRUE(form.ListBackupFiles->item(0)->text().startsWith("A.backup : "));
    form.ListBackupFiles->setCurrentRow(0);
    // Queued before the click, since mouseClick delivers its events before it returns.
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    QTest::mouseClick(button(form, "Restore"), Qt::LeftButton);
    EXPECT_EQ(env.prompter().lastText(),
              "Database has been successfully restored from " + env.filePath("A.backup"));
}
