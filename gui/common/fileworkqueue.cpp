#include "fileworkqueue.h"

#include <QThread>

FileWorkQueue::FileWorkQueue(QObject* parent)
    : QObject(parent)
{
    // One thread keeps the jobs in order: a later copy of a file replaces an earlier one.
    worker.setMaxThreadCount(1);
    worker.setThreadPriority(QThread::LowPriority);
}

FileWorkQueue::~FileWorkQueue()
{
    worker.waitForDone();
}

void FileWorkQueue::run(std::function<void()> work, std::function<void()> then)
{
    ++pendingJobs;
    worker.start([this, work = std::move(work), then = std::move(then)] {
        work();
        QMetaObject::invokeMethod(
            this,
            [this, then] {
                --pendingJobs;
                then();
            },
            Qt::QueuedConnection);
    });
}
