#include "fieldbinding.h"

#include "common/fieldguard.h"
#include "common/projectpath.h"
#include "common/typedentry.h"
#include "fieldrules.h"
#include "tablecursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSqlTableModel>

#include <algorithm>

namespace {

// Columns that hold a path as the run base stores it ("met\x.sfc", "runs\x.plt"): a field
// shows it with '/', as this system names paths everywhere else; the stored text keeps its
// form until another path is typed.
bool isPathColumn(const QString& column)
{
    static const QStringList kPathColumns{
        "METFILE", "WPROFILE", "BUILDINGFL", "BOUNDFIL", "RGRIDFIL", "INCLUDE",  "GDCFILNAM", "GDPFILNAM",
        "HOUREMISFL", "EVENTFIL", "MULTYRFIL", "SUMMFIL", "INITFILE", "SAVEFILE", "SAVEFILE2", "DBGFL1",
        "DBGFL2",  "DBGFL3",   "ERRORFIL", "DMXFL1",   "MSHRFL1",   "MULTYEAR", "O3FILNAME", "BASEFILE",
        "RUNFILE", "HBKGFIL"};
    static const QRegularExpression kPeriodFile("^(PLTFL|MAXFL|PSTFL|TOXXFL|RANKFL)[123]NAM$");
    const QString name = column.toUpper();
    return kPathColumns.contains(name) || kPeriodFile.match(name).hasMatch();
}

QString typedText(const QWidget* control, const QLineEdit* text)
{
    if (const auto* box = qobject_cast<const QComboBox*>(control)) {
        return box->currentText();
    }
    return text->text();
}

// The field's name as its page shows it, else its column.
QString fieldName(QWidget* control, const QString& column)
{
    const QString label = fieldLabel(control);
    return label.isEmpty() || label == control->objectName() ? column : label;
}

} // namespace

FieldBinding::FieldBinding(TableCursor& cursor, QObject* parent)
    : QObject(parent)
    , rowCursor(cursor)
{
    connect(&rowCursor, &TableCursor::fieldsChanged, this, &FieldBinding::showRow);
    connect(&rowCursor, &TableCursor::aboutToMove, this, &FieldBinding::commitTyped);
    connect(&rowCursor.table(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                const int row = rowCursor.row();
                if (row >= topLeft.row() && row <= bottomRight.row()) {
                    showChanged(topLeft.column(), bottomRight.column());
                }
            });
}

void FieldBinding::add(const Binding& binding)
{
    bindings.push_back(binding);
    if (binding.text) {
        guard(binding.control, binding.text);
    }
    showBinding(binding);
}

// What is typed into a bound field is taken as every typed text is: its column's rule and the
// page's own check refuse, an accepted text is written into the row.
void FieldBinding::guard(QWidget* control, QLineEdit* text)
{
    // The binding may go before its controls: a control then holds what it shows.
    const QPointer<FieldBinding> self(this);
    const auto bindingOf = [self, control]() -> const Binding* { return self ? self->find(control) : nullptr; };
    TypedEntry::Rules rules;
    rules.refusal = [self, bindingOf](const QString& typed) {
        const Binding* binding = bindingOf();
        return binding ? self->refusalOf(*binding, typed) : QString();
    };
    rules.message = [bindingOf, control](const QString& refusal) {
        const Binding* binding = bindingOf();
        return fieldPlace(control, fieldName(control, binding ? binding->column : QString())) + ": " + refusal;
    };
    rules.held = [self, bindingOf, text] {
        const Binding* binding = bindingOf();
        return binding ? self->shownText(*binding) : text->text();
    };
    rules.store = [self, bindingOf](const QString& typed) {
        if (const Binding* binding = bindingOf()) {
            self->heldValues.remove(binding->control);
            self->write(binding->column, checked(*binding, fieldInput(self->ruleOf(*binding), typed)).value);
            self->showBinding(*binding);
        }
    };
    rules.show = [self, bindingOf](const QString&) {
        if (const Binding* binding = bindingOf()) {
            self->heldValues.remove(binding->control);
            self->showBinding(*binding);
        }
    };
    new TypedEntry(control, text, std::move(rules));
}

