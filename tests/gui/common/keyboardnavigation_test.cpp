#include "common/keyboardnavigation.h"

#include "common/typedentry.h"
#include "projectdb/checkedcelldelegate.h"
#include "testenvironment.h"
#include "typing.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A dialog as the program has them: a field, a grid of numbers typed into, a list of rows,
// and its buttons. What its close keeps of the cell being typed is logged.
class Form : public QDialog
{
public:
    Form()
    {
        field = new QLineEdit(this);
        cells = new QTableWidget(2, 2, this);
        checkCells(cells, numberCell);
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 2; ++column) {
                cells->setItem(row, column, new QTableWidgetItem(QString::number(row * 2 + column)));
            }
        }
        rows = new QTableWidget(3, 2, this);
        rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
        rows->setSelectionBehavior(QAbstractItemView::SelectRows);
        save = new QPushButton("Save", this);
        cancel = new QPushButton("Cancel", this);
        auto* layout = new QVBoxLayout(this);
        for (QWidget* widget : std::initializer_list<QWidget*>{field, cells, rows, save, cancel}) {
            layout->addWidget(widget);
        }
        field->setFocus();
    }

    void done(int result) override
    {
        if (commitTypedTexts(this)) {
            kept = cells->item(1, 1)->text();
            QDialog::done(result);
        }
    }

    // Types into the cell, its editor left open.
    QLineEdit* typeInto(int row, int column, const QString& text)
    {
        typeInCell(cells, cells->model()->index(row, column), text, Leaving::Not);
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }

    QLineEdit* field = nullptr;
    QTableWidget* cells = nullptr;
    QTableWidget* rows = nullptr;
    QPushButton* save = nullptr;
    QPushButton* cancel = nullptr;
    QString kept;
};

QList<QWidget*> widgets(std::initializer_list<QWidget*> list)
{
    return list;
}

} // namespace

// From the first focus, Tab and Shift+Tab reach every widget and come back: through the cells
// of a grid typed into and out of it at its end, and out of a list at once, whose current row
// stays.
TEST(KeyboardNavigation, TabAndShiftTabReachEveryWidgetAndLeaveEveryGrid)
{
    TestEnvironment env;
    Form form;
    form.rows->setCurrentCell(1, 0);
    const QList<QWidget*> forward =
        widgets({form.field, form.cells, form.rows, form.save, form.cancel, form.field});
    EXPECT_EQ(focusChain(&form, false, PastGrids::ByTab), forward);
    EXPECT_EQ(form.rows->currentRow(), 1);
    form.field->setFocus();
    EXPECT_EQ(focusChain(&form, true, PastGrids::ByTab),
              widgets({form.field, form.cancel, form.save, form.rows, form.cells, form.field}));
    EXPECT_EQ(form.rows->currentRow(), 1);

    // Tab goes through the cells before it leaves the grid; Ctrl+Tab leaves at once.
    for (const auto& [modifier, presses] : {std::pair{Qt::NoModifier, 4}, std::pair{Qt::ControlModifier, 1}}) {
        SCOPED_TRACE(presses);
        form.cells->setFocus();
        form.cells->setCurrentCell(0, 0);
        for (int press = 0; press < presses; ++press) {
            EXPECT_EQ(focusedPlace(), form.cells);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifier);
            settleEvents();
        }
        EXPECT_EQ(focusedPlace(), form.rows);
    }
    form.cells->setFocus();
    form.cells->setCurrentCell(1, 1);
    QTest::keyClick(form.cells, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(focusedPlace(), form.field);
}

