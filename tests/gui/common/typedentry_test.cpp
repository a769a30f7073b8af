#include "common/typedentry.h"

#include "common/fieldguard.h"
#include "qtprinters.h"
#include "testenvironment.h"
#include "typing.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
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
        // Reached by F10 and Alt with their initials, as the program's bars are.
        QAction* check = menuBar->addMenu("Tools")->addAction("Check");
        QAction* run = menuBar->addAction("Run");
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
        keepInPlace(rules, height);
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
        QObject::connect(check, &QAction::triggered, &dialog, logs("Check"));
        QObject::connect(run, &QAction::triggered, &dialog, logs("Run"));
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
    {"a shortcut", [](GuardedDialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier); },
     "Save Data"},
    {"F10, then a click on the menu's item",
     [](GuardedDialog&) {
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
         settle();
         if (QApplication::activePopupWidget()) {
             GuardedDialog::clickPoppedUp("Save Data");
         }
     },
     "Save Data"},
    {"Alt with a menu's initial, then its arrows and Enter",
     [](GuardedDialog&) {
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
         settle();
         if (QWidget* menu = QApplication::activePopupWidget()) {
             QTest::keyClick(menu, Qt::Key_Down);
             QTest::keyClick(menu, Qt::Key_Return);
         }
     },
     "Check"},
    {"Alt with the initial of a command of the menu bar",
     [](GuardedDialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier); }, "Run"},
    {"Enter", [](GuardedDialog& d) { QTest::keyClick(d.height, Qt::Key_Return); }, "Save"},
    {"a click on another page's tab",
     [](GuardedDialog& d) {
         QTabBar* tabs = d.pages.tabBar();
         clickThroughWindow(tabs, tabs->tabRect(1).center());
     },
     {}},
    {"the wheel over the tab bar", [](GuardedDialog& d) { turnWheelOver(d.pages.tabBar()); }, {}},
    {"Ctrl+Tab, which the field leaves to its tab widget",
     [](GuardedDialog& d) { QTest::keyClick(d.height, Qt::Key_Tab, Qt::ControlModifier); }, {}},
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
// menu's item, a shortcut, Enter) and whatever way another page is chosen (a click, the wheel,
// a key), what is typed is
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
        // Shown again, the window shows what the field holds, not what was dropped.
        EXPECT_EQ(guarded.height->text(), "10");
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

// A field that is its own store holds what its window last put into it (a job cleared or
// retrieved from a menu while the field has the focus) or what was last taken from the user:
// a text refused there and left again gives way to that, never to what the field showed when
// it took the focus.
TEST(TypedEntry, ARefusedTextGivesWayToWhatTheWindowPutInLast)
{
    const QString refusal = "Job, First, Height: 'abc' is not a height";
    GuardedDialog guarded;
    guarded.height->setFocus(Qt::MouseFocusReason);
    settle();
    guarded.height->setText("20");
    guarded.typeHeight("abc", true);
    QTest::keyClick(guarded.height, Qt::Key_Tab);
    settle();
    EXPECT_EQ(guarded.height->text(), "20");
    EXPECT_EQ(guarded.env.prompter().texts(), QStringList{refusal});

    guarded.typeHeight("30", true);
    guarded.typeHeight("abc", true);
    QTest::keyClick(guarded.height, Qt::Key_Tab);
    settle();
    EXPECT_EQ(guarded.height->text(), "30");
    EXPECT_EQ(guarded.log, QStringList{"stored 30"});
}

// A pick from a list box's items is the user's, as typing is: it is checked when the box is
// left; an item the window puts in is what the box holds.
TEST(TypedEntry, APickFromAListBoxIsCheckedAsTyped)
{
    TestEnvironment env;
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* box = new QComboBox(&dialog);
    box->setEditable(true);
    box->addItems({"10", "20", "99"});
    box->setAccessibleName("Height");
    auto* other = new QLineEdit(&dialog);
    layout->addWidget(box);
    layout->addWidget(other);
    TypedEntry::Rules rules;
    rules.refusal = [](const QString& text) { return text == "99" ? "'99' is too high" : QString(); };
    keepInPlace(rules, box->lineEdit());
    new TypedEntry(box, box->lineEdit(), std::move(rules));
    box->setCurrentIndex(1);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QApplication::setActiveWindow(&dialog);
    box->setFocus(Qt::MouseFocusReason);
    settle();
    QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(box->currentText(), "99");
    QTest::keyClick(box, Qt::Key_Tab);
    settle();
    EXPECT_EQ(env.prompter().texts(), QStringList{"Height: '99' is too high"});
    EXPECT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Tab);
    settle();
    EXPECT_EQ(box->currentText(), "20");
    EXPECT_TRUE(other->hasFocus());
}

