// SCREEN3 itself, fed answer files: the stand-in pinned to the public program case by case,
// and the golden answer files taken by the public program answer for answer.

#include "../runs/programfolder.h"
#include "runs/programrun.h"
#include "runs/programverdict.h"
#include "screenfixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// What a program made of one answer file.
struct Screen3Outcome
{
    ProgramVerdict verdict;
    QString report;   // the reason and SCREEN3's words, one a line
    int echoed = 0;   // lines of SCREEN.DAT: the answers it took
    int rows = 0;     // result rows of SCREEN.OUT, the maxima included
};

// Counts the lines the pattern matches. The split drops empty lines, and the default pattern asks
// for a single character, so it counts the lines that hold something.
int countLines(const QString& path, const QRegularExpression& pattern = QRegularExpression("."))
{
    int count = 0;
    for (const QString& line : QString::fromLatin1(readAll(path)).split('\n', Qt::SkipEmptyParts)) {
        count += pattern.match(line).hasMatch() ? 1 : 0;
    }
    return count;
}

// Runs one answer file in an environment of its own, so no SCREEN.OUT or SCREEN.DAT of an earlier
// case can be counted. That environment ends with this function, so verdict, echo and rows are all
// read before it returns.
Screen3Outcome runScreen3(const QString& program, const QByteArray& answers)
{
    TestEnvironment env;
    const QString folder = env.filePath("work");
    writeFixture(QDir(folder).filePath("screen.inp"), answers);
    // The program is given as folder and name apart from the working folder, because SCREEN.DAT
    // and SCREEN.OUT are looked for in the working folder afterwards.
    ProgramStart start;
    start.programDir = QFileInfo(program).absolutePath();
    start.programName = QFileInfo(program).fileName();
    start.workingFolder = folder;
    start.inputFile = QDir(folder).filePath("screen.inp");
    ProgramRun run(start);
    QString prompts;
    // Has to be set before the run starts: the verdict finds a question asked twice in this text,
    // and a line missed could hide it.
    run.setOutputLineHandler([&prompts](const QByteArray& line) { prompts += QString::fromLatin1(line) + '\n'; });
    const ProgramResult result = run.startAndWait();
    Screen3Outcome outcome;
    outcome.verdict = screen3Verdict(result, QDir(folder).filePath("SCREEN.OUT"), prompts);
    // A case's words may stand in the reason or in the lines quoted from SCREEN3, so both go into
    // one text to search.
    outcome.report = (QStringList{outcome.verdict.reason} + outcome.verdict.fatalLines).join('\n');
    outcome.echoed = countLines(QDir(folder).filePath("SCREEN.DAT"));
    // A result row starts with blanks, a whole number with its period, blanks and a value, as in "
    // 100.   0.1234E-18"; a line of titles does not match.
    outcome.rows = countLines(QDir(folder).filePath("SCREEN.OUT"), QRegularExpression(R"(^ +\d+\. +\S)"));
    return outcome;
}

// Puts the line end after the last answer too, so the file has as many line ends as answers.
QByteArray answerLines(std::initializer_list<const char*> lines, const char* end = "\n")
{
    QByteArray bytes;
    for (const char* line : lines) {
        bytes += QByteArray(line) + end;
    }
    return bytes;
}

// 27 answers, the number that both cases built on this list expect back from SCREEN.DAT. The "SS"
// in the second line brings the questions that "0.2" and "0.1" answer; without it those two would
// be read as answers to later questions.
const std::initializer_list<const char*> kStackAtTheMill = {
    "Stack at the mill", "P   N    10.0    SS", "1.5", "30", "2", "15", "400", "   293", "   0.0", "R",
    "Y", "25", "30", "40", "N", "N", "1", "Y", "100  5000", "N", "N", "0.2", "0.1", "Y", "Y", "500", "N"};

// One answer file with the outcome it must have. For a refused file the counts show how far
// SCREEN3 got: of the 18 answers with the flow rate "VQ=3" it echoes 9 and computes no row, while
// after a stability of 7 it asks again and takes 19 of 20.
struct PinCase
{
    const char* name;
    QByteArray answers;
    bool isSuccess;
    const char* words; // in the reason or SCREEN3's words
    int echoed;
    int rows;
};

