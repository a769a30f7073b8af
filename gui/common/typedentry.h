#pragma once
// The one rule for every place a user types into (a field, an editable list box, a date box,
// a grid cell's editor): what is typed is taken when the place is left, or before a command
// of its window runs; it is stored, or refused. A refused text is told in one message, held
// in its place with the focus, to be mended, and never stored; left again as it was, or
// hidden with its page or window, the place shows what it holds again, without a second word.
//
// One gate, installed for the whole program with the first place, makes every command wait
// for that taking: a click on a button, a menu, a tab, a tree node or a grid, a shortcut, and
// Enter in the place reach their window only once its text is taken; a refusal stops them.
// A click on a window's Cancel (its Exit, Close, a button box's reject button) drops what is
// typed with the window instead, unchecked, as Escape and the close box do.

#include <QObject>
#include <QString>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QWidget;

class TypedEntry : public QObject
{
public:
    // What the place does with a text.
    struct Rules
    {
        // Why a text is refused; an empty text when it is taken.
        std::function<QString(const QString&)> refusal;
        // The message refusing a text, from its refusal; without it, the refusal after the
        // place's name (fieldRefusal).
        std::function<QString(const QString&)> message = {};
        // The text the place shows for what it holds (a stored value); without it, the text it
        // showed when it was last taken or entered.
        std::function<QString()> held = {};
        // Stores an accepted text; without it, the place itself holds it (its window reads it).
        std::function<void(const QString&)> store = {};
        // Shows a text in the place; without it, the edit's text is set.
        std::function<void(const QString&)> show = {};
        // Opens the place again on a text, when its message has closed it (a cell's editor).
        std::function<void(const QString&)> reopen = {};
        // Finishes what is still being typed before the text is read (a date box's digits).
        std::function<void()> settle = {};
    };

    // Leaving: the focus goes to another field, page, tab or row (a text already refused is
    // then put back); Command: a button, a menu or Enter asks for what the place shows (a
    // refused text is refused again, and stops it).
    enum class Taking { Leaving, Command };

    // Watches place, whose text is edit's, for the taking; isWatched false: the owner hands
    // its events to handle (a cell's editor, whose delegate filters its events first).
    TypedEntry(QWidget* place, QLineEdit* edit, Rules rules, bool isWatched = true);

    // The entry of a place: widget's own, or the one of the list box or date box whose edit
    // it is; none for any other widget.
    static TypedEntry* of(const QWidget* widget);

    QWidget* place() const { return typedPlace; }
    QString text() const;

    // Takes the text: true when it is stored, held already, or put back; false when it is
    // refused (told, and the place keeps the focus).
    bool take(Taking taking);
    // The held text shown again in place of a refused one.
    void putBack();
    // A place opened again on a text refused (a cell's editor its message closed): the text
    // counts as told.
    void holdTold(const QString& text) { refused = text; }
    // Whether the place shows a text it refused.
    bool isHoldingRefusal() const;
    // Whether the place is an editor open in a grid's cell (it goes when the cell is left).
    bool isOpenEditor() const { return !isWatched; }

    // The events of the place: true when one is consumed (Enter over a refused text).
    bool handle(QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString heldText() const;
    void tell(const QString& refusal);

    QWidget* typedPlace;
    QLineEdit* edit;
    Rules rules;
    bool isWatched;
    QString lastTaken; // the text when last taken or entered, where no rule gives the held one
    QString refused;   // the text last refused while the place shows it; null when none
};

// While a refusal's message is shown: a focus moved by the message is no leaving, and no
// editor closed under it stores what it holds.
bool isTellingRefusal();

// The one place a refusal is told: message shown, then the place, if it is still there, takes
// the focus back with its text selected.
void tellRefusal(QWidget* place, const QString& message);

// After a refusal told elsewhere: the place takes the focus back, once the event that left it
// is done, with its text selected, unless that event hid it.
void takeFocusBack(QWidget* place);

// Whether the focus leaving widget comes back to it: what it shows was refused as it was left,
// so its page is not left (what a page does when it is left waits for a real leave).
bool isLeaveRefused(const QWidget* widget);

// A place whose window is closing (Cancel, Escape, its close box, its end): what it holds goes
// with the window, so it is not checked then.
bool isLeftWithItsWindow(const QWidget* place);

// A button that drops what its window holds (Cancel, Exit, Close, a button box's reject): a
// click on it takes no focus and no text.
bool isDropExit(const QAbstractButton& button);

// For code that takes what a window shows outside a user's command (a close box that keeps
// its edits): the text being typed inside window taken as a command would; false when it is
// refused.
bool takeTypedTexts(QWidget* window);

// A place of window still showing a text it refused shows what it holds again.
void putBackRefusedTexts(QWidget* window);