// A refusal met while a press or a wheel turn is handled is told once that event is over: a
// message shown inside a press would take, in its own loop, the release that finishes it.
TEST(TypedEntry, ARefusalIsToldOnceTheEventThatMetItIsOver)
{
    const std::pair<const char*, std::function<void(GuardedDialog&)>> kEvents[] = {
        {"a press",
         [](GuardedDialog& d) {
             // Sent to the window as the window system sends it (QTest would run the events that
             // follow it too).
             const QPointF at = d.save->mapTo(&d.dialog, d.save->rect().center());
             QMouseEvent press(QEvent::MouseButtonPress, at, d.dialog.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
             QCoreApplication::sendEvent(d.dialog.windowHandle(), &press);
         }},
        {"the wheel", [](GuardedDialog& d) { turnWheelOver(d.pages.tabBar()); }},
    };
    for (const auto& [name, event] : kEvents) {
        SCOPED_TRACE(name);
        GuardedDialog guarded;
        guarded.typeHeight("abc", false);
        event(guarded);
        EXPECT_TRUE(guarded.env.prompter().texts().isEmpty()) << "told inside the event";
        settle();
        EXPECT_EQ(guarded.env.prompter().texts(), QStringList{"Job, First, Height: 'abc' is not a height"});
        QTest::mouseRelease(guarded.dialog.windowHandle(), Qt::LeftButton, {}, QPoint(1, 1));
        settle();
        EXPECT_TRUE(guarded.log.isEmpty()) << guarded.log.join(", ").toStdString();
        EXPECT_TRUE(guarded.height->hasFocus());
    }
}

// A refused click is stopped whole, the press and its release, and leaves nothing behind: its
// message takes the release as a modal message box does, and once the text is mended one click
// runs the command once, on a button that takes the focus or on one that takes none.
TEST(TypedEntry, AfterARefusedClickTheMendedClickRunsItsCommandOnce)
{
    for (const bool isTakingFocus : {true, false}) {
        SCOPED_TRACE(isTakingFocus ? "Save" : "Import");
        GuardedDialog guarded;
        QWidget* button = isTakingFocus ? static_cast<QWidget*>(guarded.save) : guarded.tool;
        guarded.typeHeight("abc", false);
        clickWithMessages(button);
        EXPECT_EQ(guarded.env.prompter().texts(), QStringList{"Job, First, Height: 'abc' is not a height"});
        EXPECT_TRUE(guarded.log.isEmpty()) << guarded.log.join(", ").toStdString();
        guarded.typeHeight("12", false);
        clickWithMessages(button);
        EXPECT_EQ(guarded.log, (QStringList{"stored 12", isTakingFocus ? "Save" : "Import"}));
        EXPECT_EQ(guarded.env.prompter().texts().size(), 1);
    }
}

// A press of the right button (a context menu) and a drop on another field leave the field
// as a click does: a refusal stops them, and no menu opens.
TEST(TypedEntry, ARightClickAndADropWaitForTheTextBeingTyped)
{
    const std::pair<const char*, std::function<void(GuardedDialog&)>> kMoves[] = {
        {"a right-click", [](GuardedDialog& d) { clickThroughWindow(d.other, {}, Qt::RightButton); }},
        {"a drop",
         [](GuardedDialog& d) {
             // Dragged in and dropped through the window, as the window system hands a drag over.
             QMimeData text;
             text.setText("dropped");
             const QPoint at = d.other->mapTo(&d.dialog, d.other->rect().center());
             QDragEnterEvent enter(at, Qt::CopyAction, &text, Qt::LeftButton, {});
             QCoreApplication::sendEvent(d.dialog.windowHandle(), &enter);
             QDropEvent drop(at, Qt::CopyAction, &text, Qt::LeftButton, {});
             QCoreApplication::sendEvent(d.dialog.windowHandle(), &drop);
         }},
    };
    for (const auto& [name, move] : kMoves) {
        SCOPED_TRACE(name);
        GuardedDialog guarded;
        guarded.typeHeight("abc", false);
        move(guarded);
        settle();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(guarded.env.prompter().texts(), QStringList{"Job, First, Height: 'abc' is not a height"});
        EXPECT_TRUE(guarded.other->text().isEmpty());
        EXPECT_TRUE(guarded.height->hasFocus());
    }
}

// A field whose page the window hides while a text is being typed into it cannot be mended
// there: the text gives way to what the field holds, without a message, and no command
// elsewhere is stopped by it.
TEST(TypedEntry, ATextOnAPageTheUserCannotSeeNeverStopsACommand)
{
    GuardedDialog guarded;
    guarded.typeHeight("abc", false);
    guarded.pages.setCurrentIndex(1);
    settle();
    EXPECT_TRUE(commitTypedTexts(&guarded.dialog));
    EXPECT_EQ(guarded.height->text(), "10");
    EXPECT_TRUE(guarded.env.prompter().texts().isEmpty()) << guarded.env.prompter().lastText().toStdString();
    EXPECT_TRUE(guarded.log.isEmpty()) << guarded.log.join(", ").toStdString();
}

namespace {

// Refuses every text but one of digits.
TypedEntry::Rules digitsOnly(QLineEdit* edit, bool isPutBack)
{
    TypedEntry::Rules rules;
    rules.refusal = [](const QString& text) {
        bool isNumber = false;
        text.toInt(&isNumber);
        return isNumber ? QString() : "'" + text + "' is no number";
    };
    rules.message = [](const QString& refusal) { return refusal; };
    rules.isPutBackWhenRefused = isPutBack;
    keepInPlace(rules, edit);
    return rules;
}

// What a grid's delegate does: hands its editor's events to the editor's entry first.
class HandsToEntry : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        TypedEntry* entry = TypedEntry::of(qobject_cast<QWidget*>(watched));
        return entry && entry->handle(event);
    }
};

