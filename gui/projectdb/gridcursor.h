#pragma once
// The current row of a view that drives something (a detail, a second list, a command), kept
// in one place: a click, a press released on another row, the arrow, Page, Home and End keys,
// a navigator, a row inserted or deleted and a move made by code all move it, and one signal
// tells every move, so what the view drives always follows the row highlighted. The current
// row is always highlighted: a selection emptied (by code, or a Ctrl+click) takes it again,
// and a current row taken out of a multiple selection gives its place to a highlighted one.
//
// Over a table cursor, the view's row and the cursor's are one, both ways: whatever moves the
// cursor (a locate, a row inserted, deleted or read again) moves the view, and a move the
// cursor refuses (pending edits that cannot be posted) leaves the view on the cursor's row.

#include <QObject>
#include <QPointer>
#include <QVariant>

class QAbstractItemView;
class QItemSelection;
class QModelIndex;
class TableCursor;

class GridCursor : public QObject
{
    Q_OBJECT
public:
    // What a move is: to another row, or also to another column of the row (a view whose
    // cells each drive something).
    enum class Follow { Rows, Cells };

    // view shows cursor's table; its model is set before this is made, so that a re-read of
    // the table reaches the view (which forgets its current row) before it reaches this. It
    // lives as long as the cursor, and never acts after the cursor or the view is gone.
    GridCursor(QAbstractItemView* view, TableCursor& cursor);
    // A view whose rows belong to no table cursor: the view is its own cursor, and this is
    // its child; the view's model is set before and kept. keyColumn holds what tells the rows
    // apart: once they are read again, the row of the key shown is current again (the one at
    // its place when the key is gone from rows read whole); with -1, rows read again have no
    // current row until one is chosen.
    explicit GridCursor(QAbstractItemView* view, int keyColumn = 0, Follow follow = Follow::Rows);

    // The current row; -1 while there is none.
    int row() const;
    // The current row's value in column of the view's model; none while there is no row.
    QVariant value(int column) const;
    // Makes row current (clamped to the rows there are); false when the move was refused or
    // there are no rows.
    bool moveTo(int row);
    // Makes the row whose key column holds key current; false when none does.
    bool locate(const QVariant& key);
    // The view bound; none once it is gone.
    QAbstractItemView* boundView() const;

signals:
    // The current row changed, whoever moved it (or, over a table cursor, was read again).
    void currentChanged();

private:
    QAbstractItemView* liveView() const;
    void connectView(QAbstractItemView* view);
    void follow(const QModelIndex& current);
    void highlightCurrent();
    void keepHighlighted(const QItemSelection& selected, const QItemSelection& deselected);
    void rowsChanged(bool isWhole);
    void show();
    void showRow(QAbstractItemView* view, int row);
    void announce();
    int rowOfKey(const QVariant& key) const;

    QPointer<TableCursor> cursor;
    // A plain object pointer: a view half torn down is no view, and is never cast to one.
    QPointer<QObject> boundTo;
    int keyColumn = 0;
    Follow following = Follow::Rows;
    bool isShowing = false;
    // What was last announced: the row, its key and the column; and the last row there was,
    // to come back to once the rows are read again.
    int shownRow = -1;
    QVariant shownKey;
    int shownColumn = -1;
    int placeRow = -1;
    QVariant placeKey;
};
