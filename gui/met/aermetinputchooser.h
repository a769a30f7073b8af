#pragma once
// The AERMET input file chooser "input file selection": lists the AERMET jobs of the job
// folder, one row a job (its input file, or a two-stage job's two stage files, or its job
// file alone), or browses to an input file anywhere and brings it into the job folder with
// its other stage and its data files, and reads the chosen job's input files into the job.

#include "aermetinputchooser_core.h"

#include <QDialog>
#include <QVector>

#include <optional>

class QPushButton;
class QTableWidget;
struct AermetJob;

class AermetInputChooser : public QDialog
{
    Q_OBJECT
public:
    // Lists the AERMET jobs of folder (the job folder <project>/mruns).
    AermetInputChooser(AermetJob& job, const QString& folder, QWidget* owner);

    // Reads the selected job's input files into the job; stays open when a read fails.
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
    // The job read: its files in the job folder, and the folder they were chosen in.
    MetJobEntry entry;
    QString sourceFolder;

private:
    void FormCreate();
    // Reads the job's input files into the job and closes.
    void openJob(const MetJobEntry& chosen);
    // The input file (with its other stage when the user wants it) and the data files it
    // names beside it, brought into the job folder: the job of those files there. Nothing
    // when one could not be brought in.
    std::optional<MetJobEntry> bringInJob(const QString& path);
    // A file of another folder is copied into the job folder (as named, under it), a
    // different file of that name there (whatever the case of its letters: one file a name)
    // replaced only when the user agrees. The file in the job folder; nothing when it is not
    // there afterwards.
    std::optional<QString> bringIn(const QString& path, const QString& name);

    AermetJob& job;
    QVector<MetJobEntry> jobs;
};
