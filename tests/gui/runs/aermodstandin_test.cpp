// The AERMOD stand-in against the public AERMOD: one table of inputs, each judged as the
// desktop program judges a run, with the verdict and fatal codes both programs must give.

#include "aermodcase.h"
#include "programfolder.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

namespace {

// The input each case starts from. The edits search it for literal text, blanks included, so a
// line changed here can break the cases that look for it. Its 3 by 3 grid and two-day period give
// the nine receptors and 48 hours that checkCases counts in the output files.
const char* const kBaseInput = R"(CO STARTING
   TITLEONE Stand-in pinning case
   MODELOPT CONC FLAT
   AVERTIME 1 24 PERIOD
   POLLUTID OTHER
   RUNORNOT RUN
CO FINISHED
SO STARTING
   LOCATION STK1 POINT 500.0 500.0 0.0
   SRCPARAM STK1 10.0 30.0 400.0 15.0 2.0
   SRCGROUP ALL
SO FINISHED
RE STARTING
   GRIDCART G1 STA
   GRIDCART G1 XYINC 0.0 3 500.0 0.0 3 500.0
   GRIDCART G1 END
RE FINISHED
ME STARTING
   SURFFILE met/short.sfc
   PROFFILE met/short.pfl
   SURFDATA 99999 2024
   UAIRDATA 99999 2024
   PROFBASE 0.0 METERS
   STARTEND 2024 1 1 1 2024 1 2 24
ME FINISHED
OU STARTING
   RECTABLE ALLAVE FIRST
   PLOTFILE 1 ALL FIRST out/p1.plt
   PLOTFILE PERIOD ALL out/pp.plt
   POSTFILE 24 ALL PLOT out/post24.pst
   POSTFILE 1 ALL UNFORM out/post1.pst 20001
OU FINISHED
)";

struct Case
{
    // Also names the case's folder, so it must be unique. checkCases looks up the folders of
    // "accepted" and "test run" by name after its loop.
    const char* name;
    // Works on a fresh copy of kBaseInput, so no case builds on the edits of another.
    std::function<void(QString&)> edit;
    bool isSuccess;
    // Pathway and code of each fatal message, empty for an accepted run. They are compared
    // unsorted, so the order counts.
    QStringList fatalCodes;
};

