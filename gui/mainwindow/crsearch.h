#pragma once
// "Runs Listing" of "Search for Run": finds runs by a text in their run file name or titles
// and hands the one the user selects back to the main window.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;
class TRunbase;

class TSearch : public QDialog
{
    Q_OBJECT
public:
    // Select sets pickedRunId; Cancel and the close box leave it as it is.
    TSearch(TRunbase& runbase, const QString& currentRunId, QString& pickedRunId,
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

    TRunbase& runbase;
    QString currentRunId;
    QString& pickedRunId;
    QSqlQueryModel* runs = nullptr;
};
