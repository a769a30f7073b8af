#pragma once
// A grid's current row is its table cursor's, both ways: a click, a key or a navigator moving
// the grid moves the cursor, and whatever moves the cursor (a locate, a row inserted, deleted
// or read again) moves the grid. A move the cursor refuses (pending edits that cannot be
// posted) leaves the grid on the cursor's row, so what is highlighted is always what the
// page's commands act on.

#include <QObject>

class QModelIndex;
class QTableView;
class TableCursor;

class GridCursor : public QObject
{
    Q_OBJECT
public:
    // view shows cursor's table; its model is set before this is made, so that a re-read of
    // the table reaches the view (which forgets its current row) before it reaches this.
    GridCursor(QTableView* view, TableCursor& cursor);

private:
    void follow(const QModelIndex& current);
    void show();

    QTableView* view;
    TableCursor& cursor;
    bool isShowing = false;
};
