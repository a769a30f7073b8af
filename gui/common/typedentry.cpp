#include "typedentry.h"

#include "fieldguard.h"
#include "modal.h"
#include "prompter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTabWidget>
#include <QTabBar>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

const char* const kEntryName = "typedEntry";
const char* const kGroupName = "typedFields";
// Set on a window by its own hide, cleared by its show.
const char* const kClosedProperty = "closedWithTypedEntries";

bool isShowingMessage = false;

bool isKey(const QEvent* event, std::initializer_list<int> keys)
{
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool isEnterKey(const QEvent* event)
{
    return isKey(event, {Qt::Key_Return, Qt::Key_Enter});
}

// The keys a grid, a tab widget or a dialog moves with when a place leaves them to it.
bool isMoveKey(const QEvent* event)
{
    return isKey(event, {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                         Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End});
}

bool isCancel(const QWidget* widget)
{
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return button && isCancelButton(*button);
}

bool isInside(const QWidget* place, const QWidget* widget)
{
    return widget == place || place->isAncestorOf(widget);
}

// A button or a menu bar asks for what the window shows; anything else a user acts on is a
// place the user goes to (a field, a choice, a row, a page, a tab).
bool isCommand(const QWidget* widget)
{
    // A check box or a radio button is a choice: the user goes to it as to a field.
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return !button->isCheckable() && !isCancelButton(*button);
    }
    return qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QMenu*>(widget);
}

TypedEntry::CommitReason reasonFor(const QWidget* widget)
{
    return isCommand(widget) ? TypedEntry::CommitReason::CommandRuns : TypedEntry::CommitReason::FocusLeaves;
}

TypedEntry* focusedEntry()
{
    return TypedEntry::of(QApplication::focusWidget());
}

// The places made of several fields.
QList<QPointer<TypedEntry>>& groupEntries()
{
    static QList<QPointer<TypedEntry>> groups;
    groups.removeAll(nullptr);
    return groups;
}

// The places the focus is in, the innermost first: its field's, then one of several fields
// holding it. Guarded: a message one of them shows may take the others away.
QList<QPointer<TypedEntry>> focusedEntries()
{
    const QWidget* focus = QApplication::focusWidget();
    QList<QPointer<TypedEntry>> entries;
    if (TypedEntry* entry = TypedEntry::of(focus)) {
        entries << entry;
    }
    for (TypedEntry* group : groupEntries()) {
        if (focus && group->contains(focus)) {
            entries << group;
        }
    }
    return entries;
}

// The widget a press on target acts on: a button, a menu bar or a tab bar it reaches, or the
// widget the press gives the focus to, as Qt chooses it; none when the press does neither (a
// label, a window's blank, a widget inside the one that has the focus).
QWidget* widgetPressed(QWidget* target)
{
    for (QWidget* widget = target; widget; widget = widget->parentWidget()) {
        if (widget->isEnabled()
            && (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QMenuBar*>(widget)
                || qobject_cast<QTabBar*>(widget) || (widget->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus)) {
            return widget;
        }
        const QWidget* focusTaker = widget->focusProxy() ? widget->focusProxy() : widget;
        if (widget->isWindow() || focusTaker->hasFocus()) {
            return nullptr;
        }
    }
    return nullptr;
}

// The widget the wheel over target changes: a tab bar, a list box, a spin box or a slider;
// none for one the wheel only scrolls.
QWidget* widgetWheeled(QWidget* target)
{
    for (QWidget* widget = target; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        const bool isSlider = qobject_cast<QAbstractSlider*>(widget) && !qobject_cast<QScrollBar*>(widget);
        if (widget->isEnabled()
            && (qobject_cast<QTabBar*>(widget) || qobject_cast<QComboBox*>(widget)
                || qobject_cast<QAbstractSpinBox*>(widget) || isSlider)) {
            return widget;
        }
    }
    return nullptr;
}

// The widget under a point of a window of the program.
QWidget* widgetAt(const QWindow& window, QPoint point)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == &window) {
            QWidget* child = top->childAt(point);
            return child ? child : top;
        }
    }
    return nullptr;
}

// Whether acting on widget takes the user from the place being typed into: in the place's
// window, outside it, other than its Cancel.
bool isLeaving(const TypedEntry& entry, const QWidget* widget)
{
    return widget && !entry.contains(widget) && widget->window() == entry.place()->window() && !isCancel(widget);
}

