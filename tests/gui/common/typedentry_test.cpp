#include "common/typedentry.h"

#include "common/fieldguard.h"
#include "qtprinters.h"
#include "testenvironment.h"
#include "typing.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

void settle()
{
    for (int round = 0; round < 5; ++round) {
        QApplication::processEvents();
    }
}

// A dialog of two tabs, the first holding a field that takes a number of at most two digits
// (what it stores is logged) and another field; its commands, each of another kind, log that
// they ran.
struct GuardedDialog
{
    GuardedDialog()
    {
        dialog.setWindowTitle("Job");
        auto* layout = new QVBoxLayout(&dialog);
        menuBar = new QMenuBar(&dialog);
        layout->setMenuBar(menuBar);
        QMenu* file = menuBar->addMenu("&File");
        QAction* saveData = file->addAction("Save Data");
        saveData->setShortcut(QKeySequence("Ctrl+S"));
        layout->addWidget(&pages);
        auto* first = new QWidget;
        pages.addTab(first, "First");
        pages.addTab(new QWidget, "Second");
        auto* fields = new QVBoxLayout(first);
        height = new QLineEdit("10", first);
        height->setAccessibleName("Height");
        other = new QLineEdit(first);
        fields->addWidget(height);
        fields->addWidget(other);
        TypedEntry::Rules rules;
        rules.refusal = [](const QString& text) {
            bool isNumber = false;
            text.toInt(&isNumber);
            return isNumber && text.size() <= 2 ? QString() : "'" + text + "' is not a height";
        };
        rules.store = [this](const QString& text) { log << "stored " + text; };
        new TypedEntry(height, height, std::move(rules));
        save = new QPushButton("Save", &dialog);
        save->setDefault(true);
        tool = new QToolButton(&dialog);
        tool->setText("Import");
        tool->setFocusPolicy(Qt::NoFocus);
        dropDown = new QPushButton("Export", &dialog);
        auto* exportMenu = new QMenu(dropDown);
        QAction* toFile = exportMenu->addAction("Export to File");
        dropDown->setMenu(exportMenu);
        // A pane that takes a click's focus, holding a menu button that takes none: the focus
        // goes to the pane before the press reaches the button.
        auto* pane = new QScrollArea(&dialog);
        paneMenu = new QToolButton;
        paneMenu->setText("Surface");
        paneMenu->setPopupMode(QToolButton::InstantPopup);
        auto* surfaceMenu = new QMenu(paneMenu);
        QAction* surfaceFile = surfaceMenu->addAction("Surface File");
        paneMenu->setMenu(surfaceMenu);
        pane->setWidget(paneMenu);
        cancel = new QPushButton("Cancel", &dialog);
        for (QWidget* button : std::initializer_list<QWidget*>{save, tool, dropDown, pane, cancel}) {
            layout->addWidget(button);
        }
        const auto logs = [this](const char* command) { return [this, command] { log << command; }; };
        QObject::connect(save, &QPushButton::clicked, &dialog, logs("Save"));
        QObject::connect(tool, &QToolButton::clicked, &dialog, logs("Import"));
        QObject::connect(toFile, &QAction::triggered, &dialog, logs("Export to File"));
        QObject::connect(surfaceFile, &QAction::triggered, &dialog, logs("Surface File"));
        QObject::connect(saveData, &QAction::triggered, &dialog, logs("Save Data"));
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QApplication::setActiveWindow(&dialog);
        settle();
    }

    // The user types into the height, and leaves it with Tab or not.
    void typeHeight(const QString& text, bool isLeft)
    {
        height->setFocus(Qt::MouseFocusReason);
        settle();
        height->selectAll();
        QTest::keyClicks(height, text);
        if (isLeft) {
            QTest::keyClick(height, Qt::Key_Tab);
        }
        settle();
    }

