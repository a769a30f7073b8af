/*
 * Checks which model options each AERMOD version takes, and what setupFindings reports for an
 * input's lines. The second test builds small inputs with input(), turns the findings into short
 * strings with findings(), and compares them with the expected ones regardless of order. No input
 * file or run base is involved: the rules work on a list of lines and a version number.
 */
#include "aermodinput/setuprules.h"

#include <gtest/gtest.h>

namespace {

// The lines of a small input with the given MODELOPT words, pollutant, averaging periods and
// further lines.
QStringList input(const QString& options, const QString& pollutant = "SO2", const QString& averages = "1 24",
                  const QStringList& more = {})
{
    // The further lines go in just before CO FINISHED, so even the RE EVALCART line of one case
    // stands inside the CO block. The default averages "1 24" matter: cases that leave them out of
    // the call get a 24-hour average as well as the 1-hour one.
    return QStringList{"CO STARTING", "   MODELOPT " + options, "   AVERTIME " + averages, "   POLLUTID " + pollutant}
    + more + QStringList{"CO FINISHED", "SO STARTING", "   LOCATION STK1 POINT 0 0 0", "SO FINISHED"};
}

// "subject" for a fatal finding, "~subject" for one AERMOD sets aside.
QStringList findings(const QStringList& lines, int version)
{
    QStringList found;
    for (const SetupFinding& finding : setupFindings(lines, version)) {
        // The parentheses are needed because + binds tighter than ?:. Without them a fatal finding
        // would come out as an empty string instead of its subject.
        found << (finding.isFatal ? "" : "~") + finding.subject;
    }
    return found;
}

} // namespace

// Asks takesModelOption about single words, mostly in pairs of versions on either side of a
// change, so that a moved boundary shows up.
TEST(SetupRules, TheOptionsEachVersionReads)
{
    struct Case
    {
        int version;
        const char* option;
        bool isTaken;
    };
    // Options come and go: LOWWIND1 is taken at 16216 but not at 24142, GRSM at 21112 but not at
    // 19191. A word no version knows, NOSUCH, is refused at 19191 yet passes at 16216, so an older
    // version is not held to a list of known words. Version 0 takes LOWWIND3.
    const Case kCases[] = {{24142, "LOWWIND1", false}, {16216, "LOWWIND1", true}, {24142, "ARM", false},
                           {15181, "PVMRM2", true},    {19191, "GRSM", false},    {21112, "GRSM", true},
                           {21112, "TTRM2", false},    {24142, "TTRM2", true},    {24142, "BETA", true},
                           {19191, "NOSUCH", false},   {16216, "NOSUCH", true},   {0, "LOWWIND3", true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.option);
        EXPECT_EQ(takesModelOption(c.version, c.option), c.isTaken);
    }
}

