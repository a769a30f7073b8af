#include "met/aermetauditdialog.h"

#include "met/aermetauditdialog_core.h"
#include "met/aermetjob.h"
#include "testenvironment.h"
#include "typing.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

// A range refused is told once and stops Save; mended, one click on Save writes the audit file
// and closes the dialog: the refused click leaves nothing behind that would eat the next one.
TEST(AermetAuditDialog, TheMendedSaveWritesTheAuditAtTheFirstClick)
{
    TestEnvironment env;
    QDir(env.path()).mkpath("mruns");
    AermetJob job;
    job.ClearJob();
    job.jobid.Frunfile = "ex.inp";
    AermetAuditDialog dialog(job, env.path(), nullptr);
    dialog.setWindowTitle("Upperair audit");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    typeInCell(dialog.alist, dialog.alist->model()->index(1, 4), "abc", Leaving::Not);
    clickWithMessages(dialog.bsave);
    ASSERT_EQ(env.prompter().texts().size(), 1);
    EXPECT_TRUE(env.prompter().lastText().contains("'abc'")) << env.prompter().lastText().toStdString();
    const QString audit = auditFilePath(job, env.path(), AuditKind::UpperAir);
    EXPECT_FALSE(QFile::exists(audit));

    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(cell, nullptr) << "the refused cell keeps its editor";
    cell->selectAll();
    QTest::keyClicks(cell, "5");
    clickWithMessages(dialog.bsave);
    EXPECT_TRUE(QFile::exists(audit)) << audit.toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(env.prompter().texts().size(), 1) << env.prompter().texts().join("|").toStdString();
}