// The cell still being typed is taken as Tab leaves the grid: stored, or refused with the
// focus kept in its editor. Inside the grid Tab takes it as it goes to the next cell.
TEST(KeyboardNavigation, TheCellBeingTypedIsTakenAsTheGridIsLeft)
{
    TestEnvironment env;
    Form form;
    for (const Qt::KeyboardModifier modifier : {Qt::NoModifier, Qt::ControlModifier}) {
        SCOPED_TRACE(modifier);
        env.prompter().clear();
        const QString before = form.cells->item(1, 1)->text();
        QLineEdit* editor = form.typeInto(1, 1, "abc");
        QTest::keyClick(editor, Qt::Key_Tab, modifier);
        settleEvents();
        EXPECT_EQ(env.prompter().texts(), QStringList{"'abc' is not a valid floating point value"});
        EXPECT_EQ(QApplication::focusWidget(), editor) << "kept for the mend";
        EXPECT_EQ(form.cells->item(1, 1)->text(), before);

        editor->selectAll();
        QTest::keyClicks(editor, modifier == Qt::NoModifier ? "7" : "8");
        QTest::keyClick(editor, Qt::Key_Tab, modifier);
        settleEvents();
        EXPECT_EQ(form.cells->item(1, 1)->text(), modifier == Qt::NoModifier ? "7" : "8");
        EXPECT_EQ(focusedPlace(), form.rows);
    }
    QLineEdit* editor = form.typeInto(0, 1, "5");
    QTest::keyClick(editor, Qt::Key_Tab);
    settleEvents();
    EXPECT_EQ(form.cells->item(0, 1)->text(), "5");
    EXPECT_EQ(focusedPlace(), form.cells);
    EXPECT_EQ(form.cells->currentIndex(), form.cells->model()->index(1, 0));
}

// Escape in a cell's editor closes the editor and puts the cell back, whatever it holds. In a
// dialog that keeps what is typed at Escape it is the dialog's Escape, with the text being
// typed.
TEST(KeyboardNavigation, EscapeInACellPutsItBackOrLeavesTheDialogThatKeepsIt)
{
    TestEnvironment env;
    const struct
    {
        bool isKeeping;
        const char* typed;
        const char* shown; // in the cell after Escape
        bool isOpen;
    } kCases[] = {
        {false, "9", "3", true},
        {false, "x", "3", true},
        {true, "9", "9", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.isKeeping ? "keeping " : "") + c.typed);
        Form form;
        if (c.isKeeping) {
            leaveOnEscapeInCells(form);
        }
        QLineEdit* editor = form.typeInto(1, 1, c.typed);
        QTest::keyClick(editor, Qt::Key_Escape);
        settleEvents();
        EXPECT_EQ(form.isVisible(), c.isOpen);
        EXPECT_EQ(form.cells->item(1, 1)->text(), c.shown);
        if (c.isOpen) {
            EXPECT_EQ(form.cells->indexWidget(form.cells->currentIndex()), nullptr);
            EXPECT_EQ(QApplication::focusWidget(), form.cells);
        } else {
            EXPECT_EQ(form.kept, c.typed);
        }
        EXPECT_EQ(env.prompter().texts(), QStringList{});
    }
}

namespace {

// A main window as the program's: a menu bar (File, Help and a command, Run), a tool bar of
// buttons that drop menus down (Start and Facility), and a field of numbers.
struct MenuWindow
{
    MenuWindow()
    {
        file = window.menuBar()->addMenu("File");
        file->addAction("Exit");
        help = window.menuBar()->addMenu("Help");
        help->addAction("About");
        QObject::connect(window.menuBar()->addAction("Run"), &QAction::triggered, [this] { ++runs; });
        QToolBar* tools = window.addToolBar("Commands");
        for (const char* text : {"Start", "Facility"}) {
            auto* button = new QToolButton(tools);
            button->setText(text);
            button->setMenu(new QMenu(&window));
            button->menu()->addAction(QString(text) + " item");
            button->setPopupMode(QToolButton::InstantPopup);
            tools->addWidget(button);
            (QString(text) == "Start" ? start : facility) = button->menu();
        }
        field = new QLineEdit("12", &window);
        TypedEntry::Rules rules;
        rules.refusal = [](const QString& text) {
            bool isNumber = false;
            text.toInt(&isNumber);
            return isNumber ? QString() : "'" + text + "' is no number";
        };
        keepInPlace(rules, field);
        new TypedEntry(field, field, std::move(rules));
        window.setCentralWidget(field);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        field->setFocus();
        settleEvents();
    }

    TestEnvironment env;
    QMainWindow window;
    QMenu* file = nullptr;
    QMenu* help = nullptr;
    QMenu* start = nullptr;
    QMenu* facility = nullptr;
    QLineEdit* field = nullptr;
    int runs = 0;
};

} // namespace

