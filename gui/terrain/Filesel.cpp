#include "Filesel.h"

#include "Filesel_core.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSqlRecord>

Tfilesel::Tfilesel(QWidget* owner, const QString& kind, const QString& folder, const QSqlRecord& run)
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
    connect(bAll, &QPushButton::clicked, this, &Tfilesel::bAllClick);
    connect(bNone, &QPushButton::clicked, this, &Tfilesel::bNoneClick);
    connect(bDone, &QPushButton::clicked, this, &Tfilesel::bDoneClick);
}

void Tfilesel::setAllChecked(bool isChecked)
{
    for (int i = 0; i < Files->count(); ++i) {
        Files->item(i)->setCheckState(isChecked ? Qt::Checked : Qt::Unchecked);
    }
}

void Tfilesel::bAllClick()
{
    setAllChecked(true);
}

void Tfilesel::bNoneClick()
{
    setAllChecked(false);
}

void Tfilesel::bDoneClick()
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
