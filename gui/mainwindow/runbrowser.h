#pragma once
// "Runs Listing": the run browser that lists the runs of the open run base and the sources
// of the run highlighted, however the run grid moved to it, to pick some sources. It only
// picks: the opener copies once it has closed.
// The main window's "Create New Run" opens it for a copy, the source page's "Import from
// Other Run" for an import; each hands in its own targets for the pick.

#include <QDialog>

class GridCursor;
class QPushButton;
class QSqlQueryModel;
class QTableView;
class RunBase;

class RunBrowser : public QDialog
{
    Q_OBJECT
public:
    // Select fills pickedSources (cleared first) and sets pickedRunId; Cancel or the close
    // box leave both as they are.
    RunBrowser(RunBase& runbase, const QString& currentRunId, QStringList& pickedSources,
               QString& pickedRunId, QWidget* owner);

    // Lists the current run's sources with the run grid on the current run.
    void FormActivate();
    // A click on the run grid, after the move it made: the sources take the focus.
    void runsgridCellClick();
    void SelectClick();
    void CancelClick();

    // The run whose sources are listed.
    QString chosenRunId() const { return chosenRun; }

    QTableView* runsgrid = nullptr;
    QTableView* srcgrid = nullptr;
    QWidget* JvDBNavigator1 = nullptr;
    QPushButton* bselect = nullptr;
    QPushButton* bCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showSources(const QString& runId);
    void runChanged();

    RunBase& runbase;
    QString currentRunId;
    QStringList& pickedSources;
    QString& pickedRunId;
    QString chosenRun;
    QSqlQueryModel* runs = nullptr;
    QSqlQueryModel* sources = nullptr;
    // The run grid's current row: the sources listed are always its run's.
    GridCursor* runCursor = nullptr;
};