// Every press, wheel turn, shortcut, key and drop of the program passes here before the
// widget it is aimed at sees it: the text being typed is committed first, and a refusal
// stops the event. Mouse events are taken at their window, before Qt moves the focus or
// makes a context menu of them. It also knows when a window has been closed.
class EventGate : public QObject
{
public:
    static EventGate& installed()
    {
        static QPointer<EventGate> gate;
        if (!gate) {
            gate = new EventGate(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(gate);
        }
        return *gate;
    }

    // The widget the press on its way acts on: the focus may move before the press arrives.
    QWidget* widgetBeingPressed() const { return pressedNow; }

    // A message has taken the user's events: the release of a refused press goes to it.
    void forgetRefusedPress() { refusedPressWindow = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (auto* window = qobject_cast<QWindow*>(watched)) {
                return isPressRefused(*window, *static_cast<QMouseEvent*>(event));
            }
            return false;
        case QEvent::MouseButtonRelease:
            return qobject_cast<QWindow*>(watched) && isReleaseOfRefusedPress(watched);
        case QEvent::Wheel:
            if (auto* window = qobject_cast<QWindow*>(watched)) {
                return isWheelRefused(*window, *static_cast<QWheelEvent*>(event));
            }
            return false;
        case QEvent::Shortcut:
            return isRefusedByFocusedPlaces(nullptr, TypedEntry::CommitReason::CommandRuns, false);
        case QEvent::KeyPress:
            return isKeyLeftToWindowRefused(qobject_cast<QWidget*>(watched), event);
        case QEvent::Drop:
            return isDropRefused(qobject_cast<QWidget*>(watched), static_cast<QDropEvent*>(event));
        case QEvent::FocusOut:
            noteFieldLeft(qobject_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event)->reason());
            return false;
        case QEvent::Show:
        case QEvent::Hide:
            noteWindowShown(qobject_cast<QWidget*>(watched), event);
            return false;
        default:
            return false;
        }
    }

private:
    using QObject::QObject;

    // Whether acting on widget (none: a command of no widget, a shortcut) is refused by a
    // place the focus is in that it leaves; each is committed, the innermost first.
    static bool isRefusedByFocusedPlaces(const QWidget* widget, TypedEntry::CommitReason reason, bool isDuringEvent)
    {
        const QPointer<const QWidget> target(widget);
        for (const QPointer<TypedEntry>& entry : focusedEntries()) {
            // A message an earlier place showed may have taken the widget acted on away: its
            // event goes nowhere.
            if (widget && !target) {
                return true;
            }
            if (entry && (!widget || isLeaving(*entry, widget))
                && !(isDuringEvent ? entry->commitDuringEvent(reason) : entry->commit(reason))) {
                return true;
            }
        }
        return widget && !target;
    }

    bool isPressRefused(QWindow& window, const QMouseEvent& press)
    {
        refusedPressWindow = nullptr;
        QWidget* target = widgetAt(window, press.position().toPoint());
        pressedNow = target ? widgetPressed(target) : nullptr;
        if (!pressedNow || isInsideFocusedPlace(target)
            || !isRefusedByFocusedPlaces(pressedNow, reasonFor(pressedNow), true)) {
            return false;
        }
        // The press never reaches the window; nor does its release, unless a message takes it.
        refusedPressWindow = &window;
        return true;
    }

    bool isReleaseOfRefusedPress(QObject* window)
    {
        pressedNow = nullptr;
        if (window != refusedPressWindow) {
            return false;
        }
        refusedPressWindow = nullptr;
        return true;
    }

    static bool isWheelRefused(const QWindow& window, const QWheelEvent& wheel)
    {
        QWidget* target = widgetAt(window, wheel.position().toPoint());
        QWidget* wheeled = target ? widgetWheeled(target) : nullptr;
        if (!wheeled) {
            return false;
        }
        // Over the list box being typed into, the wheel puts another item over the text.
        if (isInsideFocusedPlace(wheeled)) {
            return !focusedEntry()->commitDuringEvent(TypedEntry::CommitReason::CommandRuns);
        }
        return isRefusedByFocusedPlaces(wheeled, TypedEntry::CommitReason::FocusLeaves, true);
    }

    // A key the place did not take goes up to its window: a grid moves with the arrows, Tab
    // and the Page keys, a tab widget with Ctrl+Tab and Ctrl+Page keys, a dialog presses its
    // default button with Enter.
    static bool isKeyLeftToWindowRefused(const QWidget* watched, const QEvent* event)
    {
        const QWidget* focus = QApplication::focusWidget();
        if (!watched || !focus || !watched->isAncestorOf(focus) || isInsideFocusedPlace(watched)) {
            return false;
        }
        const bool isControl = static_cast<const QKeyEvent*>(event)->modifiers() & Qt::ControlModifier;
        if (isEnterKey(event) && qobject_cast<const QDialog*>(watched)) {
            return isRefusedByFocusedPlaces(watched, TypedEntry::CommitReason::CommandRuns, false);
        }
        const bool isMove = isMoveKey(event)
            && (qobject_cast<const QAbstractItemView*>(watched) || (isControl && qobject_cast<const QTabWidget*>(watched)));
        return isMove && isRefusedByFocusedPlaces(watched, TypedEntry::CommitReason::FocusLeaves, false);
    }

    static bool isDropRefused(const QWidget* watched, QDropEvent* drop)
    {
        if (!watched || !isRefusedByFocusedPlaces(watched, TypedEntry::CommitReason::CommandRuns, true)) {
            return false;
        }
        drop->ignore();
        return true;
    }

    // The innermost place the focus is in holds widget.
    static bool isInsideFocusedPlace(const QWidget* widget)
    {
        const TypedEntry* entry = TypedEntry::of(QApplication::focusWidget());
        return entry && entry->contains(widget);
    }

    // A field of a place of several fields left: the place is committed once the field is.
    static void noteFieldLeft(const QWidget* field, Qt::FocusReason reason)
    {
        if (!field || isShowingMessage || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason
            || isWindowClosed(field)) {
            return;
        }
        for (TypedEntry* group : groupEntries()) {
            if (group && group->contains(field)) {
                group->fieldLeft();
            }
        }
    }

    static void noteWindowShown(QWidget* widget, const QEvent* event)
    {
        if (widget && widget->isWindow() && !event->spontaneous()) {
            widget->setProperty(kClosedProperty, event->type() == QEvent::Hide);
        }
    }

    QPointer<QWindow> refusedPressWindow;
    QPointer<QWidget> pressedNow;
};

