#include "common/modal.h"

#include "common/prompter.h"
#include "testenvironment.h"
#include "typing.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A tool dialog as the program has them: a field, a grid, and commands, the first of which
// would write a file.
struct ToolDialog
{
    ToolDialog()
    {
        field = new QLineEdit(&dialog);
        grid = new QTableWidget(2, 2, &dialog);
        grid->setItem(0, 0, new QTableWidgetItem("1"));
        exportButton = new QPushButton("Export", &dialog);
        cancel = new QPushButton("Cancel", &dialog);
        QObject::connect(exportButton, &QPushButton::clicked, [this] { ++exports; });
        QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
        auto* layout = new QHBoxLayout(&dialog);
        layout->addWidget(field);
        layout->addWidget(grid);
        layout->addWidget(exportButton);
        layout->addWidget(cancel);
    }

    // Shows the dialog as the program does and runs the user's keys in it.
    int show(const std::function<void()>& keys)
    {
        installModalHandler([&keys](QDialog& shown) {
            shown.show();
            QApplication::setActiveWindow(&shown);
            keys();
            const int result = shown.result();
            shown.hide();
            return result;
        });
        const int result = showModal(dialog);
        installModalHandler({});
        return result;
    }

    QDialog dialog;
    QLineEdit* field = nullptr;
    QTableWidget* grid = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* cancel = nullptr;
    int exports = 0;
};

} // namespace

// Qt makes the first push button of a dialog its default: Enter in any field would export.
TEST(ShowModal, EnterInAFieldOrGridStartsNoCommand)
{
    ToolDialog tool;
    tool.show([&tool] {
        tool.field->setFocus();
        QTest::keyClick(tool.field, Qt::Key_Return);
        tool.grid->setFocus();
        tool.grid->setCurrentCell(0, 0);
        QTest::keyClick(tool.grid, Qt::Key_Enter);
        EXPECT_EQ(tool.exports, 0);
        EXPECT_FALSE(tool.exportButton->isDefault());

        // Enter in a cell being edited hands the cell its text.
        tool.grid->editItem(tool.grid->item(0, 0));
        auto* editor = tool.grid->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "5");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the cell takes the text once the key is handled
        EXPECT_EQ(tool.grid->item(0, 0)->text(), "5");
        EXPECT_EQ(tool.exports, 0);
        EXPECT_TRUE(tool.dialog.isVisible());

        // The user who goes to a button and presses Enter means it.
        tool.exportButton->setFocus();
        QTest::keyClick(tool.exportButton, Qt::Key_Return);
        EXPECT_EQ(tool.exports, 1);
        tool.cancel->setFocus();
        QTest::keyClick(tool.cancel, Qt::Key_Return);
        EXPECT_EQ(tool.exports, 1);
    });
    EXPECT_EQ(tool.exports, 1);
    EXPECT_EQ(tool.dialog.result(), QDialog::Rejected);
}

// A plain input dialog keeps its harmless answer on Enter: the button it made its default, or
// the OK of its button box.
TEST(ShowModal, EnterAnswersWithTheDefaultTheDialogChose)
{
    ToolDialog chosen;
    auto* ok = new QPushButton("OK", &chosen.dialog);
    chosen.dialog.layout()->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, &chosen.dialog, &QDialog::accept);
    ok->setDefault(true);
    EXPECT_EQ(chosen.show([&chosen] {
        chosen.field->setFocus();
        QTest::keyClick(chosen.field, Qt::Key_Return);
    }),
              QDialog::Accepted);
    EXPECT_EQ(chosen.exports, 0);

    ToolDialog boxed;
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, &boxed.dialog);
    boxed.dialog.layout()->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::accepted, &boxed.dialog, &QDialog::accept);
    EXPECT_EQ(boxed.show([&boxed] {
        boxed.field->setFocus();
        QTest::keyClick(boxed.field, Qt::Key_Return);
    }),
              QDialog::Accepted);
    EXPECT_EQ(boxed.exports, 0);
}

