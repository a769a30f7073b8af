#include "projectdb/fieldbinding.h"

#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "runbasefixture.h"
#include "testenvironment.h"
#include "typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A page of source fields, bound through a cursor of its own on the run's source list: the
// binding serves any table, not only the run table.
class FieldBindingTest : public testing::Test
{
public:
    void SetUp() override
    {
        runbase = makeRunBase(env.filePath("db"));
        ASSERT_TRUE(addRun(*runbase, "    1"));
        QSqlQuery query(runbase->database());
        for (const char* source : {"STK1", "STK2"}) {
            query.prepare("INSERT INTO source (RUNID, SRCID, SRCTP, XS) VALUES ('    1', ?, "
                          "'POINT', 10)");
            query.addBindValue(source);
            ASSERT_TRUE(query.exec());
        }
        ASSERT_TRUE(runbase->OpenRunSources("    1", {}));
        cursor = std::make_unique<TableCursor>(runbase->Stack(), "RUNSRCID");
        binding = new FieldBinding(*cursor, &page);
        auto* layout = new QVBoxLayout(&page);
        for (QLineEdit* edit : {x, xAgain, group, line}) {
            layout->addWidget(edit);
        }
        binding->bind(x, "XS");
        binding->bind(xAgain, "XS");
        binding->bind(group, "SRCGRP");
        binding->bind(line, "LINEID");
        page.show();
        QApplication::setActiveWindow(&page);
        cursor->moveTo(0);
    }

    QVariant stored(int row, const char* column) const
    {
        const QSqlTableModel& sources = runbase->Stack();
        return sources.data(sources.index(row, sources.fieldIndex(column)));
    }

    // Types into a field and leaves it for the next one, as a user does with Tab.
    void typeAndLeave(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        QApplication::processEvents();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        settleEvents();
    }

    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
    std::unique_ptr<TableCursor> cursor;
    QWidget page;
    QLineEdit* x = new QLineEdit(&page);
    QLineEdit* xAgain = new QLineEdit(&page);
    QLineEdit* group = new QLineEdit(&page);
    QLineEdit* line = new QLineEdit(&page);
    FieldBinding* binding = nullptr;
};

} // namespace

