#include "met/consolewindow.h"

#include "../runs/programfolder.h"
#include "testenvironment.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <memory>

// The console destroyed while its program runs, by itself or with the window that owns it as
// when Brevolan quits: the program is ended and its end reaches no half-destroyed console.
TEST(ConsoleWindow, DestroyedWhileItsProgramRunsEndsTheProgram)
{
    TestEnvironment env;
    StandinSwitches switches{{"STANDIN_RUN_MS", "600000"}};
    for (const bool isWithItsOwner : {false, true}) {
        SCOPED_TRACE(isWithItsOwner ? "with its owner" : "by itself");
        auto owner = std::make_unique<QWidget>();
        auto* console = new ConsoleWindow("Aersurface", standinPath("programecho_standin"), env.path(),
                                          owner.get());
        console->show();
        auto* process = console->findChild<QProcess*>();
        ASSERT_NE(process, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return process->state() == QProcess::Running; }, 20000));
        const qint64 pid = process->processId();

        if (isWithItsOwner) {
            owner.reset();
        } else {
            delete console;
        }
        EXPECT_EQ(::kill(pid_t(pid), 0), -1); // reaped: no such process
        EXPECT_EQ(errno, ESRCH);
    }
}
