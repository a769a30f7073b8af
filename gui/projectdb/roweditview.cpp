#include "roweditview.h"

#include "checkedcelldelegate.h"
#include "common/typedentry.h"

#include <QPointer>
#include <QSqlTableModel>

RowEditView::RowEditView(QWidget* parent) : QTableView(parent)
{
    checkCells(this);
}

bool RowEditView::commitEditor()
{
    const QPointer<QWidget> editor = indexWidget(currentIndex());
    TypedEntry* entry = TypedEntry::of(editor);
    if (!entry) {
        return true;
    }
    if (!entry->commit(TypedEntry::CommitReason::CommandRuns)) {
        return false;
    }
    // The commit's message may have closed the editor already.
    if (editor) {
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return true;
}

void RowEditView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The base class hands the editor of the previous cell to its row.
    QTableView::currentChanged(current, previous);
    const auto* table = qobject_cast<QSqlTableModel*>(model());
    if (previous.isValid() && current.row() != previous.row() && table && table->isDirty()) {
        // Writing reads the table again, which must not happen inside the selection's move.
        QMetaObject::invokeMethod(this, &RowEditView::afterRowLeft, Qt::QueuedConnection);
    }
}

void RowEditView::afterRowLeft()
{
    const auto* table = qobject_cast<QSqlTableModel*>(model());
    if (!rowLeft || !table || !table->isDirty()) {
        return;
    }
    const int row = currentIndex().row();
    const int column = std::max(currentIndex().column(), 0);
    rowLeft();
    if (!currentIndex().isValid() && row >= 0 && row < model()->rowCount()) {
        setCurrentIndex(model()->index(row, column));
    }
}
