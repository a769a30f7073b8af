/*
 * Ties line edits, combo boxes and check boxes to columns of one table row. Each bind call records
 * the control and connects its change signal to write, which puts the value into the table model.
 * In the other direction, show sets the row and refreshes every bound control with signals
 * blocked, so that loading a row is not taken for an edit.
 */
#include "runbinding.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSqlRecord>
#include <QSqlTableModel>

void VetoCheckBox::nextCheckState()
{
    // The read-only test comes first, so changing is not asked for a locked box. setChecked does
    // not pass through here, so a value loaded by showValue cannot be vetoed.
    if (isReadOnly || (changing && !changing())) {
        return;
    }
    QCheckBox::nextCheckState();
}

namespace {

// An emptied text is stored as NULL, as the columns hold no empty texts of their own.
QVariant storedText(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

void RunBinding::bind(QLineEdit* edit, const QString& column)
{
    bindings.push_back({edit, column});
    // Writes once the edit ends, by Enter or loss of focus, not at each keystroke; the combo box
    // below writes at every text change.
    connect(edit, &QLineEdit::editingFinished, this,
            [this, edit, column] { write(column, storedText(edit->text())); });
}

void RunBinding::bind(QComboBox* box, const QString& column)
{
    bindings.push_back({box, column});
    connect(box, &QComboBox::currentTextChanged, this,
            [this, column](const QString& text) { write(column, storedText(text)); });
}

void RunBinding::bind(QCheckBox* box, const QString& column)
{
    bindings.push_back({box, column});
    connect(box, &QCheckBox::toggled, this,
            [this, column](bool checked) { write(column, checked ? 1 : 0); });
}

void RunBinding::show(QSqlTableModel* table, int row)
{
    runTable = table;
    // A null table forces the row to -1, whatever was passed, and each control is then shown empty
    // or unchecked.
    currentRow = table != nullptr ? row : -1;
    for (const Binding& binding : bindings) {
        showValue(binding, value(binding.column));
    }
}

QVariant RunBinding::value(const QString& column) const
{
    if (runTable == nullptr || currentRow < 0) {
        return {};
    }
    return runTable->data(runTable->index(currentRow, runTable->fieldIndex(column)));
}

bool RunBinding::write(const QString& column, const QVariant& value)
{
    // An unchanged value also returns false, so leaving a field untouched does not set the row's
    // data again.
    if (runTable == nullptr || currentRow < 0 || this->value(column) == value) {
        return false;
    }
    return runTable->setData(runTable->index(currentRow, runTable->fieldIndex(column)), value);
}

void RunBinding::showValue(const Binding& binding, const QVariant& value)
{
    const QSignalBlocker quiet(binding.control);
    if (auto* edit = qobject_cast<QLineEdit*>(binding.control)) {
        edit->setText(value.toString());
    } else if (auto* box = qobject_cast<QComboBox*>(binding.control)) {
        box->setCurrentText(value.toString());
    } else if (auto* check = qobject_cast<QCheckBox*>(binding.control)) {
        check->setChecked(!value.isNull() && value.toBool());
    }
}
