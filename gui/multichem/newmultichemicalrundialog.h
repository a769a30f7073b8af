#pragma once
// The dialog "Multi Run File Creation": a series prefix and a chemical of the plant, and the
// run file name proposed from them. After the modal show, runFile() is "Cancelled" (Cancel,
// Escape or the close box), empty (OK without a valid name) or the name; chemical() and
// series() go with it.

#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QLabel;
class QLineEdit;

class NewMultiChemicalRunDialog : public QDialog
{
    Q_OBJECT
public:
    // The lists come from the plant's chemicals and the prefixes of the base run's MC runs.
    NewMultiChemicalRunDialog(QSqlDatabase db, const QString& plantId, const QString& baseRunId, QWidget* owner);

    QString runFile() const { return runFileOut; }
    QString chemical() const { return chemicalOut; }
    QString series() const { return seriesOut; }

    void cbscenarioExit();
    void cbxchemicalsExit();
    void OKbuttonClick();
    void CancelbuttonClick();
    void reject() override;

    QComboBox* cbscenario = nullptr;
    QComboBox* cbxchemicals = nullptr;
    QLineEdit* EntryField = nullptr;
    QLabel* chemicalsHint = nullptr; // why the chemical list is empty, shown only then

private:
    void FormActivate(const QString& plantId, const QString& baseRunId);
    void proposeIdentifier();

    QSqlDatabase db;
    QString runFileOut;
    QString chemicalOut;
    QString seriesOut;
    QString proposedRunFile;
};
