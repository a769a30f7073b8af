// The terrain program stand-in pinned by a table of inputs, and the public AERMAP 24142 held
// to the same table: each input gets the same verdict and the same fatal message codes from
// both, and a job both accept gives result files of the same layout.

#include "../runs/programfolder.h"
#include "nedtile.h"
#include "runs/programrun.h"
#include "runs/programverdict.h"
#include "terrain/aermapjob.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString kJob = R"(CO STARTING
   TITLEONE Pinned cases
   TERRHGTS EXTRACT
   FLAGPOLE 1.5
   DATATYPE NED
   DATAFILE tile.tif
   DOMAINXY 496000 3995000 16 504000 4005000 16
   ANCHORXY 0 0 0 0 16 4
   RUNORNOT RUN
CO FINISHED
SO STARTING
   LOCATION STK1 POINT 500100 4000200 12.25
   LOCATION LINE1 LINE 501100 4001200 501200 4001300 18.0
   LOCATION BLD1 POINT 500010 4000020
SO FINISHED
RE STARTING
   GRIDCART CART1 STA
   GRIDCART CART1 XYINC 499000 3 100 3999000 2 100
   GRIDCART CART1 END
   GRIDPOLR POL1 STA
            ORIG STK1
            DIST 100 200
            GDIR 4 90 90
             END
   DISCCART 500200.0 4000200.0
   DISCPOLR STK1 100.0 45.0
RE FINISHED
OU STARTING
   RECEPTOR case.rou
   SOURCLOC case.sou
OU FINISHED
)";

struct Case
{
    const char* name;
    QList<QPair<QString, QString>> edits; // parts of the job and what replaces them
    QStringList codes; // the fatal codes, or the warning codes of an accepted job
    // The same change of a value the job window holds, for the cases of one.
    void (*job)(AermapJob&) = nullptr;
};

const QString kDomain = "DOMAINXY 496000 3995000 16 504000 4005000 16";
const QString kAnchor = "ANCHORXY 0 0 0 0 16 4";

const QString kOldGrids = "   GRIDCART CART1 STA\n            XYINC 499000 3 100 3999000 2 100\n \n"
                          "   GRIDPOLR POL1 STA\n            ORIG 500100 4000200\n \n";

const Case kCases[] = {
    {"complete job", {}, {}},
    {"syntax test", {{"RUNORNOT RUN", "RUNORNOT NOT"}}, {}},
    {"grid blocks without END, polar grid without distances",
     {{"   GRIDCART CART1 END\n", ""},
      {"            DIST 100 200\n            GDIR 4 90 90\n             END\n", " \n"}},
     {"E170", "E175"}},
    {"polar grid without distances and directions", {{"            DIST 100 200\n            GDIR 4 90 90\n", ""}},
     {"E221", "E222"}},
    {"line source with one end", {{"501100 4001200 501200 4001300 18.0", "501100 4001200 18.0"}}, {"E201"}},
    {"terrain file missing", {{"DATAFILE tile.tif", "DATAFILE missing.tif"}}, {"E500"}},
    {"no anchor point", {{"   ANCHORXY 0 0 0 0 16 4\n", ""}}, {"E130", "E242"}},
    {"polar receptor of an unknown source", {{"DISCPOLR STK1", "DISCPOLR STK9"}}, {"E375"}},
    {"duplicate source", {{"   LOCATION BLD1", "   LOCATION STK1 POINT 1 2\n   LOCATION BLD1"}}, {"E377"}},
    {"include file missing", {{"RE FINISHED", "   INCLUDED missing.inc\nRE FINISHED"}}, {"E500"}},
    {"debug files without DEBUGOPT", {{"OU FINISHED", "   DEBUGREC a.out b.out c.out\nOU FINISHED"}}, {"E150"}},
    {"one debug file of three",
     {{"   RUNORNOT RUN", "   DEBUGOPT RECEPTOR\n   RUNORNOT RUN"}, {"OU FINISHED", "   DEBUGREC one.elv\nOU FINISHED"}},
     {"W207"}},
    {"path with a blank, quoted", {{"DATAFILE tile.tif", "DATAFILE \"my dir/tile.tif\""}}, {}},
    {"path with a blank, not quoted", {{"DATAFILE tile.tif", "DATAFILE my dir/tile.tif"}}, {"E203"}},
    // Values of the job window's fields: AERMAP refuses what the window refuses.
    {"negative flagpole", {{"FLAGPOLE 1.5", "FLAGPOLE -3"}}, {"E209"},
     [](AermapJob& job) { job.mappc.flagpole = "-3"; }},
    {"flagpole of 0", {{"FLAGPOLE 1.5", "FLAGPOLE 0"}}, {}, [](AermapJob& job) { job.mappc.flagpole = "0"; }},
    {"anchor two zones from the domain's", {{kAnchor, "ANCHORXY 0 0 0 0 18 4"}}, {"E242"},
     [](AermapJob& job) { job.domain.azone = "18"; }},
    {"domain over three zones", {{kDomain, "DOMAINXY 496000 3995000 16 504000 4005000 18"}}, {"E232", "E242"},
     [](AermapJob& job) { job.domain.maxzone = "18"; }},
};

// The values kJob gives the keywords the job window holds.
AermapJob pinnedJob()
{
    AermapJob job;
    job.mjobid.runfile = "mrecs\\case.inp";
    job.mappc.terrhgts = "EXTRACT";
    job.mappc.flagpole = "1.5";
    job.mfiles.datatp = "NED";
    AermapDomain& d = job.domain;
    d.xmin = "496000", d.ymin = "3995000", d.minzone = "16", d.xmax = "504000", d.ymax = "4005000", d.maxzone = "16";
    d.xuser = "0", d.yuser = "0", d.xutm = "0", d.yutm = "0", d.azone = "16", d.nada = 4;
    return job;
}