// A window with places of each kind a refusal's message can take away: two cells' editors
// (the first puts a text it refuses back), and a period typed in two fields whose first field
// refuses a text by putting it back.
struct PlacesThatGo
{
    PlacesThatGo()
    {
        auto* layout = new QVBoxLayout(&dialog);
        for (QPointer<QLineEdit>* cell : {&firstCell, &secondCell}) {
            *cell = new QLineEdit("1", &dialog);
            (*cell)->installEventFilter(new HandsToEntry(*cell));
            new TypedEntry(*cell, *cell, digitsOnly(*cell, cell == &firstCell), true);
            layout->addWidget(*cell);
        }
        period = new QWidget(&dialog);
        auto* fields = new QHBoxLayout(period);
        from = new QLineEdit("1", period);
        auto* to = new QLineEdit("2", period);
        fields->addWidget(from);
        fields->addWidget(to);
        new TypedEntry(from, from, digitsOnly(from, true));
        TypedEntry::Rules whole;
        whole.refusal = [](const QString&) { return QString(); };
        whole.held = [] { return QString("1-2"); };
        whole.text = [this, to] { return from->text() + "-" + to->text(); };
        whole.show = [](const QString&) {};
        whole.store = [this](const QString& text) { log << "stored " + text; };
        new TypedEntry(period, {from, to}, std::move(whole));
        layout->addWidget(period);
        button = new QPushButton("Run", &dialog);
        layout->addWidget(button);
        auto* shortcut = new QShortcut(QKeySequence("Ctrl+R"), &dialog);
        QObject::connect(shortcut, &QShortcut::activated, &dialog, [this] { log << "Run"; });
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QApplication::setActiveWindow(&dialog);
        settle();
    }