// Each case gives the same verdict, the same count of answers taken and the same count of
// result rows with the public SCREEN3 and with the stand-in.
std::vector<PinCase> pinCases()
{
    return {
        {"point, Schulman-Scire cavity, fumigation near a shore", answerLines(kStackAtTheMill), true, "", 27, 35},
        {"the same with CR LF line ends", answerLines(kStackAtTheMill, "\r\n"), true, "", 27, 35},
        {"volume over two terrain heights, automated and discrete",
         answerLines({"Shed", "V", "1.5", "5", "3", "1.5", "0", "R", "Y", "3", "4", "3.5", "Y", "2", "100 5000",
                      "Y", "8", "7000 9000", "N", "Y", "1", "500", "750", "0", "Y", "3", "1000", "0", "N", "N"}),
         true, "", 30, 49},
        {"area searching every direction, discrete distances below 1 m",
         answerLines({"Pond", "A", "0.001", "3", "30", "20", "0", "R", "Y", "1", "Y", "10 5000", "Y", "1", "0.5",
                      "50", "0", "N"}),
         true, "", 18, 39},
        // SCREEN3 takes each distance for a terrain height and the 0 for the end of the
        // distances: both blocks ask the same and compute nothing.
        {"distance and height on one line over simple terrain",
         answerLines({"T", "P", "1.5", "30", "2", "15", "400", "293", "0", "R", "N", "N", "Y", "1", "N", "Y",
                      "500  12", "  0", "Y", "750  0", "  0", "N", "N", "N"}),
         false, "SCREEN3 asked again: ENTER TERRAIN HEIGHT ABOVE STACK BASE (M):", 24, 0},
        {"answers run out", answerLines({"T", "P", "1.5", "30", "2", "15", "400", "293", "0", "R", "N", "N", "N",
                                         "1", "Y", "100 500"}),
         false, "End of file", 16, 6},
        {"a source type SCREEN3 does not know",
         answerLines({"T", "X", "P", "1.5", "30", "2", "15", "400", "293", "0", "R", "N", "N", "N", "1", "N", "N",
                      "N", "N"}),
         false, "SCREEN3 asked again: ENTER SOURCE TYPE: P    FOR POINT", 19, 0},
        {"a number SCREEN3 cannot read, and a blank answer it passes over",
         answerLines({"T", "V", "", "1.5", "30 m", "abc", "3,", "1.5d0", "0", "R", "N", "1", "N", "Y", "100 12",
                      "0.5", "N"}),
         false, "SCREEN3 asked again: ENTER INITIAL LATERAL DIMENSION OF VOLUME SOURCE (M):", 15, 1},
        {"a flow rate SCREEN3 cannot read",
         answerLines({"T", "P", "1.5", "30", "2", "VQ=3", "400", "293", "0", "R", "N", "N", "N", "1", "N", "N",
                      "N", "N"}),
         false, "THE OPTION CAN NOT BE PROCESSED", 9, 0},
        {"stability 7", answerLines({"T", "P", "1.5", "30", "2", "VM=3", "400", "293", "0", "R", "N", "N", "N",
                                     "2", "7", "4", "N", "N", "N", "N"}),
         false, "NOT A VALID STABILITY CLASS! TRY AGAIN.", 19, 0},
        {"complex terrain below the stack top",
         answerLines({"Terrain", "P", "1.5", "30", "2", "15", "400", "293", "0", "R", "N", "Y", "150  800",
                      "20 1200", "0 0", "Y", "N", "1", "N", "N", "N", "N"}),
         false, "TERRAIN HEIGHT IS NOT ABOVE STACK HEIGHT.", 22, 1},
        {"a stack top inside its building",
         answerLines({"T", "P SS", "1.5", "20", "2", "15", "400", "293", "0", "R", "Y", "25", "30", "40", "N", "N",
                      "1", "N", "N", "N", "0.2", "0.1", "N", "N"}),
         false, "FATAL:  Stack-top was placed INSIDE building:", 22, 0},
        {"a stack position that is no number",
         answerLines({"T", "P SS", "1.5", "30", "2", "15", "400", "293", "0", "R", "Y", "25", "30", "40", "N", "N",
                      "1", "N", "N", "N", "abc", "0.1", "N", "N"}),
         false, "Fortran runtime error: Bad real number in item 1 of list input", 20, 0},
        {"an area more than ten times longer than wide",
         answerLines({"T", "A", "0.001", "3", "300", "20", "5", "0", "R", "Y", "1", "N", "N", "N"}), false,
         "ASPECT RATIO EXCEEDS 10.  SUBDIVIDE AREA AND ENTER DIMENSIONS AGAIN!", 9, 0},
    };
}

void expectPinnedVerdicts(const QString& program)
{
    for (const PinCase& c : pinCases()) {
        SCOPED_TRACE(c.name);
        const Screen3Outcome outcome = runScreen3(program, c.answers);
        EXPECT_EQ(outcome.verdict.isSuccess, c.isSuccess) << outcome.report.toStdString();
        EXPECT_TRUE(outcome.report.contains(c.words)) << outcome.report.toStdString();
        EXPECT_EQ(outcome.echoed, c.echoed);
        EXPECT_EQ(outcome.rows, c.rows);
    }
}

} // namespace

TEST(Screen3Standin, AnswerFilesGiveThePublicProgramsVerdicts)
{
    expectPinnedVerdicts(standinPath("screen3_standin"));
}

TEST(Screen3StandinPublic, AnswerFilesGiveThePublicProgramsVerdicts)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("screen3");
    expectPinnedVerdicts(publicProgramPath("screen3"));
}

// Every golden answer file: SCREEN3 asks no question twice, takes every answer (SCREEN.DAT
// echoes one line for each) and ends with its summary table.
TEST(ScreenInputPublic, GoldenAnswersTakenOneForOne)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("screen3");
    // The test of WriteScreenInput compares the same set-ups with the same golden files, so the
    // two tests together tie what the form writes to what the public program takes.
    for (const ScreenSetUp& setUp : screenSetUps()) {
        SCOPED_TRACE(setUp.golden);
        const QByteArray answers = goldenFile(setUp.golden);
        const Screen3Outcome outcome = runScreen3(publicProgramPath("screen3"), answers);
        EXPECT_TRUE(outcome.verdict.isSuccess) << outcome.report.toStdString();
        // Answers are counted by their line ends, so a golden file must end its last line too.
        // Fewer echoes would mean that SCREEN3 stopped before the end of the file.
        EXPECT_EQ(outcome.echoed, answers.count('\n'));
        EXPECT_GT(outcome.rows, 0);
    }
}
