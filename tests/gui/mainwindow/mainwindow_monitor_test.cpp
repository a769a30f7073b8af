#include "mainwindow/mainwindow.h"
#include "mainwindow/startup.h"

#include "common/modal.h"
#include "met/aermetjobpage.h"
#include "met/aermetsurfacepage.h"
#include "met/aermetwindow.h"
#include "projectdb/databasemanagementdialog.h"
#include "projectdb/databasemanagementdialog_core.h"
#include "runbasefixture.h"
#include "runs/aermodprocessrun.h"
#include "runs/runpage.h"
#include "runs/runpage_core.h"
#include "standinslots.h"
#include "testenvironment.h"

#include <QDir>
#include <QListWidget>
#include <QSqlQuery>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// The main window with a run of processCount stand-in processes started in its run page's
// slots, as the run launch starts them.
class MonitorWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        oldDir = QDir::currentPath();
        // Set before startRun, because a process receives its environment when it starts.
        qputenv("STANDIN_RUN_MS", "60000");
        qputenv("STANDIN_STEPS", QByteArray::number(kProgressLines));
    }
    void TearDown() override
    {
        qunsetenv("STANDIN_RUN_MS");
        qunsetenv("STANDIN_STEPS");
        // The window is destroyed while env and the finalization counter still exist, and the
        // working directory, which is shared by the whole process, is put back last.
        window.reset();
        QDir::setCurrent(oldDir);
    }

    // Starts processCount stand-ins of the maker's build in the run page's slots, as the run
    // launch starts them.
    void startRun(int processCount)
    {
        window = createApplicationForms();
        window->projectDir = env.path();
        window->programDir = env.filePath("programs");
        QDir().mkpath(window->programDir);
        // The link's name ends in the same A21112 that each AermodProcessRun receives below, so
        // the two must change together.
        QFile::link(standinProgram(), QDir(window->programDir).filePath("Tessock_A21112"));
        window->aermodRunning = true;
        window->StatusAdd("AERMOD is running");
        // Replaces the finalization with a counter, so the tests can tell one call from several.
        window->finalizeAermodRun = [this] { ++finalizations; };
        RunPageCore& run = runPage->runState();
        run.processCount = processCount;
        for (int slot = 1; slot <= processCount; ++slot) {
            run.startProcess(slot, new AermodProcessRun(window->programDir, env.path(), "A21112", slot,
                                                        {}, &run));
        }
    }

    // Asks each occupied slot to end but doesn't wait; callers wait for HasRunningProcess to turn
    // false. Slots count from 1 while processThreads counts from 0, hence slot - 1.
    void endProcesses()
    {
        for (int slot = 1; slot <= runPage->runState().processCount; ++slot) {
            if (ProgramRun* worker = runPage->runState().processThreads[slot - 1]) {
                worker->terminate();
            }
        }
    }

    // Every log holds all its progress lines: the stand-in writes them one by one, so a log
    // with only its first line would show an earlier hour than the last one.
    bool logsShowProgress() const
    {
        for (int slot = 1; slot <= runPage->runState().processCount; ++slot) {
            QFile log(QDir(env.path()).filePath(QString("runs/%1/aerrun.log").arg(slot)));
            // A log that can't be opened yet counts as not ready, so waitUntil can simply ask
            // again.
            if (!log.open(QIODevice::ReadOnly) || log.readAll().count(" of ") < kProgressLines) {
                return false;
            }
        }
        return true;
    }

    QString statusRow(int row) const
    {
        // A cell without an item reads as empty text, the same as a blanked one.
        const QTableWidgetItem* item = window->mainStatus->item(row, 0);
        return item != nullptr ? item->text() : QString();
    }

    static constexpr int kProgressLines = 3; // the last shows hour 24 x 3 + slot

    TestEnvironment env;
    QString oldDir;
    std::unique_ptr<MainWindow> window;
    int finalizations = 0;
};

} // namespace

TEST_F(MonitorWindowTest, ShowsProgressAndFinalizesOnceAfterTheLastProcess)
{
    startRun(2);
    ASSERT_TRUE(waitUntil([this] { return logsShowProgress(); }));
    window->Timer1.start();
    window->Timer1Timer();
    EXPECT_EQ(statusRow(0), "AERMOD is running");
    // With three progress lines the last hour is 24 x 3 + slot: 73 for slot 1 and 74 for slot 2,
    // each padded to six digits and shown in slot order.
    EXPECT_EQ(statusRow(1).toStdString(),
              " | 000073 | 000074");
    EXPECT_EQ(finalizations, 0);

    endProcesses();
    ASSERT_TRUE(waitUntil([] { return !runPage->HasRunningProcess(); }));
    // The second tick shows that finalization isn't repeated once the run has been dealt with.
    window->Timer1Timer();
    window->Timer1Timer();
    EXPECT_EQ(finalizations, 1);
    EXPECT_FALSE(window->aermodRunning);
    EXPECT_FALSE(window->Timer1.isActive());
    EXPECT_EQ(statusRow(0), "");
    EXPECT_EQ(statusRow(1), "");
}

