/*
 * Moves a view's current row in one of several ways and reports where it ended, so that a test can
 * loop over everyRowMove() and check what follows the row. moveRow() sets a start row by code,
 * lets events settle, sends the mouse or key events and settles again before reading the result.
 * Rows are always addressed through a column that shows, since the mouse needs a real cell to hit.
 */
#include "rowmoves.h"

#include "typing.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>

#include <algorithm>

namespace {

// Skips hidden leading columns of a table, as a hidden cell has no rectangle to click: with
// columns 0 and 1 of 4 hidden it gives column 2. The search stops at the last column; a view that
// is no table uses column 0.
QModelIndex shownCell(const QAbstractItemView* view, int row)
{
    const auto* table = qobject_cast<const QTableView*>(view);
    int column = 0;
    while (table && column + 1 < view->model()->columnCount() && table->isColumnHidden(column)) {
        ++column;
    }
    return view->model()->index(row, column);
}

QPoint centreOf(QAbstractItemView* view, int row)
{
    const QModelIndex cell = shownCell(view, row);
    // Scrolling comes first, as visualRect() is in viewport coordinates and changes with the
    // scroll position.
    view->scrollTo(cell);
    return view->visualRect(cell).center();
}

} // namespace

const std::vector<RowMove>& everyRowMove()
{
    static const std::vector<RowMove> kMoves = {RowMove::Click,    RowMove::PressReleasedOnAnother,
                                                RowMove::Down,     RowMove::Up,
                                                RowMove::PageDown, RowMove::PageUp,
                                                RowMove::Home,     RowMove::End,
                                                RowMove::ByCode};
    return kMoves;
}

std::string rowMoveName(RowMove move)
{
    switch (move) {
    case RowMove::Click: return "a click";
    case RowMove::PressReleasedOnAnother: return "a press released on another row";
    case RowMove::Down: return "Down";
    case RowMove::Up: return "Up";
    case RowMove::PageDown: return "Page Down";
    case RowMove::PageUp: return "Page Up";
    case RowMove::Home: return "Home";
    case RowMove::End: return "End";
    case RowMove::ByCode: return "a move made by code";
    }
    return "";
}

int moveRow(QAbstractItemView* view, RowMove move)
{
    const int last = view->model()->rowCount() - 1;
    // Up, Page Up and Home would go nowhere from row 0, so they start on the last row.
    const bool isFromLast = move == RowMove::Up || move == RowMove::PageUp || move == RowMove::Home;
    const int start = isFromLast ? last : 0;
    view->setCurrentIndex(shownCell(view, start));
    settleEvents();
    view->setFocus();
    // In the order of RowMove from Down on, as the enum value less Down is the index: Home is 6,
    // Down is 2, so keys[4] is Key_Home. A change to either order must be made in both.
    const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End};
    switch (move) {
    case RowMove::Click:
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOf(view, 1));
        break;
    case RowMove::PressReleasedOnAnother: {
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, centreOf(view, start));
        QTest::mouseMove(view->viewport(), centreOf(view, 1));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, centreOf(view, 1));
        break;
    }
    case RowMove::ByCode:
        view->setCurrentIndex(shownCell(view, 1));
        break;
    default:
        // Home and End move within the row in a view of cells: Ctrl takes them to the first
        // and last row, as a grid's user does.
        if (move == RowMove::Home || move == RowMove::End) {
            QTest::keyClick(view, keys[int(move) - int(RowMove::Down)], Qt::ControlModifier);
            // The application keeps the last key's modifiers: Ctrl let go, as the user's hand is.
            QTest::keyRelease(view, Qt::Key_Control, Qt::NoModifier);
        } else {
            QTest::keyClick(view, keys[int(move) - int(RowMove::Down)]);
        }
        break;
    }
    settleEvents();
    // Read back from the view, so this is the row really reached.
    const int landed = view->currentIndex().row();
    return landed;
}

std::vector<int> highlightedRows(const QAbstractItemView* view)
{
    std::vector<int> rows;
    // The selection lists cells, so a row selected across four columns comes up four times and is
    // kept once.
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) {
        if (std::find(rows.begin(), rows.end(), index.row()) == rows.end()) {
            rows.push_back(index.row());
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}
