#pragma once
// What the sweeps of every window share: the desk they work on (the main window over a run
// base holding the demo run), the fields of a window as a user types into them, the commands
// and page changes a user makes, what a window stores, and the name of the case under way.

#include "mainwindow/windowcatalog.h"
#include "projectdb/fieldrules.h"
#include "testenvironment.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MainWindow;
class QAbstractButton;
class QDialog;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class RunBase;

namespace windowsweep {

// The classes of gui/ that are windows: those deriving, at any remove, from a dialog, a main
// window or a plain widget the program shows as a window or a page.
QSet<QString> windowClasses();

// The entry of the program's list of windows named className.
const WindowEntry& entryNamed(const QString& className);

// The main window over the run base "site" with the demo run read from its input file, as
// the README's first walk makes it, and a plant for the windows of the facility data.
class Desk
{
public:
    Desk();
    ~Desk();

    QString databaseDir() const { return env.filePath("brv_Databases"); }
    RunBase& runbase() const;
    void sql(const QString& statement) const;

    // The rows a window's grids show, stored as the program would have stored them, before the
    // window is opened: every grid that stores what is typed has some to type into, and every
    // grid with row commands two rows or more.
    void giveRows(const QString& className);
    // What the opener gives a window before it shows it, beyond its making.
    void prepare(const QString& className, QWidget& made);
    // A second run, "bravo", made empty as Create New Run makes it; the demo run stays current.
    void addSecondRun();
    // The desk a sweep of moves needs for entry: its rows, and for a page of the main window a
    // second run to move to.
    void readyFor(const WindowEntry& entry);
    // Clicks the run list's row of the run as a user does.
    void clickRun(const QString& runId);

    // Every row of every table of the run base and the plant base, as one text.
    QString runBaseText() const;
    QString filesText() const;
    // The program's settings file.
    QString settingsText() const;

    TestEnvironment env;
    const QString oldDir;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<WindowOpening> opening;

private:
    void readDemoRun();
};

// Shows a window as its opener shows it: a dialog through showModal (which readies its
// buttons), left open for the sweep.
void showAsOpened(QWidget* window);

// A window of the list, opened on the desk and shown as its opener shows it: a window of its
// own, or the main window on the page.
class OpenWindow
{
public:
    OpenWindow(Desk& desk, const WindowEntry& entry);
    ~OpenWindow();

    QWidget* window = nullptr; // what the list made: the dialog, or the page
    QWidget* shown = nullptr;  // what shows it: the dialog, or the main window
    QString name;              // as its refusals name it

private:
    std::unique_ptr<QWidget> owned;
};

// A field of a window as the sweep types into it: a line edit, an editable list box, a date
// box, or a cell of a grid (one cell of each column).
struct Field
{
    QPointer<QWidget> widget; // the edit, the box; the grid of a cell
    QPersistentModelIndex cell = {};
    QString name = {};         // as its refusal names it
    std::optional<ColumnRule> rule = {};
    bool isPickList = false;   // a cell whose editor offers only its list's items
    int column = -1;           // a cell's column, kept when its model is read anew
    bool isDate = false;       // a date box: typed by its sections