// A refusal's message: the user's events go to it, not to the window.
void showMessage(const QString& message)
{
    EventGate::installed().forgetRefusedPress();
    const bool wasShowing = std::exchange(isShowingMessage, true);
    prompter().message(message, Prompter::Icon::Error);
    isShowingMessage = wasShowing;
}

// What the window last put into an edit that is its own store, or what was last taken.
class TextInPlace : public QObject
{
public:
    explicit TextInPlace(QLineEdit* edit)
        : QObject(edit)
        , held(edit->text())
    {
        // A user's change comes with textEdited, before textChanged; the window's without it.
        connect(edit, &QLineEdit::textEdited, this, [this] { isTyped = true; });
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (!std::exchange(isTyped, false)) {
                put(text);
            }
        });
        // A pick from a list box's items is the user's, though the box puts it in as code does.
        if (auto* box = qobject_cast<QComboBox*>(edit->parentWidget())) {
            connect(box, &QComboBox::activated, this, [this] {
                if (isPutNow) {
                    held = heldBefore;
                }
            });
        }
    }

    QString held;

private:
    void put(const QString& text)
    {
        heldBefore = std::exchange(held, text);
        isPutNow = true;
        QMetaObject::invokeMethod(this, [this] { isPutNow = false; }, Qt::QueuedConnection);
    }

    QString heldBefore;
    bool isTyped = false;
    bool isPutNow = false; // within the event that put the text in
};

} // namespace

TypedEntry::TypedEntry(QWidget* place, QLineEdit* edit, Rules rules, bool isCellEditor)
    : QObject(place)
    , typedPlace(place)
    , edit(edit)
    , rules(std::move(rules))
    , isEditorOfCell(isCellEditor)
    , placeClass(place->metaObject())
{
    Q_ASSERT(this->rules.held);
    // One entry a place: a later rule takes the place of an earlier one.
    delete of(place);
    setObjectName(kEntryName);
    if (!isCellEditor) {
        place->installEventFilter(this);
    }
    EventGate::installed();
}

TypedEntry::TypedEntry(QWidget* owner, const QList<QWidget*>& fields, Rules rules)
    : QObject(owner)
    , typedPlace(owner)
    , edit(nullptr)
    , fields(fields.begin(), fields.end())
    , rules(std::move(rules))
    , isEditorOfCell(false)
    , placeClass(owner->metaObject())
{
    Q_ASSERT(this->rules.held && this->rules.text && this->rules.show);
    setObjectName(kGroupName);
    groupEntries() << this;
    EventGate::installed();
}

bool TypedEntry::contains(const QWidget* widget) const
{
    if (fields.isEmpty()) {
        return isInside(typedPlace, widget);
    }
    return std::any_of(fields.begin(), fields.end(),
                       [widget](const QPointer<QWidget>& field) { return field && isInside(field, widget); });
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
    return rules.text ? rules.text() : edit->text();
}

bool TypedEntry::showsRefusedText() const
{
    return !refused.isNull() && text() == refused;
}