QString FieldBinding::refusalOf(const Binding& binding, const QString& typed)
{
    // A path shown as stored, but with '/', is no new path.
    if (isPathColumn(binding.column) && typed == shownText(binding)) {
        return {};
    }
    const QString refusal = checked(binding, fieldInput(ruleOf(binding), typed)).error;
    // The texts on the way to this one were stored as typed: the run holds what it held, and
    // the box keeps showing the refused text, to be mended.
    if (!refusal.isEmpty() && binding.writesOnChange && heldValues.contains(binding.control)) {
        const QWidget* wasKept = std::exchange(keptShowing, binding.control);
        write(binding.column, heldValues.value(binding.control));
        keptShowing = wasKept;
    }
    return refusal;
}

void FieldBinding::bind(QLineEdit* edit, const QString& column, std::optional<ColumnKind> kind)
{
    add({edit, edit, column, kind, {}});
}

void FieldBinding::bind(QComboBox* box, const QString& column, Write write)
{
    box->setInsertPolicy(QComboBox::NoInsert);
    add({box, box->lineEdit(), column, {}, {}, 0, {}, write == Write::OnChange});
    if (write == Write::OnChange) {
        // Each text on the way to the one meant is stored if it can be; what cannot is
        // refused when the box is left, or with Enter.
        connect(box, &QComboBox::currentTextChanged, this, [this, box] { writeTyped(box); });
    } else {
        connect(box, &QComboBox::activated, this, [this, box] { commit(box); });
    }
}

void FieldBinding::bind(QCheckBox* box, const QString& column)
{
    add({box, nullptr, column, {}, {}});
    connect(box, &QCheckBox::toggled, this,
            [this, column](bool checked) { write(column, checked ? 1 : 0); });
}

void FieldBinding::setPlace(QWidget* page, const QString& pageName)
{
    setFieldPlace(page, pageName, [this] {
        const QString run = value("RUNID").toString().trimmed();
        return run.isEmpty() ? QString() : "run " + run;
    });
}

const FieldBinding::Binding* FieldBinding::find(const QObject* control) const
{
    for (const Binding& binding : bindings) {
        if (binding.control == control || (binding.text && binding.text == control)) {
            return &binding;
        }
    }
    return nullptr;
}

void FieldBinding::loadRules()
{
    const QSqlTableModel& table = rowCursor.table();
    const QString source = table.database().connectionName() + '/'
        + table.database().databaseName() + '/' + table.tableName();
    if (source != rulesSource) {
        rulesSource = source;
        rules = table.tableName().isEmpty() ? QHash<QString, ColumnRule>()
                                            : columnRules(table.database(), table.tableName());
    }
}

ColumnRule FieldBinding::ruleOf(const Binding& binding)
{
    loadRules();
    ColumnRule rule = fieldRule(ruleKey(binding), rules.value(binding.column.toUpper()));
    if (binding.kind) {
        rule.kind = *binding.kind;
    }
    if (binding.size > 0) {
        rule.size = binding.size;
    }
    if (!binding.choices.isEmpty()) {
        rule.choices = binding.choices;
    }
    return rule;
}

QString FieldBinding::ruleKey(const Binding& binding) const
{
    return columnKey(rowCursor.table().tableName(), binding.column);
}

void FieldBinding::show()
{
    shownKey = rowCursor.key();
    heldValues.clear();
    for (const Binding& binding : bindings) {
        showBinding(binding);
    }
}

// The same row read again (a run's end reads the run table) keeps what the user is typing
// into it: that text is for this row, and is taken when its field is left.
void FieldBinding::showRow()
{
    if (!rowCursor.hasRow() || rowCursor.key() != shownKey) {
        show();
        return;
    }
    for (const Binding& binding : bindings) {
        if (!binding.text || typedText(binding.control, binding.text) == shownTexts.value(binding.control)) {
            heldValues.remove(binding.control);
            showBinding(binding);
        }
    }
}

void FieldBinding::showChanged(int firstColumn, int lastColumn)
{
    const QSqlTableModel& table = rowCursor.table();
    for (const Binding& binding : bindings) {
        const int column = table.fieldIndex(binding.column);
        if (column >= firstColumn && column <= lastColumn) {
            showBinding(binding);
        }
    }
}

