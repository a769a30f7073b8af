#pragma once
// A user at the desk, for the walks on an X server: clicks, types and picks through the mouse
// and the keyboard while the program shows its menus and modal windows. Each awaited window
// is acted on when it shows; a message box nobody awaits is answered with Enter, the answer a
// user in a hurry gives, and its text is kept.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

class Prompter;
class QAbstractButton;
class QLineEdit;
class QMenuBar;
class QToolButton;
class QTreeWidget;
class QWidget;

class Desk : public QObject
{
public:
    Desk();

    // The next window awaited: when the shown menu or modal window matches, act is done on it.
    using Match = std::function<bool(QWidget& shown)>;
    using Act = std::function<void(QWidget& shown)>;
    void expect(const QString& what, Match match, Act act);

    // The modal dialog of the type, acted on when it shows.
    template <class Dialog>
    void expectDialog(const QString& what, std::function<void(Dialog&)> act)
    {
        expect(
            what, [](QWidget& shown) { return dynamic_cast<Dialog*>(&shown) != nullptr; },
            [act](QWidget& shown) { act(dynamic_cast<Dialog&>(shown)); });
    }

    // Clicks the drop-down button and picks the item of the menu it opens.
    void choose(QToolButton* button, const QString& item);
    // Opens the menu of the menu bar and picks the item.
    void chooseFromBar(QMenuBar* bar, const QString& menu, const QString& item);
    // Clicks the item of the tree with the mouse.
    static void clickNode(QTreeWidget* tree, const QString& text);

    static void type(QLineEdit* edit, const QString& text); // replaces what the edit holds
    static void click(QAbstractButton* button);

    // What is still awaited.
    QStringList pending() const;
    // The texts of the message boxes answered with Enter, in order.
    QStringList answered;

    // A picture of the screen in the folder BREVOLAN_WALK_SHOTS names, when set.
    static void snapshot(const QString& name);

private:
    struct Step
    {
        QString what;
        Match match;
        Act act;
    };
    void look();
    void pickFromMenuFirst(const QString& item);

    void giveUpOn(QWidget& shown);
    void actLater(std::function<void()> act);

    std::deque<Step> steps;
    QTimer timer;
    // A window nobody awaits is closed, and the walk fails, once it has been looked at this
    // often; the walk never hangs on it.
    static constexpr int kLooksBeforeGivingUp = 500;
    static constexpr int kPickWaitMs = 20000;
    bool isActing = false; // an act is scheduled and has not begun
    int actsRunning = 0;   // acts begun and not ended (an act may wait in a window it opened)
    QWidget* unmatched = nullptr;
    int unmatchedLooks = 0;
};

// The program's own prompter for the walk's length: its boxes are real, answered at the desk.
class RealPrompter
{
public:
    RealPrompter();
    ~RealPrompter();
    RealPrompter(const RealPrompter&) = delete;
    RealPrompter& operator=(const RealPrompter&) = delete;

private:
    std::unique_ptr<Prompter> scripted;
};