bool TypedEntry::commit(CommitReason reason)
{
    return commitText(reason, false);
}

bool TypedEntry::commitDuringEvent(CommitReason reason)
{
    return commitText(reason, true);
}

bool TypedEntry::commitText(CommitReason reason, bool isToldLater)
{
    if (isRefusalPending) {
        return false;
    }
    if (rules.finishTyping) {
        if (const QString refusal = rules.finishTyping(); !refusal.isEmpty()) {
            revert();
            if (isOnHiddenPage()) {
                return true;
            }
            tell(refusal, isToldLater);
            return false;
        }
    }
    const QString typed = text();
    const bool isToldAlready = showsRefusedText();
    // Told once: left again as it was, or where the user cannot see it, it shows what it holds.
    if (isToldAlready && (reason == CommitReason::FocusLeaves || isOnHiddenPage())) {
        revert();
        return true;
    }
    if (!isToldAlready && typed == rules.held()) {
        refused = QString();
        return true;
    }
    if (const QString refusal = rules.refusal(typed); !refusal.isEmpty()) {
        if (isOnHiddenPage()) {
            revert();
            return true;
        }
        if (rules.isPutBackWhenRefused) {
            revert();
            tell(refusal, isToldLater);
            return true;
        }
        refused = typed;
        tell(refusal, isToldLater);
        return false;
    }
    refused = QString();
    if (rules.store) {
        rules.store(typed);
    }
    return true;
}

// A place whose page another page hid over what was being typed, or whose window is closed:
// nothing can be mended there, so nothing it shows may stop a command elsewhere.
bool TypedEntry::isOnHiddenPage() const
{
    return isWindowClosed(typedPlace) || (isTextHidden && !isShown());
}

// A page hidden over the place is hidden to its window before the place itself is told.
bool TypedEntry::isShown() const
{
    return typedPlace->isVisible() && typedPlace->isVisibleTo(typedPlace->window());
}

void TypedEntry::hidden()
{
    if (showsRefusedText() || isRefusedAsWindowCloses()) {
        revert();
    } else {
        isTextHidden = text() != rules.held();
    }
}

bool TypedEntry::isRefusedAsWindowCloses() const
{
    const QString typed = text();
    return isWindowClosed(typedPlace) && typed != rules.held() && !rules.refusal(typed).isEmpty();
}

void TypedEntry::revert()
{
    refused = QString();
    isTextHidden = false;
    const QString held = rules.held();
    if (rules.show) {
        rules.show(held);
    } else {
        edit->setText(held);
    }
}

void TypedEntry::refuse(const QString& message)
{
    refused = text();
    tellNow(message);
}

void TypedEntry::refuseTyping(const QString& refusal)
{
    revert();
    tell(refusal, false);
}

void TypedEntry::tell(const QString& refusal, bool isToldLater)
{
    const QString message = rules.message ? rules.message(refusal) : fieldRefusal(typedPlace, refusal);
    if (!isToldLater) {
        tellNow(message);
        return;
    }
    // A modal message shown inside the event would take the events that finish it (a press's
    // release): told once it is over, when nothing of it is left for the message to take. What
    // is put back at once refuses nothing more meanwhile.
    isRefusalPending = !rules.isPutBackWhenRefused;
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            isRefusalPending = false;
            if (isOnHiddenPage()) {
                revert();
                return;
            }
            tellNow(message);
        },
        Qt::QueuedConnection);
}

void TypedEntry::tellNow(const QString& message)
{
    if (!edit) {
        showMessage(message);
        return;
    }
    // The message may close the place (a cell's editor goes when its grid loses the focus):
    // what reopens it outlives the entry.
    const auto reopen = rules.reopen;
    const QString typed = text();
    const QPointer<TypedEntry> self(this);
    showRefusal(edit, message);
    if (!self && reopen) {
        reopen(typed);
    }
}

