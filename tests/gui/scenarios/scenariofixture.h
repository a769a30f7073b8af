#pragma once
// A MULTI base run with point sources and scenarios over it, for the scenario page's tests.

#include "runinputfixture.h"
#include "scenarios/scenariopage_core.h"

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