// A dialog that made no default of its own: Enter presses the button that ends it (Done, never a
// Save, which may only write), from a field and from a grid where no cell is being edited; in
// a cell's editor Enter ends the cell alone.
TEST(ShowModal, EnterPressesTheButtonThatEndsADialogWithoutADefault)
{
    for (const bool hasDone : {false, true}) {
        SCOPED_TRACE(hasDone);
        ToolDialog tool;
        int saves = 0;
        auto* save = new QPushButton("Save", &tool.dialog);
        tool.dialog.layout()->addWidget(save);
        QObject::connect(save, &QPushButton::clicked, [&saves] { ++saves; });
        if (hasDone) {
            auto* done = new QPushButton("&Done", &tool.dialog);
            tool.dialog.layout()->addWidget(done);
            QObject::connect(done, &QPushButton::clicked, &tool.dialog, &QDialog::accept);
        }
        const int result = tool.show([&] {
            tool.grid->setFocus();
            tool.grid->editItem(tool.grid->item(0, 0));
            auto* editor = tool.grid->viewport()->findChild<QLineEdit*>();
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor, "5");
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(saves, 0) << "Enter ended the cell";
            ASSERT_TRUE(tool.dialog.isVisible());
            QTest::keyClick(tool.grid, Qt::Key_Return);
            if (tool.dialog.isVisible()) {
                tool.field->setFocus();
                QTest::keyClick(tool.field, Qt::Key_Return);
            }
        });
        EXPECT_EQ(result, hasDone ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(saves, 0);
        EXPECT_EQ(tool.exports, 0);
    }
}

// Tab and Shift+Tab reach every button of a dialog from its first focus, one the dialog made no
// tab stop too.
TEST(ShowModal, TabReachesEveryButton)
{
    ToolDialog tool;
    auto* quit = new QPushButton("Quit", &tool.dialog);
    quit->setFocusPolicy(Qt::ClickFocus);
    tool.dialog.layout()->addWidget(quit);
    tool.show([&tool, quit] {
        for (const bool isBackward : {false, true}) {
            tool.field->setFocus();
            const QList<QWidget*> chain = focusChain(&tool.dialog, isBackward);
            for (QWidget* button : std::initializer_list<QWidget*>{tool.exportButton, tool.cancel, quit}) {
                EXPECT_TRUE(chain.contains(button)) << qPrintable(static_cast<QPushButton*>(button)->text());
            }
            EXPECT_EQ(chain.last(), tool.field);
        }
    });
}

namespace {

// A dialog whose Escape asks before it goes, as those that keep what is typed do.
class AskingDialog : public QDialog
{
public:
    using QDialog::QDialog;

    void reject() override
    {
        if (prompter().ask("Save the current Data?", Prompter::Buttons::YesNoCancel) == Prompter::Answer::No) {
            QDialog::reject();
        }
    }
};

} // namespace

// Once a dialog has closed (Escape answered No, the close box), the window it came from has the
// keyboard again, at the widget that had it, whatever the window system did meanwhile.
TEST(ShowModal, TheWindowADialogCameFromHasTheKeyboardAgainOnceItCloses)
{
    const std::pair<const char*, std::function<void(QDialog&)>> kCloses[] = {
        {"Escape, answered No", [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
        {"the close box, answered No", [](QDialog& dialog) { dialog.close(); }},
    };
    for (const auto& [how, close] : kCloses) {
        SCOPED_TRACE(how);
        TestEnvironment env;
        env.showPromptsAsModalBoxes();
        QDialog opener;
        auto* layout = new QHBoxLayout(&opener);
        auto* first = new QLineEdit(&opener);
        auto* second = new QLineEdit(&opener);
        layout->addWidget(first);
        layout->addWidget(second);
        opener.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener));
        QApplication::setActiveWindow(&opener);
        second->setFocus();
        settleEvents();
        AskingDialog dialog(&opener);
        dialog.setLayout(new QHBoxLayout);
        dialog.layout()->addWidget(new QLineEdit(&dialog));
        env.prompter().queueAnswer(Prompter::Answer::No);
        QTimer::singleShot(0, &dialog, [&dialog, close = close] {
            QApplication::setActiveWindow(&dialog);
            close(dialog);
        });
        showModal(dialog);
        settleEvents();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &opener);
        EXPECT_EQ(QApplication::focusWidget(), second);
    }
}
