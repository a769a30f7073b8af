#pragma once
// "Data Base Management": lists the run bases and backups of the database folder and backs
// up, validates and restores them.

#include <QDialog>

class QListWidget;
class QProgressBar;

class DatabaseManagementDialog : public QDialog
{
    Q_OBJECT

public:
    // openRunBasePath: the run base the main window has open, empty when none is.
    DatabaseManagementDialog(const QString& databaseDir, const QString& openRunBasePath,
                             QWidget* parent = nullptr);

    QListWidget* ListDatabaseFiles = nullptr;
    QListWidget* ListBackupFiles = nullptr;

    void btbackupClick();
    void btvalidateClick();
    void btrestoreClick();

private:
    void FormCreate();
    void showBackups();
    QString selectedRunBase() const;
    void showProgress(int remainingPages, int totalPages);

    QString databaseDir;
    QString openRunBasePath;
    QProgressBar* progress = nullptr;
};
