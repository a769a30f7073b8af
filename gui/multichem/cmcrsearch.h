#pragma once
// The dialog "Multi Runs Listing": the base run's MC runs, narrowed by a text found in the
// run file, the chemical or the series (letter case ignored). After the modal show,
// chosenId() is the run picked with Select, 0 for none.

#include <QDialog>

class QAbstractItemModel;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

class TMCSearch : public QDialog
{
    Q_OBJECT
public:
    // runs: the run list's model, columns mcrunID, mcrunChemical, mcrunser, mcrunRunFile,
    // mcrunRunID; it is only read.
    TMCSearch(QAbstractItemModel& runs, QWidget* owner);

    qint64 chosenId() const { return chosen; }

    void SearchClick();
    void SelectClick();
    void CancelClick();

    QLineEdit* searchtext = nullptr;
    QTableView* runsgrid = nullptr;

private:
    QSortFilterProxyModel* filtered = nullptr;
    qint64 chosen = 0;
};
