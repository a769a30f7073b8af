#include "fieldguard.h"

#include "controltext.h"
#include "typedentry.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// What setFieldPlace gives a window: a child the fields inside it find by walking up.
class PlaceName : public QObject
{
public:
    PlaceName(QWidget* window, const QString& name, std::function<QString()> owner)
        : QObject(window)
        , name(name)
        , owner(std::move(owner))
    {
        setObjectName(kObjectName);
    }

    static constexpr const char* kObjectName = "fieldPlaceName";
    QString name;
    std::function<QString()> owner;
    bool isNamedWhole = false; // the fields inside name their whole place
};

PlaceName* placeNameOf(const QWidget* widget)
{
    return dynamic_cast<PlaceName*>(
        widget->findChild<QObject*>(PlaceName::kObjectName, Qt::FindDirectChildrenOnly));
}

// The caption of the tab whose page widget is.
QString tabCaption(QWidget* widget)
{
    QWidget* stack = widget->parentWidget();
    auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr);
    const int index = tabs ? tabs->indexOf(widget) : -1;
    return index < 0 ? QString() : tabs->tabText(index).remove('&');
}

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

// What a control character refuses: its message names the field itself.
const QString kControlCharacter = "control character";

// The field an edit belongs to: its combo box, or itself.
QWidget* fieldOf(QLineEdit* edit)
{
    auto* box = qobject_cast<QComboBox*>(edit->parentWidget());
    return box != nullptr ? static_cast<QWidget*>(box) : edit;
}

} // namespace

QString fieldLabel(QWidget* field)
{
    if (!field->accessibleName().isEmpty()) {
        return field->accessibleName();
    }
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

void setFieldPlace(QWidget* window, const QString& name, std::function<QString()> owner)
{
    if (PlaceName* place = placeNameOf(window)) {
        place->name = name;
        place->owner = std::move(owner);
    } else {
        new PlaceName(window, name, std::move(owner));
    }
}

void setFieldsNamedWhole(QWidget* window)
{
    setFieldPlace(window, {}, {});
    placeNameOf(window)->isNamedWhole = true;
}

QString fieldPlace(QWidget* field)
{
    return fieldPlace(field, fieldLabel(field));
}

QString fieldPlace(QWidget* field, const QString& name)
{
    QStringList parts;
    if (!name.isEmpty()) {
        parts << name;
    }
    for (QWidget* widget = field; widget != nullptr; widget = widget->parentWidget()) {
        if (const PlaceName* place = placeNameOf(widget)) {
            if (place->isNamedWhole) {
                return name;
            }
            if (!place->name.isEmpty()) {
                parts.prepend(place->name);
            }
            const QString owner = place->owner ? place->owner() : QString();
            return parts.join(", ") + (owner.isEmpty() ? QString() : " (" + owner + ")");
        }
        // A dialog opened from the window is named as its title says.
        const QString caption = widget != field && widget->isWindow() ? widget->windowTitle() : tabCaption(widget);
        if (!caption.isEmpty()) {
            parts.prepend(caption);
        }
    }
    return parts.join(", ");
}

QString fieldRefusal(QWidget* field, const QString& refusal)
{
    const QString place = fieldPlace(field);
    return place.isEmpty() ? refusal : place + ": " + refusal;
}

void refuseControlCharacters(QWidget* window)
{
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        // A date or a number box takes no such character.
        if (TypedEntry::of(edit) || qobject_cast<QAbstractSpinBox*>(edit->parentWidget())) {
            continue;
        }
        QWidget* field = fieldOf(edit);
        TypedEntry::Rules rules;
        rules.refusal = [](const QString& text) { return hasControlCharacter(text) ? kControlCharacter : QString(); };
        rules.message = [field](const QString&) { return controlCharacterMessage(fieldPlace(field)); };
        keepInPlace(rules, edit);
        new TypedEntry(field, edit, std::move(rules));
    }
}

void refuseWhenLeft(QLineEdit* edit, std::function<QString(const QString&)> check,
                    std::function<QString()> place)
{
    QWidget* field = fieldOf(edit);
    TypedEntry::Rules rules;
    rules.refusal = std::move(check);
    if (place) {
        rules.message = [field, place = std::move(place)](const QString& refusal) {
            return place() + ", " + fieldLabel(field) + ": " + refusal;
        };
    }
    keepInPlace(rules, edit);
    new TypedEntry(field, edit, std::move(rules));
}
