#include "screen3/screen3receptoreditor.h"

#include "testenvironment.h"
#include "typing.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

// A distance refused is told once and stops Save; mended, one click on Save writes the list:
// the refused click leaves nothing behind that would eat the next one.
TEST(Screen3ReceptorEditor, TheMendedSaveWritesTheListAtTheFirstClick)
{
    TestEnvironment env;
    Screen3ReceptorEditor editor(env.path(), "discrec.csv", nullptr);
    editor.setWindowTitle("Discrete Receptor Data Entry");
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.datagrid->item(1, 1)->setText("10");
    typeInCell(editor.datagrid, editor.datagrid->model()->index(1, 0), "abc", Leaving::Not);
    clickWithMessages(editor.bsave);
    ASSERT_EQ(env.prompter().texts().size(), 1);
    EXPECT_TRUE(env.prompter().lastText().endsWith("'abc' is not a valid floating point value"))
        << env.prompter().lastText().toStdString();
    const QString list = env.filePath("discrec.csv");
    EXPECT_FALSE(QFile::exists(list));

    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(cell, nullptr) << "the refused cell keeps its editor";
    cell->selectAll();
    QTest::keyClicks(cell, "100");
    clickWithMessages(editor.bsave);
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains("100,10")) << list.toStdString();
    EXPECT_EQ(env.prompter().texts().size(), 1);
}
