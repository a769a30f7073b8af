#pragma once
// The scenario post-processor runs of the scenario page: Tallyrun in the project folder
// (a single run, or a batch of one scenario) or in the worker folders sruns/1..7. Each run
// keeps the scenarios it works for from its start; its end stamps them and puts each
// scenario's AERMOD input in front of its report, and only a normal exit with code 0
// counts as success. A scenario source the base file does not hold is named, in the message
// and in the scenario's report, and its scenario's run is not complete.

#include "appstate/processslots.h"
#include "scenariopage_core.h"

#include <QMap>
#include <QObject>
#include <QPointer>

#include <array>

class ProgramRun;
struct ProgramResult;
class QSqlDatabase;

class ScenarioRunner : public QObject, public ProcessSlots
{
    Q_OBJECT
public:
    enum class Kind { Single, Batch };

    explicit ScenarioRunner(QSqlDatabase db, QObject* parent = nullptr);

    // Starts Tallyrun in folder 0 (the project folder) or 1..7 (sruns/<n>) for the runs of
    // its run list, written there beforehand; threads above 0 bounds its threads.
    void start(const QString& programDir, const QString& projectDir, int folder, Kind kind,
               const QList<ScenarioRow>& runs, int threads = 0);
    bool isActive() const;
    // The progress file of the run started last that is still active; empty when idle.
    QString progressFile() const;

    // Slot n holds folder n (1..7); slot 8 the project folder's run.
    int slotCount() const override { return 8; }
    bool isBusy(int slot) const override;
    bool isStillActive(int slot) const override;
    void terminate(int slot) override;

signals:
    // Every run has ended; emitted before the last run's messages are shown.
    void allEnded();

private:
    struct Worker
    {
        QPointer<ProgramRun> run;
        Kind kind = Kind::Single;
        QList<ScenarioRow> scenarios;
        QString projectDir;
        int folder = 0;
    };

    void runEnded(int slot, const ProgramResult& result);
    // Each scenario's sources the run's log says the base file does not hold.
    QMap<int, QStringList> sourcesLeftOut(const Worker& worker) const;
    // leftOut: sourcesLeftOut's answer; a scenario in it is named in its report, and a
    // single run of it is not recorded as successful.
    void completeSingle(const Worker& worker, const QMap<int, QStringList>& leftOut);
    void completeBatch(const Worker& worker, const QMap<int, QStringList>& leftOut);

    QSqlDatabase db;
    std::array<Worker, 8> workers;
    int lastSlot = 0;
};
