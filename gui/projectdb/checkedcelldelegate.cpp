/*
 * Edits grid cells so that only text passing the cell's rule and check reaches the model. Each
 * editor gets a TypedEntry whose callbacks lead back here: checkedInput judges the text,
 * commitData has the view call setModelData, and reopen brings a refused text back into the cell.
 * The rule comes from the caller or, for a database table, from its columns. The free functions at
 * the end supply ready-made rules and checks and install the delegate on a view.
 */
#include "checkedcelldelegate.h"

#include "common/fieldguard.h"
#include "common/typedentry.h"
#include "fieldrules.h"

#include <QAbstractItemView>
#include <QFocusEvent>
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
                                           const QModelIndex& index) const
{
    auto* edit = new QLineEdit(parent);
    // Rows may come or go while the editor is open; a persistent index follows its cell or turns
    // invalid, which the callbacks test.
    const QPersistentModelIndex cell(index);
    // createEditor is const by Qt's interface, but the callbacks emit a signal, which needs a
    // non-const object.
    auto* self = const_cast<CheckedCellDelegate*>(this);
    TypedEntry::Rules rules;
    rules.refusal = [self, cell](const QString& typed) {
        return cell.isValid() ? self->checkedInput(cell, typed).error : QString();
    };
    rules.message = [self, cell](const QString& refusal) {
        const QString place = fieldPlace(qobject_cast<QWidget*>(self->parent()), self->titleOf(cell));
        return place.isEmpty() ? refusal : place + ": " + refusal;
    };
    rules.held = [self, cell] { return cell.isValid() ? self->cellText(cell) : QString(); };
    // The text is not written here: the view answers the signal with setModelData, which checks it
    // once more.
    rules.store = [self, edit](const QString&) { emit self->commitData(edit); };
    rules.reopen = [self, cell](const QString& typed) { self->reopen(cell, typed); };
    // The view hands the editor's events to this delegate before anything else sees them.
    new TypedEntry(edit, edit, std::move(rules), true);
    return edit;
}

bool CheckedCellDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    TypedEntry* entry = TypedEntry::of(editor);
    if (entry && event->type() == QEvent::FocusOut) {
        // A message, a menu or another window taking the focus closes no editor: the text
        // stays to be taken when the cell is left.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (isShowingRefusal() || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
            return false;
        }
    }
    // The entry's message may take the editor away with its grid: then nothing uses it.
    const QPointer<QObject> guarded(object);
    // Returning true ends the handling of the event. That is also the answer when the editor is
    // gone, since the base class would otherwise work on a deleted object.
    if ((entry && entry->handle(event)) || !guarded) {
        return true;
    }
    return NumberCellDelegate::eventFilter(object, event);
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
    // A text refused is never stored; its editor tells it as it is left.
    if (!edit || isShowingRefusal()) {
        return;
    }
    const QString typed = edit->text();
    if (const FieldInput input = checkedInput(index, typed); input.error.isEmpty()) {
        // A table model gets the value made by the rule; other models get the text just as typed.
        model->setData(index, qobject_cast<QSqlTableModel*>(model) ? input.value : QVariant(typed));
    }
}

// Without a rule the typed text itself is the value. The cell's own check is asked only after the
// rule has accepted the text, so the rule's message comes first.
FieldInput CheckedCellDelegate::checkedInput(const QModelIndex& index, const QString& typed) const
{
    const std::optional<ColumnRule> rule = ruleOf(index);
    FieldInput input = rule ? fieldInput(*rule, typed) : FieldInput{typed, {}};
    if (input.error.isEmpty() && cellCheck) {
        input.error = cellCheck(index, typed);
    }
    return input;
}

QString CheckedCellDelegate::refusalOf(const QModelIndex& index, const QString& typed) const
{
    return checkedInput(index, typed).error;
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

// The caller's rule wins, even when it answers that the cell has none. Otherwise a table's column
// decides, and a cell of another model goes without a rule.
std::optional<ColumnRule> CheckedCellDelegate::ruleOf(const QModelIndex& index) const
{
    if (cellRule) {
        return cellRule(index);
    }
    const auto* table = qobject_cast<const QSqlTableModel*>(index.model());
    if (!table) {
        return std::nullopt;
    }
    // The column rules are read once and kept until the model shows another table; a change to the
    // columns of the same table is not noticed.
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
    // Queued, so it runs after the current event is done. By then the view or the cell may be
    // gone, hence the tests.
    QMetaObject::invokeMethod(
        view,
        [view = QPointer<QAbstractItemView>(view), cell, typed] {
            if (!view || !cell.isValid()) {
                return;
            }
            view->setCurrentIndex(cell);
            view->edit(cell);
            if (auto* edit = qobject_cast<QLineEdit*>(view->indexWidget(cell))) {
                // edit() has just filled the new editor from the model, so the refused text must
                // be put in afterwards.
                edit->setText(typed);
                edit->selectAll();
                if (TypedEntry* entry = TypedEntry::of(edit)) {
                    entry->markRefusalShown(typed);
                }
            }
        },
        Qt::QueuedConnection);
}

std::optional<ColumnRule> numberCell(const QModelIndex&)
{
    return ColumnRule{ColumnKind::Float};
}

// Blanks alone count as empty.
QString valueNeededInCell(const QModelIndex&, const QString& typed)
{
    return typed.trimmed().isEmpty() ? kValueNeeded : QString();
}

// The list is copied into the returned function, so the caller's may go. Keys {"", "A"} leave
// column 0 without a rule and give column 1 that of "A"; columns past the end have none.
CheckedCellDelegate::CellRule ruledColumns(const QStringList& keys)
{
    return [keys](const QModelIndex& index) -> std::optional<ColumnRule> {
        const QString key = keys.value(index.column());
        return key.isEmpty() ? std::nullopt : std::optional(fieldRule(key));
    };
}

// True only for text the user has changed, that would be accepted, and that differs from what the
// cell shows. A shown "5" typed as "5.0" counts as new unless isSame treats them as equal. Text
// set by code, as in reopen, does not count as changed until the user types.
bool isTypingNewValue(const QAbstractItemView& view, const std::function<bool(const QString&, const QString&)>& isSame)
{
    const QModelIndex cell = view.currentIndex();
    const auto* editor = qobject_cast<const QLineEdit*>(view.indexWidget(cell));
    const auto* delegate = dynamic_cast<const CheckedCellDelegate*>(view.itemDelegateForIndex(cell));
    if (!editor || !delegate || !editor->isModified() || !delegate->refusalOf(cell, editor->text()).isEmpty()) {
        return false;
    }
    const QString shown = delegate->cellText(cell);
    return isSame ? !isSame(editor->text(), shown) : editor->text() != shown;
}

CheckedCellDelegate* checkCells(QAbstractItemView* view, CheckedCellDelegate::CellRule rule,
                               CheckedCellDelegate::CellTitle title, CheckedCellDelegate::CellCheck check)
{
    auto* delegate = new CheckedCellDelegate(view, std::move(rule), std::move(title), std::move(check));
    // The view takes no ownership of a delegate; this one is tied to the view as its parent.
    view->setItemDelegate(delegate);
    return delegate;
}
