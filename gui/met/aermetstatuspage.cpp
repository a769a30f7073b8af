#include "aermetstatuspage.h"

#include "appstate/workingstate.h"
#include "aermetstatuspage_core.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const char* const kStepNames[] = {"Job Setup",  "Upper Air Data", "Surface Data", "Onsite Data",
                                  "Retrieval", "Merge",          "Model Files"};
constexpr int kMinimumWidths[] = {135, 155, 600};

} // namespace

AermetStatusPage::AermetStatusPage(const AermetJob& job, const WorkingState& main, QWidget* owner)
    : QWidget(owner)
    , job(job)
    , main(main)
{
    setWindowTitle("Met Status");
    StatusGrid = new QTableWidget(kMetStatusRows + 1, 3, this);
    StatusGrid->horizontalHeader()->hide();
    StatusGrid->verticalHeader()->hide();
    StatusGrid->verticalHeader()->setDefaultSectionSize(50);
    StatusGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StatusGrid->setSelectionMode(QAbstractItemView::NoSelection);
    StatusGrid->setStyleSheet("QTableWidget { background: white; }");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StatusGrid);
    setCell(0, 0, "Job Step");
    setCell(0, 1, "Status");
    setCell(0, 2, "Comments");
    for (int row = 1; row <= kMetStatusRows; ++row) {
        setCell(row, 0, kStepNames[row - 1]);
    }
}

void AermetStatusPage::setCell(int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    QFont font("Tahoma");
    font.setPixelSize(row == 0 || column == 0 ? 16 : 13);
    item->setFont(font);
    if (row == 0 || column == 0) {
        item->setForeground(Qt::blue);
    }
    StatusGrid->setItem(row, column, item);
}

void AermetStatusPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    RefreshStageStatus();
}

void AermetStatusPage::RefreshStageStatus()
{
    const MetStageStatus status = stageStatus(job, main.projectDir);
    statusTexts = status.statusTexts;
    commentTexts = status.commentTexts;
    for (int row = 1; row <= kMetStatusRows; ++row) {
        const QString& text = statusTexts[row - 1];
        // Rows 1-6 show a complete part in capitals.
        setCell(row, 1, row <= 6 && text == "Complete" ? text.toUpper() : text);
        setCell(row, 2, commentTexts[row - 1]);
    }
    StatusGrid->resizeColumnsToContents();
    for (int column = 0; column < 3; ++column) {
        StatusGrid->setColumnWidth(column, std::max(StatusGrid->columnWidth(column) + 8, kMinimumWidths[column]));
    }
}

void AermetStatusPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int height = event->size().height();
    StatusGrid->verticalHeader()->setDefaultSectionSize(std::max(statusRowHeight(height), 1));
    QFont font = StatusGrid->font();
    font.setPointSize(statusFontSize(height));
    StatusGrid->setFont(font);
}
