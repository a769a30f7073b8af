// The AERMET stand-in pinned to AERMET 24142: one table of inputs (the golden input files,
// and jobs AERMET refuses), run through the stand-in always and through the public AERMET when
// this machine has it; both give the same verdicts. The table also judges the golden files:
// each is accepted by AERMET 24142 or named as refused, with what is refused and why it is kept.

#include "met/aermetsubmitpage_core.h"
#include "met/keywordvalue.h"

#include "../runs/programfolder.h"
#include "metjobfixture.h"
#include "runs/programrun.h"
#include "runs/programverdict.h"
#include "testenvironment.h"

#include <QFileInfo>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Edit = std::function<QByteArray(QByteArray)>;

Edit replacing(const QByteArray& from, const QByteArray& to)
{
    return [from, to](QByteArray input) {
        EXPECT_TRUE(input.contains(from)) << from.toStdString();
        return input.replace(from, to);
    };
}

struct Case
{
    const char* name;
    const char* golden; // the input the case starts from: golden/, or data/ for "data/<name>"
    Edit edit;          // none: the golden file as it stands
    bool isSuccess;
    const char* fatal;  // part of the fatal lines of a refused input
    bool writesSurface; // the surface met file holds data
    const char* before = nullptr; // a golden file run first in the same folder (its outputs are read)
};

const QByteArray kUpperAirLocation = "  LOCATION  14735  42.70N  73.83W  5  93\r\n";

// What AERMET built with the runtime checks of EPA's build script (-fcheck=all) says where a
// check stops a job; built without them it crashes there instead.
const char* const kRuntimeCheck = "Fortran runtime error";

const Case kCases[] = {
    {"upper air and ISHD surface", "upperair_ishd.inp", {}, true, "", true},
    {"ASOS one-minute winds", "asos.inp", {}, true, "", true},
    {"onsite data", "onsite_heights.inp", {}, true, "", true},
    // Refused: PROG beside SURFACE. The writer needs surface data, so every PROG file it makes
    // is refused by AERMET 24142; kept to pin the PROG pathway's layout.
    {"PROG beside SURFACE", "prog_singlestep.inp", {}, false, "PROG WITH SURFACE OR ONSITE", false},
    {"retrieval stage", "onsite_heights.inx", {}, true, "", false},
    {"retrieval stage without onsite data", "upperair_ishd.inx", {}, true, "", false},
    {"retrieval stage of one-minute winds", "asos.inx", {}, true, "", false},
    // The merge stage files are read as QAOUT files of a second stage: MERGE is obsolete.
    {"merge stage after retrieval", "asos.inm", {}, true, "", false, "asos.inx"},
    {"onsite merge stage after retrieval", "onsite_heights.inm", {}, true, "", false, "onsite_heights.inx"},
    {"merge stage without onsite data", "upperair_ishd.inm", {}, true, "", false, "upperair_ishd.inx"},
    // Refused: stage files holding only METPREP. Kept for a maker's build that runs stages.
    {"model-file stage", "upperair_ishd.ina", {}, false, "NO PATHS LISTED FOR 2", false, "upperair_ishd.inx"},
    {"model-file stage of one-minute winds", "asos.ina", {}, false, "NO PATHS LISTED FOR 2", false, "asos.inx"},
    {"onsite model-file stage", "onsite_heights.ina", {}, false, "NO PATHS LISTED FOR 2", false, "onsite_heights.inx"},
    // The stage files of a two-stage job as EPA writes them.
    {"stage 1 of others", "data/stage1.inp", {}, true, "", false},
    {"stage 2 of others", "data/stage2.inp", {}, true, "", true, "data/stage1.inp"},
    {"two-digit years", "asos.inp", replacing("2010/01/0", "10/01/0"), false, "XDATES: INVALID START YEAR", false},
    {"no upper-air station elevation", "asos.inp",
     replacing(kUpperAirLocation, "  LOCATION  14735  42.70N  73.83W  5\r\n"), false,
     "STATION ELEVATION NOT ENTERED", false},
    {"onsite range named by height", "onsite_heights.inp", replacing("RANGE     TT  ", "RANGE     TT01  "), false,
     "INVALID VARIABLE NAME FOR RANGE KEYWORD: TT01", false},
    {"missing data file", "asos.inp", replacing("am14735.dat", "none.dat"), false,
     "INVALID ASOS1MIN FILENAME: none.dat", false},
    // AERMET 24142 keeps a blank where a quote was: a quoted name finds no file.
    {"quoted data file", "asos.inp", replacing("ua14735.fsl", "\"ua14735.fsl\""), false,
     "INVALID DATA FILENAME: ua14735.fsl", false},
    {"syntax check", "asos.inp", replacing("  NOPRINT\r\n", "  NOPRINT\r\n  CHK_SYNTAX\r\n"), true, "", false},
    {"onsite without the NWS site's characteristics", "onsite_heights.inp",
     replacing("  AERSURF2   aersurf2.out\r\n", ""), false, "SECONDARY SITE SC KEYWORDS MISSING", false},
    // AERMET 24142 stops with a runtime error: the bulk Richardson method needs onsite
    // temperature differences.
    {"bulk Richardson without temperature differences", "asos.inp", replacing("ADJ_U*", "BULKRN"), false,
     kRuntimeCheck, false},
};

