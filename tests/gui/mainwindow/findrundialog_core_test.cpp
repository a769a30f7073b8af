/*
 * Loads five runs into the cotab table of a temporary run base, then runs findRuns for a series of
 * search texts. One query model serves all the cases, so each search has to replace the rows left
 * by the one before it. The RUNIDs in the model's first column are compared in order, so a changed
 * sort order fails too.
 */
#include "mainwindow/findrundialog_core.h"

#include "runbasefixture.h"
#include "testenvironment.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

#include <gtest/gtest.h>

TEST(FindRunDialogCore, FindsRunsByFileNameOrTitleTakingTheTextLiterally)
{
    TestEnvironment env;
    std::unique_ptr<RunBase> base = makeRunBase(env.path());
    struct Run
    {
        const char* runId;
        const char* runFile;
        const char* titleOne;
        const char* titleTwo;
    };
    const Run kRuns[] = {
        {"    1", "runs\\plant_a.inp", "O'Hare 50% load", nullptr},
        {"    2", "runs\\plantxa.inp", "Full load", "Case 1"},
        {"    3", "runs\\base.inp", nullptr, "Boiler 100"},
        {"    4", nullptr, nullptr, nullptr},
        {"   12", "runs\\other.inp", "O'HARE extension", "50 percent"},
    };
    for (const Run& run : kRuns) {
        QSqlQuery insert(base->database());
        insert.prepare("INSERT INTO cotab (RUNID, RUNFILE, TITLEONE, TITLETWO) VALUES (?,?,?,?)");
        for (const char* value : {run.runId, run.runFile, run.titleOne, run.titleTwo}) {
            // A null pointer becomes a typed null, so the column holds SQL NULL and not an empty
            // string. Run 4 is NULL in all the other columns, yet the empty text must still find
            // it.
            insert.addBindValue(value ? QVariant(value) : QVariant(QMetaType(QMetaType::QString)));
        }
        ASSERT_TRUE(insert.exec());
    }
    // In LIKE, % and _ are wildcards, so "50%" must not match "50 percent" and "t_a" must match
    // plant_a but not plantxa.
    const std::pair<const char*, QStringList> kCases[] = {
        {"", {"    1", "    2", "    3", "    4", "   12"}},
        {"o'hare", {"    1", "   12"}},
        {"50%", {"    1"}},
        {"%", {"    1"}},
        {"t_a", {"    1"}},
        {"_", {"    1"}},
        {"LOAD", {"    1", "    2"}},
        {"runs\\base", {"    3"}},
        {"1", {"    2", "    3"}}, // the RUNID is not searched
        {"!", {}},
        {"nothing", {}},
    };
    QSqlQueryModel model;
    for (const auto& [text, expected] : kCases) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(findRuns(model, base->database(), text));
        QStringList found;
        for (int row = 0; row < model.rowCount(); ++row) {
            found << model.index(row, 0).data().toString();
        }
        EXPECT_EQ(found, expected);
    }
    EXPECT_EQ(model.columnCount(), 4);
}
