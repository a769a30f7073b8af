#include "childprocess.h"

namespace {

// A killed program is gone at once; the bound only keeps a program stuck in the kernel
// from holding the destruction for ever.
constexpr int kKilledWaitMs = 30000;

} // namespace

ChildProcess::ChildProcess(QObject* owner) : QProcess(owner) {}

ChildProcess::~ChildProcess()
{
    // A widget destroys its children before its connections are cut: QProcess's own
    // destructor would report the end to an owner whose destructor has already run.
    blockSignals(true);
    if (state() != NotRunning) {
        kill();
        waitForFinished(kKilledWaitMs);
    }
}
