/*
 * Runs jobs through a queue that works them off one at a time on another thread and hands each
 * continuation back to the thread that owns the queue. The first test pumps the owner's events
 * until the queue is idle; the second destroys a queue with work outstanding.
 */
#include "common/fileworkqueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

TEST(FileWorkQueue, JobsRunInOrderAwayFromTheOwnersThread)
{
    FileWorkQueue queue;
    // Guards done and the job flag, which the jobs write from another thread.
    QMutex lock;
    QStringList done;
    QStringList continued;
    bool isAnyJobInOwnersThread = false;
    bool isEveryContinuationInOwnersThread = true;
    for (const QString name : {"first", "second", "third"}) {
        queue.run(
            [&, name] {
                QThread::msleep(name == "first" ? 30 : 0); // a slow first job still ends first
                const QMutexLocker locked(&lock);
                done << name;
                isAnyJobInOwnersThread |= QThread::currentThread() == queue.thread();
            },
            [&, name] {
                continued << name;
                isEveryContinuationInOwnersThread &= QThread::currentThread() == queue.thread();
            });
    }
    EXPECT_FALSE(queue.isIdle());
    QElapsedTimer guard;
    guard.start();
    // Continuations need this thread's event loop, so sleeping here instead would never let them
    // run; the guard ends a stuck queue after ten seconds.
    while (!queue.isIdle() && guard.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_TRUE(queue.isIdle());
    EXPECT_EQ(done, (QStringList{"first", "second", "third"}));
    EXPECT_EQ(continued, done);
    EXPECT_FALSE(isAnyJobInOwnersThread);
    EXPECT_TRUE(isEveryContinuationInOwnersThread);
}

TEST(FileWorkQueue, DestroyedQueueWaitsForItsJobsAndDropsTheirContinuations)
{
    std::atomic<int> jobsDone = 0;
    bool isContinued = false;
    {
        FileWorkQueue queue;
        for (int i = 0; i < 2; ++i) {
            queue.run([&jobsDone] {
                QThread::msleep(20);
                ++jobsDone;
            }, [&isContinued] { isContinued = true; });
        }
    }
    EXPECT_EQ(jobsDone, 2);
    // Gives a continuation still posted its chance to run.
    QCoreApplication::processEvents();
    EXPECT_FALSE(isContinued);
}
