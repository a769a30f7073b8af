#include "roweditview.h"

#include "columnrule.h"
#include "common/prompter.h"

#include <QLineEdit>
#include <QPointer>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>

namespace {

// Checks a typed cell against its column before it reaches the table.
class CheckedCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Text for every kind of column: a spin box would round a number to its few decimals.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        return new QLineEdit(parent);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(index.data(Qt::EditRole).toString());
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        auto* table = qobject_cast<QSqlTableModel*>(model);
        if (!edit || !table) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        // The message box takes the focus from the editor, which would commit it again.
        if (isRefusing) {
            return;
        }
        const QString typed = edit->text();
        const FieldInput input = fieldInput(ruleOf(*table, index.column()), typed);
        if (input.error.isEmpty()) {
            model->setData(index, input.value);
            return;
        }
        isRefusing = true;
        prompter().message(model->headerData(index.column(), Qt::Horizontal).toString() + ": "
                               + input.error,
                           Prompter::Icon::Error);
        isRefusing = false;
        reopen(index, typed);
    }

private:
    ColumnRule ruleOf(const QSqlTableModel& table, int column) const
    {
        if (rulesTable != table.tableName()) {
            rules = columnRules(table.database(), table.tableName());
            rulesTable = table.tableName();
        }
        return rules.value(table.record().fieldName(column).toUpper());
    }

    // Once the editor has closed, the cell is edited again with the refused text.
    void reopen(const QModelIndex& index, const QString& typed) const
    {
        auto* view = qobject_cast<QAbstractItemView*>(parent());
        if (!view) {
            return;
        }
        const QPersistentModelIndex cell(index);
        QMetaObject::invokeMethod(
            view,
            [view = QPointer<QAbstractItemView>(view), cell, typed] {
                if (!view || !cell.isValid()) {
                    return;
                }
                view->setCurrentIndex(cell);
                view->edit(cell);
                if (auto* edit = qobject_cast<QLineEdit*>(view->indexWidget(cell))) {
                    edit->setText(typed);
                    edit->selectAll();
                }
            },
            Qt::QueuedConnection);
    }

    mutable QHash<QString, ColumnRule> rules;
    mutable QString rulesTable;
    mutable bool isRefusing = false;
};

} // namespace

RowEditView::RowEditView(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new CheckedCellDelegate(this));
}

void RowEditView::commitEditor()
{
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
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
