/*
 * Searches the stored runs by text and hands one run id back. Showing the dialog empties the
 * search field, lists all runs and moves to currentRunId; SearchClick then narrows the list
 * through listRuns. SelectClick reads the current row through selectedRunId and writes it to
 * pickedRunId before accepting, while CancelClick writes nothing.
 */
#include "findrundialog.h"

#include "projectdb/ruledfield.h"

#include "findrundialog_core.h"
#include "runnavigator.h"

#include "common/prompter.h"
#include "projectdb/textfields.h"
#include "projectdb/gridcursor.h"
#include "projectdb/runbase.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QTableView>

FindRunDialog::FindRunDialog(RunBase& runbase, const QString& currentRunId, QString& pickedRunId,
                             QWidget* owner)
    : QDialog(owner)
    , runbase(runbase)
    , currentRunId(currentRunId)
    , pickedRunId(pickedRunId)
    , runs(new QSqlQueryModel(this))
{
    setWindowTitle("Runs Listing");
    resize(640, 420);
    searchtext = new QLineEdit(this);
    takeRule(searchtext, "search.TEXT");
    bsearch = new QPushButton("Search", this);
    // As the default button it also answers Enter in the search field.
    bsearch->setDefault(true);
    bselect = new QPushButton("Select", this);
    bCancel = new QPushButton("Cancel", this);
    runsgrid = makeRunGrid(this, runs);
    new GridCursor(runsgrid); // Select takes the run highlighted
    JvDBNavigator1 = makeRunNavigator(this, runsgrid, [this](int row) { runsgrid->selectRow(row); });
    connect(bsearch, &QPushButton::clicked, this, &FindRunDialog::SearchClick);
    connect(bselect, &QPushButton::clicked, this, &FindRunDialog::SelectClick);
    connect(bCancel, &QPushButton::clicked, this, &FindRunDialog::CancelClick);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Enter text to search", this), 0, 0);
    layout->addWidget(searchtext, 0, 1);
    layout->addWidget(bsearch, 0, 2);
    layout->addWidget(runsgrid, 1, 0, 1, 3);
    layout->addWidget(JvDBNavigator1, 2, 0);
    layout->addWidget(bselect, 2, 1, Qt::AlignRight);
    layout->addWidget(bCancel, 2, 2);
}

void FindRunDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored; it
    // must not wipe the search text or move the selection.
    if (!event->spontaneous()) {
        FormActivate();
    }
}

void FindRunDialog::FormActivate()
{
    searchtext->clear();
    listRuns({});
    // Comes after listRuns, because the row can only be found once the list is filled.
    selectRunRow(runsgrid, currentRunId);
}

void FindRunDialog::listRuns(const QString& text)
{
    if (!findRuns(*runs, runbase.database(), text)) {
        prompter().message(RunBase::driverText(runs->lastError()), Prompter::Icon::Error);
    }
}

QString FindRunDialog::selectedRunId() const
{
    const QModelIndex current = runsgrid->currentIndex();
    // Goes by the current row, not the selection; column 0 is RUNID in both queries of findRuns.
    return current.isValid() ? runs->index(current.row(), 0).data().toString() : QString();
}

void FindRunDialog::SearchClick()
{
    const QString text = searchtext->text();
    // Read before the new query replaces the rows, or the place to return to would be lost.
    const QString before = selectedRunId();
    listRuns(text);
    // An empty text lists every run, so the earlier run is there to go back to.
    if (text.isEmpty()) {
        selectRunRow(runsgrid, before);
        return;
    }
    if (runs->rowCount() == 0) {
        // With no hit the full list and the earlier run are restored before the message, so the
        // user never faces an empty grid behind it.
        listRuns({});
        selectRunRow(runsgrid, before);
        prompter().message("No record found");
        return;
    }
    // The hits are ordered by RUNID, so this is the one with the lowest id.
    runsgrid->selectRow(0);
    if (IsEmptyOrNull(selectedRunId())) {
        prompter().message("Record not found");
    }
}

void FindRunDialog::SelectClick()
{
    // With no current row this is an empty id, and the dialog is still accepted; the caller has to
    // tell that apart from a run.
    pickedRunId = selectedRunId();
    accept();
}

void FindRunDialog::CancelClick()
{
    reject();
}
