// Run file names of new scenarios and multi-chemical runs: cleaned, then made unique.

#include "../aermodinput/runinputfixture.h"
#include "projectdb/runfilename.h"

TEST(RunFileName, CleanedFirstThenMadeUniqueInEitherTable)
{
    for (const RunFileTable* runs : {&kScenarioRuns, &kMcRuns}) {
        SCOPED_TRACE(runs->table);
        RunFixture fixture;
        // The same names are taken in both tables, so the expected results hold for either, and
        // each pass of the outer loop starts from a new fixture.
        for (const char* taken : {"S1_13-Butadiene", "ABCDEFG_Benzene", "ABCDEFG_Benzene(2)"}) {
            fixture.insert("mrun", {{"mrunRunID", RunFixture::kRunId}, {"mrunRunFile", taken},
                                    {"mrunChemical", "x"}, {"mrunscenID", "S"}});
            fixture.insert("mcrun", {{"mcrunRunID", RunFixture::kRunId}, {"mcrunRunFile", taken},
                                     {"mcrunChemical", "x"}, {"mcrunser", "S"}});
        }
        struct Case { const char* prefix; const char* chemical; const char* name; };
        // Blanks around prefix and chemical are trimmed, so the second case becomes
        // ABCDEFG_Benzene. That is taken, and so is ABCDEFG_Benzene(2), which makes (3) the first
        // free number. Counting starts at 2, as the first case shows: without its comma it meets a
        // single taken name. Hyphens, inner blanks and parentheses stay, while the apostrophe
        // goes.
        const Case cases[] = {
            {"S1", "1,3-Butadiene", "S1_13-Butadiene(2)"}, // the comma goes before the test
            {" ABCDEFG ", " Benzene ", "ABCDEFG_Benzene(3)"},
            {"B", "4,4'-Methylenedianiline", "B_44-Methylenedianiline"},
            {"S2", "Sulfur dioxide (SO2)", "S2_Sulfur dioxide (SO2)"},
            {"S3", "Stickstoffdioxid \xC3\xA4/\xC4\xB1", "S3_Stickstoffdioxid "}, // only A-Z letters stay
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.chemical);
            QString name;
            QString error;
            ASSERT_TRUE(proposeRunFileName(fixture.runbase->database(), *runs, c.prefix, QString::fromUtf8(c.chemical),
                                           name, error))
                << error.toStdString();
            EXPECT_EQ(name, c.name);
        }
    }
}
