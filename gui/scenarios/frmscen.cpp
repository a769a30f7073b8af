/*
 * Builds the scenario page with its two tabs and answers the main window's questions about it; the
 * run list grid starts without a model.
 */
#include "frmscen.h"

#include "common/emptypage.h"

#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

Tscenrun::Tscenrun(QWidget* owner)
    : QWidget(owner)
{
    setWindowTitle("Scenario Runs");
    JvPageControl1 = new QTabWidget(this);
    QWidget* list = addEmptySheet(JvPageControl1, "Scenario Run List");
    addEmptySheet(JvPageControl1, "Scenario Detail");
    grmrun = new QTableView(list);
    list->layout()->addWidget(grmrun);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(JvPageControl1);
}

bool Tscenrun::LoadScenarioSources(int mrunId)
{
    return mrunId >= 1;
}

void Tscenrun::ArchiveScenarioFiles(int which)
{
    // TODO: the archive comes with the scenario work; until then no scenario run writes files.
    Q_UNUSED(which);
}

bool Tscenrun::HasRunningBatch() const
{
    // A QPointer turns null by itself when its object is deleted, so a worker counts as running
    // until it is destroyed.
    return std::any_of(batchThreads.begin(), batchThreads.end(),
                       [](const QPointer<QObject>& worker) { return !worker.isNull(); });
}
