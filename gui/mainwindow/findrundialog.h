#pragma once
// "Runs Listing" of "Search for Run": finds runs by a text in their run file name or titles
// and hands the one the user selects back to the main window.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;
class RunBase;

class FindRunDialog : public QDialog
{
    Q_OBJECT
public:
    // Select sets pickedRunId; Cancel and the close box leave it as it is.
    FindRunDialog(RunBase& runbase, const QString& currentRunId, QString& pickedRunId,
                  QWidget* owner);

    // Empties the search text and lists every run, on the current run.
    void FormActivate();
    void SearchClick();
    void SelectClick();
    void CancelClick();

    QLineEdit* searchtext = nullptr;
    QPushButton* bsearch = nullptr;
    QPushButton* bselect = nullptr;
    QPushButton* bCancel = nullptr;
    QTableView* runsgrid = nullptr;
    QWidget* JvDBNavigator1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString selectedRunId() const;
    void listRuns(const QString& text);

    RunBase& runbase;
    QString currentRunId;
    QString& pickedRunId;
    QSqlQueryModel* runs = nullptr;
};
