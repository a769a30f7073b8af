#include "aermapfilepicker.h"

#include "aermapfilepicker_core.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSqlRecord>

AermapFilePicker::AermapFilePicker(QWidget* owner, const QString& kind, const QString& folder, const QSqlRecord& run)
    : QDialog(owner)
    , kind(kind)
{
    setWindowTitle("File Selection");
    resize(508, 529);
    Files = new QListWidget(this);
    Files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const QString& entry : fileSelectionEntries(kind, folder, run)) {
        auto* item = new QListWidgetItem(entry, Files);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    bAll = new QPushButton("Select All", this);
    bNone = new QPushButton("Deselect All", this);
    bDone = new QPushButton("Done", this);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Files, 0, 0, 4, 1);
    layout->addWidget(bAll, 0, 1);
    layout->addWidget(bNone, 1, 1);
    layout->setRowStretch(2, 1);
    layout->addWidget(bDone, 3, 1);
    connect(bAll, &QPushButton::clicked, this, &AermapFilePicker::bAllClick);
    connect(bNone, &QPushButton::clicked, this, &AermapFilePicker::bNoneClick);
    connect(bDone, &QPushButton::clicked, this, &AermapFilePicker::bDoneClick);
}

void AermapFilePicker::setAllChecked(bool isChecked)
{
    for (int i = 0; i < Files->count(); ++i) {
        Files->item(i)->setCheckState(isChecked ? Qt::Checked : Qt::Unchecked);
    }
}

void AermapFilePicker::bAllClick()
{
    setAllChecked(true);
}

void AermapFilePicker::bNoneClick()
{
    setAllChecked(false);
}

void AermapFilePicker::bDoneClick()
{
    QStringList checked;
    for (int i = 0; i < Files->count(); ++i) {
        QListWidgetItem* item = Files->item(i);
        if (item->isSelected() || item->checkState() == Qt::Checked) {
            checked << item->text();
        }
    }
    chosen = checked;
    accept();
}
