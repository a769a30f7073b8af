/*
 * Checks the two ways to a base run path, a chosen folder and a typed text. Both yield the path of
 * the .nc1 file named after the run file, or no value after a refusal, and the tests read the
 * refusals from the environment's prompter.
 */
#include "appstate/multibaserun.h"

#include "testenvironment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

const QString kTooLongMessageStart =
    "The path you selected with the name of the base run file is greater than 80 characters.";

} // namespace

TEST(MultiBaseRun, BaseRunPathOf80CharactersIsAcceptedAnd81Refused)
{
    TestEnvironment env;
    const QString runFile = "runs\\base.inp"; // base.nc1: 8 characters
    // A folder whose full path with "/base.nc1" is exactly 80 characters.
    const QString folder80 = env.filePath(QString(80 - 9 - env.path().size() - 1, 'a'));
    const QString folder81 = folder80 + "b";
    QDir().mkpath(folder80);
    // Both folders exist, so the length alone can cause the refusal.
    QDir().mkpath(folder81);

    EXPECT_EQ(chosenBaseRunPath(folder80, runFile), folder80 + "/base.nc1");
    EXPECT_EQ(typedBaseRunPath(folder80 + "/", runFile), folder80 + "/base.nc1");
    EXPECT_TRUE(env.prompter().texts().isEmpty());

    EXPECT_EQ(chosenBaseRunPath(folder81, runFile), std::nullopt);
    EXPECT_EQ(env.prompter().lastText(),
              "The path you selected with the name of the base run file is greater than 80 "
              "characters.  \t\t\tPlease choose another path with fewer characters.\n\nHint: "
              "Create and then choose a folder \t\t\tin the root drive - i.e. "
              "C:\\BaseRunFiles.\n\nSelected path with file name is 81 characters: "
                  + folder81 + "/base.nc1");

    // A typed path that names the file itself is checked for its length too.
    EXPECT_EQ(typedBaseRunPath(folder81 + "/base.nc1", runFile), std::nullopt);
    EXPECT_TRUE(env.prompter().lastText().startsWith(kTooLongMessageStart));
    // A text that already ends in the file's name is returned as typed, without a prompt for its
    // folder.
    EXPECT_EQ(typedBaseRunPath("/nowhere/base.nc1", runFile), "/nowhere/base.nc1");
}

TEST(MultiBaseRun, BaseRunPathNeedsAnExistingFolder)
{
    TestEnvironment env;
    EXPECT_EQ(typedBaseRunPath("  ", "runs\\base.inp"), std::nullopt);
    EXPECT_EQ(typedBaseRunPath("/no/such/folder", "runs\\base.inp"), std::nullopt);
    EXPECT_EQ(env.prompter().texts(),
              (QStringList{"You need to specify a path for the Base Run!",
                           "Please enter a valid Base Run Path in order to proceed, or deselect "
                           "MULTI from the \t\t\t\tPOLLUTANT ID field.\n\nCurrent Base Run Path "
                           "is: /no/such/folder"}));
}