    // While the refusal's message shows, its own loop runs, and in it gone is taken away as a
    // grid reset by a run's end or a timer takes its editors: deleted later, in that loop.
    void takeAwayWhileShown(QWidget* gone)
    {
        env.prompter().onShown = [gone = QPointer<QWidget>(gone)](const ScriptedPrompter::Shown&) {
            QDialog box;
            QTimer::singleShot(0, &box, [gone, &box] {
                if (gone) {
                    gone->deleteLater();
                }
                QTimer::singleShot(0, &box, &QDialog::accept);
            });
            box.exec();
        };
    }

    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::MouseFocusReason);
        settle();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    TestEnvironment env;
    QDialog dialog;
    QPointer<QLineEdit> firstCell;
    QPointer<QLineEdit> secondCell;
    QPointer<QWidget> period;
    QPointer<QLineEdit> from;
    QPushButton* button = nullptr;
    QStringList log;
};

} // namespace

// A refusal's message may outlive the place it refuses (its grid reset meanwhile, its page
// remade): nothing of the place, nor of another place the message took away, is used after
// it, whichever way the text was being committed. Run under the sanitizers, a use is a fault.
TEST(TypedEntry, ARefusalWhoseMessageOutlivesItsPlaceUsesNothingOfIt)
{
    const std::pair<const char*, std::function<void(PlacesThatGo&)>> kCases[] = {
        {"a cell's editor left for a button, its grid reset under the message",
         [](PlacesThatGo& p) {
             p.type(p.secondCell, "abc");
             p.takeAwayWhileShown(p.secondCell);
             p.button->setFocus(Qt::TabFocusReason);
         }},
        {"a shortcut over a field of a period, the period remade under the field's message",
         [](PlacesThatGo& p) {
             p.type(p.from, "abc");
             p.takeAwayWhileShown(p.period);
             QTest::keyClick(p.from, Qt::Key_R, Qt::ControlModifier);
         }},
        {"a command's handler committing its window, a cell's editor gone under another's message",
         [](PlacesThatGo& p) {
             // Typed while a message had the focus: the editors still hold their texts.
             p.button->setFocus(Qt::TabFocusReason);
             settle();
             for (const auto& [cell, text] : {std::pair{p.firstCell, "abc"}, std::pair{p.secondCell, "xyz"}}) {
                 cell->selectAll();
                 QTest::keyClicks(cell, text);
             }
             p.takeAwayWhileShown(p.secondCell);
             commitTypedTexts(&p.dialog);
         }},
    };
    for (const auto& [how, commit] : kCases) {
        SCOPED_TRACE(how);
        PlacesThatGo places;
        commit(places);
        settle();
        EXPECT_EQ(places.env.prompter().texts(), QStringList{"'abc' is no number"});
        EXPECT_FALSE(places.log.contains("stored abc-2"));
    }
}

namespace {

// A place that keeps what it holds itself, as the program's list boxes and date boxes do.
class SelfHeldPlace : public QLineEdit
{
public:
    explicit SelfHeldPlace(QWidget* parent) : QLineEdit("10", parent)
    {
        TypedEntry::Rules rules;
        rules.held = [this] { return held; };
        rules.refusal = [](const QString& text) { return text == "abc" ? QString("'abc' is no number") : QString(); };
        rules.store = [this](const QString& text) { held = text; };
        new TypedEntry(this, this, std::move(rules));
    }

    QString held = QString("10").repeated(8);
};

} // namespace

// A place taken away while a text is typed into it (its page remade): its own destructor has
// run when the widget's takes the focus from it, and nothing the place held is read then. Run
// under the sanitizers, a read is a fault.
TEST(TypedEntry, APlaceDestroyedWhileATextIsTypedIntoItReadsNothingOfItself)
{
    for (const QString& typed : {QString("abc"), QString("12")}) {
        SCOPED_TRACE(typed.toStdString());
        TestEnvironment env;
        auto* dialog = new QDialog;
        auto* layout = new QVBoxLayout(dialog);
        auto* place = new SelfHeldPlace(dialog);
        layout->addWidget(place);
        layout->addWidget(new QLineEdit(dialog));
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QApplication::setActiveWindow(dialog);
        place->setFocus(Qt::MouseFocusReason);
        settle();
        place->selectAll();
        QTest::keyClicks(place, typed);
        delete place;
        delete dialog;
        settle();
        EXPECT_TRUE(env.prompter().texts().isEmpty()) << env.prompter().lastText().toStdString();
    }
}
