#pragma once
// The run management page "AERMOD Submit", embedded in the main window. For now it holds
// what the main window uses: the panel, the two memos, the run-file list and the process
// slots; creating inputs and running AERMOD come with the run-execution work.

#include "mainwindow/processslots.h"

#include <QPointer>
#include <QProcess>
#include <QWidget>

#include <array>

class FileListBox;
class QPlainTextEdit;

class Taersubmit : public QWidget, public ProcessSlots
{
    Q_OBJECT
public:
    explicit Taersubmit(QWidget* owner);

    // Deletes a base result file with its time list (<name less its last 4 characters>
    // _times.lst), then, whether or not it existed, the companions with the extensions .nc2,
    // .nc3 and .nc4. Missing files are skipped; nothing is reported.
    void DeleteBaseRunFiles(const QString& baseFile);

    // True while any process slot holds an input path.
    bool HasRunningProcess() const;

    QWidget* JvPanel1 = nullptr;
    QPlainTextEdit* status = nullptr;
    QPlainTextEdit* output = nullptr;
    FileListBox* FileListBox1 = nullptr;

    int processCount = 1;
    // Entry k-1 holds the input path of process k while it runs.
    std::array<QString, 15> processInputs;
    // Entry k-1 holds process k while it runs; the run launch sets it.
    std::array<QPointer<QProcess>, 15> processHandles;

    // The slots as the main window's monitor and shutdown see them.
    int slotCount() const override { return int(processInputs.size()); }
    bool isBusy(int slot) const override;
    bool isStillActive(int slot) const override;
    void terminate(int slot) override;
    // Process k was ended at shutdown: its end handler reports kTerminatedExitCode.
    bool wasTerminated(int slot) const { return terminatedSlots.at(slot - 1); }

private:
    std::array<bool, 15> terminatedSlots{};
};

// The long-lived instance, created at start-up.
inline QPointer<Taersubmit> aersubmit;
