#include "checkedcelldelegate.h"

#include "common/fieldguard.h"
#include "common/prompter.h"
#include "fieldrules.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPointer>
#include <QSqlRecord>
#include <QSqlTableModel>

CheckedCellDelegate::CheckedCellDelegate(QAbstractItemView* view, CellRule rule, CellTitle title, CellCheck check)
    : NumberCellDelegate(view)
    , cellRule(std::move(rule))
    , cellTitle(std::move(title))
    , cellCheck(std::move(check))
{
}

QWidget* CheckedCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex&) const
{
    return new QLineEdit(parent);
}

void CheckedCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // The editor starts from the text the cell shows: a stored 1E-7 is "0.0000001" in both.
        edit->setText(cellText(index));
    }
}

void CheckedCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    // The message box takes the focus from the editor, which would commit it again.
    if (!edit || isRefusing) {
        return;
    }
    const QString typed = edit->text();
    const FieldInput input = checkedInput(index, typed);
    if (input.error.isEmpty()) {
        model->setData(index, qobject_cast<QSqlTableModel*>(model) ? input.value : QVariant(typed));
        return;
    }
    // An editor closed with its window: the refused text goes with it.
    if (const auto* view = qobject_cast<QWidget*>(parent()); view && isLeftWithItsWindow(view)) {
        return;
    }
    refuse(index, input.error);
    reopen(index, typed);
}

FieldInput CheckedCellDelegate::checkedInput(const QModelIndex& index, const QString& typed) const
{
    const std::optional<ColumnRule> rule = ruleOf(index);
    FieldInput input = rule ? fieldInput(*rule, typed) : FieldInput{typed, {}};
    if (input.error.isEmpty() && cellCheck) {
        input.error = cellCheck(index, typed);
    }
    return input;
}

void CheckedCellDelegate::refuse(const QModelIndex& index, const QString& error) const
{
    isRefusing = true;
    const QString place = fieldPlace(qobject_cast<QWidget*>(parent()), titleOf(index));
    prompter().message(place.isEmpty() ? error : place + ": " + error, Prompter::Icon::Error);
    isRefusing = false;
}

bool CheckedCellDelegate::takeEditor(QWidget* editor, const QModelIndex& index)
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    auto* view = qobject_cast<QAbstractItemView*>(parent());
    if (!edit || !view) {
        return true;
    }
    if (const FieldInput input = checkedInput(index, edit->text()); !input.error.isEmpty()) {
        refuse(index, input.error);
        takeFocusBack(edit, edit);
        return false;
    }
    emit commitData(editor);
    return true;
}

QString CheckedCellDelegate::titleOf(const QModelIndex& index) const
{
    if (cellTitle) {
        return cellTitle(index);
    }
    // A table's columns carry titles; other grids number their columns or title them in a row.
    return qobject_cast<const QSqlTableModel*>(index.model())
        ? index.model()->headerData(index.column(), Qt::Horizontal).toString().trimmed()
        : QString();
}

std::optional<ColumnRule> CheckedCellDelegate::ruleOf(const QModelIndex& index) const
{
    if (cellRule) {
        return cellRule(index);
    }
    const auto* table = qobject_cast<const QSqlTableModel*>(index.model());
    if (!table) {
        return std::nullopt;
    }
    if (rulesTable != table->tableName()) {
        tableRules = columnRules(table->database(), table->tableName());
        rulesTable = table->tableName();
    }
    const QString column = table->record().fieldName(index.column());
    return fieldRule(columnKey(table->tableName(), column), tableRules.value(column.toUpper()));
}

// Once the editor has closed, the cell is edited again with the refused text.
void CheckedCellDelegate::reopen(const QModelIndex& index, const QString& typed) const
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

std::optional<ColumnRule> numberCell(const QModelIndex&)
{
    return ColumnRule{ColumnKind::Float};
}

QString valueNeededInCell(const QModelIndex&, const QString& typed)
{
    return typed.trimmed().isEmpty() ? kValueNeeded : QString();
}

CheckedCellDelegate::CellRule ruledColumns(const QStringList& keys)
{
    return [keys](const QModelIndex& index) -> std::optional<ColumnRule> {
        const QString key = keys.value(index.column());
        return key.isEmpty() ? std::nullopt : std::optional(fieldRule(key));
    };
}

bool takeTypedTexts(QWidget* window)
{
    if (!refuseTextsHeld(window)) {
        return false;
    }
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        const QModelIndex index = view->currentIndex();
        auto* delegate = dynamic_cast<CheckedCellDelegate*>(view->itemDelegateForIndex(index));
        QWidget* editor = index.isValid() ? view->indexWidget(index) : nullptr;
        if (delegate && editor && !delegate->takeEditor(editor, index)) {
            return false;
        }
    }
    return true;
}

CheckedCellDelegate* checkCells(QAbstractItemView* view, CheckedCellDelegate::CellRule rule,
                               CheckedCellDelegate::CellTitle title, CheckedCellDelegate::CellCheck check)
{
    auto* delegate = new CheckedCellDelegate(view, std::move(rule), std::move(title), std::move(check));
    view->setItemDelegate(delegate);
    return delegate;
}
