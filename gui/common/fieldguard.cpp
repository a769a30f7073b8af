#include "fieldguard.h"

#include "controltext.h"
#include "prompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

QString labelText(const QWidget* widget)
{
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (label == nullptr) {
        return {};
    }
    QString text = label->text().remove('&').trimmed();
    if (text.endsWith(':')) {
        text.chop(1);
    }
    return text;
}

// The label before the field in its row of a grid layout of page.
QString gridLabel(const QWidget* page, QWidget* field)
{
    for (QGridLayout* grid : page->findChildren<QGridLayout*>()) {
        const int index = grid->indexOf(field);
        if (index < 0) {
            continue;
        }
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        for (int before = column - 1; before >= 0; --before) {
            const QLayoutItem* item = grid->itemAtPosition(row, before);
            if (const QString text = item ? labelText(item->widget()) : QString(); !text.isEmpty()) {
                return text;
            }
        }
    }
    return {};
}

} // namespace

QString fieldLabel(QWidget* field)
{
    const QWidget* page = field->parentWidget();
    if (page == nullptr) {
        return field->objectName();
    }
    for (const QFormLayout* form : page->findChildren<QFormLayout*>()) {
        if (const QString text = labelText(form->labelForField(field)); !text.isEmpty()) {
            return text;
        }
    }
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (label->buddy() == field && !labelText(label).isEmpty()) {
            return labelText(label);
        }
    }
    const QString text = gridLabel(page, field);
    return text.isEmpty() ? field->objectName() : text;
}

void refuseControlCharacters(QWidget* window)
{
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        auto* box = qobject_cast<QComboBox*>(edit->parentWidget());
        QWidget* field = box != nullptr ? static_cast<QWidget*>(box) : edit;
        QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, field] {
            if (!hasControlCharacter(edit->text())) {
                return;
            }
            prompter().message(controlCharacterMessage(fieldLabel(field)), Prompter::Icon::Error);
            takeFocusBack(edit, edit);
        });
    }
}

void takeFocusBack(QWidget* field, QLineEdit* edit)
{
    QMetaObject::invokeMethod(
        field,
        [field, edit] {
            field->setFocus(Qt::OtherFocusReason);
            if (edit) {
                edit->selectAll();
            }
        },
        Qt::QueuedConnection);
}
