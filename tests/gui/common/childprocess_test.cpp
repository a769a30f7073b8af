#include "common/childprocess.h"

#include "../runs/programfolder.h"
#include "testenvironment.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace {

// An owner as the program has them: a window whose handlers hear from its child process.
class Owner : public QWidget
{
public:
    Owner(const QString& program, QStringList& heard) : process(new ChildProcess(this))
    {
        connect(process, &QProcess::finished, this, [&heard] { heard << "finished"; });
        connect(process, &QProcess::errorOccurred, this, [&heard] { heard << "error"; });
        connect(process, &QProcess::stateChanged, this, [&heard] { heard << "state"; });
        process->start(program, {});
    }

    ChildProcess* process;
};

} // namespace

// Destroyed with its owner while the program runs, after the owner's own destructor: the
// program is killed and reaped, and neither its end nor its change of state reaches the
// owner.
TEST(ChildProcess, DestroyedWithItsOwnerEndsTheProgramSilently)
{
    TestEnvironment env;
    StandinSwitches switches{{"STANDIN_RUN_MS", "600000"}};
    QStringList heard;
    auto* owner = new Owner(standinPath("programecho_standin"), heard);
    ASSERT_TRUE(owner->process->waitForStarted(20000));
    const qint64 pid = owner->process->processId();
    ASSERT_GT(pid, 0);
    heard.clear();

    delete owner;
    EXPECT_TRUE(heard.isEmpty()) << heard.join(' ').toStdString();
    EXPECT_EQ(::kill(pid_t(pid), 0), -1); // reaped: no such process
    EXPECT_EQ(errno, ESRCH);
}