// AERMET started as the desktop program starts it, in folder on input; its verdict.
struct Run
{
    ProgramVerdict verdict;
    bool writesSurface = false;
    bool isCrash = false;
};

Run runAermet(const QString& program, const QString& folder, const QString& input)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, {input});
    EXPECT_TRUE(process.waitForFinished(120000)) << input.toStdString();
    ProgramResult result;
    result.end = process.exitStatus() == QProcess::NormalExit ? ProgramEnd::Exited : ProgramEnd::Crashed;
    result.code = process.exitCode();
    result.programPath = program;
    result.errorOutput = QString::fromLocal8Bit(process.readAllStandardError());
    QStringList lines;
    for (const QByteArray& line : readAll(folder + "/" + input).split('\n')) {
        lines << QString::fromLatin1(line).remove('\r');
    }
    const MetRunFiles files = metRunFiles(lines, folder);
    const QFileInfo surface(files.surfaceFile);
    return {aermetVerdict(result, files.reports), surface.isFile() && surface.size() > 0,
            result.end == ProgramEnd::Crashed};
}

QByteArray inputText(const QString& name)
{
    return readAll(name.startsWith("data/") ? dataFolder() + name.mid(4) : goldenPath(name));
}

void expectSameVerdicts(const QString& program)
{
    TestEnvironment env;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString folder = env.filePath(QString(c.name).replace(' ', '_'));
        ASSERT_TRUE(copyMetData(folder));
        ASSERT_TRUE(QDir(folder).mkpath("mruns")); // the job's own outputs go there
        if (c.before) {
            writeFixture(folder + "/before.inp", inputText(c.before));
            runAermet(program, folder, "before.inp");
        }
        const QByteArray golden = inputText(c.golden);
        writeFixture(folder + "/job.inp", c.edit ? c.edit(golden) : golden);
        const Run run = runAermet(program, folder, "job.inp");
        EXPECT_EQ(run.verdict.isSuccess, c.isSuccess) << run.verdict.failureText("refused").toStdString();
        // A crash where the checked build stops is a failure verdict too.
        const bool isUncheckedStop = QString(c.fatal) == kRuntimeCheck && run.isCrash;
        EXPECT_TRUE(isUncheckedStop || run.verdict.fatalLines.join('\n').contains(c.fatal))
            << run.verdict.failureText("verdict").toStdString();
        EXPECT_EQ(run.writesSurface, c.writesSurface);
    }
}

} // namespace

TEST(AermetStandin, GivesTheVerdictsOfAermet)
{
    expectSameVerdicts(standinPath("aermet_standin"));
}

TEST(AermetStandinPublic, GivesTheVerdictsOfAermet)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermet");
    expectSameVerdicts(publicProgramPath("aermet"));
}

