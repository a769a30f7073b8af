#pragma once
// The one rule for every place a user types into (a field, an editable list box, a date box,
// a grid cell's editor): what is typed is committed when the place is left, or before a
// command of its window runs; it is stored, or refused. A refused text is told in one message,
// kept in its place with the focus, to be mended, and never stored; left again as it was, or
// hidden with its page or window, the place shows what it holds again, without a second word.
// What a place holds is read from where it is stored each time it is needed.
//
// One gate, installed for the whole program with the first place, makes every move and every
// command wait for that commit: a press of any mouse button on a button, a menu, a tab, a tree
// node, a grid or a field, the wheel over a tab bar, a list box or a spin box, a shortcut, a
// drop, Enter, Tab, the arrows and the Page keys the place leaves to its window, and those a
// list box being typed into steps its items with. A refusal stops the move or the command.
// Met in a press, a wheel turn or a drop, its message is shown once that event is over: a
// modal message shown inside a press would take its release in its own loop, and a click the
// user gives next would find the button still pressed.
// A click on a window's Cancel (isCancelButton) drops what is typed with the window instead,
// unchecked, as Escape and the close box do.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

class TypedEntry : public QObject
{
public:
    // What the place does with a text.
    struct Rules
    {
        // Why a text is refused; an empty text when it is accepted.
        std::function<QString(const QString&)> refusal;
        // What the place holds, as the text it shows for it, read from where it is stored (a
        // column, a job, a model, or the place itself: keepInPlace). Required.
        std::function<QString()> held;
        // The message refusing a text, from its refusal; without it, the refusal after the
        // place's name (fieldRefusal).
        std::function<QString(const QString&)> message = {};
        // Stores an accepted text.
        std::function<void(const QString&)> store = {};
        // Shows a text in the place; without it, the edit's text is set.
        std::function<void(const QString&)> show = {};
        // Opens the place again on a text, when its message has closed it (a cell's editor).
        std::function<void(const QString&)> reopen = {};
        // Finishes what is still being typed before the text is read (a date box's pending
        // digits): the refusal of what it gives, or an empty text.
        std::function<QString()> finishTyping = {};
        // The text of a place made of several fields (a period typed field by field).
        std::function<QString()> text = {};
        // A refused text gives way to what the place holds at once, and the commit goes on:
        // its message says so (a period refused as a whole, which no one field can mend).
        bool isPutBackWhenRefused = false;
    };

    // Why the typed text is committed. FocusLeaves: the focus goes to another field, page,
    // tab or row (a text refused already is then put back); CommandRuns: a button, a menu, a
    // shortcut or Enter asks for what the place shows (a refused text is refused again, and
    // stops it).
    enum class CommitReason { FocusLeaves, CommandRuns };

    // Watches place, whose text is edit's, for the commit; isCellEditor: place is a grid cell's
    // editor, whose events its delegate filters first and hands to handle, and which the grid
    // closes when the cell is left.
    TypedEntry(QWidget* place, QLineEdit* edit, Rules rules, bool isCellEditor = false);

    // Watches a place made of fields, child of owner, with rules.text and rules.show: it is
    // left when the focus leaves all its fields, and committed once the field left has been.
    TypedEntry(QWidget* owner, const QList<QWidget*>& fields, Rules rules);

    // The entry of a place: widget's own, or the one of the list box or date box whose edit
    // it is; none for any other widget (nor for a place of several fields).
    static TypedEntry* of(const QWidget* widget);

    QWidget* place() const { return typedPlace; }
    // Whether widget is the place, one of its fields, or inside one.
    bool contains(const QWidget* widget) const;
    QString text() const;
    bool isCellEditor() const { return isEditorOfCell; }

    // Commits the text: true when it is stored, held already, or put back; false when it is
    // refused (told now, and the place keeps the focus).
    bool commit(CommitReason reason);
    // The same while a press, a wheel turn or a drop is being handled: a refusal is told once
    // the event is over, and until then every other commit is refused without a second
    // message.
    bool commitDuringEvent(CommitReason reason);
    // Shows what the place holds in place of what it shows.
    void revert();
    // The place, opened again on a text refused (a cell's editor its message closed), shows a
    // text whose refusal was told.
    void markRefusalShown(const QString& text) { refused = text; }
    // Whether the place shows a text it refused.
    bool showsRefusedText() const;
    // Refuses what the place shows for a reason a command of its window found (a name another
    // run holds): message told, the text kept to be mended as one its rules refused.
    void refuse(const QString& message);
    // Refuses what is being typed before it is committed (a date box's digits that give no
    // day): the place shows what it holds again, and the refusal is told.
    void refuseTyping(const QString& refusal);

    // The events of the place: true when one is consumed (a key that would leave a refused
    // text, or the focus a cell's editor keeps).
    bool handle(QEvent* event);
    // A field of a place of several fields has been left: once that leave is done, the place
    // is committed unless the focus stayed among its fields.
    void fieldLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool commitText(CommitReason reason, bool isToldLater);
    void tell(const QString& refusal, bool isToldLater);
    void tellNow(const QString& message);
    bool isOnHiddenPage() const;
    bool isShown() const;
    void hidden();
    bool isRefusedAsWindowCloses() const;

    QWidget* typedPlace;
    QLineEdit* edit; // none for a place of several fields
    QList<QPointer<QWidget>> fields;
    Rules rules;
    bool isEditorOfCell;
    bool isLeaveQueued = false; // a field was left; the place is committed once
    QString refused; // the text last refused while the place shows it; null when none
    bool isRefusalPending = false; // refused in an event whose end its message waits for
    bool isTextHidden = false; // its page was hidden over a text not yet committed
    // The place's class as the entry was made: a place whose own destructor has run is one of
    // its base classes by then, whose destructor still sends it a focus leaving and a hide.
    const QMetaObject* placeClass;
};

// For a place that is its own store (its window reads the text when it needs it): rules that
// hold what the window last put into edit (a load, a clear, another job shown) or what was
// last taken from the user; a pick from a list box counts as typed.
void keepInPlace(TypedEntry::Rules& rules, QLineEdit* edit);

// While a refusal's message is shown: a focus moved by the message is no leaving, and no
// editor closed under it stores what it holds.
bool isShowingRefusal();

// The one place a refusal is shown: the message, then the place, if it is still there, takes
// the focus back with its text selected.
void showRefusal(QWidget* place, const QString& message);

// After a refusal shown elsewhere: the place takes the focus back, once the event that left
// it is done, with its text selected, unless that event hid it.
void giveFocusBack(QWidget* place);

// Whether widget, a place or the edit of one, shows a text it refused: the focus leaving it
// comes back, so its page is not left (what a page does when it is left waits for a real
// leave).
bool isShowingRefusedText(const QWidget* widget);

// Whether widget's window has been closed (hidden by Cancel, Escape, its close box or its
// end) since it was last shown: what its places hold goes with it, so nothing is checked.
// A window never shown (one made for a check) is not closed.
bool isWindowClosed(const QWidget* widget);

// For code that commits what a window shows outside a user's event (a command's handler, a
// close box that keeps its edits): the text being typed inside window committed as a command
// would; false when it is refused (told now).
bool commitTypedTexts(QWidget* window);

// A place of window still showing a text it refused shows what it holds again.
void revertRefusedTexts(QWidget* window);
