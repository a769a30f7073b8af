#pragma once
// The onsite format dialog: the variables and the read format of each of the 20 READ
// records of the onsite data file.

#include <QDialog>

class QPushButton;
class QTableWidget;
struct AermetJob;

class OnsiteFormatDialog : public QDialog
{
    Q_OBJECT
public:
    // Fills the grid from the format file or the job.
    OnsiteFormatDialog(AermetJob& job, const QString& projectDir, QWidget* owner);

    // Stores the formats and variables, writes the format file and closes.
    void bsaveClick();
    void bcancelClick();

    QTableWidget* alist = nullptr;
    QPushButton* bsave = nullptr;
    QPushButton* bcancel = nullptr;

private:
    AermetJob& job;
    QString projectDir;
};
