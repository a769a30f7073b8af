#pragma once
// A base run with three sources and its own input file, MC runs with emissions, and a
// program folder whose public AERMOD is the stand-in: what a series needs to run.

#include "../aermodinput/runinputfixture.h"
#include "../runs/programfolder.h"
#include "aermodcase.h"
#include "multichem/multichemicalrundialog_core.h"
#include "multichem/multichemicalslots.h"

#include <QCoreApplication>
#include <QElapsedTimer>

class SeriesFixture : public RunFixture
{
public:
    SeriesFixture() : programs(env)
    {
        programs.install("aermod_standin", "aermod");
        useShortMet();
        setCotab({{"POLLUTID", "OTHER"}, {"MODELOCONC", 1}, {"PLTFL1NAM", "plt1.plf"}, {"PLTFL1HVL", "1ST"},
                  {"GCNAME", "CAR1"}, {"GCXINIT", -100}, {"GCXNUM", 3}, {"GCXDELTA", 100}, {"GCYINIT", -100},
                  {"GCYNUM", 3}, {"GCYDELTA", 100}});
        addSource("STK1", "POINT", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 30}, {"MEMISS", 1}, {"STTEMP", 150},
                                    {"STVEL", 10}, {"STDIA", 2}});
        addSource("VOL1", "VOLUME", {{"XS", 10}, {"YS", 20}, {"ZS", 1}, {"HT", 5}, {"MEMISS", 1},
                                     {"SYINIT", 2}, {"SZINIT", 1.5}});
        EXPECT_TRUE(write().isWritten);
        base = {projectDir(), programs.path(), kRunId, "runs\\one.inp", false};
    }

    // Two days of met data as met/day.sfc and met/day.pfl, and the run's period and years
    // made theirs.
    void useShortMet()
    {
        writeShortMet(path("met"), "day");
        setCotab({{"SYEAR", "2024"}, {"UYEAR", "2024"}, {"STRTYR", "24"}, {"ENDYR", "24"}, {"ENDMON", "1"},
                  {"ENDDAY", "2"}});
    }

    // An MC run of the series "MC" whose sources emit emission.
    qint64 addMcRun(const QString& chemical, double emission = 1.5)
    {
        qint64 id = 0;
        QString error;
        EXPECT_TRUE(InsertMcRun(runbase->database(), kRunId, "MC_" + chemical, chemical, "MC", id, error));
        EXPECT_TRUE(CopyBaseRunSources(runbase->database(), id, kRunId, error));
        QSqlQuery query(runbase->database());
        query.prepare("UPDATE mcstack SET mcstackEmiss = ? WHERE mcstackMCRUNID = ?");
        query.addBindValue(emission);
        query.addBindValue(id);
        EXPECT_TRUE(query.exec());
        return id;
    }

    // Lets the slots' programs end; a stuck program fails the test instead of hanging it.
    void waitForSlots(MultiChemicalSlots& runner)
    {
        QElapsedTimer guard;
        guard.start();
        while (runner.isAnyBusy() && guard.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        ASSERT_FALSE(runner.isAnyBusy()) << "slots still busy";
    }

    ProgramFolder programs;
    MultiChemicalBaseRun base;
};
