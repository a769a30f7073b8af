#pragma once
// A MULTI base run with point sources and scenarios over it, for the scenario page's tests.

#include "runinputfixture.h"
#include "appstate/workingstate.h"
#include "projectdb/tablecursor.h"
#include "scenarios/scenariopage_core.h"

#include <QFile>
#include <QSqlQuery>

class ScenarioFixture : public RunFixture
{
public:
    ScenarioFixture()
    {
        setCotab({{"POLLUTID", "MULTI"}, {"BASEFILE", "runs\\base.nc1"}, {"MODELOCONC", 1}});
        context.particulateDecided = true;
        QDir().mkpath(path("sruns"));
    }

    void addPoint(const QString& id)
    {
        addSource(id, "POINT", {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 1}, {"STTEMP", 20},
                                {"STVEL", 5}, {"STDIA", 1}});
    }

    // The stack STK1 and a base file, the project's own Tallyrun at hand, and the state the
    // scenario page works in, over run 1 as current (its input runs/one.inp).
    void seedForThePage(WorkingState& main)
    {
        addPoint("STK1");
        writeFile("runs/base.nc1", "a base file");
        QDir().mkpath(env.filePath("programs"));
        QFile::link(qEnvironmentVariable("BREVOLAN_BIN_DIR") + "/Tallyrun", env.filePath("programs/Tallyrun"));
        main.projectDir = projectDir();
        main.programDir = env.filePath("programs");
        main.currentRunId = kRunId;
        main.Frunfile = "runs\\one.inp";
        main.particulateDecided = true;
        runbase->openView(runbase->Cotab());
        runbase->runCursor().moveTo(0);
    }

    // A scenario with its sources' rates (a null QVariant stores NULL); returns its mrunID.
    int addScenario(const QString& runFile, const QString& chemical,
                    const std::vector<std::pair<QString, QVariant>>& rates, const QString& scenarioId = "S1")
    {
        const int id = int(insert("mrun", {{"mrunRunID", kRunId}, {"mrunRunFile", runFile}, {"mrunChemical", chemical},
                                           {"mrunscenID", scenarioId}}));
        for (const auto& [source, rate] : rates) {
            insert("scenstack", {{"sstackMRUNID", id}, {"sstackSourceID", source}, {"sstackSrcType", "POINT"},
                                 {"sstackEmiss", rate}});
        }
        return id;
    }

    ScenarioRow row(int mrunId)
    {
        ScenarioRow scenario;
        QString error;
        EXPECT_TRUE(readScenarioRow(runbase->database(), mrunId, scenario, error)) << error.toStdString();
        return scenario;
    }
};
