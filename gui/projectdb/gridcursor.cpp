/*
 * Keeps a view's current row, its highlight and, where there is one, a table cursor's row in step,
 * and tells listeners of a move. Changes made in the view arrive through its selection model, and
 * changes of the rows through the model's signals. Over a table cursor the cursor's row is the one
 * that counts and the view is brought to it; without one the view's current index counts, and the
 * last announced state decides whether a signal is due. Selection changes made here run with
 * isShowing set, so that the handlers they trigger do not answer them.
 */
#include "gridcursor.h"

#include "projectdb/tablecursor.h"
#include "projectdb/wholetablemodel.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QSqlTableModel>
#include <QTableView>

#include <algorithm>

namespace {

// NoUpdate has no bits set, so combined with other flags it adds nothing, and only the cell itself
// is selected unless the view selects whole rows.
QItemSelectionModel::SelectionFlags rowFlags(const QAbstractItemView& view)
{
    return view.selectionBehavior() == QAbstractItemView::SelectRows ? QItemSelectionModel::Rows
                                                                     : QItemSelectionModel::NoUpdate;
}

bool isMultiple(const QAbstractItemView& view)
{
    const QAbstractItemView::SelectionMode mode = view.selectionMode();
    return mode == QAbstractItemView::ExtendedSelection || mode == QAbstractItemView::MultiSelection
        || mode == QAbstractItemView::ContiguousSelection;
}

// The first column the view shows, from column on.
int firstShownColumn(const QAbstractItemView& view, int column)
{
    const auto* table = qobject_cast<const QTableView*>(&view);
    const int columns = view.model()->columnCount();
    column = std::max(column, 0);
    while (table && column + 1 < columns && table->isColumnHidden(column)) {
        ++column;
    }
    return column;
}

} // namespace

GridCursor::GridCursor(QAbstractItemView* view, TableCursor& cursor)
    : QObject(&cursor)
    , cursor(&cursor)
    , boundTo(view)
{
    connectView(view);
    connect(view, &QObject::destroyed, this, &QObject::deleteLater);
    // The view is moved before the signal goes out, so that listeners find it on the new row
    // already.
    connect(&cursor, &TableCursor::currentChanged, this, [this] {
        show();
        emit currentChanged();
    });
    connect(&cursor.table(), &QAbstractItemModel::modelReset, this, &GridCursor::show);
    connect(&cursor.table(), &QAbstractItemModel::rowsRemoved, this, &GridCursor::show);
    show();
}

GridCursor::GridCursor(QAbstractItemView* view, int keyColumn, Follow follow)
    : QObject(view)
    , boundTo(view)
    , keyColumn(keyColumn)
    , following(follow)
{
    connectView(view);
    QAbstractItemModel* rows = view->model();
    connect(rows, &QAbstractItemModel::modelReset, this, [this] { rowsChanged(true); });
    connect(rows, &QAbstractItemModel::layoutChanged, this, [this] { rowsChanged(true); });
    connect(rows, &QAbstractItemModel::rowsInserted, this, [this] { rowsChanged(false); });
    // Removing a row above the current one changes its number, and removing the current one
    // changes its key; announce compares both.
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &GridCursor::announce);
    announce();
}

void GridCursor::connectView(QAbstractItemView* view)
{
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, &GridCursor::follow);
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &GridCursor::keepHighlighted);
}

QAbstractItemView* GridCursor::boundView() const
{
    return liveView();
}

// The view, while it is one: a view being torn down (its model goes before it, with a reset)
// is a plain widget by then, and nothing is shown in it.
QAbstractItemView* GridCursor::liveView() const
{
    return qobject_cast<QAbstractItemView*>(boundTo.data());
}

int GridCursor::row() const
{
    if (cursor) {
        return cursor->row();
    }
    const QAbstractItemView* view = liveView();
    return view && view->currentIndex().isValid() ? view->currentIndex().row() : -1;
}

QVariant GridCursor::value(int column) const
{
    const QAbstractItemView* view = liveView();
    const int current = row();
    return view && current >= 0 ? view->model()->index(current, column).data() : QVariant();
}

bool GridCursor::moveTo(int target)
{
    if (cursor) {
        return cursor->moveTo(target);
    }
    QAbstractItemView* view = liveView();
    if (!view) {
        return false;
    }
    QAbstractItemModel* rows = view->model();
    // A model may have loaded only part of its rows, and the clamp below has to count them all.
    // With 20 rows, a target of 50 becomes 19 and one of -3 becomes 0; without rows there is no
    // range to clamp to.
    fetchEveryRow(*rows);
    if (rows->rowCount() == 0) {
        return false;
    }
    showRow(view, std::clamp(target, 0, rows->rowCount() - 1));
    // showRow keeps follow from reacting, so the move has to be announced here.
    announce();
    return true;
}

bool GridCursor::locate(const QVariant& key)
{
    if (cursor) {
        return cursor->locate(key);
    }
    const int target = rowOfKey(key);
    return target >= 0 && moveTo(target);
}

void GridCursor::follow(const QModelIndex& current)
{
    QAbstractItemView* view = liveView();
    if (isShowing || !view) {
        return;
    }
    // A row made current without being highlighted (the focus coming to the view, a move made
    // by code) is highlighted as it is taken. In a multiple selection the press that made it
    // current may select it next: once it is over, a row still not highlighted (one reached
    // with Ctrl and a key) joins the selection.
    QItemSelectionModel* selection = view->selectionModel();
    if (current.isValid() && !selection->isSelected(current)) {
        if (!selection->hasSelection() || !isMultiple(*view)) {
            isShowing = true;
            selection->select(current, QItemSelectionModel::ClearAndSelect | rowFlags(*view));
            isShowing = false;
        } else {
            QMetaObject::invokeMethod(this, &GridCursor::highlightCurrent, Qt::QueuedConnection);
        }
    }
    if (!cursor) {
        announce();
        return;
    }
    // The row is compared first, so a move to another column of the same row does not touch the
    // cursor.
    if (!current.isValid() || current.row() == cursor->row()) {
        return;
    }
    cursor->moveTo(current.row());
    show(); // a refused move puts the view back on the cursor's row
}

