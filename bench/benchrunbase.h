#pragma once
// What the run-base benchmarks share: a timer and a fresh run base in a temporary folder.

#include "projectdb/runbase.h"

#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <memory>

inline double secondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// A created and verified run base "bench" in databaseDir; none (after a printed line) when
// it cannot be made.
inline std::unique_ptr<RunBase> benchRunBase(const QString& databaseDir, const char* benchName)
{
    auto runbase = std::make_unique<RunBase>();
    runbase->setDatabaseDir(databaseDir);
    QDir().mkpath(databaseDir);
    if (!runbase->CreateRunBase("bench") || !runbase->VerifyRunBase("bench")) {
        std::printf("%s: no run base: %s\n", benchName, qPrintable(runbase->lastError()));
        return nullptr;
    }
    return runbase;
}
