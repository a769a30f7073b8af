#include "mainwindow/runstatuspage.h"

#include "runs/runstatus.h"
#include "testenvironment.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

QString cell(const RunStatusPage& form, int column, int row)
{
    const QTableWidgetItem* item = form.StatusGrid->item(row, column);
    return item != nullptr ? item->text() : QString();
}

} // namespace

TEST(RunStatusPage, GridShowsTitlesCapitalsAndTheGateTexts)
{
    TestEnvironment env;
    RunStatusPage form(nullptr);
    EXPECT_EQ(cell(form, 0, 0), " Input Path");
    EXPECT_EQ(cell(form, 2, 0), " Comments");
    EXPECT_EQ(cell(form, 0, 7), " Create Input?");
    EXPECT_EQ(cell(form, 0, 8), " Run Model?");

    RunStatus status;
    for (int row = 1; row <= 6; ++row) {
        status.statusTexts << "Complete";
        status.statusComments << " ";
    }
    status.statusComments[1] = "Total of 4 Sources are defined";
    status.statusTexts << "Can Create Input File" << "Model can be run";
    status.statusComments << "Create Input from Manage Run" << "Go to Manage Run";
    form.showRunStatus(status);

    EXPECT_EQ(cell(form, 1, 1), "COMPLETE");
    // A comment longer than its cell is readable whole.
    EXPECT_EQ(form.StatusGrid->item(2, 2)->toolTip(), "Total of 4 Sources are defined");
    EXPECT_EQ(form.statusTexts[1], "Complete");
    EXPECT_EQ(cell(form, 2, 2), "Total of 4 Sources are defined");
    EXPECT_EQ(cell(form, 1, 7), "Can Create Input File");
    EXPECT_EQ(cell(form, 1, 8), "Model can be run");

    form.ClearRunStatus();
    EXPECT_EQ(cell(form, 1, 7), "");
    EXPECT_EQ(cell(form, 2, 2), "");
    EXPECT_EQ(cell(form, 0, 7), " Create Input?");
}

// A comment wider than the page wraps within it: nothing is cut off or needs scrolling.
TEST(RunStatusPage, LongCommentsWrapWithinTheWidth)
{
    TestEnvironment env;
    RunStatusPage form(nullptr);
    form.resize(700, 600);
    form.show();
    RunStatus status;
    for (int row = 1; row <= 8; ++row) {
        status.statusTexts << "Incomplete";
        status.statusComments << "Short";
    }
    status.statusComments[0] = QStringList(12, "Emission Factor not specified").join("; ");
    form.showRunStatus(status);
    const int standardHeight = form.StatusGrid->rowHeight(2);
    form.resize(701, 600); // as the window is resized
    QApplication::processEvents();
    EXPECT_EQ(form.StatusGrid->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(form.StatusGrid->rowHeight(1), standardHeight);
    EXPECT_EQ(form.StatusGrid->rowHeight(2), standardHeight);
}

// With no run selected there is nothing to check, and the grid says so; the gates stay shut.
TEST(RunStatusPage, WithoutARunItSaysNoRunIsSelected)
{
    TestEnvironment env;
    RunStatusPage form(nullptr);
    form.RefreshRunStatus();
    EXPECT_EQ(cell(form, 1, 1), "No run is selected");
    EXPECT_EQ(cell(form, 2, 1), "Choose a run in the run list, or make one with Run Setup > Create New Run");
    EXPECT_EQ(cell(form, 1, 7), "");
    EXPECT_EQ(form.statusTexts, QStringList(kStatusRows));
}
