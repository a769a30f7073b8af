/*
 * Checks how a run row's two stored values, together with whether a file is chosen, decide which
 * sources take the hourly file, and how ticking one source rewrites those values. Both tests walk
 * a table of cases. The first asks one HourlySources about five ids; the second changes a source
 * through with() and builds a new object from the stored result, so that writing and reading must
 * agree.
 */
#include "aermodinput/hourlysources.h"

#include <gtest/gtest.h>

// Which sources take the run's hourly file, from what the run's row holds.
TEST(HourlySources, TheRunsRowSaysWhichSourcesTakeTheFile)
{
    struct Case
    {
        const char* what;
        QVariant inchrly;
        QVariant listed;
        bool hasFile;
        QString taking; // of A, B, STK1, STK2, STK10, in that order
    };
    // A null QVariant is a column nobody has filled. With inchrly null the file decides: no file
    // gives no source, a file without a list gives all five. A stored false outranks a list left
    // behind.
    const QVariant none;
    const Case kCases[] = {
        {"a new run", none, none, false, ""},
        {"an older page's run with a file: every source", none, none, true, "A B STK1 STK2 STK10"},
        {"an older page's list", none, "b stk1-stk2", true, "B STK1 STK2"},
        {"no source takes the file", false, none, true, ""},
        {"no source, a list left behind", false, "A", true, ""},
        {"every source", true, none, true, "A B STK1 STK2 STK10"},
        {"ALL among the ids", true, "A ALL", true, "A B STK1 STK2 STK10"},
        {"ids and a range", true, "A  stk2-STK10 ", true, "A STK2 STK10"},
        {"ticked before a file is chosen", true, "B", false, "B"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const HourlySources hourly(c.inchrly, c.listed, c.hasFile);
        QStringList taking;
        for (const char* id : {"A", "B", "STK1", "STK2", "STK10"}) {
            // Lower case and two trailing blanks make the lookup prove that takes() ignores both,
            // since the lists hold the ids in mixed case.
            if (hourly.takes(QString(id).toLower() + "  ")) {
                taking << id;
            }
        }
        EXPECT_EQ(taking.join(' '), c.taking);
        EXPECT_EQ(hourly.isNone(), c.taking.isEmpty());
    }
}

// Ticking or unticking one source changes that source alone: the others keep taking the file
// or not, and a run none of whose sources takes it says so.
TEST(HourlySources, OneSourceTickedOrUntickedLeavesTheOthers)
{
    struct Case
    {
        const char* what;
        QVariant inchrly;
        QVariant listed;
        bool hasFile;
        const char* id;
        bool isTaking;
        QVariant storedInchrly;
        QVariant storedList;
    };
    const QVariant none;
    const Case kCases[] = {
        {"the first ticked, no file yet", none, none, false, "b", true, true, "B"},
        {"another ticked", true, "B", false, "STK1", true, true, "B STK1"},
        {"one unticked of every source", none, none, true, "B", false, true, "A STK1 STK2"},
        {"one unticked of a range", true, "A STK1-STK2", true, "stk1", false, true, "A STK2"},
        {"the last unticked", true, "B", true, "B", false, false, none},
        {"ticked again after none", false, none, true, "A", true, true, "A"},
    };
    // with() needs the run's full list to untick one of "every source": B taken out of these four
    // is stored as "A STK1 STK2".
    const QStringList runSources = {"A", "B", "STK1", "STK2"};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const HourlySources before(c.inchrly, c.listed, c.hasFile);
        const HourlySources::Stored stored = before.with(c.id, c.isTaking, runSources);
        EXPECT_EQ(stored.inchrly, c.storedInchrly);
        EXPECT_EQ(stored.listed.toString(), c.storedList.toString());
        // A null and an empty list both read as "" above, so only this line tells them apart.
        EXPECT_EQ(stored.listed.isNull(), c.storedList.isNull());
        const HourlySources after(stored.inchrly, stored.listed, c.hasFile);
        for (const QString& id : runSources) {
            const bool wasTaking = before.takes(id);
            EXPECT_EQ(after.takes(id), id == QString(c.id).toUpper() ? c.isTaking : wasTaking) << id.toStdString();
        }
    }
}
