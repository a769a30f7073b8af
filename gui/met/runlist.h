#pragma once
// The AERMET input file chooser "input file selection": lists the AERMET input files of the
// job folder and reads the one the user selects into the job.

#include <QDialog>

class QPushButton;
class QTableWidget;
struct AermetJob;

class Trunlist : public QDialog
{
    Q_OBJECT
public:
    // Lists the AERMET input files of folder.
    Trunlist(AermetJob& job, const QString& folder, QWidget* owner);

    // Reads the selected file into the job; stays open when the read fails.
    void bsaveClick();
    void bcancelClick();

    QTableWidget* alist = nullptr;
    QPushButton* bcancel = nullptr;
    QPushButton* bsave = nullptr;

    QString folder;
    QString runFile;
    QString runModel;
    QString runLocation;

private:
    void FormCreate();

    AermetJob& job;
};
