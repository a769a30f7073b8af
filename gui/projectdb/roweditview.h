#pragma once
// A grid over a table whose edits are held in the table until the user leaves the row, as a
// data-aware grid posts its dataset: once another row is current, the owner is asked to
// write the rows edited. A typed cell is checked against what its column holds (a number
// column takes a number, a text column at most its size); a text its column cannot hold is
// refused with the rule, the cell keeps its value and its editor opens again on the text.

#include <QTableView>

#include <functional>

class RowEditView : public QTableView
{
    Q_OBJECT
public:
    explicit RowEditView(QWidget* parent);

    // Hands what is typed into an open cell editor to its row, checked as above: false when
    // the cell refuses it (its message is shown and the editor keeps the text and the focus).
    bool commitEditor();

    // Called after the user has left a row while the table holds unwritten edits; the owner
    // writes them. The view then goes back to the cell that was current.
    std::function<void()> rowLeft;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void afterRowLeft();
};
