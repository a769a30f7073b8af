/*
 * Lets the user pick sources out of another run. The upper grid lists the runs; a click or a
 * navigator move there goes through runsgridCellClick to showSources, which fills the lower grid
 * and remembers the run in chosenRun. SelectClick reads the rows selected below and hands back
 * their ids with chosenRun, so the ids and the run belong together. Each showing starts again from
 * currentRunId.
 */
#include "crbrowse.h"

#include "crbrowse_core.h"
#include "crsearch_core.h"
#include "runnavigator.h"

#include "common/prompter.h"
#include "projectdb/cobase.h"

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

// Shared by the label and the warning in SelectClick, so the warning quotes the list's caption
// exactly.
const QString kSourcesCaption = "Sources of the chosen run: click, Shift+click or Ctrl+A to select";

} // namespace

TBrowser::TBrowser(TRunbase& runbase, const QString& currentRunId, QStringList& pickedSources,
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
    connect(runsgrid, &QTableView::clicked, this, &TBrowser::runsgridCellClick);

    srcgrid = new QTableView(this);
    srcgrid->setModel(sources);
    srcgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection is what makes the Shift+click and Ctrl+A promised in the caption work.
    srcgrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    srcgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    srcgrid->setAlternatingRowColors(true);
    srcgrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

    // The navigator acts on runsgrid, so the grid must exist first. Its moves go to moveRun, which
    // also renews the sources.
    JvDBNavigator1 = makeRunNavigator(this, runsgrid, [this](int row) { moveRun(row); });
    bselect = new QPushButton("Select", this);
    bCancel = new QPushButton("Cancel", this);
    connect(bselect, &QPushButton::clicked, this, &TBrowser::SelectClick);
    connect(bCancel, &QPushButton::clicked, this, &TBrowser::CancelClick);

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
void TBrowser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormActivate();
    }
}

void TBrowser::FormActivate()
{
    findRuns(*runs, runbase.database(), {});
    // Hidden only after the query has run, since the model has no columns before it.
    runsgrid->setColumnHidden(3, true);
    selectRunRow(runsgrid, currentRunId);
    showSources(currentRunId);
}

void TBrowser::runsgridCellClick()
{
    const QModelIndex current = runsgrid->currentIndex();
    // Column 0 of the current row holds the run id, whichever cell was clicked. With no current
    // row the id is empty.
    showSources(current.isValid() ? runs->index(current.row(), 0).data().toString() : QString());
    // The keyboard moves to the sources, so that Ctrl+A selects there and not among the runs.
    srcgrid->setFocus();
}

void TBrowser::moveRun(int row)
{
    runsgrid->selectRow(row);
    // Selecting a row from code does not emit clicked, so the handler is called directly; without
    // it the lower grid would still show the previous run.
    runsgridCellClick();
}

void TBrowser::showSources(const QString& runId)
{
    // Kept apart from the highlighted row: Select returns the run whose sources were last asked
    // for.
    chosenRun = runId;
    if (!listRunSources(*sources, runbase.database(), runId)) {
        prompter().message(TRunbase::driverText(sources->lastError()), Prompter::Icon::Error);
    }
}

void TBrowser::SelectClick()
{
    // Emptied first, so ids from an earlier pick cannot mix with the new ones.
    pickedSources.clear();
    QModelIndexList rows = srcgrid->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        prompter().message("You have not selected any sources!\nSelect them in the list \"" + kSourcesCaption
                           + "\", then press Select.");
        return;
    }
    // The selection model need not return rows in list order; rows picked as 5, 2, 3 are handed
    // back as 2, 3, 5.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows) {
        pickedSources << sources->index(row.row(), 0).data().toString();
    }
    pickedRunId = chosenRun;
    accept();
}

void TBrowser::CancelClick()
{
    reject();
}
