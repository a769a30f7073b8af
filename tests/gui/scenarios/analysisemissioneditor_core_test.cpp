// The emission list editor's reading and writing of emiss.dat.

#include "scenarios/analysisemissioneditor_core.h"
#include "scenarios/scenarioemissionlist.h"

#include "testenvironment.h"

#include <gtest/gtest.h>

TEST(AnalysisEmissionEditorCore, LoadsAndWritesTheAnalyserColumns)
{
    TestEnvironment env;
    const QString path = writeFixture(env.filePath("emiss.dat"),
                                      "   2\r\nSTK1              2.500000000\r\nstk2              0.100000000\r\n");
    const EmissionListLoad load = loadEmissionList(path);
    ASSERT_TRUE(load.message.isEmpty()) << load.message.toStdString();
    EXPECT_EQ(load.grid, StringGrid({{"Source", "Emission"},
                                     {"STK1        ", "      2.500000000"},
                                     {"stk2        ", "      0.100000000"}}));
    EmissionListProblem problem;
    // Unchanged, the same lines come back.
    EXPECT_EQ(emissionListLines(load.grid, problem),
              QStringList({"   2", "STK1              2.500000000", "stk2              0.100000000"}));
    StringGrid edited = load.grid;
    edited[1][1] = "12.5";
    const auto lines = emissionListLines(edited, problem);
    ASSERT_TRUE(lines);
    EXPECT_EQ((*lines)[1], "STK1             12.500000000");
    EXPECT_EQ((*lines)[1].mid(13, 16), "    12.500000000"); // columns 14-29
}

TEST(AnalysisEmissionEditorCore, EmptyListsAndBadEmissions)
{
    TestEnvironment env;
    struct Case { const char* text; QString message; };
    const Case cases[] = {{"   0\r\n", "No data to import"}, {"", "No data to import"}};
    for (const Case& c : cases) {
        EXPECT_EQ(loadEmissionList(writeFixture(env.filePath("e.dat"), c.text)).message, c.message);
    }
    EXPECT_TRUE(loadEmissionList(env.filePath("none.dat")).message.startsWith("Could not load file error: "));

    EmissionListProblem problem;
    // Blank rows (the designed grid before a load) are no sources.
    EXPECT_EQ(emissionListLines({{"Source", "Emission"}, {"", ""}, {"STK1", "1"}}, problem),
              QStringList({"   1", "STK1              1.000000000"}));
    // An emission typed below the list's sources has no source to be written for.
    EXPECT_FALSE(emissionListLines({{"Source", "Emission"}, {"STK1", "1"}, {"", "5"}}, problem));
    EXPECT_EQ(std::tuple(problem.text, problem.row, problem.column),
              std::tuple(QString("Row 2 has the emission 5 and no source."), 2, 0));
    EXPECT_FALSE(emissionListLines({{"Source", "Emission"}, {"STK1", "1,5"}}, problem));
    EXPECT_EQ(std::tuple(problem.text, problem.row, problem.column),
              std::tuple(QString("The emission '1,5' of source STK1 is not a number."), 1, 1));
    // The analyser reads the id from columns 1-12: a longer one is refused, never cut.
    EXPECT_FALSE(emissionListLines({{"Source", "Emission"}, {"STACK_NORTH_2", "1"}}, problem));
    EXPECT_EQ(problem.text, "The source id 'STACK_NORTH_2' is longer than 12 characters");
    EXPECT_EQ(emissionListLines({{"Source", "Emission"}, {"STACK_NORTH1  ", "1"}}, problem),
              QStringList({"   1", "STACK_NORTH1      1.000000000"}));
}

TEST(AnalysisEmissionEditorCore, SourceLineColumns)
{
    struct Case { const char* id; double emission; const char* line; };
    const Case cases[] = {
        {"STK1", 2.5, "STK1              2.500000000"},
        // Wider than its 16 columns: written whole, the analyser reads its first 16.
        {"STK1", 1234567.5, "STK1         1234567.500000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(emissDatLine(c.id, c.emission), c.line);
    }
}