// F10 opens the menu bar's first menu, Alt with a menu's initial that menu (a tool bar's button
// that drops one down too) or that command; the same key again over the menu it opened, the
// next menu of that initial. An Alt key no menu takes types nothing.
TEST(KeyboardNavigation, F10AndAltWithAnInitialOpenTheWindowsMenus)
{
    MenuWindow menus;
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifier modifier;
        QMenu* opened;
        int presses = 1;
    } kKeys[] = {{Qt::Key_F10, Qt::NoModifier, menus.file}, {Qt::Key_F, Qt::AltModifier, menus.file},
                 {Qt::Key_F, Qt::AltModifier, menus.facility, 2}, {Qt::Key_F, Qt::AltModifier, menus.file, 3},
                 {Qt::Key_H, Qt::AltModifier, menus.help},  {Qt::Key_S, Qt::AltModifier, menus.start},
                 {Qt::Key_R, Qt::AltModifier, nullptr},     {Qt::Key_X, Qt::AltModifier, nullptr}};
    for (const auto& press : kKeys) {
        SCOPED_TRACE(QKeySequence(press.key | press.modifier).toString().toStdString() + " x"
                     + std::to_string(press.presses));
        for (int time = 0; time < press.presses; ++time) {
            QWidget* at = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : menus.field;
            QTest::keyClick(at, press.key, press.modifier);
            settleEvents();
        }
        EXPECT_EQ(QApplication::activePopupWidget(), press.opened);
        if (press.opened != nullptr) {
            EXPECT_EQ(press.opened->activeAction(), press.opened->actions().value(0)) << "Enter runs the first command";
        }
        if (QApplication::activePopupWidget()) {
            QApplication::activePopupWidget()->close();
            settleEvents();
        }
        EXPECT_EQ(menus.field->text(), "12") << "typed into the field";
    }
    EXPECT_EQ(menus.runs, 1);
}

// A menu opened by a key is a command: the text being typed is taken first, and a refusal,
// told once, opens no menu and runs no command.
TEST(KeyboardNavigation, AMenuOpenedByAKeyWaitsForTheTextBeingTyped)
{
    const std::pair<Qt::Key, Qt::KeyboardModifier> kKeys[] = {
        {Qt::Key_F10, Qt::NoModifier}, {Qt::Key_S, Qt::AltModifier}, {Qt::Key_R, Qt::AltModifier}};
    for (const auto& [key, modifier] : kKeys) {
        SCOPED_TRACE(QKeySequence(key | modifier).toString().toStdString());
        MenuWindow menus;
        menus.field->selectAll();
        QTest::keyClicks(menus.field, "abc");
        QTest::keyClick(menus.field, key, modifier);
        settleEvents();
        EXPECT_EQ(menus.env.prompter().texts(), QStringList{"'abc' is no number"});
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(menus.runs, 0);
        EXPECT_EQ(QApplication::focusWidget(), menus.field);
        EXPECT_EQ(menus.field->text(), "abc");

        menus.field->selectAll();
        QTest::keyClicks(menus.field, "34");
        menus.env.prompter().clear();
        QTest::keyClick(menus.field, key, modifier);
        settleEvents();
        EXPECT_EQ(menus.env.prompter().texts(), QStringList{});
        EXPECT_EQ(QApplication::activePopupWidget() != nullptr || menus.runs == 1, true);
        if (QApplication::activePopupWidget()) {
            QApplication::activePopupWidget()->close();
            settleEvents();
        }
    }
}

// What a double-click on a view gives, Enter on it gives too, and only it: Enter there does
// not press the dialog's default button.
TEST(KeyboardNavigation, ADoubleClicksCommandIsEnterToo)
{
    TestEnvironment env;
    Form form;
    int shown = 0;
    int saved = 0;
    onDoubleClickOrEnter(*form.rows, [&shown] { ++shown; });
    form.save->setDefault(true);
    QObject::connect(form.save, &QPushButton::clicked, [&saved] { ++saved; });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    form.rows->setFocus();
    form.rows->setCurrentCell(1, 0);
    settleEvents();
    QTest::keyClick(form.rows, Qt::Key_Return);
    QTest::mouseDClick(form.rows->viewport(), Qt::LeftButton, {},
                       form.rows->visualRect(form.rows->model()->index(1, 0)).center());
    settleEvents();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(saved, 0);
    EXPECT_TRUE(form.isVisible());
}