    // Clicks the item of the menu now popped up, as the user does.
    static void clickPoppedUp(const QString& item)
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu popped up";
        for (QAction* action : menu->actions()) {
            if (action->text() == item) {
                clickThroughWindow(menu, menu->actionGeometry(action).center());
            }
        }
    }

    TestEnvironment env;
    QDialog dialog;
    QTabWidget pages{&dialog};
    QMenuBar* menuBar = nullptr;
    QLineEdit* height = nullptr;
    QLineEdit* other = nullptr;
    QPushButton* save = nullptr;
    QToolButton* tool = nullptr;
    QPushButton* dropDown = nullptr;
    QToolButton* paneMenu = nullptr;
    QPushButton* cancel = nullptr;
    QStringList log;
};

// Each way a user reaches a command or another page, as the user does it: what it logs when
// it ran.
struct Command
{
    const char* name;
    std::function<void(GuardedDialog&)> make;
    QString ran; // empty: a page left, which runs nothing
};

const Command kCommands[] = {
    {"a button", [](GuardedDialog& d) { clickThroughWindow(d.save); }, "Save"},
    {"a button that takes no focus", [](GuardedDialog& d) { clickThroughWindow(d.tool); }, "Import"},
    {"the item of a button's drop-down",
     [](GuardedDialog& d) {
         // The drop-down runs its own loop while it shows.
         QTimer::singleShot(0, [] {
             if (QApplication::activePopupWidget()) {
                 GuardedDialog::clickPoppedUp("Export to File");
             }
         });
         clickThroughWindow(d.dropDown);
     },
     "Export to File"},
    {"the item of a menu button in a pane that takes the focus",
     [](GuardedDialog& d) {
         QTimer::singleShot(0, [] {
             if (QApplication::activePopupWidget()) {
                 GuardedDialog::clickPoppedUp("Surface File");
             }
         });
         clickThroughWindow(d.paneMenu);
     },
     "Surface File"},
    {"the item of a menu",
     [](GuardedDialog& d) {
         clickThroughWindow(d.menuBar, d.menuBar->actionGeometry(d.menuBar->actions().first()).center());
         settle();
         if (QApplication::activePopupWidget()) {
             GuardedDialog::clickPoppedUp("Save Data");
         }
     },
     "Save Data"},
    {"a shortcut", [](GuardedDialog& d) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier); },
     "Save Data"},
    {"Enter", [](GuardedDialog& d) { QTest::keyClick(d.height, Qt::Key_Return); }, "Save"},
    {"a click on another page's tab",
     [](GuardedDialog& d) {
         QTabBar* tabs = d.pages.tabBar();
         clickThroughWindow(tabs, tabs->tabRect(1).center());
     },
     {}},
};

} // namespace

