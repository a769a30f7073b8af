#pragma once
// A program started and owned by an object of Brevolan (a worker, a console window). Its
// owner may go while the program still runs: a window closed or destroyed with its parent, a
// worker dropped, the program quitting. The child then falls silent first, so no end or
// error reaches an owner already half destroyed, and the program is killed and reaped, never
// left running on its own.

#include <QProcess>

class ChildProcess : public QProcess
{
    Q_OBJECT
public:
    explicit ChildProcess(QObject* owner);
    ~ChildProcess() override;
};