// Runs from the event loop after follow queued it, so everything is checked again: the view may be
// gone, the current row may have changed, or the press may have selected it meanwhile. Select
// without Clear adds the row and leaves the others highlighted.
void GridCursor::highlightCurrent()
{
    QAbstractItemView* view = liveView();
    if (!view || !view->currentIndex().isValid() || view->selectionModel()->isSelected(view->currentIndex())) {
        return;
    }
    isShowing = true;
    view->selectionModel()->select(view->currentIndex(), QItemSelectionModel::Select | rowFlags(*view));
    isShowing = false;
}

// Handles a selection that no longer holds the current row. When nothing is left, or the view
// allows a single selection only, the current row is highlighted again.
void GridCursor::keepHighlighted(const QItemSelection&, const QItemSelection&)
{
    QAbstractItemView* view = liveView();
    if (isShowing || !view) {
        return;
    }
    QItemSelectionModel* selection = view->selectionModel();
    const QModelIndex current = view->currentIndex();
    if (!current.isValid() || selection->isSelected(current)) {
        return;
    }
    if (!selection->hasSelection() || !isMultiple(*view)) {
        isShowing = true;
        selection->select(current, QItemSelectionModel::ClearAndSelect | rowFlags(*view));
        isShowing = false;
        return;
    }
    // The current row taken out of several: the first row still highlighted becomes current.
    QModelIndexList highlighted = selection->selectedIndexes();
    std::sort(highlighted.begin(), highlighted.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    // NoUpdate leaves the selection as it is, and the change of current index then reaches follow,
    // which passes the move on. With rows 3, 5 and 8 highlighted and the current row 5 taken out,
    // row 3 becomes current in the same column.
    selection->setCurrentIndex(highlighted.first().siblingAtColumn(current.column()), QItemSelectionModel::NoUpdate);
}

// Rows read again whole (isWhole) give the current row back to the key last shown, or to its
// place when the key is gone; rows added one by one give it back only to the key itself.
void GridCursor::rowsChanged(bool isWhole)
{
    QAbstractItemView* view = liveView();
    if (!view) {
        return;
    }
    const int rows = view->model()->rowCount();
    if (!view->currentIndex().isValid() && rows > 0 && placeRow >= 0 && keyColumn >= 0) {
        const int kept = rowOfKey(placeKey);
        if (kept >= 0 || isWhole) {
            // If the key is gone, a last place of 7 among 5 remaining rows becomes row 4, the last
            // one.
            showRow(view, kept >= 0 ? kept : std::min(placeRow, rows - 1));
        }
    }
    announce();
}

// Brings the view to the table cursor's row. Being on that row already ends it, which also stops
// the view and the cursor from moving each other in turn.
void GridCursor::show()
{
    QAbstractItemView* view = liveView();
    if (isShowing || !view || !cursor) {
        return;
    }
    const QModelIndex current = view->currentIndex();
    const int row = cursor->row();
    if (row < 0 || (current.isValid() && current.row() == row)) {
        return;
    }
    showRow(view, row);
}

// Keeps the column the view was in, so that a move by code changes only the row, unless that
// column is hidden.
void GridCursor::showRow(QAbstractItemView* view, int row)
{
    const QModelIndex current = view->currentIndex();
    const QModelIndex index =
        view->model()->index(row, firstShownColumn(*view, current.isValid() ? current.column() : 0));
    isShowing = true;
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | rowFlags(*view));
    view->scrollTo(index);
    isShowing = false;
}

// Signals only a real change. The key is compared as well as the row: when row 3 is deleted and
// the next one slides into its place, the number stays 3 but the key differs. Under Follow::Rows
// the column is held at -1, so moving along a row stays silent.
void GridCursor::announce()
{
    const QAbstractItemView* view = liveView();
    const QModelIndex current = view ? view->currentIndex() : QModelIndex();
    const int row = current.isValid() ? current.row() : -1;
    const QVariant key = row >= 0 && keyColumn >= 0 ? view->model()->index(row, keyColumn).data() : QVariant();
    const int column = following == Follow::Cells && row >= 0 ? current.column() : -1;
    if (row == shownRow && key == shownKey && column == shownColumn) {
        return;
    }
    shownRow = row;
    shownKey = key;
    shownColumn = column;
    // The place survives a time without a current row, because rowsChanged needs it after a reset
    // has cleared the view's index.
    if (row >= 0) {
        placeRow = row;
        placeKey = key;
    }
    // Emitted last, so a listener that moves the row again is compared with the state just stored.
    emit currentChanged();
}

int GridCursor::rowOfKey(const QVariant& key) const
{
    const QAbstractItemView* view = liveView();
    if (!view || !key.isValid() || keyColumn < 0) {
        return -1;
    }
    QAbstractItemModel* rows = view->model();
    for (int row = 0;; ++row) {
        // Further rows are fetched only when the search reaches the end of those loaded, so a key
        // near the top does not load the whole table. When no more can be fetched, the key is not
        // there.
        while (row >= rows->rowCount() && fetchMoreRows(*rows)) {
        }
        if (row >= rows->rowCount()) {
            return -1;
        }
        if (rows->index(row, keyColumn).data() == key) {
            return row;
        }
    }
}