bool TypedEntry::handle(QEvent* event)
{
    // A place being destroyed (its page remade) has nothing left to commit or show: its own
    // destructor has run, and it is one of its base classes now.
    const QMetaObject* placeNow = typedPlace->metaObject();
    if (placeNow != placeClass && placeClass->inherits(placeNow)) {
        return false;
    }
    switch (event->type()) {
    case QEvent::FocusOut: {
        // Another window or a menu taking the focus is no leaving; nor is the place's window
        // closing, nor a click on its Cancel.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* pressed = EventGate::installed().widgetBeingPressed();
        QWidget* goneTo = reason == Qt::MouseFocusReason && pressed ? pressed : QApplication::focusWidget();
        if (isShowingMessage || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason
            || isWindowClosed(typedPlace) || (reason == Qt::MouseFocusReason && isCancel(goneTo))) {
            return false;
        }
        // The page the place is on hidden, the focus taken from it first (another tab shown):
        // the place goes with its page.
        if (!isShown()) {
            hidden();
        }
        // A cell's editor refused stays open for the mend, where its grid would close it. The
        // commit's message may take the entry away with its grid: nothing of it is read after.
        const bool isKeptOpenWhenRefused = isEditorOfCell;
        return !commit(reasonFor(goneTo)) && isKeptOpenWhenRefused;
    }
    case QEvent::Hide:
        // Its page or window left: a refused text is never left showing, nor one its window
        // closed over that would be refused (the window's exits decide on one it takes).
        if (event->spontaneous()) {
            return false;
        }
        hidden();
        return false;
    case QEvent::Show:
        isTextHidden = false;
        return false;
    default:
        break;
    }
    if (isEnterKey(event)) {
        return !commit(CommitReason::CommandRuns);
    }
    if (isKey(event, {Qt::Key_Tab, Qt::Key_Backtab})) {
        return !commit(CommitReason::FocusLeaves);
    }
    // The arrows and the Page keys step a list box to another item over what is typed.
    if (qobject_cast<QComboBox*>(typedPlace) && isKey(event, {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown})) {
        return !commit(CommitReason::CommandRuns);
    }
    return false;
}

void TypedEntry::fieldLeft()
{
    if (std::exchange(isLeaveQueued, true)) {
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            isLeaveQueued = false;
            // Still among its fields, or one of them refusing what it shows: not left yet.
            const QWidget* focus = QApplication::focusWidget();
            const bool isRefusing = std::any_of(fields.begin(), fields.end(), [](const QPointer<QWidget>& field) {
                return field && isShowingRefusedText(field);
            });
            if (!isShowingMessage && !(focus && contains(focus)) && !isRefusing) {
                commit(CommitReason::FocusLeaves);
            }
        },
        Qt::QueuedConnection);
}

bool TypedEntry::eventFilter(QObject* watched, QEvent* event)
{
    // handle may show a message in whose loop this entry goes: nothing of it is used after.
    return watched == typedPlace && handle(event);
}

void keepInPlace(TypedEntry::Rules& rules, QLineEdit* edit)
{
    const QPointer<TextInPlace> inPlace(new TextInPlace(edit));
    rules.held = [inPlace] { return inPlace ? inPlace->held : QString(); };
    rules.store = [inPlace, store = std::move(rules.store)](const QString& text) {
        if (inPlace) {
            inPlace->held = text;
        }
        if (store) {
            store(text);
        }
    };
}

bool isShowingRefusal()
{
    return isShowingMessage;
}

void showRefusal(QWidget* place, const QString& message)
{
    const QPointer<QWidget> guarded(place);
    showMessage(message);
    if (guarded) {
        giveFocusBack(guarded);
    }
}

void giveFocusBack(QWidget* place)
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

bool isShowingRefusedText(const QWidget* widget)
{
    const TypedEntry* entry = TypedEntry::of(widget);
    return entry && entry->showsRefusedText();
}

bool isWindowClosed(const QWidget* widget)
{
    return widget->window()->property(kClosedProperty).toBool();
}

bool commitTypedTexts(QWidget* window)
{
    // Each commit may show a message in whose loop the window or its places go: every one is
    // guarded, and a window gone has nothing more to commit.
    const QPointer<QWidget> guardedWindow(window);
    const QList<QPointer<TypedEntry>> focused = focusedEntries();
    for (const QPointer<TypedEntry>& entry : focused) {
        if (entry && guardedWindow && window->isAncestorOf(entry->place())
            && !entry->commit(TypedEntry::CommitReason::CommandRuns)) {
            return false;
        }
    }
    if (!guardedWindow) {
        return true;
    }
    // A cell's editor still open is a text being typed, wherever the focus is now.
    const QList<TypedEntry*> found = window->findChildren<TypedEntry*>(kEntryName);
    const QList<QPointer<TypedEntry>> entries(found.begin(), found.end());
    for (const QPointer<TypedEntry>& entry : entries) {
        if (entry && !focused.contains(entry) && (entry->showsRefusedText() || entry->isCellEditor())
            && !entry->commit(TypedEntry::CommitReason::CommandRuns)) {
            return false;
        }
    }
    return true;
}

void revertRefusedTexts(QWidget* window)
{
    for (TypedEntry* entry : window->findChildren<TypedEntry*>(kEntryName)) {
        if (entry->showsRefusedText()) {
            entry->revert();
        }
    }
}
