#pragma once
// The QA audit dialog: which variables of one data kind AERMET audits, which are not flagged
// as missing, and the bounds that replace AERMET's defaults. The caption given by the
// opening page ("Surface audit", "Upperair audit", "Onsite audit") selects the kind.

#include <QDialog>

class QPushButton;
class QTableWidget;
struct AermetJob;

class AermetAuditDialog : public QDialog
{
    Q_OBJECT
public:
    AermetAuditDialog(AermetJob& job, const QString& projectDir, QWidget* owner);

    // Fills the grid from the QA audit file or the defaults of the caption's kind.
    void FormActivate();
    // Adds the choices to the job's lists, writes the QA audit file and closes.
    void bsaveClick();
    void bcancelClick();

    QTableWidget* alist = nullptr;
    QPushButton* bsave = nullptr;
    QPushButton* bcancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AermetJob& job;
    QString projectDir;
    bool isFilled = false;
};