TEST_F(FieldBindingTest, ANumberFieldRefusesTextAndKeepsTheFocus)
{
    struct Case
    {
        QLineEdit* FieldBindingTest::*field;
        const char* column;
        const char* text;
        const char* message;
    };
    const Case kCases[] = {
        {&FieldBindingTest::x, "XS", "abc", "XS: 'abc' is not a valid floating point value"},
        {&FieldBindingTest::line, "LINEID", "ten", "LINEID: 'ten' is not a valid integer value"},
        {&FieldBindingTest::x, "XS", "12345678901234567890",
         "XS: '12345678901234567890' cannot be stored as typed: a number holds at most 15 significant digits"},
        {&FieldBindingTest::line, "LINEID", "9007199254740993",
         "LINEID: '9007199254740993' cannot be stored as typed: a number holds at most 15 significant digits"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        binding->show(); // the field refused before shows its stored value again
        env.prompter().clear();
        const QVariant before = stored(0, c.column);
        typeAndLeave(this->*c.field, c.text);
        EXPECT_EQ(env.prompter().texts(), QStringList{c.message});
        EXPECT_EQ(stored(0, c.column), before);
        EXPECT_TRUE((this->*c.field)->hasFocus());
        EXPECT_EQ((this->*c.field)->text(), c.text);
    }
}

// A refused text keeps the focus to be mended; left again as it was, or with its page or its
// row, the field shows the stored value, and the refusal was told once: a field never shows a
// value its row does not hold without the focus.
TEST_F(FieldBindingTest, ARefusedTextIsNeverLeftShowing)
{
    struct Case
    {
        const char* how;
        std::function<void(FieldBindingTest&)> leave;
    };
    const Case kCases[] = {
        {"left again", [](FieldBindingTest& t) { t.group->setFocus(); }},
        {"its page left", [](FieldBindingTest& t) { t.page.hide(); }},
        {"its row left and shown again",
         [](FieldBindingTest& t) {
             t.cursor->moveTo(1);
             t.cursor->moveTo(0);
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.how);
        page.show();
        QApplication::setActiveWindow(&page);
        binding->show();
        env.prompter().clear();
        const QString shown = x->text();
        typeAndLeave(x, "-");
        QApplication::processEvents();
        EXPECT_TRUE(x->hasFocus());
        EXPECT_EQ(x->text(), "-");
        c.leave(*this);
        QApplication::processEvents();
        EXPECT_EQ(x->text(), shown);
        EXPECT_DOUBLE_EQ(stored(0, "XS").toDouble(), 10);
        EXPECT_EQ(env.prompter().texts(), QStringList{"XS: '-' is not a valid floating point value"});
    }
}

TEST_F(FieldBindingTest, ANumberIsStoredAndEveryBoxOfItsColumnShowsIt)
{
    typeAndLeave(x, "12.5");
    EXPECT_DOUBLE_EQ(stored(0, "XS").toDouble(), 12.5);
    EXPECT_EQ(xAgain->text(), "12.5");
    typeAndLeave(line, "7");
    EXPECT_EQ(stored(0, "LINEID").toInt(), 7);
    EXPECT_TRUE(env.prompter().texts().isEmpty());

    // Code writing the column refreshes the boxes too, with the column's decimal.
    binding->write("XS", 1000000);
    EXPECT_EQ(x->text(), "1000000.0");
    EXPECT_EQ(xAgain->text(), "1000000.0");
}

// A value with 16 or 17 significant digits is shown whole, so Enter in its field writes back
// the value itself, not one rounded to 15 digits.
TEST_F(FieldBindingTest, ANumberKeepsEveryDigitTypedAndShown)
{
    typeAndLeave(x, "508691.0147172578");
    EXPECT_EQ(stored(0, "XS").toDouble(), 508691.0147172578);
    EXPECT_EQ(xAgain->text(), "508691.0147172578");
    xAgain->setFocus();
    QTest::keyClick(xAgain, Qt::Key_Return);
    EXPECT_EQ(stored(0, "XS").toDouble(), 508691.0147172578);
}

TEST_F(FieldBindingTest, ATextFieldTakesAtMostItsColumnsSize)
{
    typeAndLeave(group, "GROUPNAMETOOLONG"); // SRCGRP is nvarchar (8)
    EXPECT_EQ(group->maxLength(), 8);
    EXPECT_EQ(stored(0, "SRCGRP").toString(), "GROUPNAM");
}

TEST_F(FieldBindingTest, TheFieldsFollowTheCursorAndTypingReachesItsOwnRow)
{
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, "55");
    cursor->moveTo(1); // not left yet: the text belongs to the row it was typed for
    EXPECT_DOUBLE_EQ(stored(0, "XS").toDouble(), 55);
    EXPECT_DOUBLE_EQ(stored(1, "XS").toDouble(), 10);
    EXPECT_EQ(x->text(), "10.0");

    cursor->clear();
    EXPECT_EQ(x->text(), "");
    EXPECT_FALSE(binding->write("XS", 3));
}

// The row read again under a field being typed (a run ending reads the run table again)
// leaves the text to the user: still typed, or refused and being mended, it stays, and is
// stored once the field is left. Another row, or none, shows what it holds.
TEST_F(FieldBindingTest, ATextBeingTypedOutlivesItsRowReadAgain)
{
    struct Case
    {
        const char* typed;
        bool isRefused;
    };
    const Case kCases[] = {{"55", false}, {"abc", true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        cursor->moveTo(0);
        binding->show();
        env.prompter().clear();
        x->setFocus();
        QApplication::processEvents();
        x->selectAll();
        QTest::keyClicks(x, c.typed);
        if (c.isRefused) {
            QTest::keyClick(x, Qt::Key_Tab);
            settleEvents();
            ASSERT_EQ(env.prompter().texts().size(), 1);
        }
        ASSERT_TRUE(cursor->reselect());
        EXPECT_EQ(x->text(), c.typed);
        EXPECT_EQ(xAgain->text(), "10.0");
        EXPECT_EQ(cursor->row(), 0);
    }
    x->selectAll();
    QTest::keyClicks(x, "66");
    ASSERT_TRUE(cursor->reselect());
    QTest::keyClick(x, Qt::Key_Tab);
    settleEvents();
    EXPECT_DOUBLE_EQ(stored(0, "XS").toDouble(), 66);
    EXPECT_EQ(xAgain->text(), "66.0");

    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, "77");
    cursor->clear();
    EXPECT_EQ(x->text(), "");
}

// A fixed list shows each row's own value, and nothing for a value it does not hold.
TEST_F(FieldBindingTest, AListBoxShowsEachRowsOwnValue)
{
    auto* type = new QComboBox(&page);
    type->addItems({"POINT", "VOLUME"});
    binding->bind(type, "SRCTP");
    QSqlTableModel& sources = runbase->Stack();
    ASSERT_TRUE(sources.setData(sources.index(1, sources.fieldIndex("SRCTP")), "AREA"));
    binding->show();
    EXPECT_EQ(type->currentText(), "POINT");
    cursor->moveTo(1);
    EXPECT_EQ(type->currentIndex(), -1);
    cursor->moveTo(0);
    EXPECT_EQ(type->currentText(), "POINT");
}

// A line end pasted into a text field would add lines to the files written from it: the
// field is refused under the name its page shows it by, and nothing is stored or cut.
TEST_F(FieldBindingTest, ATextFieldRefusesLineEndsNamingTheField)
{
    auto* form = new QFormLayout;
    static_cast<QVBoxLayout*>(page.layout())->addLayout(form);
    auto* named = new QLineEdit(&page);
    form->addRow("Source Group", named);
    binding->bind(named, "SRCGRP");
    const QVariant before = stored(0, "SRCGRP");
    struct Case
    {
        QLineEdit* field;
        const char* name;
    };
    for (const Case& c : {Case{named, "Source Group"}, Case{group, "SRCGRP"}}) {
        SCOPED_TRACE(c.name);
        env.prompter().clear();
        c.field->setText("G1\nG2");
        EXPECT_FALSE(binding->commit(c.field));
        EXPECT_EQ(env.prompter().texts(),
                  QStringList{QString(c.name) + ": The text holds a line end or another control character, which no "
                                                "input of the model programs can take: remove it."});
        EXPECT_EQ(stored(0, "SRCGRP"), before);
        EXPECT_EQ(c.field->text(), "G1\nG2");
    }
}

// A refusal is one message naming the page, the sheet the field is on, the field and the run
// of the row; a list whose keyword reads only its items refuses another text. A list that
// writes on every change stores each text it can take and refuses the one left.
TEST_F(FieldBindingTest, ARefusalNamesThePageTheSheetTheFieldAndTheRun)
{
    QWidget sources;
    auto* tabs = new QTabWidget(&sources);
    (new QVBoxLayout(&sources))->addWidget(tabs);
    auto* sheet = new QWidget;
    auto* form = new QFormLayout(sheet);
    tabs->addTab(sheet, "Location");
    auto* east = new QLineEdit;
    auto* type = new QComboBox;
    auto* group = new QComboBox;
    form->addRow("X Coordinate", east);
    form->addRow("Source Type", type);
    form->addRow("Group", group);
    type->setEditable(true);
    type->addItems({"POINT", "VOLUME"});
    group->setEditable(true);
    group->addItems({"G1", "G12"});
    auto* fields = new FieldBinding(*cursor, &sources);
    fields->setPlace(&sources, "Sources");
    fields->bind(east, "XS");
    fields->bind(type, "SRCTP");
    fields->bind(group, "SRCGRP", FieldBinding::Write::OnChange);
    fields->takeOnlyItems(type);
    fields->takeOnlyItems(group);
    sources.show();
    QApplication::setActiveWindow(&sources);

    const QString place = "Sources, Location, ";
    struct Case
    {
        QWidget* field;
        QLineEdit* edit;
        const char* typed;
        QString message;
    };
    const Case kCases[] = {
        {east, east, "12x", place + "X Coordinate (run 1): '12x' is not a valid floating point value"},
        {type, type->lineEdit(), "POINTS", place + "Source Type (run 1): 'POINTS' is not one of POINT, VOLUME"},
        {group, group->lineEdit(), "H2", place + "Group (run 1): 'H2' is not one of G1, G12"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        QApplication::processEvents(); // the field refused before takes the focus back first
        env.prompter().clear();
        fields->show();
        typeAndLeave(c.edit, c.typed);
        EXPECT_EQ(env.prompter().texts(), QStringList{c.message});
        EXPECT_DOUBLE_EQ(stored(0, "XS").toDouble(), 10);
        EXPECT_EQ(stored(0, "SRCTP").toString(), "POINT");
        EXPECT_TRUE(stored(0, "SRCGRP").isNull());
    }
    // Typed key by key, the list writing on every change stores G1, then G12.
    QApplication::processEvents();
    fields->show();
    env.prompter().clear();
    typeAndLeave(group->lineEdit(), "G12");
    EXPECT_TRUE(env.prompter().texts().isEmpty());
    EXPECT_EQ(stored(0, "SRCGRP").toString(), "G12");
}

// A path the run base stores as "met\ex01.sfc" shows with '/', as the program names paths
// everywhere else; leaving the field, or Return in it, keeps the stored text, and a path typed
// anew is stored as typed.
TEST_F(FieldBindingTest, StoredPathsShowWithSlashes)
{
    QSqlQuery query(runbase->database());
    ASSERT_TRUE(query.exec("UPDATE cotab SET METFILE = 'met\\ex01.sfc', TITLEONE = 'a\\b' WHERE RUNID = '    1'"));
    ASSERT_TRUE(runbase->openView(runbase->Cotab()));
    auto* metFile = new QLineEdit(&page);
    auto* title = new QLineEdit(&page);
    page.layout()->addWidget(metFile);
    page.layout()->addWidget(title);
    FieldBinding runFields(runbase->runCursor(), &page);
    runFields.bind(metFile, "METFILE");
    runFields.bind(title, "TITLEONE");
    runbase->runCursor().moveTo(0);
    EXPECT_EQ(metFile->text(), "met/ex01.sfc");
    EXPECT_EQ(title->text(), "a\\b"); // a text that is no path shows as stored

    const auto storedPath = [this] { return runbase->runCursor().value("METFILE").toString(); };
    metFile->setFocus();
    QApplication::processEvents();
    QTest::keyClick(metFile, Qt::Key_Return);
    QTest::keyClick(metFile, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(storedPath(), "met\\ex01.sfc");
    EXPECT_TRUE(runFields.commit(metFile));
    EXPECT_FALSE(runbase->Cotab().isDirty());

    typeAndLeave(metFile, "met/other.sfc");
    EXPECT_EQ(storedPath(), "met/other.sfc");
}
