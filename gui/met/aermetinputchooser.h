#pragma once
// The AERMET input file chooser "input file selection": lists the AERMET input files of the
// job folder, or browses to one anywhere and brings it into the job folder, and reads the
// ones the user selects into the job, in list order (the stage files of one job make it
// whole). A lone stage file of a two-stage job is offered with its other stage.

#include <QDialog>

#include <optional>

class QPushButton;
class QTableWidget;
struct AermetJob;

class AermetInputChooser : public QDialog
{
    Q_OBJECT
public:
    // Lists the AERMET input files of folder (the job folder <project>/mruns).
    AermetInputChooser(AermetJob& job, const QString& folder, QWidget* owner);

    // Reads the selected files into the job; stays open when a read fails.
    void bsaveClick();
    void bcancelClick();
    // Chooses an input file in any folder, brings it into the job folder and reads it.
    void bbrowseClick();

    QTableWidget* alist = nullptr;
    QPushButton* bcancel = nullptr;
    QPushButton* bsave = nullptr;
    QPushButton* bbrowse = nullptr;

    QString folder;
    QString runFile;
    QString runModel;
    QString runLocation;

private:
    void FormCreate();
    QString cellText(int row, int column) const;
    // Reads the files (the first is the one the user chose) into the job and closes; with
    // one stage file of a two-stage job, its other stage too when the user wants it.
    void openFiles(QStringList paths);
    // A file of another folder is copied into the job folder, a different file of that name
    // there (whatever the case of its letters: one file a job name) replaced only when the
    // user agrees. The file in the job folder; nothing when it is not there afterwards.
    std::optional<QString> bringIn(const QString& path);

    AermetJob& job;
};
