#pragma once
// The onsite definition dialog: one table of the AERMET job chosen by the caption the
// opening page gives it (sectors or site characteristics of a sector set, onsite heights,
// temperature-difference levels), kept in a file of the job in its folder. Value cells take
// numbers only, as AERMET reads them.

#include "common/gridcsv.h"

#include <QDialog>

class QPushButton;
class QTableWidget;
struct AermetJob;

class OnsiteDefinitionDialog : public QDialog
{
    Q_OBJECT
public:
    OnsiteDefinitionDialog(AermetJob& job, const QString& projectDir, QWidget* owner);

    // Fills the grid from the table's file or the job.
    void FormShow();
    // Stores the grid into the job, writes the file and closes.
    void bsaveClick();
    // Empties the table after a confirmation.
    void bclearClick();
    // Escape and the close box: a grid that differs from what was shown is not dropped
    // without the question.
    void reject() override;

    QTableWidget* datagrid = nullptr;
    QPushButton* bsave = nullptr;
    QPushButton* bclear = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Stores the grid into the job and its file; false after the message of a refused save.
    bool saveTable();

    AermetJob& job;
    QString projectDir;
    bool isFilled = false;
    StringGrid shownGrid; // the grid as filled
};