void FieldBinding::showBinding(const Binding& binding)
{
    if (binding.control == keptShowing) {
        return;
    }
    const QSignalBlocker quiet(binding.control);
    const QVariant stored = value(binding.column);
    if (auto* check = qobject_cast<QCheckBox*>(binding.control)) {
        check->setChecked(!stored.isNull() && stored.toBool());
        return;
    }
    const ColumnRule rule = ruleOf(binding);
    setFieldRuleOf(binding.control, rule);
    const ColumnRule declared = rules.value(binding.column.toUpper());
    const QString text = shownText(binding);
    if (binding.text) {
        // A stored value is shown whole, even one longer than the column declares: a field
        // that cut it would write the cut text back when it is left.
        const int size = declared.kind == ColumnKind::Text && rule.size > 0 ? rule.size : 32767;
        binding.text->setMaxLength(std::max(size, int(text.size())));
    }
    if (auto* box = qobject_cast<QComboBox*>(binding.control)) {
        // A fixed list without the stored text would keep showing the row before.
        box->isEditable() ? box->setCurrentText(text) : box->setCurrentIndex(box->findText(text));
    } else {
        binding.text->setText(text);
    }
    if (binding.text) {
        // A value wider than its field shows its start (its leading digits), not its end, and
        // the whole of it in the tooltip; one being typed keeps its cursor.
        if (!binding.text->hasFocus()) {
            binding.text->setCursorPosition(0);
        }
        binding.text->setToolTip(text);
        shownTexts.insert(binding.control, typedText(binding.control, binding.text));
    }
}

QString FieldBinding::shownText(const Binding& binding)
{
    const QString text = shownValue(value(binding.column), ruleOf(binding));
    return isPathColumn(binding.column) ? shownPath(text) : text;
}

QVariant FieldBinding::value(const QString& column) const
{
    return rowCursor.value(column);
}

bool FieldBinding::write(const QString& column, const QVariant& value)
{
    QSqlTableModel& table = rowCursor.table();
    const int field = table.fieldIndex(column);
    if (!rowCursor.hasRow() || field < 0 || this->value(column) == value) {
        return false;
    }
    return table.setData(table.index(rowCursor.row(), field), value);
}

bool FieldBinding::commit(QWidget* control)
{
    const Binding* binding = find(control);
    // A fixed list has no edit: it writes what is picked from it.
    if (binding && !binding->text) {
        if (auto* box = qobject_cast<QComboBox*>(control)) {
            return writeTyped(box);
        }
        return false;
    }
    TypedEntry* entry = binding ? TypedEntry::of(binding->control) : nullptr;
    return entry && entry->commit(TypedEntry::CommitReason::CommandRuns);
}

// A text the column takes is written as it is typed; one it refuses waits for the leaving.
bool FieldBinding::writeTyped(QWidget* control)
{
    const Binding* binding = find(control);
    if (!binding) {
        return false;
    }
    const QString typed = typedText(binding->control, binding->text);
    if (isPathColumn(binding->column) && typed == shownText(*binding)) {
        return true;
    }
    const FieldInput input = checked(*binding, fieldInput(ruleOf(*binding), typed));
    if (!input.error.isEmpty()) {
        return false;
    }
    // The run's value before the user's first change: a text refused when the box is left
    // puts it back.
    if (binding->writesOnChange && binding->control->hasFocus() && !heldValues.contains(binding->control)) {
        heldValues.insert(binding->control, value(binding->column));
    }
    write(binding->column, input.value);
    return true;
}

void FieldBinding::setTextSize(QWidget* control, int characters)
{
    for (Binding& binding : bindings) {
        if (binding.control == control) {
            binding.size = characters;
            showBinding(binding);
        }
    }
}

void FieldBinding::setCheck(QWidget* control, Check check)
{
    for (Binding& binding : bindings) {
        if (binding.control == control) {
            binding.check = check;
        }
    }
}

void FieldBinding::takeOnlyItems(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
    }
    for (Binding& binding : bindings) {
        if (binding.control == box) {
            binding.choices = items;
            showBinding(binding);
        }
    }
}

FieldInput FieldBinding::checked(const Binding& binding, FieldInput input)
{
    // A page's own rule says best why its emptied field needs a value.
    if (binding.check && (input.error.isEmpty() || input.error == kValueNeeded)) {
        if (const QString own = binding.check(input.value); !own.isEmpty() || input.error.isEmpty()) {
            input.error = own;
        }
    }
    return input;
}

// What is typed into a control that has not been left yet goes to the row it was typed for.
// A text its column cannot hold was refused when it was left, and is dropped.
void FieldBinding::commitTyped()
{
    for (const Binding& binding : bindings) {
        if (!binding.text) {
            continue;
        }
        const QString typed = typedText(binding.control, binding.text);
        if (typed != shownText(binding)) {
            const FieldInput input = checked(binding, fieldInput(ruleOf(binding), typed));
            if (input.error.isEmpty()) {
                write(binding.column, input.value);
            }
        }
    }
}
