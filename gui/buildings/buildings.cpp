/*
 * Builds the page's widgets, one tab with a table above two buttons, all owned through Qt parents,
 * and offers a reset that makes the main window forget which building file it has loaded.
 */
#include "buildings.h"

#include "common/emptypage.h"
#include "mainwindow/mod.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

Tfrmbuild::Tfrmbuild(QWidget* owner)
    : QWidget(owner)
{
    setWindowTitle("Buildings");
    JvPageControl1 = new QTabWidget(this);
    QWidget* sheet = addEmptySheet(JvPageControl1, "Buildings");
    stackGrid = new QTableView(sheet);
    bimport = new QPushButton("Import / Export", sheet);
    bProcess = new QPushButton("Create BPIP Files", sheet);
    sheet->layout()->addWidget(stackGrid);
    sheet->layout()->addWidget(bimport);
    sheet->layout()->addWidget(bProcess);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(JvPageControl1);
}

void Tfrmbuild::LoadBuildingFile()
{
}

void Tfrmbuild::ClearBuildingTables()
{
    // Without a main window there is nothing to forget, so the call does nothing.
    if (mainForm) {
        mainForm->loadedBuildingFile.clear();
    }
}

bool Tfrmbuild::HasBuildingFile() const
{
    return false;
}
