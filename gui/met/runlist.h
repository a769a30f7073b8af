#pragma once
// The AERMET input file chooser "input file selection": lists the AERMET input files of the
// job folder and reads the ones the user selects into the job, in list order (the stage
// files of one job make it whole).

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

    // Reads the selected files into the job; stays open when a read fails.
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
    QString cellText(int row, int column) const;

    AermetJob& job;
};
