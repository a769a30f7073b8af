#pragma once
// Process slots over real child processes of the Tessock stand-in, for the monitor and
// shutdown tests: a slot is busy from its start until its end is handled, as the run page's
// end handler empties the slot's input path.

#include "appstate/processslots.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <array>
#include <functional>
#include <memory>

inline QString standinProgram()
{
    return qEnvironmentVariable("BREVOLAN_STANDIN_DIR") + "/tessock_standin";
}

// Keeps the event loop going until condition holds; false after a generous limit.
inline bool waitUntil(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(20000);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

class StandinSlots : public ProcessSlots
{
public:
    static constexpr int kMaxSlots = 15;

    StandinSlots(QString projectDir, int slotTotal)
        : workDir(std::move(projectDir)), count(slotTotal)
    {
    }
    ~StandinSlots() override
    {
        for (auto& process : processes) {
            if (process && process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    // Starts the stand-in as process number slot, staying runMs after its progress lines.
    void start(int slot, int runMs, int exitCode = 0)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("STANDIN_RUN_MS", QString::number(runMs));
        environment.insert("STANDIN_EXIT_CODE", QString::number(exitCode));
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(workDir);
        QProcess* started = process.get();
        QObject::connect(started, &QProcess::finished, started, [this, slot](int code) {
            exitCodes[slot - 1] = wasTerminated[slot - 1] ? kTerminatedExitCode : code;
            if (handleEnds) {
                inputs[slot - 1].clear();
            }
        });
        inputs[slot - 1] = QString("runs/%1/run.inp").arg(slot);
        process->start(standinProgram(), {QString::number(slot)});
        processes[slot - 1] = std::move(process);
    }

    bool hasEnded(int slot) const
    {
        return processes[slot - 1]->state() == QProcess::NotRunning;
    }
    int exitCode(int slot) const { return exitCodes[slot - 1]; }

    int slotCount() const override { return count; }
    bool isBusy(int slot) const override { return !inputs[slot - 1].isEmpty(); }
    bool isStillActive(int slot) const override
    {
        return processes[slot - 1] && !hasEnded(slot);
    }
    void terminate(int slot) override
    {
        wasTerminated[slot - 1] = true;
        processes[slot - 1]->kill();
    }

    // Off: a finished program's end stays unhandled, its slot busy.
    bool handleEnds = true;

private:
    QString workDir;
    int count;
    std::array<std::unique_ptr<QProcess>, kMaxSlots> processes;
    std::array<QString, kMaxSlots> inputs;
    std::array<int, kMaxSlots> exitCodes{};
    std::array<bool, kMaxSlots> wasTerminated{};
};
