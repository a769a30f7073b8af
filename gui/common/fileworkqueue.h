#pragma once
// File work that may take long (copies of model results can be gigabytes), done off the
// user-interface thread: one job after another in one background thread, in the order
// given, each followed by its continuation in the queue's own thread. A job touches files
// only, never a widget or the database. The queue waits for its jobs when destroyed; the
// continuations of jobs still pending then are dropped with it.

#include <QObject>
#include <QThreadPool>

#include <functional>

class FileWorkQueue : public QObject
{
    Q_OBJECT
public:
    explicit FileWorkQueue(QObject* parent = nullptr);
    ~FileWorkQueue() override;

    // work runs in the background thread; then runs in this object's thread once it is done.
    void run(std::function<void()> work, std::function<void()> then);
    // No job is waiting, running or waiting for its continuation.
    bool isIdle() const { return pendingJobs == 0; }

private:
    QThreadPool worker;
    int pendingJobs = 0; // changed in this object's thread only
};
