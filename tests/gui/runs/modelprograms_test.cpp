#include "runs/modelprograms.h"

#include "appstate/workingstate.h"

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
    // The order is Tessock_ plus the model, aermod_ plus the model, then plain aermod. A Tessock_
    // build of another model is passed over: with Tessock_A19191 present and A21112 wanted, plain
    // aermod is taken, or nothing if it is absent.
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
        // A folder really named "Tessock_.." lets the last case install its link at Tessock_../x.
        // A file then does exist under prefix plus model, and the lookup must still turn to
        // aermod. Without the folder the link could not be made and the case would prove nothing.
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
    // A model name becomes part of a program's file name, so separators, dots and blanks are
    // refused, a leading blank included.
    for (const char* bad : {"", "A 21", "../x", "A/1", "A;1", " A21112"}) {
        EXPECT_FALSE(isValidModelName(bad)) << bad;
    }
}

TEST(ModelPrograms, TheFolderIsTheOneTheSettingsNameElseTheProgramFolder)
{
    WorkingState state;
    state.programDir = "/opt/brevolan/bin";
    EXPECT_EQ(modelProgramFolder(state), "/opt/brevolan/bin");
    // The setting wins while programDir is still set; programDir counts only as long as the
    // setting is unset.
    state.modelProgramDir = "/home/u/epa/bin";
    EXPECT_EQ(modelProgramFolder(state), "/home/u/epa/bin");
}

// A missing program is reported with the folder looked in, every name looked for and the
// setting that names another folder.
TEST(ModelPrograms, NotFoundNamesTheFolderTheNamesAndTheSetting)
{
    const QString tail = ". Put the program there, or name the folder that holds it under File > "
                         "Settings, \"Model Programs Folder\".";
    EXPECT_EQ(aermodNotFoundMessage("/opt/b", "A21112"),
              "AERMOD was not found. Brevolan looks for it in the folder /opt/b under the name "
              "Tessock_A21112, aermod_A21112 or aermod" + tail);
    // A model name that is not valid adds no versioned names to the message, which leaves plain
    // aermod as the one name looked for.
    EXPECT_EQ(aermodNotFoundMessage("/opt/b", "../x"),
              "AERMOD was not found. Brevolan looks for it in the folder /opt/b under the name aermod" + tail);
    EXPECT_EQ(programNotFoundMessage("AERMAP", "/opt/b", {"Grelton", "aermap"}),
              "AERMAP was not found. Brevolan looks for it in the folder /opt/b under the name "
              "Grelton or aermap" + tail);
}

TEST(ModelPrograms, TheSummarySaysWhichNameTheFolderHolds)
{
    TestEnvironment env;
    ProgramFolder programs(env);
    // The names are chosen to hit different places in each list: aermod is the last of its three,
    // aermet_24142 matches the pattern aermet_*, and bpipprm is the second of two.
    for (const char* name : {"aermod", "aermet_24142", "bpipprm"}) {
        programs.install("programecho_standin", name);
    }
    // The model name fills in the AERMOD names only; the other lines keep fixed names or a
    // pattern. What follows the colon is the name actually present.
    EXPECT_EQ(modelProgramSummary(programs.path(), "A24142"),
              (QStringList{"AERMOD (Tessock_A24142, aermod_A24142, aermod): aermod",
                           "AERMET (Hovard_*, aermet_*, aermet): aermet_24142",
                           "AERMAP (Grelton, aermap): not found",
                           "BPIPPRM (libCobbwell.so, bpipprm): bpipprm",
                           "SCREEN3 (screen3): not found",
                           "AERPLOT (aerplot_16216, aerplot): not found"}));
}

// The run page, its launch line and Settings name the AERMOD program of a run and the
// version it says it is, and say so when that is not the run's model version.
TEST(ModelPrograms, TheNoteSaysWhichAermodVersionRunsTheRun)
{
    struct Case
    {
        const char* name;
        const char* standin;
        const char* program;
        const char* version; // the version the stand-in's output names
        const char* model;
        QString note;
    };
    const QString lead = "AERMOD program for model version ";
    // The digits of the model are compared with the version the program tells: A24142 agrees with
    // 24142, A21112 does not. On a mismatch the note lists the names that would have come before
    // the one found, so it gives two for plain aermod but only the Tessock_ name for
    // aermod_A21112.
    const Case kCases[] = {
        {"the model's own", "aermod_standin", "aermod_A21112", "21112", "A21112",
         lead + "A21112: aermod_A21112, AERMOD 21112"},
        {"another version in its place", "aermod_standin", "aermod", "24142", "A21112",
         lead + "A21112: aermod, AERMOD 24142, not version A21112 (the folder holds no Tessock_A21112 or "
                "aermod_A21112)"},
        {"the public AERMOD of the model", "aermod_standin", "aermod", "24142", "A24142",
         lead + "A24142: aermod, AERMOD 24142"},
        {"a versioned name of another version", "aermod_standin", "aermod_A21112", "24142", "A21112",
         lead + "A21112: aermod_A21112, AERMOD 24142, not version A21112 (the folder holds no Tessock_A21112)"},
        {"the maker's build", "tessock_standin", "Tessock_A21112", "", "A21112",
         lead + "A21112: Tessock_A21112 (the maker's build)"},
        {"a program that tells no version", "programecho_standin", "aermod", "", "A21112",
         lead + "A21112: aermod (it did not tell its AERMOD version)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        ProgramFolder programs(env);
        programs.install(c.standin, c.program);
        StandinSwitches switches{{"STANDIN_AERMOD_VERSION", c.version}};
        EXPECT_EQ(aermodProgramNote(programs.path(), c.model), c.note);
    }
    // With no program at all, the not-found message takes the place of the note.
    EXPECT_EQ(aermodProgramNote("/no/folder", "A21112"), aermodNotFoundMessage("/no/folder", "A21112"));
}

// The public AERMODs say their versions as the stand-in does.
TEST(ModelProgramsPublic, TheNoteReadsThePublicAermodsVersions)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod21112");
    TestEnvironment env;
    ProgramFolder programs(env);
    programs.installModel("aermod", "aermod_standin", "aermod");
    programs.installModel("aermod21112", "aermod_standin", "aermod_A21112");
    EXPECT_EQ(aermodProgramNote(programs.path(), "A21112"),
              "AERMOD program for model version A21112: aermod_A21112, AERMOD 21112");
    EXPECT_EQ(aermodProgramNote(programs.path(), "A19191"),
              "AERMOD program for model version A19191: aermod, AERMOD 24142, not version A19191 (the folder "
              "holds no Tessock_A19191 or aermod_A19191)");
}