// A text that is not found fails the test but leaves only this function: the case still runs, on
// an input without that edit, and its verdict may then fail as well.
void replace(QString& text, const char* from, const char* to)
{
    ASSERT_TRUE(text.contains(from)) << from;
    // Replaces every occurrence, so the text searched for must be long enough to fit one place of
    // the input.
    text.replace(from, to);
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> kCases = {
        {"accepted", [](QString&) {}, true, {}},
        {"two-digit years", [](QString& t) { replace(t, "STARTEND 2024 1 1 1 2024 1 2 24", "STARTEND 24 1 1 1 24 1 2 24"); },
         true, {}},
        {"test run", [](QString& t) { replace(t, "RUNORNOT RUN", "RUNORNOT NOT"); }, true, {}},
        {"plot rank without a table of its period",
         [](QString& t) { replace(t, "RECTABLE ALLAVE FIRST", "RECTABLE 24 FIRST"); }, false, {"OU E203"}},
        {"plot rank beyond the table", [](QString& t) { replace(t, "PLOTFILE 1 ALL FIRST", "PLOTFILE 1 ALL SECOND"); },
         false, {"OU E203"}},
        {"unknown keyword", [](QString& t) { replace(t, "OU FINISHED", "   MAXTABEL ALLAVE 10\nOU FINISHED"); }, false,
         {"OU E105"}},
        {"keyword of another pathway",
         [](QString& t) { replace(t, "CO FINISHED", "   PROFBASE 0.0 METERS\nCO FINISHED"); }, false, {"CO E110"}},
        {"missing met file", [](QString& t) { replace(t, "SURFFILE met/short.sfc", "SURFFILE met/none.sfc"); }, false,
         {"ME E500"}},
        {"missing include file", [](QString& t) { replace(t, "RE FINISHED", "   INCLUDED rec/none.inc\nRE FINISHED"); },
         false, {"RE E500"}},
        {"missing hourly emission file",
         [](QString& t) { replace(t, "   SRCGROUP ALL", "   HOUREMIS runs/none.hfl STK1\n   SRCGROUP ALL"); }, false,
         {"SO E500"}},
        {"one ozone file for two sectors",
         [](QString& t) {
             // caseFolder does write met/ozone.o3, so the refusal comes from naming one file for
             // both sectors and not from a file that is absent. NO2STACK is given to keep the SO
             // E336 of a source without a ratio out of the result.
             replace(t, "MODELOPT CONC FLAT", "MODELOPT CONC FLAT OLM");
             replace(t, "POLLUTID OTHER",
                     "POLLUTID NO2\n   O3SECTOR 90 270\n   OZONEFIL SECT1 met/ozone.o3\n"
                     "   OZONEFIL SECT2 met/ozone.o3\n   NO2STACK 0.5");
         },
         false, {"CO E501"}},
        {"gas deposition without ALPHA",
         [](QString& t) { replace(t, "CO FINISHED", "   GDSEASON 1 1 1 1 1 1 1 1 1 1 1 1\nCO FINISHED"); }, false,
         {"CO E198"}},
        {"METHOD_2 without ALPHA", [](QString& t) { replace(t, "   SRCGROUP ALL", "   METHOD_2 STK1 0.8 2.5\n   SRCGROUP ALL"); },
         false, {"SO E198"}},
        {"deposition without a source's deposition data",
         [](QString& t) {
             // Only STK1 gets particle data. The added STK2 has none, and that alone is the reason
             // for the refusal.
             replace(t, "MODELOPT CONC FLAT", "MODELOPT CONC DDEP FLAT");
             replace(t, "   SRCGROUP ALL",
                     "   LOCATION STK2 POINT 600.0 500.0 0.0\n   SRCPARAM STK2 1.0 30.0 400.0 15.0 2.0\n"
                     "   PARTDIAM STK1 5.0\n   MASSFRAX STK1 1.0\n   PARTDENS STK1 1.5\n   SRCGROUP ALL");
         },
         false, {"SO E242"}},
        {"group member not defined", [](QString& t) { replace(t, "   SRCGROUP ALL", "   SRCGROUP G1 STK1 STK9\n   SRCGROUP ALL"); },
         false, {"SO E224"}},
        {"parameter line left empty",
         [](QString& t) { replace(t, "   SRCPARAM STK1 10.0 30.0 400.0 15.0 2.0", ""); }, false, {"SO E130"}},
        {"period past the met data", [](QString& t) { replace(t, "2024 1 2 24", "2024 1 3 24"); }, false, {"MX E580"}},
        {"OLM without ozone",
         [](QString& t) {
             // This case and the next are a pair: here the NO2 ratio is given and the ozone left
             // out, there the other way round, so each yields its single code.
             replace(t, "MODELOPT CONC FLAT", "MODELOPT CONC FLAT OLM");
             replace(t, "POLLUTID OTHER", "POLLUTID NO2\n   NO2STACK 0.5");
         },
         false, {"CO E283"}},
        {"OLM without a source's NO2 ratio",
         [](QString& t) {
             replace(t, "MODELOPT CONC FLAT", "MODELOPT CONC FLAT OLM");
             replace(t, "POLLUTID OTHER", "POLLUTID NO2\n   OZONEVAL 40.0 PPB");
         },
         false, {"SO E336"}},
        {"a negative release height", [](QString& t) { replace(t, "SRCPARAM STK1 10.0 30.0", "SRCPARAM STK1 10.0 -1.0"); },
         false, {"SO E209"}},
        {"a polar grid without distances",
         [](QString& t) {
             // The grid has its name, origin and directions but no DIST line.
             replace(t, "RE FINISHED", "   GRIDPOLR POL1 STA\n   GRIDPOLR POL1 ORIG 500 600\n   GRIDPOLR POL1 GDIR 4 10 90\n"
                                      "   GRIDPOLR POL1 END\nRE FINISHED");
         },
         false, {"RE E221"}},
        {"a polar grid without its name",
         [](QString& t) {
             // Here STA stands where the name belongs. This one mistake gives two codes, expected
             // in this order.
             replace(t, "RE FINISHED", "   GRIDPOLR STA\n            ORIG 500 600\n            DIST 100 200\n"
                                      "            GDIR 4 10 90\n             END\nRE FINISHED");
         },
         false, {"RE E170", "RE E200"}},
        {"output folder missing", [](QString& t) { replace(t, "out/p1.plt", "nowhere/p1.plt"); }, false, {"OU E500"}},
    };
    return kCases;
}

QString caseFolder(const TestEnvironment& env, const char* name)
{
    // "test run" becomes test_run, the folder name checkCases uses for it later.
    const QString folder = env.filePath(QString(name).replace(' ', '_'));
    // The output folder is made beforehand because the program is not expected to make one: the
    // case that writes to nowhere/ relies on getting OU E500.
    QDir().mkpath(folder + "/out");
    writeShortMet(folder + "/met");
    writeFixture(folder + "/met/ozone.o3", "24 1 1 1 30.0\n");
    return folder;
}

QStringList lines(const QString& path)
{
    // The empty piece after the last line end would otherwise count as a line and upset the exact
    // sizes checked below.
    return QString::fromLatin1(readAll(path)).split('\n', Qt::SkipEmptyParts);
}

qsizetype headerLines(const QStringList& fileLines)
{
    return std::count_if(fileLines.begin(), fileLines.end(), [](const QString& line) { return line.startsWith('*'); });
}

