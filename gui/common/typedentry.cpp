#include "typedentry.h"

#include "fieldguard.h"
#include "prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWindow>

#include <utility>

namespace {

const char* const kEntryName = "typedEntry";

bool telling = false;

bool isKey(const QEvent* event, std::initializer_list<int> keys)
{
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool isDropExit(const QWidget* widget)
{
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return button && isDropExit(*button);
}

// A button or a menu asks for what the window shows; any other widget is a place the user
// goes to (a field, a choice, a row, a page, a tab).
bool isCommand(const QWidget* widget)
{
    // A check box or a radio button is a choice: the user goes to it as to a field.
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return !button->isCheckable() && !isDropExit(*button);
    }
    return qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QMenu*>(widget);
}

TypedEntry::Taking takingBy(const QWidget* widget)
{
    return isCommand(widget) ? TypedEntry::Taking::Command : TypedEntry::Taking::Leaving;
}

TypedEntry* focusedEntry()
{
    return TypedEntry::of(QApplication::focusWidget());
}

// Every press, shortcut and click of the program passes here first: the text being typed is
// taken before the widget pressed or the action triggered does anything with it.
class CommandGate : public QObject
{
public:
    static CommandGate& installed()
    {
        static QPointer<CommandGate> gate;
        if (!gate) {
            gate = new CommandGate(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(gate);
        }
        return *gate;
    }

    // A refusal told while a click moved the focus: the click itself goes no further. The
    // press comes next, on the widget that took the focus (or one inside it); any other press
    // ends the mark (a focus moved by code is followed by none).
    void dropPressOn(QWidget* focused) { pressDropped = focused; }

    // The widget a press on its way is aimed at: the focus may move before the press arrives,
    // and to a container of it (a tool button takes no focus of its own).
    QWidget* widgetPressed() const { return pressAimedAt; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (auto* window = qobject_cast<QWindow*>(watched)) {
                aimed(*window, *static_cast<QMouseEvent*>(event));
                return false;
            }
            return pressed(qobject_cast<QWidget*>(watched));
        case QEvent::MouseButtonRelease:
            if (watched == releaseDropped) {
                releaseDropped = nullptr;
                return true;
            }
            return false;
        case QEvent::Shortcut: {
            TypedEntry* entry = focusedEntry();
            return entry && !entry->take(TypedEntry::Taking::Command);
        }
        default:
            return false;
        }
    }

private:
    using QObject::QObject;

    void aimed(QWindow& window, const QMouseEvent& press)
    {
        pressAimedAt = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() == &window) {
                QWidget* child = top->childAt(press.position().toPoint());
                pressAimedAt = child ? child : top;
            }
        }
    }

    // A press reaches a widget after the focus has moved to it, when it takes the focus.
    bool pressed(QWidget* target)
    {
        pressAimedAt = nullptr;
        if (!target) {
            return false;
        }
        if (const QPointer<QWidget> dropped = std::exchange(pressDropped, nullptr);
            dropped && (dropped == target || dropped->isAncestorOf(target))) {
            releaseDropped = target;
            return true;
        }
        TypedEntry* entry = focusedEntry();
        if (!entry || !isLeaving(*entry, *target) || entry->take(takingBy(target))) {
            return false;
        }
        releaseDropped = target;
        return true;
    }

    // A press inside the place, in another window, on a scroll bar or on a window's Cancel
    // leaves the text where it is.
    static bool isLeaving(const TypedEntry& entry, QWidget& target)
    {
        const QWidget* place = entry.place();
        return &target != place && !place->isAncestorOf(&target) && target.window() == place->window()
            && !qobject_cast<const QScrollBar*>(&target) && !isDropExit(&target);
    }

    QPointer<QWidget> pressDropped;
    QPointer<QObject> releaseDropped;
    QPointer<QWidget> pressAimedAt;
};

} // namespace

TypedEntry::TypedEntry(QWidget* place, QLineEdit* edit, Rules rules, bool isWatched)
    : QObject(place)
    , typedPlace(place)
    , edit(edit)
    , rules(std::move(rules))
    , isWatched(isWatched)
    , lastTaken(edit->text())
{
    // One entry a place: a later rule takes the place of an earlier one.
    delete of(place);
    setObjectName(kEntryName);
    if (isWatched) {
        place->installEventFilter(this);
    }
    CommandGate::installed();
}

TypedEntry* TypedEntry::of(const QWidget* widget)
{
    if (!widget) {
        return nullptr;
    }
    if (auto* entry = widget->findChild<TypedEntry*>(kEntryName, Qt::FindDirectChildrenOnly)) {
        return entry;
    }
    // The edit of a list box or a date box: the box is the place.
    const QWidget* box = qobject_cast<const QLineEdit*>(widget) ? widget->parentWidget() : nullptr;
    return box ? box->findChild<TypedEntry*>(kEntryName, Qt::FindDirectChildrenOnly) : nullptr;
}

QString TypedEntry::text() const
{
    return edit->text();
}

QString TypedEntry::heldText() const
{
    return rules.held ? rules.held() : lastTaken;
}

bool TypedEntry::isHoldingRefusal() const
{
    return !refused.isNull() && text() == refused;
}

