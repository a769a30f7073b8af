#pragma once
// The scenario AERMOD re-runs of the scenario page: one scenario's input (.ain) run once
// more in sruns/1, or the selected scenarios dealt over up to seven workers in sruns/1..7,
// so each gets an ordinary AERMOD output (.aou). What a re-run works for is captured at its
// start, and only a run AERMOD says it finished successfully counts as done; every file it
// wrote then comes to sruns.

#include "appstate/processslots.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class ScenarioAermodRun;
class ScenarioAermodBatch;
struct ProgramResult;

// The base run and the programs of a re-run, as they are at its start.
struct RerunSetup
{
    QString programDir; // where the model programs are
    QString projectDir;
    QString model;    // the base run's MODEL
    QString baseFile; // the base run's BASEFILE as stored
};

// The main window's status panel.
struct RerunStatus
{
    std::function<bool(const QString&)> add;
    std::function<bool(const QString&)> remove;
    std::function<bool(const QString&, const QString&)> replace;
};

// The single re-run's copy of its input lines: "   PLOTFILE" lines for the averaging times
// 1, 24, PERIOD and ANNUAL that have none, named "<base>_<time>.plt", inserted before the
// line that precedes "OU FINISHED" (appended when there is none). A name with a blank is
// quoted, as AERMOD would split it.
QStringList withRerunPlotFiles(const QStringList& lines, const QString& base);

class ScenarioReruns : public QObject, public ProcessSlots
{
    Q_OBJECT
public:
    static constexpr int kMaxWorkers = 7;

    ScenarioReruns(RerunStatus status, QObject* parent = nullptr);

    // "Create AERMOD Output": prepares sruns/1 and starts the re-run of runFile (mrunRunFile).
    // False, after its message, when nothing was started.
    bool startSingle(const RerunSetup& setup, const QString& runFile);
    // "Batch for AERMOD Output": the run files dealt over at most workerLimit workers.
    bool startBatch(const RerunSetup& setup, const QStringList& runFiles, int workerLimit);
    bool isActive() const;
    // The status line of a finished batch is removed; true once no batch display is left,
    // when the page's timer can stop.
    bool endBatchStatus();

    int slotCount() const override { return kMaxWorkers; }
    bool isBusy(int slot) const override;
    bool isStillActive(int slot) const override;
    void terminate(int slot) override;

signals:
    // The last worker of a batch has ended.
    void batchEnded();

private:
    bool refuseWhileActive() const;
    bool prepareSingleFolder(const RerunSetup& setup, const QString& runFile);
    void completeSingle(const RerunSetup& setup, const QString& runFile, const ProgramResult& result);
    bool prepareBatchFolders(const RerunSetup& setup, int workerCount);
    void batchWorkerEnded(const RerunSetup& setup, int folder, int done, const QStringList& failures);

    RerunStatus status;
    QPointer<ScenarioAermodRun> single;
    QSet<QString> singlePrepared; // sruns/1's files when the single re-run started
    std::array<QPointer<ScenarioAermodBatch>, kMaxWorkers + 1> workers; // index 0 unused
    int rerunTotal = 0;
    QStringList rerunFailures;
    QString batchStatusLine; // shown until the page's timer ends the display
};
