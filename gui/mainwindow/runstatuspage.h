#pragma once
// The run status page "Run Status", embedded in the main window: a grid of the eight checks
// of the current run, whose gate cells the run page and the receptor grid read.

#include <QPointer>
#include <QWidget>

class QTableWidget;
struct RunStatus;

class RunStatusPage : public QWidget
{
    Q_OBJECT
public:
    explicit RunStatusPage(QWidget* owner);

    // Evaluates the checks of the main window's current run and fills the grid.
    void RefreshRunStatus();
    // Empties the status and comment cells.
    void ClearRunStatus();
    // Fills the grid and the two lists from an evaluation.
    void showRunStatus(const RunStatus& status);

    QTableWidget* StatusGrid = nullptr;
    // Entry r - 1 holds row r's status as worked out ("Complete" in mixed case) and comment.
    QStringList statusTexts;
    QStringList statusComments;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    // Each row as tall as its wrapped comment needs, never below the standard height.
    void fitRows();
    void setCell(int column, int row, const QString& text);
};

// The long-lived instance, created at start-up.
inline QPointer<RunStatusPage> runStatusPage;
