// Whole input files of fixture runs, byte for byte against the files under golden/.
// BREVOLAN_UPDATE_GOLDEN=1 writes the files instead (review every changed line).

#include "runinputfixture.h"
#include "sourcetypesrun.h"

#include <QFile>

#include <clocale>

namespace {

// The directory is a compile-time string literal that the build must define as
// AERMODINPUT_TEST_DIR. The preprocessor joins it to "/golden/", so the goldens are found whatever
// the working directory is.
QString goldenPath(const QString& name)
{
    return QStringLiteral(AERMODINPUT_TEST_DIR "/golden/") + name;
}

// Compares the whole content as std::string, so a difference in line endings or trailing blanks
// fails as much as a wrong number. EXPECT lets the calling test go on to its remaining checks.
void expectGolden(const QByteArray& written, const QString& name)
{
    // With the variable set, the file is written first and then read back below, so the comparison
    // holds whatever the writer produced. Only a run without the variable tests anything.
    if (qEnvironmentVariableIsSet("BREVOLAN_UPDATE_GOLDEN")) {
        writeFixture(goldenPath(name), written);
    }
    EXPECT_EQ(written.toStdString(), readAll(goldenPath(name)).toStdString());
}

// A gas with every control option, gas deposition parameters, one background sector, an
// AERMAP receptor grid file and the daily-maximum output files.
void buildControlOptionsRun(RunFixture& run)
{
    // The title keeps its outer blanks so that the golden pins what the writer does with them.
    // Successive setCotab calls build up one run, each setting further columns.
    run.setCotab({{"TITLEONE", "  Control options  "}, {"TITLETWO", "Second title"}, {"MODELOCONC", 1},
                  {"MODELODEPOS", 1}, {"MODELODDEP", 1}, {"MODELOWDEP", 1}, {"MODELODRYDPLT", 1},
                  {"MODELOWETDPLT", 1}, {"MODELONOWARN", 1}, {"TERRHGTS", "ELEV"}, {"MODELOVECTORWS", 1},
                  {"MODELOALPHA", 1}, {"MODELODFAULT", 1}, {"MODELONOCHKD", 1}, {"MODELOBETA", 1},
                  {"MODELOFASTAREA", 1}, {"MODELOLOWWIND1", 1}, {"MODELOLOWWIND2", 1}, {"LOW_WIND", 1},
                  {"SVMIN", 0.5}, {"WSMIN", 0.3}, {"FRANMAX", 0.95}, {"AWMADWNW", 1}, {"AWMAUTURB", 1},
                  {"STREAMLINE", 1}, {"ORD_DWNW", 1}, {"ORDCAV", 1}});
    // Stored paths use backslashes, while the fixture files below are created with forward
    // slashes; both must name the same file under the project directory. The plant name carries an
    // apostrophe to exercise quoting, and must match the plant row and the background row at the
    // end.
    run.setCotab({{"REACT", 0.5}, {"FSEAS2", 0.25}, {"FSEAS5", 12345.5}, {"MODELOURBAN", 1},
                  {"POPULATION", 100000}, {"URBNAME", "Springfield"}, {"URBROUGHNESS", 1.5},
                  {"AVERTIME2", "3"}, {"AVERTIME3", "24"}, {"NAAQPROC", "H4H"}, {"HALFLIFE", 4}, {"DCAYCOEFF", 0.0001},
                  {"FLAGPOLE", 2}, {"EVENTFIL", " events.evt "}, {"INITFILE", "runs\\init.sav"},
                  {"MULTYEAR", "C:\\data\\multi.dat"}, {"SAVEFILE", "save.fil"}, {"DAYINC", "1"},
                  {"DBGOPT2", "METEOR"}, {"DBGFL2", "runs\\met.dbg"}, {"ERRORFIL", "errors.out"},
                  {"HOUREMISFL", "runs\\hour.hfl"}, {"PLANT", "PL'2"}, {"BKGFLAG", "ANNUAL"},
                  {"BKGUNITS", "UG/M3"}, {"RGRIDFIL", "rec\\reg.reg"}, {"GDCFILNAM", "rec\\elev.dca"}, {"GCNAME", "CAR2"},
                  {"GCXPNTS", "-100 0 100"}, {"GCYPNTS", "-50 50"}, {"GPNAME", "POL2"}, {"GPXINIT", 0}, {"GPYINIT", 0},
                  {"GPRADIALS", "100 250 500"}, {"GPANGLES", "45 135 225 315"}});
    run.setCotab({{"RECT11", "FIRST"}, {"PLTFL2NAM", "plt2.plf"}, {"RANKFL3NAM", "rank3.rnk"}, {"RANKFL3CUT", 5},
                  {"DMXFL1", "maxd.dat"}, {"MAXDGRP", "ALL"}, {"MSHRFL1", "runs\\mxdy.dat"}, {"MAXDHRGRP", "ALL"},
                  {"FILEFORM", "fix"}});
    Columns depos = {{"RUNID", RunFixture::kRunId}, {"DA", 0.1509}, {"DW", 0.1656}, {"RCL", 1e8}, {"HENRY", 3.7e-3}};
    // Cycles the categories so that neighbouring months differ and a shifted column shows up:
    // month 1 gives 2, month 4 gives 5, month 5 wraps to 1 and month 12 gives 3. Values stay
    // within 1 to 5.
    for (int month = 1; month <= 12; ++month) {
        depos.push_back({"GDS" + QString::number(month), month % 5 + 1});
    }
    // The same scheme over 1 to 9: sector 8 gives 9, sector 9 wraps to 1, and sector 36 gives 1.
    // AERMOD refuses a land use category past 9, so the modulus must not grow.
    for (int sector = 1; sector <= 36; ++sector) {
        depos.push_back({"GDL" + QString::number(sector), sector % 9 + 1});
    }
    run.insert("depos", depos);
    run.writeFile("runs/hour.hfl", "hourly\n");
    run.writeFile("runs/init.sav", "restart\n"); // AERMOD opens it at setup
    run.writeFile("rec/reg.reg", "** AERMAP receptors\r\n   DISCCART   100.0   200.0\r\n");
    run.writeFile("rec/elev.dca", receptorLines({{100, 200, 10, 20, 1.5, 99}, {300, 400, 11, 21, 1.5, 99}}));
    run.addSource("S'1", "POINT", {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 1}, {"STTEMP", 20},
                                   {"STVEL", 5}, {"URBAN", 1}});
    run.insert("plant.plant", {{"ID", "PL'2"}});
    addBackground(run, "PL'2", "SO2", 17, 12.5);
}

