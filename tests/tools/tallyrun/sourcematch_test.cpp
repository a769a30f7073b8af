/*
 * Checks how matchSources ties the source ids of the runs to the named slots of a result file. The
 * helper match passes runs, slot names and the number of slots to search, then returns the
 * weights, the runs as the call left them and the log text, so that one test can compare the
 * three.
 */
#include "sourcematch.h"

#include "runlog.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

using namespace tallyrun;

namespace {

RunDefinition runWith(std::vector<std::string> ids, std::vector<double> emissions)
{
    RunDefinition run;
    // Ids and emissions are parallel: entry i of one belongs to entry i of the other.
    run.RUNSRC = std::move(ids);
    run.EMVEC = std::move(emissions);
    return run;
}

struct Matching
{
    std::optional<std::vector<RunWeights>> weights;
    std::vector<RunDefinition> runs;
    std::string log;
};

Matching match(std::vector<RunDefinition> runs, const std::vector<std::string>& names, int SRCEND)
{
    TempFolder folder;
    RunLog log(folder / "procnc.log");
    log.open();
    // Braced initialisers are evaluated left to right, so runs is copied after matchSources has
    // changed it. The blanked id of an unmatched source can be seen only in that later copy.
    Matching result{matchSources(runs, names, SRCEND, log), runs, {}};
    log.close();
    result.log = readFileText(folder / "procnc.log");
    return result;
}

} // namespace

TEST(SourceMatch, WeightsAndLogLines)
{
    const std::vector<std::string> names = {"stk1        ", "STK2        ", "STK1        ",
                                            "            "};
    // Case counts in the slot names: STK1 passes over "stk1" and lands in slot 3. SRCCOR holds
    // slot numbers from 1, with 0 for no match, and RUNSRCEM holds -1 for a slot that the run
    // doesn't use. A negative emission such as -4 is still a match.
    const Matching m = match({runWith({"STK1        ", "GONE        "}, {2.5, 1.0}),
                              runWith({"STK2        "}, {-4.0})},
                             names, 4);
    ASSERT_TRUE(m.weights);
    EXPECT_EQ((*m.weights)[0].SRCCOR, (std::vector<int>{3, 0}));
    EXPECT_EQ((*m.weights)[0].RUNSRCEM, (std::vector<double>{-1.0, -1.0, 2.5, -1.0}));
    EXPECT_EQ((*m.weights)[1].SRCCOR, (std::vector<int>{2}));
    EXPECT_EQ((*m.weights)[1].RUNSRCEM, (std::vector<double>{-1.0, -4.0, -1.0, -1.0}));
    EXPECT_EQ(m.runs[0].RUNSRC[1], "            ");
    EXPECT_EQ(m.log,
              " STK1           2.50000000000000     \n"
              " Source STK1         was found in file at location           3\n"
              " Source GONE         not found in file\n"
              " STK2          -4.00000000000000     \n"
              " Source STK2         was found in file at location           2\n");
}

// Only slots 1..SRCEND are searched; a run with nothing matched stops the matching there.
TEST(SourceMatch, RunWithoutMatch)
{
    const std::vector<std::string> names = {"A           ", "B           "};
    const Matching m = match({runWith({"B           "}, {1.0}), runWith({"A           "}, {1.0})},
                             names, 1);
    EXPECT_FALSE(m.weights);
    EXPECT_EQ(m.log, " Source B            not found in file\n"
                     " None of the sources specified match the file sources\n");
}

TEST(SourceMatch, IdNamingSeveralSlots)
{
    const std::vector<std::string> names = {"A OLD       ", "A NEW       ", "            "};
    const Matching m = match({runWith({"A           "}, {3.0})}, names, 3);
    // The id matches slots 1 and 2, so both get the emission 3, while SRCCOR keeps the later slot.
    ASSERT_TRUE(m.weights);
    EXPECT_EQ((*m.weights)[0].SRCCOR, (std::vector<int>{2}));
    EXPECT_EQ((*m.weights)[0].RUNSRCEM, (std::vector<double>{3.0, 3.0, -1.0}));
}