    // Whether the window made the field anew (a grid read again, its rows remade).
    bool isGone() const { return !widget || (column >= 0 && !cell.isValid()); }
    // The name the sweep gives it in its output.
    QString what() const;
};

// The fields of window, each with its rule and its name; where a field cannot be typed into,
// the reason goes to notDriven.
std::vector<Field> fieldsOf(QWidget* window, QStringList& notDriven);
// The fields of window a user can type into as it shows now (reached, shown, enabled).
std::vector<Field> typableFields(QWidget* window);
// The first field of window the sweep can type into.
std::optional<Field> firstField(QWidget& window, QStringList& notDriven);
// The field of window of the same name and column as field (one the window made anew).
bool findAgain(QWidget* window, Field& field);

// A few rounds of events.
void settle();
void activate(QWidget* widget);
// A dialog shown as its opener shows it: exposed, active and settled before it is typed into.
void showActive(QDialog& dialog);

// What the rule refuses: a letter in a number, a number outside the range, a text too long,
// none of the choices; a date box's month 0 and 13. The window's own refusals beyond its
// rule (a day factor's third decimal) are added by the sweep of that window.
QStringList refusedTexts(const Field& field);
QStringList refusedTexts(const ColumnRule& rule);
// The window's own refusals beyond its fields' rules, typed beside the rules' samples.
QStringList ownRefusedTexts(const QString& className, const Field& field);
// A value the rule takes that the field does not show.
QString acceptedText(const Field& field, const QString& shown);
QString acceptedText(const ColumnRule& rule, const QString& shown);
QString shownText(const Field& field);

// How typeInto enters a text: typed over the old text (selected) and the field left with Tab
// (a cell with Enter; a cell that refuses it is given up with Escape), the same with a refused
// cell kept in its editor, typed and not left (the editor of a cell still open), or put in
// whole and left (a stored value put back).
enum class Typing { AndLeft, AndKept, Only, PutBack };

// Types text into the field as a user does.
void typeInto(const Field& field, const QString& text, Typing typing = Typing::AndLeft);
bool isReadOnly(const Field& field);
// Whether the field lets text be typed whole: an edit holds at most its maximum length.
bool takesWhole(const Field& field, const QString& text);
// Whether the field, or its cell's editor, has the focus.
bool hasFocus(const Field& field);
std::string focusName();

// The messages shown, not the questions asked.
QStringList messagesShown(const ScriptedPrompter& prompter);
QStringList questionsAsked(const ScriptedPrompter& prompter);

// The rows of the run base (the plant base) gone from before and come into after, one a line.
std::string changedRows(const QString& before, const QString& after);
// changedRows, but for the counts of changes that date an input file, which go up with every
// change by design.
std::string changedBesidesStamps(const QString& before, const QString& after);
// The rows changed in one of the field's columns: its values there went to an empty value
// (NULL, '') and nowhere else, or a change is named.
std::string changedOtherwiseThanEmptied(const QString& before, const QString& after);

// What every refusal of the field must say: its place and its name, the window's name and what
// the window works on; the rule's own reason for a text the rule refuses.
void expectTheFieldsRefusal(const QString& message, const Field& field, const QString& text,
                            const QString& windowName, const QString& className);

// A button that leaves its window dropping what it holds, by the sweep's own list: a button
// box's reject button, Cancel, Quit, Close and Exit.
bool isExitButton(const QAbstractButton& button);
// The visible, enabled push button of window with one of the texts (without '&').
QPushButton* buttonNamed(QWidget& window, const QStringList& names);

// The tree whose nodes show the pages holding the window's fields: the run-setup tree for a
// page of the main window, a job window's own; none for a window of one page.
QTreeWidget* pageTree(Desk& desk, QWidget* window);
// Clicks a node of the tree as a user does (the gate sees the press).
void clickNode(QTreeWidget* tree, QTreeWidgetItem* node);
// Leaves the field's page as a user does, with a click on another node of the tree, and comes
// back to it the same way.
void leaveAndComeBack(QTreeWidget* tree, QWidget* window, const Field& field,
                      const std::function<void()>& whileAway = {});

// A click at (from the centre of) widget through its window, as a user makes it: pressed, what
// the press starts run, then let go, unless a message shown meanwhile took the release.
void clickThroughMessages(QWidget* widget, QPoint at = {}, Qt::MouseButton button = Qt::LeftButton);

// A command of the window or a change of its page, as a user makes it.
struct Command
{
    QString name;
    std::function<void()> make;
    // For a change of page: back to the page of the field, as the user goes back.
    std::function<void()> back = {};
    // Counts each time the command runs (a click, a menu shown, a page shown) into count,
    // until the connection it returns is cut.
    std::function<QMetaObject::Connection(int& count)> counted = {};
};

// Every button of the field's window that makes a command (no choice, no exit: exits are
// swept by themselves), every menu and command of its menu bars, every other node of its page
// tree, tab of the tab bar it is on, run of the run list (a page of the main window) and item
// of a fixed list box that changes what the window's grids show.
std::vector<Command> commandsOf(Desk& desk, QWidget* window, const Field& field);
// A menu (or, isListToo, a list box's list) the gate let open, closed again. A command that
// opens a list picks from it itself: while it runs, menus alone are closed.
bool closedAMenu(bool isListToo = true);
// Makes what the user does, with the menus it opens closed at once (a menu's loop would hold
// the sweep); true when a menu or a list opened.
bool makeClosingMenus(const std::function<void()>& make);

// Names the case being swept for as long as it lives; a crash in the sweep prints it.
class SweptCase
{
public:
    explicit SweptCase(const QString& text);
    ~SweptCase();
    static std::string current();

private:
    std::string before;
};

// Windows of the program itself, which work on no run, job or plant.
extern const QStringList kProgramWindows;

void printNotDriven(const QString& className, const QStringList& notDriven);

} // namespace windowsweep

// The sweeps of one window of the list each.
class WindowSweep : public testing::TestWithParam<QString>
{
protected:
    const WindowEntry& entry() const { return windowsweep::entryNamed(GetParam()); }
};