bool TypedEntry::take(Taking taking)
{
    if (rules.settle) {
        rules.settle();
    }
    const QString typed = text();
    const bool isToldAlready = isHoldingRefusal();
    if (isToldAlready && taking == Taking::Leaving) {
        putBack(); // told once: left again as it was, it shows what it holds
        return true;
    }
    if (!isToldAlready && typed == heldText()) {
        refused = QString();
        return true;
    }
    if (const QString refusal = rules.refusal(typed); !refusal.isEmpty()) {
        refused = typed;
        tell(refusal);
        return false;
    }
    refused = QString();
    if (rules.store) {
        rules.store(typed);
    }
    lastTaken = text();
    return true;
}

void TypedEntry::putBack()
{
    refused = QString();
    const QString held = heldText();
    if (rules.show) {
        rules.show(held);
    } else {
        edit->setText(held);
    }
    lastTaken = held;
}

void TypedEntry::tell(const QString& refusal)
{
    const QString message = rules.message ? rules.message(refusal) : fieldRefusal(typedPlace, refusal);
    // The message may close the place (a cell's editor goes when its grid loses the focus):
    // what reopens it outlives the entry.
    const auto reopen = rules.reopen;
    const QString typed = text();
    const QPointer<TypedEntry> self(this);
    tellRefusal(edit, message);
    if (!self && reopen) {
        reopen(typed);
    }
}

bool TypedEntry::handle(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && refused.isNull()) {
            lastTaken = text();
        }
        return false;
    }
    case QEvent::FocusOut: {
        // Another window or a menu taking the focus is no leaving; nor is the place's window
        // closing.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* goneTo = reason == Qt::MouseFocusReason && CommandGate::installed().widgetPressed()
            ? CommandGate::installed().widgetPressed()
            : QApplication::focusWidget();
        if (telling || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason
            || isLeftWithItsWindow(typedPlace) || (reason == Qt::MouseFocusReason && isDropExit(goneTo))) {
            return false;
        }
        // A cell's editor refused stays open for the mend, where its grid would close it. (The
        // entry may be gone with its place after the message.)
        const bool isHeldOpen = !isWatched;
        if (take(takingBy(goneTo))) {
            return false;
        }
        if (reason == Qt::MouseFocusReason) {
            CommandGate::installed().dropPressOn(goneTo);
        }
        return isHeldOpen;
    }
    case QEvent::Hide:
        // Its page or window left: a refused text is never left showing.
        if (!event->spontaneous() && isHoldingRefusal()) {
            putBack();
        }
        return false;
    default:
        break;
    }
    if (isKey(event, {Qt::Key_Return, Qt::Key_Enter})) {
        return !take(Taking::Command);
    }
    if (isKey(event, {Qt::Key_Tab, Qt::Key_Backtab})) {
        return !take(Taking::Leaving);
    }
    return false;
}

bool TypedEntry::eventFilter(QObject* watched, QEvent* event)
{
    return (watched == typedPlace && handle(event)) || QObject::eventFilter(watched, event);
}

bool isTellingRefusal()
{
    return telling;
}

void tellRefusal(QWidget* place, const QString& message)
{
    const QPointer<QWidget> guarded(place);
    const bool wasTelling = std::exchange(telling, true);
    prompter().message(message, Prompter::Icon::Error);
    telling = wasTelling;
    if (guarded) {
        takeFocusBack(guarded);
    }
}

void takeFocusBack(QWidget* place)
{
    const QPointer<QWidget> guarded(place);
    QMetaObject::invokeMethod(
        place,
        [guarded] {
            // A page left meanwhile has hidden it: keys never go there.
            if (!guarded || !guarded->isVisible()) {
                return;
            }
            guarded->setFocus(Qt::OtherFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(guarded.data())) {
                edit->selectAll();
            }
        },
        Qt::QueuedConnection);
}

bool isLeaveRefused(const QWidget* widget)
{
    const TypedEntry* entry = TypedEntry::of(widget);
    return entry && entry->isHoldingRefusal();
}

bool isLeftWithItsWindow(const QWidget* place)
{
    // A window being hidden is marked hidden before the focus leaves it; one never shown yet
    // (a window made for a test or a check) is not closing.
    const QWidget* window = place->window();
    return window->testAttribute(Qt::WA_WState_ExplicitShowHide) && window->isHidden();
}

bool isDropExit(const QAbstractButton& button)
{
    if (const auto* box = qobject_cast<const QDialogButtonBox*>(button.parentWidget())) {
        if (box->buttonRole(const_cast<QAbstractButton*>(&button)) == QDialogButtonBox::RejectRole) {
            return true;
        }
    }
    static const QStringList kDrops{"Cancel", "Exit", "Close"};
    return kDrops.contains(button.text().remove('&'));
}

bool takeTypedTexts(QWidget* window)
{
    TypedEntry* focused = focusedEntry();
    if (focused && window->isAncestorOf(focused->place()) && !focused->take(TypedEntry::Taking::Command)) {
        return false;
    }
    // A cell's editor still open is a text being typed, wherever the focus is now.
    for (TypedEntry* entry : window->findChildren<TypedEntry*>(kEntryName)) {
        if (entry != focused && (entry->isHoldingRefusal() || entry->isOpenEditor())
            && !entry->take(TypedEntry::Taking::Command)) {
            return false;
        }
    }
    return true;
}

void putBackRefusedTexts(QWidget* window)
{
    for (TypedEntry* entry : window->findChildren<TypedEntry*>(kEntryName)) {
        if (entry->isHoldingRefusal()) {
            entry->putBack();
        }
    }
}
