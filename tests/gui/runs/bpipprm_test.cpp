// BPIPPRM as the system meets it: the stand-in and the public program (when present) are
// given the same inputs in a work folder and must give the same verdicts, the same words of
// refusal and the same stack names.

#include "programfolder.h"
#include "runs/programrun.h"
#include "runs/programverdict.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Each string becomes one line of BPIP.INP. The second one is the process option, which the ST and
// X cases swap by writing a header of their own.
const QStringList kHeader = {"'Two buildings, three stacks'", "'P'", "'METERS' 1.0", "'UTMN' 360"};
// A doubled apostrophe inside a quoted Fortran string stands for one, so 'O''HARE  ' reads as
// O'HARE. The later case with a single apostrophe ends the string after O and is refused.
const QStringList kTwoBuildings = {
    "  2",
    "'O''HARE  '   1     0.0", "  4    30.0", "   100.0      100.0", "   130.0      100.0",
    "   130.0      120.0", "   100.0      120.0",
    "'Main Building'   1     0.0", "  4    20.0", "   150.0      100.0", "   170.0      100.0",
    "   170.0      140.0", "   150.0      140.0",
};
// STACKNUMBER2 and STACKNUMBER3 agree in their first 8 characters, so the output calls both
// STACKNUM. The verdict must still find all three stacks by their full ids.
const QStringList kThreeStacks = {
    "  3",
    "'STK1        '    0.00   40.00        115.00         95.00",
    "'STACKNUMBER2'    0.00   35.00        160.00         95.00",
    "'STACKNUMBER3'    0.00   35.00        140.00        110.00",
};

// One row of the table: the input to write and everything the run must give back. A refused row
// leaves outputNames empty, an accepted one leaves words empty.
struct Case
{
    const char* what;
    QStringList input; // empty: no BPIP.INP at all
    QStringList stacks; // the stacks the verdict looks for
    bool isSuccess;
    const char* words; // a line of the program's refusal (standard error or output)
    QStringList outputNames; // the names of the output's tables, in order
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> kCases = {
        {"two buildings, names doubled and long, ids of 12 characters", kHeader + kTwoBuildings + kThreeStacks,
         {"STK1", "STACKNUMBER2", "STACKNUMBER3"}, true, "", {"STK1", "STACKNUM", "STACKNUM"}},
        {"unquoted words, values over several lines, commas",
         kHeader + QStringList{" 1", "TOWER 2", " 12.0", "4, 30.0", "0 0", "20 0", "20 20", "0 20", "3 45.5",
                               "5 5", "15 5", "15 15", "", "2", "STK1 0.0 35.0 10.0 -5.0",
                               "STACK2 0.0 20.0 55.0 40.0 comment"},
         {"STK1", "STACK2"}, true, "", {"STK1", "STACK2"}},
        {"a 7-character name without padding, process option ST",
         QStringList{"'t'", "'ST'", "'METERS' 1.0", "'UTMN' 0", "1", "'L-Shape' 1 0.0", "4 10", "0 0", "10 0",
                     "10 10", "0 10", "1", "'S1' 0 20 5 -5"},
         {"S1"}, true, "", {"S1"}},
        {"no buildings", kHeader + QStringList{"0", "1", "'S1' 0 20 5 -5"}, {"S1"}, true, "", {"S1"}},
        {"no input file", {}, {"S1"}, false, "Fortran runtime error: Cannot open file 'BPIP.INP': No such file or directory", {}},
        {"an apostrophe inside a quoted name",
         kHeader + QStringList{"1", "'O'HARE' 1 0.0", "4 10.0", "0 0", "10 0", "10 10", "0 10", "1", "'S1' 0 20 5 -5"},
         {"S1"}, false, "Fortran runtime error: Invalid string input in item 1", {}},
        {"a tier count written 1.0",
         kHeader + QStringList{"1", "'B1' 1.0 0.0", "4 10.0", "0 0", "10 0", "10 10", "0 10", "1", "'S1' 0 20 5 -5"},
         {"S1"}, false, "Fortran runtime error: Bad integer for item 2 in list input", {}},
        {"a stack line one value short at the end",
         kHeader + QStringList{"1", "'B1' 1 0.0", "4 10.0", "0 0", "10 0", "10 10", "0 10", "1", "'S1' 0 20 5"},
         {"S1"}, false, "Fortran runtime error: End of file", {}},
        {"an unknown process option",
         QStringList{"'t'", "'X'", "'METERS' 1.0", "'UTMN' 360", "0", "1", "'S1' 0 20 5 -5"}, {"S1"}, false,
         "**ERR: The SWTN variable, X  is incorrectly entered.", {}},
    };
    return kCases;
}