// A value the AERMET window refuses is one AERMET 24142 refuses, and the value just inside
// the range, which the window takes, AERMET takes: each case changes one keyword's value of
// a golden input the public AERMET accepts.
TEST(AermetRulesPublic, WhatTheWindowRefusesAermetRefuses)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermet");
    struct Rule
    {
        const char* key;
        const char* value;
        const char* golden;
        const char* from; // the keyword's line in the golden input, up to the value
        const char* to;   // the same with the value
        bool isRefused;
    };
    const Rule kRules[] = {
        {"aermet.NWS_HGT", "0", "asos.inp", "NWS_HGT   WIND  10", "NWS_HGT   WIND  0", true},
        {"aermet.NWS_HGT", "0.5", "asos.inp", "NWS_HGT   WIND  10", "NWS_HGT   WIND  0.5", false},
        {"aermet.THRESH_1MIN", "1.5", "asos.inp", "THRESH_1MIN  0.5", "THRESH_1MIN  1.5", true},
        {"aermet.THRESH_1MIN", "1", "asos.inp", "THRESH_1MIN  0.5", "THRESH_1MIN  1", false},
        {"aermet.UAWINDOW_BEFORE", "1", "asos.inp", "UAWINDOW  -6  6", "UAWINDOW  1  6", true},
        {"aermet.UAWINDOW_BEFORE", "-12", "asos.inp", "UAWINDOW  -6  6", "UAWINDOW  -12  6", false},
        {"aermet.UAWINDOW_AFTER", "13", "asos.inp", "UAWINDOW  -6  6", "UAWINDOW  -6  13", true},
        {"aermet.UAWINDOW_AFTER", "12", "asos.inp", "UAWINDOW  -6  6", "UAWINDOW  -6  12", false},
        {"aermet.TADJUST", "13", "asos.inp", "42.70N  73.83W  5  93", "42.70N  73.83W  13  93", true},
        {"aermet.LATITUDE", "91N", "asos.inp", "42.70N  73.83W  5  93", "91N  73.83W  5  93", true},
        {"aermet.NUMSECT", "13", "asos.inp", "FREQ_SECT SEASONAL  2", "FREQ_SECT SEASONAL  13", true},
        {"aermet.SECTOR", "361", "asos.inp", "SECTOR    2 180  360", "SECTOR    2 180  361", true},
        {"aermet.ALBEDO", "1.1", "asos.inp", "SITE_CHAR 1 1  0.10", "SITE_CHAR 1 1  1.10", true},
        {"aermet.ALBEDO", "1", "asos.inp", "SITE_CHAR 1 1  0.10", "SITE_CHAR 1 1  1", false},
        {"aermet.BOWEN", "-999", "asos.inp", "SITE_CHAR 1 1  0.10  0.50", "SITE_CHAR 1 1  0.10  -999", true},
        {"aermet.BOWEN", "-11", "asos.inp", "SITE_CHAR 1 1  0.10  0.50", "SITE_CHAR 1 1  0.10  -11", false},
        {"aermet.Z0", "0", "asos.inp", "SITE_CHAR 1 1  0.10  0.50  0.01", "SITE_CHAR 1 1  0.10  0.50  0", true},
        {"aermet.OBS/HOUR", "13", "onsite_heights.inp", "OBS/HOUR  1", "OBS/HOUR  13", true},
        {"aermet.THRESHOLD", "1.5", "onsite_heights.inp", "THRESHOLD 0.3", "THRESHOLD 1.5", true},
        {"aermet.THRESHOLD", "1", "onsite_heights.inp", "THRESHOLD 0.3", "THRESHOLD 1", false},
        {"aermet.OSHEIGHTS", "0", "onsite_heights.inp", "OSHEIGHTS 10", "OSHEIGHTS 0", true},
        {"aermet.DELTA_TEMP", "-2", "onsite_heights.inp", "DELTA_TEMP 1  2", "DELTA_TEMP 1  -2", true},
        {"aermet.RANGE", "-30.5", "onsite_heights.inp", "RANGE     TT  -30", "RANGE     TT  -30.5", true},
        {"aermet.RANGE_INCLUSION", "=<", "onsite_heights.inp", "RANGE     TT  -30  <", "RANGE     TT  -30  =<", true},
    };
    TestEnvironment env;
    for (const Rule& rule : kRules) {
        SCOPED_TRACE(std::string(rule.key) + " " + rule.value);
        EXPECT_EQ(keywordValueRefusal(rule.key, rule.value).isEmpty(), !rule.isRefused);
        const QString folder = env.filePath(QString(rule.key).remove("aermet.").replace('/', '_') + "_" + rule.value);
        ASSERT_TRUE(copyMetData(folder));
        ASSERT_TRUE(QDir(folder).mkpath("mruns"));
        writeFixture(folder + "/job.inp", replacing(rule.from, rule.to)(inputText(rule.golden)));
        const ProgramVerdict verdict = runAermet(publicProgramPath("aermet"), folder, "job.inp").verdict;
        EXPECT_EQ(verdict.isSuccess, !rule.isRefused) << verdict.failureText("verdict").toStdString();
    }
}