// A refused text is told once and keeps the focus, to be mended; left again as it was, or
// with its page, the field shows what it held: never a text it refused, without the focus.
TEST(TypedEntry, ARefusedTextIsToldOnceAndNeverLeftShowing)
{
    const QString refusal = "Job, First, Height: 'abc' is not a height";
    struct Case
    {
        const char* how;
        std::function<void(GuardedDialog&)> leave;
    };
    const Case kCases[] = {
        {"left again", [](GuardedDialog& d) { QTest::keyClick(d.height, Qt::Key_Tab); }},
        {"its page left", [](GuardedDialog& d) { d.pages.setCurrentIndex(1); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.how);
        GuardedDialog guarded;
        guarded.typeHeight("abc", true);
        EXPECT_EQ(guarded.env.prompter().texts(), QStringList{refusal});
        EXPECT_TRUE(guarded.height->hasFocus());
        EXPECT_EQ(guarded.height->text(), "abc");
        c.leave(guarded);
        settle();
        EXPECT_EQ(guarded.height->text(), "10");
        EXPECT_EQ(guarded.env.prompter().texts(), QStringList{refusal});
        EXPECT_TRUE(guarded.log.isEmpty()) << guarded.log.join(", ").toStdString();
    }
    // A text mended after its refusal is checked as any other.
    GuardedDialog mended;
    mended.typeHeight("abc", true);
    mended.typeHeight("123", true);
    EXPECT_EQ(mended.env.prompter().lastText(), "Job, First, Height: '123' is not a height");
    mended.typeHeight("12", true);
    EXPECT_EQ(mended.env.prompter().texts().size(), 2);
    EXPECT_EQ(mended.height->text(), "12");
    EXPECT_EQ(mended.log, QStringList{"stored 12"});
}

// Whatever way a command is reached (a button, one that takes no focus, a drop-down's or a
// menu's item, a shortcut, Enter) and whatever way another page is chosen, what is typed is
// taken first: a refused text stops it in one message, the field keeping the text and the
// focus, also when the text was told already; a text taken is stored before the command runs.
TEST(TypedEntry, EveryCommandAndEveryPageChangeWaitsForTheTextBeingTyped)
{
    for (const Command& command : kCommands) {
        SCOPED_TRACE(command.name);
        for (const bool isToldAlready : {false, true}) {
            SCOPED_TRACE(isToldAlready ? "told already" : "still being typed");
            GuardedDialog guarded;
            guarded.typeHeight("abc", isToldAlready);
            guarded.env.prompter().clear();
            command.make(guarded);
            settle();
            if (isToldAlready && command.ran.isEmpty()) {
                // Told once: another page is left without a second word, the field as it was.
                EXPECT_TRUE(guarded.env.prompter().texts().isEmpty());
                EXPECT_EQ(guarded.height->text(), "10");
                EXPECT_EQ(guarded.pages.currentIndex(), 1);
                continue;
            }
            EXPECT_EQ(guarded.env.prompter().texts(), QStringList{"Job, First, Height: 'abc' is not a height"});
            EXPECT_TRUE(guarded.log.isEmpty()) << guarded.log.join(", ").toStdString();
            EXPECT_EQ(guarded.height->text(), "abc");
            EXPECT_TRUE(guarded.height->hasFocus());
            EXPECT_EQ(guarded.pages.currentIndex(), 0);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
        GuardedDialog taken;
        taken.typeHeight("12", false);
        command.make(taken);
        settle();
        QStringList expected{"stored 12"};
        if (!command.ran.isEmpty()) {
            expected << command.ran;
        }
        EXPECT_EQ(taken.log, expected);
        EXPECT_TRUE(taken.env.prompter().texts().isEmpty()) << taken.env.prompter().lastText().toStdString();
    }
}

// A click on Cancel, Escape and the close box leave with the window: nothing is checked,
// nothing stored, nothing said.
TEST(TypedEntry, AFieldLeftAsItsWindowClosesIsNotChecked)
{
    const std::pair<const char*, std::function<void(GuardedDialog&)>> kCloses[] = {
        {"Cancel",
         [](GuardedDialog& d) {
             QObject::connect(d.cancel, &QPushButton::clicked, &d.dialog, &QDialog::reject);
             clickThroughWindow(d.cancel);
         }},
        {"Escape", [](GuardedDialog& d) { QTest::keyClick(d.height, Qt::Key_Escape); }},
        {"the close box", [](GuardedDialog& d) { d.dialog.close(); }},
    };
    for (const auto& [how, close] : kCloses) {
        SCOPED_TRACE(how);
        GuardedDialog guarded;
        guarded.typeHeight("abc", false);
        close(guarded);
        settle();
        EXPECT_TRUE(guarded.env.prompter().texts().isEmpty()) << guarded.env.prompter().lastText().toStdString();
        EXPECT_TRUE(guarded.log.isEmpty()) << guarded.log.join(", ").toStdString();
        EXPECT_FALSE(guarded.dialog.isVisible());
    }
}

// The place a refusal is told may go while its message shows: nothing uses it afterwards.
TEST(TypedEntry, APlaceGoneUnderItsMessageIsNotUsed)
{
    GuardedDialog guarded;
    guarded.env.prompter().onShown = [&guarded](const ScriptedPrompter::Shown&) { delete guarded.height; };
    guarded.typeHeight("abc", true);
    settle();
    EXPECT_EQ(guarded.env.prompter().texts().size(), 1);
    EXPECT_TRUE(guarded.log.isEmpty());
}
