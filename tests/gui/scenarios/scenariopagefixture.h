#pragma once
// The scenario page over a MULTI base run of plant PL1 with two point sources and three
// scenarios, driven offscreen through its menus, navigators and dialogs.

#include "scenariofixture.h"
#include "common/modal.h"
#include "appstate/workingstate.h"
#include "projectdb/tablecursor.h"
#include "scenarios/scenariopage.h"

#include <QLineEdit>
#include <QMenu>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QToolButton>

class ScenarioPageFixture : public ScenarioFixture
{
public:
    ScenarioPageFixture()
    {
        addPoint("STK1");
        addPoint("STK2");
        insert("plant.plant", {{"ID", "PL1"}});
        main.projectDir = projectDir();
        main.currentRunId = kRunId;
        main.currentPlantId = "PL1";
        runbase->openView(runbase->Cotab());
        runbase->runCursor().moveTo(0);
        lead = addScenario("S1_Lead", "Lead", {{"STK1", 2}, {"STK2", 3}});
        zinc = addScenario("S2_Zinc", "Zinc oxide", {{"STK2", 1}}, "S2");
        benzene = addScenario("S1_Benzene", "Benzene", {}, "S1");
        insert("mrun", {{"mrunRunID", "    9"}, {"mrunRunFile", "S9_Lead"}, {"mrunChemical", "Lead"},
                        {"mrunscenID", "S9"}}); // another base run's scenario
        runbase->OpenScenarioRuns(kRunId);
        page = std::make_unique<ScenarioPage>(*runbase, main, nullptr);
    }

    ~ScenarioPageFixture() { installModalHandler({}); }

    // Triggers a menu item of one of the page's buttons, as the user clicks it; a path of
    // captions reaches into sub-menus.
    void choose(QToolButton* button, const QStringList& captions)
    {
        QMenu* menu = button->menu();
        for (qsizetype i = 0; i < captions.size(); ++i) {
            QAction* found = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->text() == captions[i]) {
                    found = action;
                }
            }
            ASSERT_NE(found, nullptr) << captions[i].toStdString();
            ASSERT_TRUE(found->isEnabled()) << captions[i].toStdString();
            if (i + 1 < captions.size()) {
                menu = found->menu();
                ASSERT_NE(menu, nullptr);
            } else {
                found->trigger();
            }
        }
    }

    // Makes a scenario the list's current row, as a click in the list does.
    void showScenario(int mrunId)
    {
        for (int row = 0; row < runbase->fdqMRuns().rowCount(); ++row) {
            if (runbase->fdqMRuns().index(row, 0).data().toInt() == mrunId) {
                page->grmrun->setCurrentIndex(runbase->fdqMRuns().index(row, 1));
            }
        }
        ASSERT_EQ(currentScenario(), mrunId);
    }

    int currentScenario() const { return page->currentMrunId; }

    // "source|emission" of the rows the detail grid shows; NULL as "-".
    QStringList shownSources() const
    {
        QSqlTableModel& sources = runbase->fdqScenarioSources();
        QStringList shown;
        for (int row = 0; row < sources.rowCount(); ++row) {
            const QVariant emission = sources.record(row).value("sstackEmiss");
            shown << sources.record(row).value("sstackSourceID").toString() + "|"
                    + (emission.isNull() ? "-" : emission.toString());
        }
        return shown;
    }

    WorkingState main;
    int lead = 0, zinc = 0, benzene = 0;
    std::unique_ptr<ScenarioPage> page;
};
