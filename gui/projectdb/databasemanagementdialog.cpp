/*
 * Shows the run bases and backups of one folder side by side and starts a backup, validation or
 * restore of the highlighted file. The click handlers only turn the selection into a path; the
 * functions of databasemanagementdialog_core do the work and report its outcome through the
 * prompter. Backup and restore run inside the click and call showProgress as pages are copied,
 * which keeps the window painted.
 */
#include "databasemanagementdialog.h"

#include "databasemanagementdialog_core.h"
#include "gridcursor.h"

#include "common/prompter.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

DatabaseManagementDialog::DatabaseManagementDialog(const QString& databaseDir, const QString& openRunBasePath,
                                                   QWidget* parent)
    : QDialog(parent)
    , databaseDir(databaseDir)
    , openRunBasePath(openRunBasePath)
{
    setWindowTitle("Data Base Management");
    ListDatabaseFiles = new QListWidget(this);
    ListDatabaseFiles->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ListDatabaseFiles->hide();
    ListBackupFiles = new QListWidget(this);
    ListBackupFiles->hide();
    // Backup, Validate and Restore take the file highlighted.
    new GridCursor(ListDatabaseFiles);
    new GridCursor(ListBackupFiles);
    progress = new QProgressBar(this);
    progress->hide();

    auto* backup = new QPushButton("Backup Database", this);
    auto* validate = new QPushButton("Validate Database", this);
    auto* restore = new QPushButton("Restore", this);
    auto* close = new QPushButton("Close", this);
    connect(backup, &QPushButton::clicked, this, &DatabaseManagementDialog::btbackupClick);
    connect(validate, &QPushButton::clicked, this, &DatabaseManagementDialog::btvalidateClick);
    connect(restore, &QPushButton::clicked, this, &DatabaseManagementDialog::btrestoreClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {backup, validate, restore, close}) {
        buttons->addWidget(button);
    }
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Available Database Files", this), 0, 0);
    layout->addWidget(new QLabel("Available Backup Files", this), 0, 1);
    layout->addWidget(ListDatabaseFiles, 1, 0);
    layout->addWidget(ListBackupFiles, 1, 1);
    layout->addWidget(progress, 2, 0, 1, 2);
    layout->addLayout(buttons, 3, 0, 1, 2);
    // Must come after both lists exist, as it fills them and makes them visible.
    FormCreate();
}

void DatabaseManagementDialog::FormCreate()
{
    ListDatabaseFiles->addItems(QDir(databaseDir).entryList({"*.s3db"}, QDir::Files, QDir::Name));
    ListDatabaseFiles->show();
    showBackups();
    ListBackupFiles->show();
}

void DatabaseManagementDialog::showBackups()
{
    ListBackupFiles->clear();
    // Each item is the file name followed by its modification time, so its text is no file name
    // until backupNameOfItem cuts it.
    ListBackupFiles->addItems(backupListItems(databaseDir));
}

QString DatabaseManagementDialog::selectedRunBase() const
{
    // With no file highlighted the path is empty, and backup and validate then do nothing.
    const QListWidgetItem* item = ListDatabaseFiles->currentItem();
    return item != nullptr ? QDir(databaseDir).filePath(item->text()) : QString();
}

void DatabaseManagementDialog::showProgress(int remainingPages, int totalPages)
{
    // The bar hides itself when no pages remain. With 1000 pages and 744 remaining it stands at
    // 256.
    progress->setVisible(remainingPages > 0);
    progress->setRange(0, totalPages);
    progress->setValue(totalPages - remainingPages);
    // Keeps the window painting between steps; the dialog is modal, so nothing else starts.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DatabaseManagementDialog::btbackupClick()
{
    const QString runBase = selectedRunBase();
    if (runBase.isEmpty()) {
        return;
    }
    // False means the user kept an existing backup or the copy failed; the list is reread only
    // after a success.
    if (backupRunBase(runBase,
                      [this](int remaining, int total) { showProgress(remaining, total); })) {
        showBackups(); // the new backup can be restored at once
    }
}

void DatabaseManagementDialog::btvalidateClick()
{
    const QString runBase = selectedRunBase();
    if (!runBase.isEmpty()) {
        validateRunBase(runBase);
    }
}

void DatabaseManagementDialog::btrestoreClick()
{
    const QListWidgetItem* item = ListBackupFiles->currentItem();
    if (item == nullptr) {
        prompter().message("Select the backup to restore in the list of Available Backup Files.");
        return;
    }
    // "run1.backup : " and the time after it become "run1.backup", looked up in the database
    // folder.
    const QString backup = QDir(databaseDir).filePath(backupNameOfItem(item->text()));
    // The open run base's path goes along because restoreRunBase refuses to replace that file, or
    // the plant base while a run base is open.
    restoreRunBase(backup, openRunBasePath,
                   [this](int remaining, int total) { showProgress(remaining, total); });
}
