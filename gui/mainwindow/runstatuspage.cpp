#include "runstatuspage.h"

#include "mainwindow.h"
#include "aermodinput/aermodinputwriter.h"
#include "projectdb/runbase.h"
#include "runs/modelprograms.h"
#include "runs/runstatus.h"

#include <QHeaderView>
#include <QSqlRecord>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kColumns = 3;
constexpr int kMinimumColumnWidths[kColumns - 1] = {124, 132}; // the comments take the rest
constexpr int kRowHeight = 50;

} // namespace

RunStatusPage::RunStatusPage(QWidget* owner)
    : QWidget(owner)
{
    setWindowTitle("Run Status");
    StatusGrid = new QTableWidget(kStatusRows + 1, kColumns, this);
    StatusGrid->horizontalHeader()->hide();
    StatusGrid->verticalHeader()->hide();
    StatusGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    StatusGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    StatusGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StatusGrid->setWordWrap(true);
    // The comments take the width left and wrap in it, so a long one is read without scrolling.
    StatusGrid->horizontalHeader()->setStretchLastSection(true);
    connect(StatusGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column == kColumns - 1) {
            fitRows(); // the comments wrap anew in their new width
        }
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(StatusGrid);

    const QStringList columnTitles = statusColumnTitles();
    for (int column = 0; column < kColumns; ++column) {
        setCell(column, 0, columnTitles[column]);
    }
    const QStringList rowTitles = statusRowTitles();
    for (int row = 1; row <= kStatusRows; ++row) {
        setCell(0, row, rowTitles[row - 1]);
    }
    ClearRunStatus();
}

void RunStatusPage::setCell(int column, int row, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setToolTip(text); // a long comment is readable whole
    if (row == 0 || column == 0) {
        QFont font = item->font();
        font.setPixelSize(16);
        item->setFont(font);
        item->setForeground(Qt::blue);
    }
    StatusGrid->setItem(row, column, item);
}

void RunStatusPage::ClearRunStatus()
{
    // The lists keep an entry per check, which readers index without asking.
    statusTexts = QStringList(kStatusRows);
    statusComments = QStringList(kStatusRows);
    for (int row = 1; row <= kStatusRows; ++row) {
        setCell(1, row, "");
        setCell(2, row, "");
    }
}

void RunStatusPage::showRunStatus(const RunStatus& status)
{
    statusTexts = status.statusTexts;
    statusComments = status.statusComments;
    for (int row = 1; row <= kStatusRows; ++row) {
        setCell(1, row, statusCellText(row, statusTexts[row - 1]));
        setCell(2, row, statusComments[row - 1]);
    }
    fitRows();
}

void RunStatusPage::RefreshRunStatus()
{
    if (!mainForm || mainForm->currentRunId.isEmpty()) {
        ClearRunStatus();
        // The gate lists stay empty: only the grid says why there is nothing to check.
        setCell(1, kControlRow, "No run is selected");
        setCell(2, kControlRow, "Choose a run in the run list, or make one with Run Setup > Create New Run");
        fitRows();
        return;
    }
    // A refresh that stops part-way must not leave an earlier run's gates standing.
    ClearRunStatus();
    if (!mainForm->postPendingEdits()) {
        return;
    }
    RunStatusContext context{mainForm->Runbase->database(), mainForm->projectDir, mainForm->currentRunId,
                             mainForm->Frunfile};
    context.inputCheck = [](bool treatAsParticulate) {
        RunInputContext input(*mainForm->Runbase, mainForm->runControl());
        input.projectDir = mainForm->projectDir;
        input.runFile = mainForm->Frunfile;
        input.currentRunId = mainForm->currentRunId;
        input.treatAsParticulate = treatAsParticulate;
        return createInputCheck(input, modelProgramFolder(*mainForm));
    };
    ParticulateDecision particulate{mainForm->treatAsParticulate, mainForm->particulateDecided};
    const std::optional<RunStatus> status =
        evaluateRunStatus(mainForm->currentRun(), context, particulate);
    mainForm->treatAsParticulate = particulate.treatAsParticulate;
    mainForm->particulateDecided = particulate.particulateDecided;
    if (status) {
        showRunStatus(*status);
    }
}

void RunStatusPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void RunStatusPage::FormShow()
{
    RefreshRunStatus();
    for (int column = 0; column < kColumns - 1; ++column) {
        StatusGrid->resizeColumnToContents(column);
        const int fitted = StatusGrid->columnWidth(column) + 8;
        StatusGrid->setColumnWidth(column, std::max(fitted, kMinimumColumnWidths[column]));
    }
    fitRows();
}

void RunStatusPage::fitRows()
{
    StatusGrid->resizeRowsToContents();
    for (int row = 0; row < StatusGrid->rowCount(); ++row) {
        StatusGrid->setRowHeight(row, std::max(StatusGrid->rowHeight(row), kRowHeight));
    }
}

