// "Source Emissions" as a user edits it: Done keeps the old list as the backup, Revert
// brings it back, Save writes a copy, and empty or missing lists are reported.

#include "scenarios/analysisemissioneditor.h"

#include "testenvironment.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QByteArray kList = "   2\r\nSTK1              2.000000000\r\nSTK2              3.000000000\r\n";

struct Editor
{
    Editor() : project(env.filePath("project"))
    {
        QDir().mkpath(project + "/sruns");
    }
    QString file(const QString& name) const { return project + "/sruns/" + name; }

    TestEnvironment env;
    QString project;
};

} // namespace

TEST(AnalysisEmissionEditor, DoneKeepsABackupAndRevertBringsItBack)
{
    Editor e;
    writeFixture(e.file("emiss.dat"), kList);
    AnalysisEmissionEditor editor(e.project, nullptr);
    editor.show();
    ASSERT_EQ(editor.Sources->rowCount(), 3);
    EXPECT_EQ(editor.Sources->item(0, 1)->text(), "Emission");
    EXPECT_FALSE(editor.Sources->item(1, 0)->flags() & Qt::ItemIsEditable);
    editor.Sources->item(1, 1)->setText("12.5");
    QTest::mouseClick(editor.bDone, Qt::LeftButton);
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(readAll(e.file("emiss_bk.dat")), kList);
    EXPECT_EQ(readAll(e.file("emiss.dat")),
              "   2\r\nSTK1             12.500000000\r\nSTK2              3.000000000\r\n");

    QTest::mouseClick(editor.bRevert, Qt::LeftButton);
    EXPECT_EQ(editor.Sources->item(1, 1)->text().trimmed(), "2.000000000");

    e.env.prompter().queueFiles({e.file("copy.dat")});
    QTest::mouseClick(editor.bSave, Qt::LeftButton);
    EXPECT_EQ(readAll(e.file("copy.dat")), kList);
    e.env.prompter().queueFiles({});
    QTest::mouseClick(editor.bSave, Qt::LeftButton);
    EXPECT_EQ(e.env.prompter().lastText(), "No File Selected");
    editor.close();
}

TEST(AnalysisEmissionEditor, EmptyAndMissingLists)
{
    Editor e;
    writeFixture(e.file("emiss.dat"), "   0\r\n");
    AnalysisEmissionEditor editor(e.project, nullptr);
    editor.FormActivate();
    EXPECT_EQ(e.env.prompter().lastText(), "No data to import");
    EXPECT_EQ(editor.Sources->rowCount(), 25);
    EXPECT_EQ(editor.Sources->item(0, 0)->text(), "Source");

    // Revert without a backup, and Done without a list, change nothing.
    QTest::mouseClick(editor.bRevert, Qt::LeftButton);
    EXPECT_TRUE(e.env.prompter().lastText().startsWith("Could not load file error: "));
    QFile::remove(e.file("emiss.dat"));
    QTest::mouseClick(editor.bDone, Qt::LeftButton);
    EXPECT_TRUE(e.env.prompter().lastText().contains("No such file"));
    EXPECT_FALSE(QFileInfo::exists(e.file("emiss.dat")));
    EXPECT_NE(editor.result(), QDialog::Accepted);
}

// An emptied emission of a listed source is refused where it is left, naming the window and
// the field, and the list keeps its emission; Save says what it cannot write, naming it so,
// before it asks for a file.
TEST(AnalysisEmissionEditor, AnEmissionThatCannotBeWrittenIsRefusedBeforeAFileIsAsked)
{
    Editor e;
    writeFixture(e.file("emiss.dat"), kList);
    AnalysisEmissionEditor editor(e.project, nullptr);
    editor.show();
    const QModelIndex emission = editor.Sources->model()->index(1, 1);
    const QString before = emission.data().toString();
    editor.Sources->setCurrentIndex(emission);
    editor.Sources->edit(emission);
    auto* typing = qobject_cast<QLineEdit*>(editor.Sources->indexWidget(emission));
    ASSERT_NE(typing, nullptr);
    typing->selectAll();
    QTest::keyClick(typing, Qt::Key_Backspace);
    QTest::keyClick(typing, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(e.env.prompter().texts(), QStringList{"Source Emissions, Emission: a value is needed here"});
    EXPECT_EQ(emission.data().toString(), before);
    QApplication::processEvents();
    if (auto* reopened = qobject_cast<QLineEdit*>(editor.Sources->indexWidget(emission))) {
        QTest::keyClick(reopened, Qt::Key_Escape);
    }
    // A row of no source (the grid as designed, before a list is read) may stay empty.
    AnalysisEmissionEditor designed(e.env.filePath("no project"), nullptr);
    designed.show();
    e.env.prompter().clear();
    const QModelIndex unlisted = designed.Sources->model()->index(4, 1);
    designed.Sources->setCurrentIndex(unlisted);
    designed.Sources->edit(unlisted);
    ASSERT_NE(designed.Sources->indexWidget(unlisted), nullptr);
    QTest::keyClick(designed.Sources->indexWidget(unlisted), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(e.env.prompter().texts().filter("a value is needed").size(), 0);
    designed.close();

    writeFixture(e.file("emiss.dat"), "   1\r\nSTK1              abc\r\n");
    editor.FormActivate();
    e.env.prompter().clear();
    QTest::mouseClick(editor.bSave, Qt::LeftButton);
    EXPECT_EQ(e.env.prompter().texts(),
              QStringList{"Source Emissions, Emission: The emission 'abc' of source STK1 is not a number."});
    EXPECT_EQ(editor.Sources->currentIndex(), editor.Sources->model()->index(1, 1)) << "the cell is shown";
    editor.close();
}