// Lists the stack names in file order, one for each table. A file that can't be opened gives an
// empty list, which is what the refused rows expect.
QStringList tableNames(const QString& outputFile)
{
    QFile file(outputFile);
    QStringList names;
    if (!file.open(QIODevice::ReadOnly)) {
        return names;
    }
    // The name ends at the first blank, which also drops the carriage return left by splitting at
    // newlines. Lines of other keywords do not match.
    static const QRegularExpression kHead(R"(^     SO BUILDHGT (\S+))");
    QString previous;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QRegularExpressionMatch head = kHead.match(QString::fromLatin1(line));
        const QString name = head.hasMatch() ? head.captured(1) : QString();
        // A table repeats its name on several BUILDHGT lines, and only the first of such a run is
        // taken.
        if (!name.isEmpty() && name != previous) {
            names << name;
        }
        // Any other line ends the run. Two stacks both cut to STACKNUM are thus listed twice, as
        // the first row expects, provided some other line stands between their tables.
        previous = head.hasMatch() ? name : QString();
    }
    return names;
}

// Runs the program on each case in a folder of its own and checks what it gave.
void expectCases(const QString& program)
{
    TestEnvironment env;
    int n = 0;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        // A folder for each row, case1 onwards, keeps the BPIP.OUT of one row from being read as
        // the result of the next.
        const QDir work(env.filePath(QString("case%1").arg(++n)));
        QDir().mkpath(work.path());
        // An empty list writes no file at all, rather than an empty one, which is how the missing
        // input row is made.
        if (!c.input.isEmpty()) {
            writeFixture(work.filePath("BPIP.INP"), (c.input.join("\r\n") + "\r\n").toLatin1());
        }
        QProcess bpipprm;
        bpipprm.setWorkingDirectory(work.path());
        // No arguments are passed: the program finds BPIP.INP through its working folder, which
        // therefore has to be set before the start.
        bpipprm.start(program, {});
        // Also false when the program could not be started. The assertion leaves the function, so
        // the remaining rows are not run.
        ASSERT_TRUE(bpipprm.waitForFinished(60000));
        const QString output = QString::fromLatin1(bpipprm.readAllStandardOutput());
        const ProgramResult result{ProgramEnd::Exited, bpipprm.exitCode(), program, {},
                                   QString::fromLatin1(bpipprm.readAllStandardError())};
        const ProgramVerdict verdict = bpipprmVerdict(result, work.filePath("BPIP.OUT"), c.stacks);
        EXPECT_EQ(verdict.isSuccess, c.isSuccess) << verdict.failureText("BPIPPRM").toStdString();
        if (*c.words != '\0') {
            EXPECT_TRUE(verdict.fatalLines.contains(c.words) || output.contains(c.words))
                << verdict.failureText("BPIPPRM").toStdString() << output.toStdString();
        }
        // Checked for refused rows as well: they must leave no tables behind, whether or not
        // BPIP.OUT exists.
        EXPECT_EQ(tableNames(work.filePath("BPIP.OUT")), c.outputNames);
    }
}

} // namespace

TEST(BpipprmStandin, TableOfCases)
{
    expectCases(standinPath("bpipprm_standin"));
}

TEST(BpipprmStandinPublic, TableOfCases)
{
    // Has to come before the cases, because a program that is absent would fail the wait in the
    // first row instead of skipping the test.
    SKIP_WITHOUT_PUBLIC_PROGRAM("bpipprm");
    expectCases(publicProgramPath("bpipprm"));
}
