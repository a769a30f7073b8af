#pragma once
// The dialog "Multi Runs Listing" of the scenario page and of the multi-chemical series: the
// base run's runs, narrowed to those whose searched columns hold a text (letter case
// ignored). The run list itself is never filtered, so its current row stays where it was.
// After the modal show, chosenId() is the id (first column) of the run picked with Select,
// 0 for none. Each search binds its grid's current row (gridcursor), so that Select takes
// the run highlighted, also once a search has left out the run that was.

#include <QDialog>
#include <QList>
#include <QStringList>

class QAbstractItemModel;
class QLineEdit;
class QTableView;
class RunTextFilter;

class RunSearch : public QDialog
{
    Q_OBJECT
public:
    // runs is only read; searchedColumns are the columns of runs a text is looked for in.
    // The list shows the id (first column) and the searched columns, headed by titles (the
    // id's first).
    RunSearch(QAbstractItemModel& runs, const QList<int>& searchedColumns, const QStringList& titles,
              QWidget* owner);

    qint64 chosenId() const { return chosen; }

    void SearchClick();
    void SelectClick();
    void CancelClick();

    QLineEdit* searchtext = nullptr;
    QTableView* runsgrid = nullptr;

private:
    RunTextFilter* filtered = nullptr;
    qint64 chosen = 0;
};
