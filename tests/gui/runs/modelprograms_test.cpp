#include "runs/modelprograms.h"

#include "programfolder.h"

#include <gtest/gtest.h>

TEST(ModelPrograms, MakerBuildFirstThenThePublicAermod)
{
    struct Case
    {
        const char* name;
        QStringList present;
        const char* model;
        AermodBuild build;
        const char* program;
    };
    const Case kCases[] = {
        {"maker", {"Tessock_A21112", "aermod"}, "A21112", AermodBuild::Maker, "Tessock_A21112"},
        {"versioned public", {"aermod_A21112", "aermod"}, "A21112", AermodBuild::Public,
         "aermod_A21112"},
        {"plain public", {"aermod", "Tessock_A19191"}, "A21112", AermodBuild::Public, "aermod"},
        {"none", {"Tessock_A19191"}, "A21112", AermodBuild::None, ""},
        {"model leading outside", {"Tessock_../x", "aermod"}, "../x", AermodBuild::Public, "aermod"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        ProgramFolder programs(env);
        QDir().mkpath(QDir(programs.path()).filePath("Tessock_.."));
        for (const QString& name : c.present) {
            programs.install("programecho_standin", name);
        }
        const AermodProgram found = findAermodProgram(programs.path(), "Tessock_", c.model);
        EXPECT_EQ(found.build, c.build);
        EXPECT_EQ(found.programName, c.program);
    }
}

TEST(ModelPrograms, ModelNamesAreLettersAndDigits)
{
    EXPECT_TRUE(isValidModelName("A21112"));
    EXPECT_TRUE(isValidModelName("aermod"));
    for (const char* bad : {"", "A 21", "../x", "A/1", "A;1", " A21112"}) {
        EXPECT_FALSE(isValidModelName(bad)) << bad;
    }
}