// NO2 with OLM: one ozone file for a run of two ozone sectors (written without sectors, as
// AERMOD refuses one file for two), NO2 ratios, OLM groups, urban sources, emission units and
// an include file of bare coordinates.
void buildOzoneRun(RunFixture& run)
{
    // Grid columns are set together with INCLUDE, and a single ozone value together with an ozone
    // file, so the golden also fixes what the writer does when both are present.
    run.setCotab({{"POLLUTID", "NO2"}, {"MODELOCONC", 1}, {"MODELOOLM", 1}, {"MODELOURBAN", 1},
                  {"POPULATION", 250000}, {"O3SECTORS", 2}, {"O3SECTVALS", "90 270"}, {"O3VALUE", 40},
                  {"O3UNITS", "PPB"}, {"O3FILNAME", "met\\ozone.o3"}, {"O3FORMAT", "(4I2,F8.3)"},
                  {"O3FLAG", "ANNUAL"}, {"NO2EQUIL", 0.9}, {"NO2RATIO", 0.5}, {"PLANT", "PL3"},
                  {"EMIFAC", 1000000}, {"EMILBL", " GRAMS/SEC "}, {"CONLBL", "MICROGRAMS/M**3"},
                  {"INCLUDE", "rec\\pts.dca"}, {"GCNAME", "IGNORED"}, {"GCXNUM", 2}, {"GCYNUM", 2},
                  {"DMXFL1", "maxd.dat"}, {"MAXDGRP", "ALL"}, {"RECT11", "FIRST"}});
    run.writeFile("rec/pts.dca", receptorLines({{100, 200}, {300, 400}}));
    // The source's ratio is a stored 0 beside the run's 0.5, which pins how a zero is told from a
    // missing value. P1 and V1 share one OLM group, but only P1 is marked urban.
    const Columns point = {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 1}, {"STTEMP", 20}, {"STVEL", 5},
                           {"STDIA", 1}, {"NO2RATIO", 0}, {"OLMGRP", "OLM1"}, {"URBAN", 1}};
    run.addSource("P1", "POINT", point);
    run.addSource("V1", "VOLUME", {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 1}, {"SYINIT", 1},
                                   {"SZINIT", 1}, {"NO2RATIO", 0}, {"OLMGRP", "OLM1"}});
    run.insert("plant.plant", {{"ID", "PL3"}});
    // The two rows differ in value, 30 against 35, so that a mix-up between their keys can be seen
    // in a written value.
    addBackground(run, "PL3", "O3", 17, 30);
    addBackground(run, "PL3", "O3", 37, 35);
}

// Control-pathway branches that exclude one another, one run each: the DFAULT cut-off of
// the option words, a deposition velocity, both forms of ARMRATIO, the NAAQPROC version
// gate, DEBUGOPT from its first or its third option alone, LOWWIND3 or LOWWIND1 alone (one
// LOW_WIND line, the keyword AERMOD knows) and PSDGROUP.
struct BranchRun
{
    // Labels a failure and also becomes the heading of this run's part of the golden, so rewording
    // it changes the expected bytes.
    const char* name;
    Columns columns;
    // Appended to the stack columns every branch shares; empty when the branch needs nothing more
    // from its source.
    Columns source;
};