// Every case gives the table's verdict and codes; the accepted run writes its files in the
// public program's layouts.
void checkCases(const QString& program)
{
    // One environment serves all the cases, as the files of two of them are read again after the
    // loop.
    TestEnvironment env;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const QString folder = caseFolder(env, c.name);
        QString input = kBaseInput;
        c.edit(input);
        writeFixture(folder + "/case.inp", input.toLatin1());
        const AermodOutcome outcome = runAermod(program, folder, "case.inp");
        EXPECT_EQ(outcome.isSuccess, c.isSuccess) << outcome.failureText.toStdString();
        EXPECT_EQ(outcome.fatalCodes, c.fatalCodes) << outcome.failureText.toStdString();
        // The two closing messages differ only in "UN-", so both are checked: the one that fits
        // the verdict must be there and the other must not.
        EXPECT_EQ(outcome.output.contains("*** AERMOD Finishes Successfully ***"), c.isSuccess);
        EXPECT_EQ(outcome.output.contains("*** AERMOD Finishes UN-successfully ***"), !c.isSuccess);
    }
    const QString accepted = env.filePath("accepted/out/");
    const QStringList plot = lines(accepted + "p1.plt");
    // Eight heading lines put the first receptor at index 8. The value() calls give an empty
    // string for a file that is too short, so the check fails without an index out of range.
    EXPECT_EQ(headerLines(plot), 8);
    EXPECT_EQ(plot.size(), 8 + 9); // a line per receptor
    EXPECT_TRUE(plot.value(8).contains("1-HR  ALL         1ST     G1")) << plot.value(8).toStdString();
    const QStringList period = lines(accepted + "pp.plt");
    EXPECT_EQ(headerLines(period), 8);
    // 00000048 is the number of hours in the period, two days of 24.
    EXPECT_TRUE(period.value(8).contains("PERIOD  ALL       00000048  G1")) << period.value(8).toStdString();
    const QStringList post = lines(accepted + "post24.pst");
    EXPECT_EQ(headerLines(post), 8);
    EXPECT_EQ(post.size(), 8 + 2 * 9); // two days of 24-hour values at nine receptors
    // Unformatted: a record an hour, its length before and after it, of the date YYMMDDHH,
    // the averaging period, the group and nine 8-byte values.
    const QByteArray unformatted = readAll(accepted + "post1.pst");
    // This makes 96 bytes, so the 48 hours take 4608. The length written before and after a record
    // leaves out those two marks themselves: 96 - 8 = 88.
    const qsizetype record = 4 + 4 + 4 + 8 + 9 * 8 + 4;
    EXPECT_EQ(unformatted.size(), 48 * record);
    const auto int32At = [&](qsizetype at) {
        std::int32_t value = 0;
        // In a file shorter than expected the offset is held at the last four bytes, since a
        // failed size check above does not end the test.
        std::memcpy(&value, unformatted.constData() + std::min(at, unformatted.size() - 4), 4);
        return value;
    };
    // The second record is the one examined, which also proves that the first has the right
    // length: its opening mark lies at byte 96 and its closing one at 2 * 96 - 4 = 188.
    EXPECT_EQ(int32At(record), record - 8);
    // Year 24, month 01, day 01, hour 02.
    EXPECT_EQ(int32At(record + 4), 24010102);
    EXPECT_EQ(int32At(record + 8), 1);
    // The group name is padded with blanks to eight characters.
    EXPECT_EQ(unformatted.mid(record + 12, 8), "ALL     ");
    EXPECT_EQ(int32At(2 * record - 4), record - 8);
    // Three, as many as the averaging times of the input: 1, 24 and PERIOD.
    EXPECT_EQ(highestValues(readAll(env.filePath("accepted/run.out"))).size(), 3);
    // A test run opens its output files and writes nothing into them.
    EXPECT_TRUE(QFile::exists(env.filePath("test_run/out/p1.plt")));
    EXPECT_EQ(QFileInfo(env.filePath("test_run/out/p1.plt")).size(), 0);
}

// A missing input ends the program before it writes an output.
void checkMissingInput(const QString& program)
{
    TestEnvironment env;
    // The folder exists but holds no none.inp, so only the input is missing.
    const AermodOutcome outcome = runAermod(program, env.path(), "none.inp");
    EXPECT_FALSE(outcome.isSuccess);
    EXPECT_FALSE(QFile::exists(env.filePath("run.out")));
    EXPECT_TRUE(outcome.failureText.startsWith("The AERMOD run did not complete successfully.\nAERMOD wrote no output file"))
        << outcome.failureText.toStdString();
}

} // namespace

TEST(AermodStandin, VerdictsOfTheTable)
{
    checkCases(standinPath("aermod_standin"));
    checkMissingInput(standinPath("aermod_standin"));
}

// The two programs are never compared with each other directly. Both are held to the same table,
// so a difference between them shows as one of the two tests failing.
TEST(AermodStandinPublic, SameVerdictsAsTheStandin)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    checkCases(publicProgramPath("aermod"));
    checkMissingInput(publicProgramPath("aermod"));
}
