#include "fieldguard.h"

#include "controltext.h"
#include "prompter.h"

#include <QComboBox>
#include <QFocusEvent>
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

const char* const kCheckedWhenLeft = "refusedWhenLeft";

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
        if (edit->property(kCheckedWhenLeft).toBool()) {
            continue;
        }
        QWidget* field = fieldOf(edit);
        QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, field] {
            if (isLeftWithItsWindow(edit) || !hasControlCharacter(edit->text())) {
                return;
            }
            prompter().message(controlCharacterMessage(fieldPlace(field)), Prompter::Icon::Error);
            takeFocusBack(edit, edit);
        });
    }
}

namespace {

// What refuseWhenLeft gives an edit: its check, and the text the field held before it was typed
// into, which a text it refused gives way to when the field's page or window is left.
class WhenLeft : public QObject
{
public:
    WhenLeft(QLineEdit* edit, std::function<QString(const QString&)> check, std::function<QString()> place)
        : QObject(edit)
        , edit(edit)
        , check(std::move(check))
        , place(std::move(place))
        , held(edit->text())
    {
        setObjectName(kObjectName);
        edit->installEventFilter(this);
        QObject::connect(edit, &QLineEdit::editingFinished, this, [this] { checkLeft(); });
        // Typed over, or given another text, the field holds no refused text any more.
        QObject::connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (text != refused) {
                refused = QString();
            }
        });
    }

    static WhenLeft* of(const QLineEdit* edit)
    {
        return edit->findChild<WhenLeft*>(kObjectName, Qt::FindDirectChildrenOnly);
    }

    QString refusal() const { return check(edit->text()); }

    // The refusal of what the field shows, told in one message; the field keeps the focus.
    void refuse(const QString& refusal)
    {
        refused = edit->text();
        isRefusing = true;
        const QString message = place ? place() + ", " + fieldLabel(fieldOf(edit)) + ": " + refusal
                                      : fieldRefusal(fieldOf(edit), refusal);
        prompter().message(message, Prompter::Icon::Error);
        isRefusing = false;
        takeFocusBack(edit, edit);
    }

    // A text refused and not typed over since gives way to what the field held.
    void putBack()
    {
        if (!refused.isNull() && edit->text() == refused) {
            edit->setText(held);
        }
        refused = QString();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && edit->text() != refused) {
            held = edit->text();
        } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
            putBack();
        } else if (event->type() == QEvent::FocusOut && isLeft(static_cast<QFocusEvent*>(event)->reason())
                   && !refused.isNull() && edit->text() == refused) {
            // Left again as it was refused: the user has been told; the field shows what it held.
            putBack();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Another window or a menu taking the focus is no leaving of the field.
    static bool isLeft(Qt::FocusReason reason)
    {
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    }

    void checkLeft()
    {
        // The message box takes the focus from the edit, which would end its editing again.
        if (isRefusing || isLeftWithItsWindow(edit)) {
            return;
        }
        if (const QString refusal = this->refusal(); !refusal.isEmpty()) {
            refuse(refusal);
        } else {
            refused = QString();
            held = edit->text();
        }
    }

    static constexpr const char* kObjectName = "fieldCheckWhenLeft";
    static inline bool isRefusing = false;
    QLineEdit* edit;
    std::function<QString(const QString&)> check;
    std::function<QString()> place;
    QString held;
    QString refused; // the text last refused; null when none
};

} // namespace

void refuseWhenLeft(QLineEdit* edit, std::function<QString(const QString&)> check,
                    std::function<QString()> place)
{
    edit->setProperty(kCheckedWhenLeft, true);
    new WhenLeft(edit, std::move(check), std::move(place));
}

bool refuseTextsHeld(QWidget* window)
{
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        WhenLeft* whenLeft = WhenLeft::of(edit);
        if (!whenLeft) {
            continue;
        }
        if (const QString refusal = whenLeft->refusal(); !refusal.isEmpty()) {
            whenLeft->refuse(refusal);
            return false;
        }
    }
    return true;
}

void putBackRefusedTexts(QWidget* window)
{
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        if (WhenLeft* whenLeft = WhenLeft::of(edit)) {
            whenLeft->putBack();
        }
    }
}

bool isLeftWithItsWindow(const QWidget* field)
{
    // A window being hidden is marked hidden before the focus leaves it; one never shown yet
    // (a window made for a test or a check) is not closing.
    const QWidget* window = field->window();
    return window->testAttribute(Qt::WA_WState_ExplicitShowHide) && window->isHidden();
}

void takeFocusBack(QWidget* field, QLineEdit* edit)
{
    QMetaObject::invokeMethod(
        field,
        [field, edit] {
            // A click that left the field for another page has hidden it: keys never go there.
            if (!field->isVisible()) {
                return;
            }
            field->setFocus(Qt::OtherFocusReason);
            if (edit) {
                edit->selectAll();
            }
        },
        Qt::QueuedConnection);
}