QString caseInput(const Case& c)
{
    QString input = kJob;
    for (const auto& [from, to] : c.edits) {
        EXPECT_TRUE(input.contains(from)) << from.toStdString();
        input.replace(from, to);
    }
    return input;
}

struct Outcome
{
    ProgramVerdict verdict;
    QStringList codes;
    QByteArray receptors;
    QByteArray sources;
};

// Runs program (absolute path) as "program case.inp case.out" in folder, which holds the
// terrain tile (also in a folder named with a blank).
Outcome runCase(const QString& program, const QString& folder, const Case& c)
{
    QDir().mkpath(folder + "/my dir");
    EXPECT_TRUE(writeNedTile(folder + "/tile.tif"));
    QFile::copy(folder + "/tile.tif", folder + "/my dir/tile.tif");
    writeFixture(folder + "/case.inp", caseInput(c).toUtf8());
    ProgramStart setup;
    setup.programDir = QFileInfo(program).absolutePath();
    setup.programName = QFileInfo(program).fileName();
    setup.arguments = {"case.inp", "case.out"};
    setup.workingFolder = folder;
    ProgramRun run(setup);
    Outcome outcome;
    outcome.verdict = aermapVerdict(run.startAndWait(), folder + "/case.out");
    static const QRegularExpression code(R"(^\s?[A-Z]{2} ([EW]\d{3})\s)");
    for (const QString& line : QString::fromLatin1(readAll(folder + "/case.out")).split('\n')) {
        const QRegularExpressionMatch match = code.match(line);
        if (match.hasMatch() && !outcome.codes.contains(match.captured(1))) {
            outcome.codes << match.captured(1);
        }
    }
    outcome.receptors = readAll(folder + "/case.rou");
    outcome.sources = readAll(folder + "/case.sou");
    return outcome;
}

// The codes a case pins: every fatal code, and of an accepted job the warnings it names
// (AERMAP adds warnings of its own about the tile).
void expectPinned(const Case& c, const Outcome& outcome)
{
    QStringList fatal;
    for (const QString& code : outcome.codes) {
        if (code.startsWith('E')) {
            fatal << code;
        }
    }
    fatal.sort();
    const bool isAccepted = c.codes.isEmpty() || c.codes.first().startsWith('W');
    EXPECT_EQ(outcome.verdict.isSuccess, isAccepted) << outcome.verdict.failureText("refused").toStdString();
    EXPECT_EQ(fatal, isAccepted ? QStringList() : c.codes);
    for (const QString& warning : isAccepted ? c.codes : QStringList()) {
        EXPECT_TRUE(outcome.codes.contains(warning)) << warning.toStdString();
    }
    const bool hasResults = isAccepted && !caseInput(c).contains("RUNORNOT NOT");
    EXPECT_EQ(outcome.receptors.contains("RE ELEVUNIT METERS"), hasResults);
    EXPECT_EQ(outcome.sources.contains("SO ELEVUNIT METERS"), hasResults);
}

// A result file's layout: its lines after the header, each field a number (masked) or a
// word, with the column where it ends.
QStringList layoutOf(const QByteArray& file)
{
    static const QRegularExpression field(R"(\S+)");
    static const QRegularExpression number(R"(^-?\d+(\.\d+)?$)");
    QStringList layout;
    for (QString line : QString::fromLatin1(file).split('\n')) {
        line.remove('\r');
        if (line.startsWith("**") || line.trimmed().isEmpty()) {
            continue;
        }
        QStringList fields;
        for (const QRegularExpressionMatch& m : field.globalMatch(line)) {
            fields << (number.match(m.captured()).hasMatch() ? "#" : m.captured()) + "@" + QString::number(m.capturedEnd());
        }
        layout << fields.join(' ');
    }
    return layout;
}

} // namespace

TEST(AermapStandin, PinnedCases)
{
    TestEnvironment env;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        expectPinned(c, runCase(standinPath("grelton_standin"), env.filePath(c.name), c));
    }
}

// The job window refuses a value of the cases exactly where the program refuses it.
TEST(AermapStandin, TheJobWindowRefusesWhatTheProgramRefuses)
{
    EXPECT_EQ(mapValueProblem(pinnedJob()), "");
    for (const Case& c : kCases) {
        if (!c.job) {
            continue;
        }
        SCOPED_TRACE(c.name);
        AermapJob job = pinnedJob();
        c.job(job);
        const bool isAccepted = c.codes.isEmpty() || c.codes.first().startsWith('W');
        EXPECT_EQ(mapValueProblem(job).isEmpty(), isAccepted) << mapValueProblem(job).toStdString();
    }
}

TEST(AermapStandinPublic, ThePublicProgramGivesThePinnedVerdictsAndLayouts)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermap");
    TestEnvironment env;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = runCase(publicProgramPath("aermap"), env.filePath(QString("public/") + c.name), c);
        expectPinned(c, outcome);
        if (QString(c.name) == "complete job") {
            const Outcome standin = runCase(standinPath("grelton_standin"), env.filePath("standin"), c);
            EXPECT_EQ(layoutOf(standin.receptors), layoutOf(outcome.receptors));
            EXPECT_EQ(layoutOf(standin.sources), layoutOf(outcome.sources));
        }
    }
}
