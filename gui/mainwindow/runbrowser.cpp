/*
 * Lets the user choose a run in an upper grid and some of its sources in a lower one, then hands
 * the choice to the caller. Every route to another run, by click, navigator or code, goes through
 * the run cursor, whose change signal refills the source list. Select copies the chosen source ids
 * and the run id into the caller's variables; Cancel only closes.
 */
#include "runbrowser.h"

#include "runbrowser_core.h"
#include "findrundialog_core.h"
#include "runnavigator.h"

#include "common/prompter.h"
#include "projectdb/gridcursor.h"
#include "projectdb/runbase.h"
#include "projectdb/numbercelldelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shared by the label over the source grid and the warning in SelectClick, so the warning quotes
// the label exactly.
const QString kSourcesCaption = "Sources of the chosen run: click, Shift+click or Ctrl+A to select";

} // namespace

// pickedSources and pickedRunId are held by reference, so the caller's variables must outlive the
// dialog.
RunBrowser::RunBrowser(RunBase& runbase, const QString& currentRunId, QStringList& pickedSources,
                       QString& pickedRunId, QWidget* owner)
    : QDialog(owner)
    , runbase(runbase)
    , currentRunId(currentRunId)
    , pickedSources(pickedSources)
    , pickedRunId(pickedRunId)
    , runs(new QSqlQueryModel(this))
    , sources(new QSqlQueryModel(this))
{
    setWindowTitle("Runs Listing");
    resize(646, 418);

    runsgrid = makeRunGrid(this, runs);
    runCursor = new GridCursor(runsgrid);
    // Connected before any rows are loaded, so moves made by FormActivate are followed too.
    connect(runCursor, &GridCursor::currentChanged, this, &RunBrowser::runChanged);
    connect(runsgrid, &QTableView::clicked, this, &RunBrowser::runsgridCellClick);

    srcgrid = new QTableView(this);
    srcgrid->setModel(sources);
    showNumbers(srcgrid, declaredDecimals(runbase.database(), "source"));
    srcgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    srcgrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    srcgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    srcgrid->setAlternatingRowColors(true);
    srcgrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

    // The navigator moves the grid through the cursor, so its buttons update the sources just as a
    // click does.
    JvDBNavigator1 = makeRunNavigator(this, runsgrid, [this](int row) { runCursor->moveTo(row); });
    bselect = new QPushButton("Select", this);
    bselect->setDefault(true);
    bCancel = new QPushButton("Cancel", this);
    connect(bselect, &QPushButton::clicked, this, &RunBrowser::SelectClick);
    connect(bCancel, &QPushButton::clicked, this, &RunBrowser::CancelClick);

    // Where to pick is said on the dialog: the runs above, the chosen run's sources below.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bselect);
    buttons->addWidget(bCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Runs: click the run whose sources you want", this));
    layout->addWidget(runsgrid, 2);
    layout->addWidget(JvDBNavigator1);
    layout->addWidget(new QLabel(kSourcesCaption, this));
    layout->addWidget(srcgrid, 3);
    layout->addLayout(buttons);
}

// Once per showing: a warning shown by Select must not move the grids back.
void RunBrowser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Showing again after being minimised is a spontaneous event and keeps the current run and
    // selection.
    if (!event->spontaneous()) {
        FormActivate();
    }
}

void RunBrowser::FormActivate()
{
    findRuns(*runs, runbase.database(), {});
    // The column is hidden after the query has run, as the columns come from its result.
    runsgrid->setColumnHidden(3, true);
    runCursor->locate(currentRunId);
    // Called directly so the sources are listed even if locating the run reports no change of row.
    runChanged();
}

void RunBrowser::runsgridCellClick()
{
    srcgrid->setFocus();
}

void RunBrowser::runChanged()
{
    showSources(runCursor->value(0).toString());
}

void RunBrowser::showSources(const QString& runId)
{
    // Set before the query, so chosenRunId names the requested run even when its sources cannot be
    // read.
    chosenRun = runId;
    if (!listRunSources(*sources, runbase.database(), runId)) {
        prompter().message(RunBase::driverText(sources->lastError()), Prompter::Icon::Error);
    }
}

void RunBrowser::SelectClick()
{
    // Cleared before the check, so a refused Select leaves the caller's list empty while
    // pickedRunId keeps its value.
    pickedSources.clear();
    QModelIndexList rows = srcgrid->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        prompter().message("You have not selected any sources!\nSelect them in the list \"" + kSourcesCaption
                           + "\", then press Select.");
        return;
    }
    // The selection model gives no promise of grid order; rows picked as 5, 2, 3 are handed on as
    // 2, 3, 5.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows) {
        pickedSources << sources->index(row.row(), 0).data().toString();
    }
    // Set together with the sources just before closing, so the ids and the run they belong to
    // match.
    pickedRunId = chosenRun;
    accept();
}

void RunBrowser::CancelClick()
{
    reject();
}
