/*
 * Checks what confirmShutdown asks, which processes it ends and what it returns, with real child
 * processes in StandinSlots playing AERMOD and scenario runs. Answers are queued before the call
 * and are used up in the order of the questions. The running flag is passed in and read back, so
 * it is checked along with the returned CloseAction. Process ends arrive through the event loop,
 * so a test waits with waitUntil before it reads an exit code.
 */
#include "mainwindow/shutdown.h"

#include "standinslots.h"
#include "testenvironment.h"

#include <gtest/gtest.h>

namespace {

const QString kAermodQuestion =
    "AERMOD is still running. Do you still want to shut down the application?";
const QString kScenarioQuestion =
    "Scenario Model is still running. Do you still want to shut down the application?";

constexpr int kScenarioSlots = 7;
// One minute is longer than the 20 seconds waitUntil allows, so such a process does not end by
// itself during a wait.
constexpr int kLong = 60000;

} // namespace

TEST(Shutdown, YesEndsOnlyTheProcessesStillRunningWithTheTerminatedCode)
{
    TestEnvironment env;
    StandinSlots aermod(env.path(), StandinSlots::kMaxSlots);
    aermod.start(1, 0);
    // Slot 1 ends by itself with code 0 before the question, so its code can later show that Yes
    // left it alone.
    ASSERT_TRUE(waitUntil([&] { return !aermod.isBusy(1); }));
    for (int slot = 2; slot <= 4; ++slot) {
        aermod.start(slot, kLong);
    }
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    bool aermodRunning = true;

    EXPECT_EQ(confirmShutdown(aermodRunning, aermod, nullptr), CloseAction::Free);
    EXPECT_EQ(env.prompter().texts(), QStringList{kAermodQuestion});
    EXPECT_FALSE(aermodRunning);
    ASSERT_TRUE(waitUntil([&] { return !aermod.isBusy(2) && !aermod.isBusy(3) && !aermod.isBusy(4); }));
    EXPECT_EQ(aermod.exitCode(1), 0);
    for (int slot = 2; slot <= 4; ++slot) {
        EXPECT_EQ(aermod.exitCode(slot), kTerminatedExitCode) << slot;
    }
}

TEST(Shutdown, NoKeepsTheWindowAndTheProcesses)
{
    TestEnvironment env;
    StandinSlots aermod(env.path(), StandinSlots::kMaxSlots);
    aermod.start(1, kLong);
    env.prompter().queueAnswer(Prompter::Answer::No);
    bool aermodRunning = true;

    EXPECT_EQ(confirmShutdown(aermodRunning, aermod, nullptr), CloseAction::None);
    EXPECT_TRUE(aermodRunning);
    EXPECT_TRUE(aermod.isStillActive(1));
}

TEST(Shutdown, AnEndedButUnhandledProcessIsNeitherAskedAboutNorEnded)
{
    TestEnvironment env;
    StandinSlots aermod(env.path(), StandinSlots::kMaxSlots);
    // Slot 1 now stays busy although its program is gone, which sets isBusy and isStillActive
    // apart.
    aermod.handleEnds = false;
    aermod.start(1, 0, 5);
    ASSERT_TRUE(waitUntil([&] { return aermod.hasEnded(1); }));
    bool aermodRunning = true;

    EXPECT_EQ(confirmShutdown(aermodRunning, aermod, nullptr), CloseAction::Free);
    EXPECT_TRUE(env.prompter().texts().isEmpty());
    EXPECT_FALSE(aermodRunning);
    EXPECT_EQ(aermod.exitCode(1), 5);
}

TEST(Shutdown, YesToAermodAndNoToScenarioKeepsTheWindowWithAermodEnded)
{
    TestEnvironment env;
    StandinSlots aermod(env.path(), StandinSlots::kMaxSlots);
    StandinSlots scenario(env.path(), kScenarioSlots);
    aermod.start(1, kLong);
    // Slot 7 is the last of the scenario slots, so the whole range has to be looked at to find it.
    scenario.start(7, kLong);
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    env.prompter().queueAnswer(Prompter::Answer::No);
    bool aermodRunning = true;

    EXPECT_EQ(confirmShutdown(aermodRunning, aermod, &scenario), CloseAction::None);
    EXPECT_EQ(env.prompter().texts(), (QStringList{kAermodQuestion, kScenarioQuestion}));
    EXPECT_FALSE(aermodRunning);
    ASSERT_TRUE(waitUntil([&] { return !aermod.isBusy(1); }));
    EXPECT_EQ(aermod.exitCode(1), kTerminatedExitCode);
    EXPECT_TRUE(scenario.isStillActive(7));

    // The second close asks about the scenario alone, as AERMOD was ended by the first.
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    EXPECT_EQ(confirmShutdown(aermodRunning, aermod, &scenario), CloseAction::Free);
    EXPECT_EQ(env.prompter().lastText(), kScenarioQuestion);
}
