#include "sourceselectiondialog.h"

#include "projectdb/runbase.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QVBoxLayout>

SourceSelectionDialog::SourceSelectionDialog(RunBase& runbase, std::optional<QStringList>& handOver, QWidget* owner)
    : QDialog(owner), runbase(runbase), handOver(handOver)
{
    setWindowTitle("Source Selection");
    Sources = new QListWidget(this);
    // Three columns of ids, filled top to bottom.
    Sources->setFlow(QListView::TopToBottom);
    Sources->setWrapping(true);
    Sources->setResizeMode(QListView::Adjust);
    Sources->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* selectAllButton = new QPushButton("Select All", this);
    auto* deselectAllButton = new QPushButton("Deselect All", this);
    auto* done = new QPushButton("Done", this);
    connect(selectAllButton, &QPushButton::clicked, this, [this] { selectAll(true); });
    connect(deselectAllButton, &QPushButton::clicked, this, [this] { selectAll(false); });
    connect(done, &QPushButton::clicked, this, &SourceSelectionDialog::bDoneClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(selectAllButton);
    buttons->addWidget(deselectAllButton);
    buttons->addStretch();
    buttons->addWidget(done);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Sources);
    layout->addLayout(buttons);
    resize(420, 360);
}

void SourceSelectionDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void SourceSelectionDialog::FormActivate()
{
    Sources->clear();
    const QSqlTableModel& stack = runbase.Stack();
    for (int row = 0; row < stack.rowCount(); ++row) {
        auto* item = new QListWidgetItem(stack.record(row).value("SRCID").toString(), Sources);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    Sources->setMinimumWidth(Sources->sizeHintForColumn(0) * 3);
}

void SourceSelectionDialog::selectAll(bool isTicked)
{
    for (int row = 0; row < Sources->count(); ++row) {
        Sources->item(row)->setCheckState(isTicked ? Qt::Checked : Qt::Unchecked);
    }
}

void SourceSelectionDialog::bDoneClick()
{
    for (QListWidgetItem* item : Sources->selectedItems()) {
        item->setCheckState(Qt::Checked);
    }
    if (handOver) {
        QStringList ticked;
        for (int row = 0; row < Sources->count(); ++row) {
            if (Sources->item(row)->checkState() == Qt::Checked) {
                ticked << Sources->item(row)->text();
            }
        }
        handOver = ticked;
    }
    accept();
}
