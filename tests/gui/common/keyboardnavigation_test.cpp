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

// Escape in a cell's editor closes the editor and puts the cell back. In a dialog that keeps
// what is typed at Escape it is the dialog's Escape, with the text being typed; in one that
// keeps a cell on Escape (to ask about it at its exit) a value the cell takes stays in the grid,
// a text it refuses is put back.
TEST(KeyboardNavigation, EscapeInACellPutsItBackOrIsKeptWhereTheDialogSays)
{
    TestEnvironment env;
    enum class Escape { PutsBack, LeavesTheDialog, KeepsTheCell };
    const struct
    {
        Escape escape;
        const char* typed;
        const char* shown; // in the cell after Escape
        bool isOpen;
    } kCases[] = {
        {Escape::PutsBack, "9", "3", true},
        {Escape::LeavesTheDialog, "9", "9", false},
        {Escape::KeepsTheCell, "9", "9", true},
        {Escape::KeepsTheCell, "x", "3", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(int(c.escape)) + " " + c.typed);
        Form form;
        if (c.escape == Escape::LeavesTheDialog) {
            leaveOnEscapeInCells(form);
        } else if (c.escape == Escape::KeepsTheCell) {
            keepCellOnEscape(form);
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

// F10 opens the menu bar's first menu, Alt with an entry's initial that menu or that command.
TEST(KeyboardNavigation, F10AndAltWithAnInitialOpenTheMenuBar)
{
    TestEnvironment env;
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu("File");
    file->addAction("Exit");
    QMenu* help = window.menuBar()->addMenu("Help");
    help->addAction("About");
    int runs = 0;
    QObject::connect(window.menuBar()->addAction("Run"), &QAction::triggered, [&runs] { ++runs; });
    auto* field = new QLineEdit(&window);
    window.setCentralWidget(field);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    field->setFocus();
    settleEvents();
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifier modifier;
        QMenu* opened;
    } kKeys[] = {{Qt::Key_F10, Qt::NoModifier, file}, {Qt::Key_F, Qt::AltModifier, file},
                 {Qt::Key_H, Qt::AltModifier, help}, {Qt::Key_R, Qt::AltModifier, nullptr}};
    for (const auto& press : kKeys) {
        SCOPED_TRACE(QKeySequence(press.key | press.modifier).toString().toStdString());
        QTest::keyClick(field, press.key, press.modifier);
        settleEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), press.opened);
        if (press.opened) {
            press.opened->close();
            settleEvents();
        }
    }
    EXPECT_EQ(runs, 1);
}
