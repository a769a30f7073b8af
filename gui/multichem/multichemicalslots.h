#pragma once
// The slots of a multi-chemical series: up to 15 folders <project>/mcruns/<k>, each running
// one MC run at a time with the public AERMOD, and the batch queue that feeds them. The
// object outlives the manager window, so runs go on when it closes; each run's end is
// handled with what was captured at its start. A slot's results are copied off the
// user-interface thread; the slot stays busy until they are in place.

#include "appstate/modelversion.h"
#include "appstate/processslots.h"
#include "common/fileworkqueue.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
#include <functional>
#include <optional>

class EpaAermodRun;
struct RunFolderInput;
class RunBase;
struct ProgramResult;

// The base run of a series and where its programs are, as they were when a run started.
struct MultiChemicalBaseRun
{
    QString projectDir;
    QString programDir;
    QString runId;   // RUNID as stored, blank-padded
    QString runFile; // RUNFILE as stored, relative to projectDir
    bool treatAsParticulate = false;
};

// What copying a slot's results did.
struct ResultCopy
{
    bool isListed = false; // the source folder could be listed
    QString error;         // why it could not
    QStringList uncopied;  // the files that could not be copied
};

// Copies every file of source into target, each replacing a file of that name only once it
// is whole. Touches files only, so it runs in any thread.
ResultCopy CopyResultFiles(const QString& source, const QString& target);

class MultiChemicalSlots : public QObject, public ProcessSlots
{
    Q_OBJECT
public:
    static constexpr int kMaxSlots = 15;

    MultiChemicalSlots(RunBase& runbase, std::function<bool(const QString&)> statusAdd, QObject* parent);

    // Runs one MC run in slot 1; refused while slot 1 is busy.
    void StartRun(const MultiChemicalBaseRun& base, qint64 mcrunId);
    // Queues the runs over processors - 1 slots (1 to 15); refused while any slot is busy.
    void StartBatch(const MultiChemicalBaseRun& base, const QList<qint64>& mcrunIds, int processors);
    // Prepares slot k (a negative k is 1) and starts the run: 0 when started or after a
    // reported failure, 1 when an error stopped the preparation (its text was shown).
    int ExecuteMCRun(const MultiChemicalBaseRun& base, int slot, qint64 mcrunId);
    QStringList statusLines() const { return lines; }
    bool isAnyBusy() const;
    // The base runs (RUNIDs as stored) of the busy slots' runs.
    QStringList heldRunIds() const;

    int slotCount() const override { return kMaxSlots; }
    bool isBusy(int slot) const override;
    bool isStillActive(int slot) const override;
    void terminate(int slot) override;

signals:
    void statusChanged();
    void slotEnded(int slot);

private:
    struct Preparation;
    bool prepareFolders(const QString& slotFolder, QString& error);
    int prepareInput(const MultiChemicalBaseRun& base, int slot, qint64 mcrunId, Preparation& preparation);
    void copyNamedFiles(const MultiChemicalBaseRun& base, const RunFolderInput& input, const QString& slotFolder);
    void startWorker(const MultiChemicalBaseRun& base, int slot, const Preparation& preparation);
    void SlotTerminate(const MultiChemicalBaseRun& base, int slot, const QString& inputName,
                       const ProgramResult& result);
    void resultsCopied(const MultiChemicalBaseRun& base, int slot, const ResultCopy& copy);
    void nextQueuedRun(const MultiChemicalBaseRun& base, int slot);
    void reportUnstartedRuns();
    void dropQueuedRuns();
    void addLine(const QString& line);
    void logStart(int number, int slot);

    RunBase& runbase;
    std::function<bool(const QString&)> statusAdd;
    RunModelVersion runVersion;
    std::array<QPointer<EpaAermodRun>, kMaxSlots + 1> workers; // index 0 unused
    std::array<QString, kMaxSlots + 1> slotRunIds;               // base run of a slot's run
    std::array<bool, kMaxSlots + 1> isCopying{};                 // results being copied
    std::array<QSet<QString>, kMaxSlots + 1> slotPrepared;       // a slot's files as its run started
    std::optional<std::deque<qint64>> batchQueue;                // none before the first batch
    int batchStarted = 0;
    int batchSlots = 0;
    QStringList lines;
    FileWorkQueue resultCopies; // last: waits for its copies before the rest is freed
};
