#include "common/fieldguard.h"

#include "qtprinters.h"
#include "testenvironment.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A dialog titled as the program titles it, over an owner window, with a field on a tab.
struct DialogOverWindow
{
    DialogOverWindow()
        : dialog(&owner)
        , tabs(&dialog)
    {
        dialog.setWindowTitle("Particle Size Data");
        auto* sheet = new QWidget;
        tabs.addTab(sheet, "&Sizes");
        field = new QLineEdit(sheet);
        field->setAccessibleName("Diameter");
    }

    QWidget owner;
    QDialog dialog;
    QTabWidget tabs;
    QLineEdit* field = nullptr;
};

} // namespace

// A refusal names the window, the sheet and the field, and what the window works on when
// the window it was opened over tells it; nothing it collected on the way is dropped.
TEST(FieldGuard, ARefusalNamesTheDialogItsSheetAndWhatItWorksOn)
{
    DialogOverWindow none;
    EXPECT_EQ(fieldPlace(none.field), "Particle Size Data, Sizes, Diameter");

    DialogOverWindow overRun;
    setFieldPlace(&overRun.owner, {}, [] { return QString("run 1"); });
    EXPECT_EQ(fieldPlace(overRun.field), "Particle Size Data, Sizes, Diameter (run 1)");
    EXPECT_EQ(fieldRefusal(overRun.field, "'x' is not a number"),
              "Particle Size Data, Sizes, Diameter (run 1): 'x' is not a number");

    DialogOverWindow overPage;
    setFieldPlace(&overPage.owner, "Sources", [] { return QString("run 2, source STK1"); });
    EXPECT_EQ(fieldPlace(overPage.field), "Sources, Particle Size Data, Sizes, Diameter (run 2, source STK1)");

    // A job window's fields name their whole place themselves.
    DialogOverWindow whole;
    setFieldsNamedWhole(&whole.owner);
    EXPECT_EQ(fieldPlace(whole.field, "AERMET job a.inp, Albedo"), "AERMET job a.inp, Albedo");
}

namespace {

// A dialog of two pages of fields, the first guarded as a keyword's field is: a number of at
// most two digits.
struct GuardedDialog
{
    GuardedDialog()
    {
        dialog.setWindowTitle("Job");
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(&pages);
        auto* first = new QWidget;
        auto* second = new QWidget;
        pages.addTab(first, "First");
        pages.addTab(second, "Second");
        auto* fields = new QVBoxLayout(first);
        height = new QLineEdit("10", first);
        height->setAccessibleName("Height");
        other = new QLineEdit(first);
        fields->addWidget(height);
        fields->addWidget(other);
        refuseWhenLeft(height, [](const QString& text) {
            bool isNumber = false;
            text.toInt(&isNumber);
            return isNumber && text.size() <= 2 ? QString() : "'" + text + "' is not a height";
        });
        dialog.show();
        QApplication::setActiveWindow(&dialog);
    }

    void settle() const
    {
        for (int round = 0; round < 3; ++round) {
            QApplication::processEvents();
        }
    }

    // The user types into the height and leaves it with Tab.
    void typeHeight(const QString& text)
    {
        height->setFocus();
        settle();
        height->selectAll();
        QTest::keyClicks(height, text);
        QTest::keyClick(height, Qt::Key_Tab);
        settle();
    }

    TestEnvironment env;
    QDialog dialog;
    QTabWidget pages{&dialog};
    QLineEdit* height = nullptr;
    QLineEdit* other = nullptr;
};

} // namespace

// A refused text is told once and keeps the focus, to be mended; left again as it was, or
// with its page, the field shows what it held: never a text it refused, without the focus.
TEST(FieldGuard, ARefusedTextIsToldOnceAndNeverLeftShowing)
{
    const QString refusal = "Job, First, Height: 'abc' is not a height";
    struct Case
    {
        const char* how;
        std::function<void(GuardedDialog&)> leave;
    };
    const Case kCases[] = {
        {"left again", [](GuardedDialog& d) { d.other->setFocus(); }},
        {"its page left", [](GuardedDialog& d) { d.pages.setCurrentIndex(1); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.how);
        GuardedDialog guarded;
        guarded.typeHeight("abc");
        EXPECT_EQ(guarded.env.prompter().texts(), QStringList{refusal});
        EXPECT_TRUE(guarded.height->hasFocus());
        EXPECT_EQ(guarded.height->text(), "abc");
        c.leave(guarded);
        guarded.settle();
        EXPECT_EQ(guarded.height->text(), "10");
        EXPECT_EQ(guarded.env.prompter().texts(), QStringList{refusal});
    }
    // A text mended after its refusal is checked as any other.
    GuardedDialog mended;
    mended.typeHeight("abc");
    mended.typeHeight("123");
    EXPECT_EQ(mended.env.prompter().lastText(), "Job, First, Height: '123' is not a height");
    mended.typeHeight("12");
    EXPECT_EQ(mended.env.prompter().texts().size(), 2);
    EXPECT_EQ(mended.height->text(), "12");
}

// A command that takes what the fields show (Save, OK) refuses a text its field refuses, with
// the field's message, and the field takes the focus.
TEST(FieldGuard, ACommandRefusesWhatAFieldRefuses)
{
    GuardedDialog guarded;
    EXPECT_TRUE(refuseTextsHeld(&guarded.dialog));
    guarded.height->setText("abc");
    guarded.other->setFocus();
    guarded.settle();
    EXPECT_FALSE(refuseTextsHeld(&guarded.dialog));
    guarded.settle();
    EXPECT_EQ(guarded.env.prompter().texts(), QStringList{"Job, First, Height: 'abc' is not a height"});
    EXPECT_TRUE(guarded.height->hasFocus());
}

// A field left as its window closes (Cancel, Escape, the close box) is not checked.
TEST(FieldGuard, AFieldLeftAsItsWindowClosesIsNotChecked)
{
    const std::pair<const char*, std::function<void(QDialog&)>> kCloses[] = {
        {"Cancel", [](QDialog& d) { d.reject(); }},
        {"the close box", [](QDialog& d) { d.close(); }},
    };
    for (const auto& [how, close] : kCloses) {
        SCOPED_TRACE(how);
        GuardedDialog guarded;
        guarded.height->setFocus();
        guarded.settle();
        guarded.height->setText("abc");
        close(guarded.dialog);
        guarded.settle();
        EXPECT_TRUE(guarded.env.prompter().texts().isEmpty()) << guarded.env.prompter().lastText().toStdString();
    }
}