TEST_F(MonitorWindowTest, ClosingAsksAndYesEndsTheRunningProcesses)
{
    startRun(2);
    ASSERT_TRUE(waitUntil([this] { return logsShowProgress(); }));
    env.prompter().queueAnswer(Prompter::Answer::No);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(runPage->isStillActive(1));

    env.prompter().queueAnswer(Prompter::Answer::Yes);
    EXPECT_TRUE(window->close());
    // The list holds the question twice, since the close answered with No and the one answered
    // with Yes each ask it.
    EXPECT_EQ(env.prompter().texts(),
              QStringList(2, "AERMOD is still running. Do you still want to shut down the "
                             "application?"));
    EXPECT_FALSE(window->aermodRunning);
    EXPECT_TRUE(runPage->wasTerminated(1));
    EXPECT_TRUE(runPage->wasTerminated(2));
    // Ending a process takes time, so the test waits before TearDown destroys the window.
    ASSERT_TRUE(waitUntil([] { return !runPage->HasRunningProcess(); }));
}

// The AERMET job's question can keep the window open: it comes before any run is ended, so
// its Cancel leaves the run going.
TEST_F(MonitorWindowTest, CancelAtTheAermetQuestionLeavesTheRunGoing)
{
    startRun(1);
    aermetWindow->FormShow();
    // Edits made after FormShow leave the job with unsaved changes, which brings up the question
    // on closing.
    aermetWindow->jobPage->edrunfile->setText("site1.inp");
    aermetWindow->surfacePage->edsiteid->setText("14735");
    env.prompter().queueAnswer(Prompter::Answer::Cancel);
    EXPECT_FALSE(window->close());
    // Exactly one text shows that the question about the running AERMOD was never reached.
    EXPECT_EQ(env.prompter().texts(),
              QStringList({"The AERMET job site1.inp has changes that are not saved. Save them?"}));
    EXPECT_TRUE(window->aermodRunning);
    EXPECT_TRUE(runPage->isStillActive(1));

    // The answers are used in the order of the questions: No to saving the job, then Yes to
    // shutting down.
    env.prompter().queueAnswer(Prompter::Answer::No);
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(runPage->wasTerminated(1));
    ASSERT_TRUE(waitUntil([] { return !runPage->HasRunningProcess(); }));
}

// An opening that fails part-way leaves the run base's connection open while no run base
// counts as connected: its file must still not be restored over.
TEST(ManageDatabases, RestoreIsRefusedOverABaseLeftOpenByAFailedOpening)
{
    TestEnvironment env;
    const QString oldDir = QDir::currentPath();
    const QString databaseDir = env.filePath("brv_Databases");
    const QString site = databaseDir + "/site.s3db";
    QDir().mkpath(databaseDir);
    {
        // The inner scope destroys this run base at its end, before the window opens the same
        // file.
        std::unique_ptr<RunBase> base = makeRunBase(databaseDir, "site");
        ASSERT_TRUE(addRun(*base, "    1"));
        // Without infodb the file still opens but its version can't be read, which makes the
        // opening fail part-way.
        ASSERT_TRUE(QSqlQuery(base->database()).exec("DROP TABLE infodb"));
    }
    writeFixture(env.configDir() + "/Wendlock/Brevolan/Brevolan.INI", "[LASTUSED]\nDATABASE=site\n");
    std::unique_ptr<MainWindow> window = createApplicationForms();
    window->ConnecttoDatabase1Click();
    ASSERT_EQ(env.prompter().lastText(), "Database version could not be obtained.");
    // These two checks pin down the state under test: not connected, yet the connection is open.
    ASSERT_FALSE(window->connected);
    ASSERT_TRUE(window->Runbase->isOpen());
    // Gives the dialog's backup list a row to select.
    ASSERT_TRUE(backupDatabase(site, databaseDir + "/site.backup").ok);
    const QByteArray before = readAll(site);

    // The handler acts on the dialog during ManageDatabasesClick. It holds env by reference, so it
    // is removed right after that call.
    installModalHandler([&env](QDialog& dialog) {
        auto& form = dynamic_cast<DatabaseManagementDialog&>(dialog);
        form.ListBackupFiles->setCurrentRow(0);
        env.prompter().queueAnswer(Prompter::Answer::Yes);
        form.btrestoreClick();
        return 0;
    });
    window->ManageDatabasesClick();
    installModalHandler({});

    EXPECT_EQ(env.prompter().lastText(),
              "The database " + site + " is open. Switch to another database before restoring it.");
    // Comparing the bytes shows that the refusal left the database file untouched, beyond the
    // message alone.
    EXPECT_EQ(readAll(site), before);
    window.reset();
    QDir::setCurrent(oldDir);
}