// Runs setupFindings over whole inputs. The plain "CONC FLAT" run for SO2 yields nothing, so a
// finding in a case that varies it comes from what that case changes or adds.
TEST(SetupRules, WhatAermodsSetupStopsAtOrSetsAside)
{
    struct Case
    {
        const char* what;
        QStringList lines;
        // Each case uses 24142; what differs between versions is covered by the test above.
        int version;
        // One entry per finding, in any order. A subject found twice is listed twice, and "~"
        // marks one that is set aside rather than fatal.
        QStringList found;
    };
    // Many cases come in pairs, one just inside a rule and one outside it. SCREEN fails with the
    // default "1 24" and passes with "1". Sector widths are measured round the circle: "0 180"
    // gives two of 180 degrees and passes, "0 20" has one of 20, and in "10 180 350" the last runs
    // from 350 round to 10, again 20. "O3SECTOR 90 110" breaks two rules at once, as its first
    // sector is 20 wide and only SECT1 has ozone, hence two findings.
    const Case kCases[] = {
        {"a plain run", input("CONC FLAT"), 24142, {}},
        {"an option of an older version", input("CONC FLAT LOWWIND1"), 24142, {"LOWWIND1"}},
        {"Default with its conflicts and set-asides", input("CONC DFAULT NOSTD FLAT BETA FASTALL"), 24142,
         {"BETA", "FASTALL", "~FLAT", "~NOSTD"}},
        {"Default with OLM and PVMRM's keywords", input("CONC DFAULT OLM", "NO2", "1", {"   OZONEVAL 40 PPB"}), 24142, {}},
        {"an ALPHA option without ALPHA", input("CONC FLAT PVMRM PSDCREDIT", "NO2", "1", {"   OZONEVAL 40 PPB"}), 24142,
         {"PSDCREDIT"}},
        {"PSDCREDIT without PVMRM", input("CONC FLAT ALPHA PSDCREDIT"), 24142, {"PSDCREDIT", "PSDGROUP"}},
        {"a PSDCREDIT run's result files of a group of its own",
         input("CONC FLAT ALPHA PVMRM PSDCREDIT", "NO2", "1",
               {"   OZONEVAL 40 PPB", "   PSDGROUP INCRCONS STK1", "   PLOTFILE 1 NAAQS 1ST p.plt",
                "   POSTFILE 1 ALL PLOT p.pst", "   MAXDAILY PSDINC m.mxd", "   SEASONHR ALL s.shr"}),
         24142, {"POSTFILE", "SEASONHR"}},
        {"a PSDCREDIT run's source in a PSD group AERMOD does not know",
         input("CONC FLAT ALPHA PVMRM PSDCREDIT", "NO2", "1", {"   OZONEVAL 40 PPB", "   PSDGROUP ALL"}), 24142,
         {"PSDGROUP", "PSDGROUP"}},
        {"a NO2 method for SO2", input("CONC FLAT ARM2"), 24142, {"ARM2"}},
        {"ozone and ratios without an ozone method",
         input("CONC FLAT ARM2", "NO2", "1", {"   OZONEVAL 40 PPB", "   NO2STACK 0.5", "   OLMGROUP OG1 STK1"}), 24142,
         {"OZONEVAL", "NO2STACK", "OLMGROUP"}},
        {"GRSM's equilibrium ratio", input("CONC FLAT GRSM", "NO2", "1", {"   OZONEVAL 40", "   NO2EQUIL 0.9"}), 24142,
         {"NO2EQUIL"}},
        {"ALPHA keywords without ALPHA", input("CONC FLAT", "SO2", "1", {"   LOW_WIND 0.3", "   AWMADWNW AWMAUEFF"}),
         24142, {"LOW_WIND", "AWMADWNW"}},
        {"downwash options AERMOD refuses", input("CONC FLAT ALPHA", "SO2", "1", {"   AWMADWNW STREAMLINE", "   ORD_DWNW "}),
         24142, {"ORD_DWNW", "STREAMLINE"}},
        {"gas deposition with Default", input("DDEP DFAULT", "SO2", "1", {"   GDSEASON 1 1 1"}), 24142, {"DFAULT"}},
        {"a deposition velocity with wet deposition", input("DDEP WDEP FLAT ALPHA", "SO2", "1", {"   GASDEPVD 0.01"}),
         24142, {"GASDEPVD"}},
        {"SCREEN with a 24-hour average", input("CONC FLAT SCREEN"), 24142, {"SCREEN"}},
        {"SCREEN with the 1-hour average alone", input("CONC FLAT SCREEN", "SO2", "1"), 24142, {}},
        {"PM2.5 with the 1-hour average", input("CONC FLAT", "PM25"), 24142, {"AVERTIME"}},
        {"PM2.5 without its checks", input("CONC FLAT NOCHKD", "PM25"), 24142, {}},
        {"a daily maximum file beside a 24-hour average", input("CONC FLAT", "SO2", "1 24", {"   MAXDAILY ALL m.mxd"}),
         24142, {"MAXDAILY"}},
        {"a daily maximum file of the 1-hour standard", input("CONC FLAT", "NO2", "1 PERIOD", {"   MAXDAILY ALL m.mxd"}),
         24142, {}},
        {"a debug option for a method the run has not", input("CONC FLAT", "SO2", "1", {"   DEBUGOPT PVMRM p.dbg"}),
         24142, {"DEBUGOPT"}},
        {"a decay under Default", input("CONC DFAULT", "SO2", "1", {"   HALFLIFE 14400"}), 24142, {"~HALFLIFE"}},
        {"background sectors AERMOD takes", input("CONC FLAT", "SO2", "1", {"   BGSECTOR 0 180", "   BACKUNIT PPB"}),
         24142, {}},
        {"background sectors out of order", input("CONC FLAT", "SO2", "1", {"   BGSECTOR 180 0"}), 24142, {"BGSECTOR"}},
        {"background sectors too narrow", input("CONC FLAT", "SO2", "1", {"   BGSECTOR 0 20"}), 24142, {"BGSECTOR"}},
        {"the last background sector too narrow round to the first",
         input("CONC FLAT", "SO2", "1", {"   BGSECTOR 10 180 350"}), 24142, {"BGSECTOR"}},
        {"background units of PPB for PM10", input("CONC FLAT", "PM10", "1", {"   BACKUNIT PPB"}), 24142,
         {"BACKUNIT"}},
        {"ozone sectors too narrow, the second without ozone",
         input("CONC FLAT OLM", "NO2", "1", {"   O3SECTOR 90 110", "   O3VALUES SECT1 ANNUAL 40"}), 24142,
         {"O3SECTOR", "O3VALUES"}},
        {"kept option words without ALPHA", input("CONC FLAT AREAMNDR HBP RLINEFDH LOW_WIND"), 24142,
         {"AREAMNDR", "HBP", "RLINEFDH", "LOW_WIND"}},
        {"kept option words with Default", input("CONC DFAULT AREAMNDR HBP RLINEFDH"), 24142,
         {"AREAMNDR", "HBP", "RLINEFDH"}},
        {"kept option words with ALPHA", input("CONC FLAT ALPHA AREAMNDR HBP RLINEFDH LOW_WIND"), 24142, {}},
        {"NOMINO3 without an NO2 method", input("CONC FLAT NOMINO3"), 24142, {"NOMINO3"}},
        {"NOMINO3 with OLM", input("CONC FLAT OLM NOMINO3", "NO2", "1", {"   OZONEVAL 40 PPB"}), 24142, {}},
        {"an evaluation file without its receptors", input("CONC FLAT", "SO2", "1", {"   EVALFILE STK1 e.evl"}), 24142,
         {"EVALFILE"}},
        {"an evaluation file with the receptors of an included file",
         input("CONC FLAT", "SO2", "1", {"   EVALFILE STK1 e.evl", "RE EVALCART 100 200 0 0 0 ARC1"}), 24142, {}},
        {"a daily maximum contribution file beside a 3-hour average",
         input("CONC FLAT", "SO2", "1 3", {"   MAXDCONT ALL 1 3 m.mdc"}), 24142, {"MAXDCONT"}},
        {"a daily maximum contribution file of PM2.5's 24-hour average",
         input("CONC FLAT", "PM25", "24 ANNUAL", {"   MAXDCONT ALL 1 3 m.mdc"}), 24142, {}},
        {"ozone sectors each with its ozone",
         input("CONC FLAT OLM", "NO2", "1", {"   O3SECTOR 90 270", "   OZONEVAL SECT1 40 PPB", "   OZONEFIL SECT2 o.dat"}),
         24142, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        QStringList found = findings(c.lines, c.version);
        // Sorting both lists makes the order of the findings irrelevant but keeps duplicates, so
        // the case of "PSDGROUP ALL" passes only with exactly two PSDGROUP findings.
        found.sort();
        QStringList expected = c.found;
        expected.sort();
        EXPECT_EQ(found, expected);
    }
}