// The order here is the order of the parts in the golden. Both ARM rows store all four ratio
// columns, so the option alone decides which pair is written, and both ask for H1H, so the model
// version alone decides whether that is.
const BranchRun kBranchRuns[] = {
    {"DFAULT without ALPHA, deposition velocity, LOWWIND3",
     {{"MODELOCONC", 1}, {"MODELODDEP", 1}, {"MODELODFAULT", 1}, {"MODELONOSTD", 1}, {"MODELOBETA", 1},
      {"MODELOLOWWIND3", 1}, {"DEPV", 0.5}},
     {}},
    {"ARM, model below 14134, DEBUGOPT from its first option, PSDGROUP",
     {{"MODEL", "A14133"}, {"POLLUTID", "NO2"}, {"NAAQPROC", "H1H"}, {"MODELOCONC", 1}, {"MODELOARM", 1},
      {"ARM_1hr", 0.8}, {"ARM_ann", 0.75}, {"ARM2_min", 0.5}, {"ARM2_max", 0.9}, {"DBGOPT1", "MODEL"},
      {"DBGFL1", "runs\\model.dbg"}, {"MODELOPSDCREDIT", 1}},
     {{"PSDGRP", "INCRCONS"}}},
    {"ARM2, model 14134, DEBUGOPT from its third option, LOWWIND1",
     {{"MODEL", "A14134"}, {"POLLUTID", "NO2"}, {"NAAQPROC", "H1H"}, {"MODELOCONC", 1}, {"MODELOARM2", 1},
      {"ARM_1hr", 0.8}, {"ARM_ann", 0.75}, {"ARM2_min", 0.5}, {"ARM2_max", 0.9}, {"DBGOPT3", "PRIME"},
      {"MODELOBETA", 1}, {"MODELOLOWWIND1", 1}, {"SVMIN", 0.5}, {"WSMIN", 0.3}, {"FRANMAX", 0.95}},
     {}},
};

} // namespace

TEST(AermodInputWriterGolden, ControlPathwayBranches)
{
    QByteArray written;
    for (const BranchRun& branch : kBranchRuns) {
        SCOPED_TRACE(branch.name);
        // A fresh fixture for each branch keeps the options of one run out of the next.
        RunFixture run;
        run.setCotab(branch.columns);
        Columns source = {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 1}, {"STTEMP", 20}, {"STVEL", 5}};
        source.insert(source.end(), branch.source.begin(), branch.source.end());
        run.addSource("STK1", "POINT", source);
        const WriteRunInputResult result = run.write();
        // Leaves the whole test, not just this pass, so a partial text is neither compared nor
        // written as the golden.
        ASSERT_TRUE(result.isWritten) << result.failure.toStdString();
        // Only the control and source pathways are kept, so changes to the later pathways leave
        // this golden alone.
        written += "** " + QByteArray(branch.name) + "\r\n"
            + QByteArray::fromStdString(linesBetween(run.runFile(), "CO STARTING", "SO FINISHED"));
    }
    expectGolden(written, "controlbranches.txt");
}

TEST(AermodInputWriterGolden, EverySourceTypeAndOutputFile)
{
    RunFixture run;
    buildSourceTypesRun(run);
    const WriteRunInputResult result = run.write(true);
    ASSERT_TRUE(result.isWritten) << result.failure.toStdString() << run.env.prompter().lastText().toStdString();
    expectGolden(run.runFile(), "sourcetypes.inp");
    // A written file is not enough: a run this complete must also raise no message to the user.
    EXPECT_TRUE(run.env.prompter().shown().empty());
}

TEST(AermodInputWriterGolden, ControlOptionsAndGasDeposition)
{
    RunFixture run;
    buildControlOptionsRun(run);
    const WriteRunInputResult result = run.write(true);
    ASSERT_TRUE(result.isWritten) << result.failure.toStdString();
    expectGolden(run.runFile(), "controloptions.inp");
}

TEST(AermodInputWriterGolden, OzoneAndIncludeFile)
{
    RunFixture run;
    buildOzoneRun(run);
    const WriteRunInputResult result = run.write(false);
    ASSERT_TRUE(result.isWritten) << result.failure.toStdString();
    expectGolden(run.runFile(), "ozone.inp");
    // The run names rec/pts.dca, but the receptors are expected in a new rec/pts.inc beside it,
    // each bare pair turned into a DISCCART line with one decimal: 100 and 200 become 100.0 and
    // 200.0.
    EXPECT_EQ(readAll(run.path("rec/pts.inc")).toStdString(),
              "   DISCCART      100.0     200.0\r\n   DISCCART      300.0     400.0\r\n");
}

TEST(AermodInputWriterGolden, SameBytesUnderACommaLocale)
{
    // Copied into a string because a later setlocale call may overwrite the buffer behind the
    // returned pointer.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    // Covers the C library, where 0.5 would print as 0,5. A machine without this locale fails here
    // instead of passing untested.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 locale missing";
    // Qt keeps its own default locale, which setlocale does not touch, so both must be switched to
    // catch either way of formatting numbers.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RunFixture run;
    buildSourceTypesRun(run);
    const WriteRunInputResult result = run.write(true);
    // Both locales are put back before the assertion, which returns from the test on failure and
    // would otherwise leave later tests in this process with comma decimals.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, old.c_str());
    ASSERT_TRUE(result.isWritten) << result.failure.toStdString();
    // The same golden as the test of every source type, so both must build the run with the same
    // function. In update mode both write this file, and only a following normal run compares the
    // two locales.
    expectGolden(run.runFile(), "sourcetypes.inp");
}
