// Whole input files of fixture runs, byte for byte against the files under golden/.
// BREVOLAN_UPDATE_GOLDEN=1 writes the files instead (review every changed line).

#include "runinputfixture.h"

#include <QFile>

#include <clocale>

namespace {

// The directory macro must expand to a string literal, because it is joined with "/golden/" at
// compile time.
QString goldenPath(const QString& name)
{
    return QStringLiteral(AERMODINPUT_TEST_DIR "/golden/") + name;
}

// Compares a written file with its golden file, or refreshes the golden file first. After a
// refresh the comparison still runs, so it reads back what was just stored.
void expectGolden(const QByteArray& written, const QString& name)
{
    // Only the presence of the variable counts, not its value: setting it to 0 rewrites the files
    // too.
    if (qEnvironmentVariableIsSet("BREVOLAN_UPDATE_GOLDEN")) {
        writeFixture(goldenPath(name), written);
    }
    EXPECT_EQ(written.toStdString(), readAll(goldenPath(name)).toStdString());
}

// Builds a receptor file in fixed columns, one line for each inner list. The lists may differ in
// length, which gives the tests files with two, four or six fields a line.
QByteArray receptorLines(std::initializer_list<std::initializer_list<double>> receptors)
{
    QByteArray text;
    for (const auto& fields : receptors) {
        for (const double field : fields) {
            // One decimal in ten columns: 100 becomes "     100.0". QByteArray::number writes a
            // point under any locale, which the comma locale test relies on for its input files. A
            // number longer than ten characters isn't cut and would shift the fields after it.
            text += QByteArray::number(field, 'f', 1).rightJustified(10);
        }
        text += "\r\n";
    }
    return text;
}

// A BPIPPRM output with the PRIME mark and the 30-line block of STK1.
QByteArray buildingOutput()
{
    QByteArray text = "                     BPIP (Dated: 04274)\r\n DATE : 01/15/26\r\n";
    for (int i = 0; i < 8; ++i) {
        text += " header line\r\n";
    }
    text += " The  P  flag has been set for preparing downwash related data\r\n\r\n";
    // Five keywords with six lines each make the 30 lines, and six values a line give 36 per
    // keyword, one for each 10 degree wind sector. The shorter names are padded to eight
    // characters so that the source id stands in the same column on each line.
    for (const char* keyword : {"BUILDHGT", "BUILDWID", "BUILDLEN", "XBADJ   ", "YBADJ   "}) {
        for (int line = 0; line < 6; ++line) {
            text += QByteArray("     SO ") + keyword + " STK1         " + QByteArray("   35.00").repeated(6) + "\r\n";
        }
    }
    return text;
}

// Packs hourly factors into one string of cells with no separator: 24 cells of " 50" take 72
// characters. Each cell must be three characters wide, because a value such as "100" fills its
// cell and only the position tells where the next one starts.
QString packed(int cells, const char* cell = " 50")
{
    return QString::fromLatin1(cell).repeated(cells);
}

// Names the columns from QFACT<first> on: first 1 and count 4 give QFACT1 to QFACT4, each with the
// same factor.
Columns factorColumns(int first, int count, double factor)
{
    Columns columns;
    for (int i = first; i < first + count; ++i) {
        columns.push_back({"QFACT" + QString::number(i), factor});
    }
    return columns;
}

// Stores the factors of one source as a srchour row tied to it by RUNSRCID. The columns are taken
// by value, so putting the key in front leaves the caller's list as it was. Calls often pass
// addSource directly, as it returns the key needed here.
void addFactors(RunFixture& run, qint64 source, Columns columns)
{
    columns.insert(columns.begin(), {"RUNSRCID", source});
    run.insert("srchour", columns);
}

// Adds one background row whose three values differ by 1, so a mix-up between MON1, MON2 and WKD1
// shows in the written file. The key in MON stands for the sector and the period together: 13 to
// 16 are the seasons of the first sector and 17 its annual value, and the second sector's keys are
// 20 higher.
void addBackground(RunFixture& run, const QString& plant, const QString& chemical, int key, double value)
{
    run.insert("plant.bckval", {{"PLANT_ID", plant}, {"CHEM", chemical}, {"MON", key}, {"MON1", value},
                                {"MON2", value + 1}, {"WKD1", value + 2}});
}

// Particulate run with every source type, every emission factor qualifier, building
// lines, wrapped source groups, two background sectors, grids, discrete receptors and
// every output file.
void buildSourceTypesRun(RunFixture& run)
{
    run.setCotab({{"TITLEONE", "Every source type"}, {"POLLUTID", "PM10"}, {"MODELOCONC", 1}, {"MODELOWDEP", 1},
                  {"AVERTIME2", "24"}, {"AVERTIME3", "PERIOD"}, {"BUILDINGFL", "bld\\1bld.bld"},
                  {"EMIFAC", 1000000}, {"EMIFACD", 3600}, {"EMILBL", "GRAMS/SEC"}, {"CONLBL", "MICROGRAMS/M**3"},
                  {"DEPLBL", "GRAMS/M**2"}, {"PLANT", "PL1"}, {"BKGFLAG", "SEASON"}, {"BGSECTORS", 2},
                  {"BGSECTVALS", "0 180"}, {"BKGUNITS", "UG/M3"}});
    // The grids are given by start, count and step: 21 points from -1000 at 100 reach 1000, the
    // rings lie at 100, 200 and 300, and 36 directions from 10 in steps of 10 end at 360.
    run.setCotab({{"GCNAME", "CAR1"}, {"GCXINIT", -1000}, {"GCXNUM", 21}, {"GCXDELTA", 100}, {"GCYINIT", -1000},
                  {"GCYNUM", 21}, {"GCYDELTA", 100}, {"GPNAME", "POL1"}, {"GPXINIT", 500}, {"GPYINIT", 600},
                  {"GPRSTART", 100}, {"GPRDELTA", 100}, {"GPNUM", 3}, {"GPASTART", 10}, {"GPADELTA", 10},
                  {"GPANUM", 36}, {"GDCFILNAM", "rec\\disc.dca"}, {"GDPFILNAM", "rec\\polar.dpa"},
                  {"GDPSOURCE", "STK1"}, {"BOUNDFIL", "rec\\bound.bnd"}});
    // Five wind speed bounds make six classes, the last one open upwards, which matches the six
    // WSPEED factors of HOR1.
    run.setCotab({{"PSTAT", "99999"}, {"PYEAR", "2016"}, {"ANEMHGT", 223.5}, {"ROTANG", -5}, {"WINDCAT1", 1.54},
                  {"WINDCAT2", 3.09}, {"WINDCAT3", 5.14}, {"WINDCAT4", 8.23}, {"WINDCAT5", 10.8}});
    // The first digit is the averaging period and, for RECT, the second is the rank's place.
    // Periods are filled unevenly on purpose of coverage: MAXT2 is 0 beside MAXT1 with 50, and
    // file names come with a folder, without one and with a drive.
    run.setCotab({{"RECT11", "FIRST"}, {"RECT21", "FIRST"}, {"RECT22", "SECOND"}, {"RECT23", "THIRD"},
                  {"MAXT1", 50}, {"MAXT2", 0}, {"DAYT1", 1}, {"DAYT2", 1}, {"DAYT3", 1},
                  {"PLTFL1NAM", "plots\\plt1.plf"}, {"PLTFL1HVL", "1ST"}, {"PLTFL3NAM", "plt3.plf"},
                  {"MAXFL1NAM", "max1.mxf"}, {"MAXFL1THR", 100.5}, {"PSTFL1NAM", "post1.pst"},
                  {"PSTFL1FST", "UNFORM"}, {"PSTFL2NAM", "post2.pst"}, {"TOXXFL1NAM", "tox1.txf"},
                  {"TOXXFL1CUT", 0.0001}, {"RANKFL2NAM", "rank2.rnk"}, {"RANKFL2CUT", 10},
                  {"SUMMFIL", "C:\\results\\summ.sum"}, {"FILEFORM", "EXP"}, {"NOHEADER", 1}});
    // The building lines go into the .out file, though BUILDINGFL names the .bld file of the same
    // run.
    run.writeFile("bld/1bld.out", buildingOutput());
    // The discrete receptors carry elevation and hill height after the coordinates, while the
    // polar ones hold just distance and direction.
    run.writeFile("rec/disc.dca", receptorLines({{100, 200, 10, 20}, {-150.5, 250, 11, 21}}));
    run.writeFile("rec/polar.dpa", receptorLines({{300, 90}, {400, 180}}));
    run.writeFile("rec/bound.bnd", receptorLines({{0, 0}}));

    const Columns point = {{"XS", 1000}, {"YS", 2000}, {"ZS", 10.5}, {"HT", 30}, {"MEMISS", 12.5},
                           {"STTEMP", 150}, {"STVEL", 15.2}, {"STDIA", 2}, {"SRCGRP", "PLANT"}};
    // The shared point columns are copied for each source, so that one source's qualifier doesn't
    // reach the next.
    Columns withFactors = point;
    withFactors.push_back({"QFLAG", "SEASON"});
    const qint64 stk1 = run.addSource("STK1", "POINT", withFactors);
    addFactors(run, stk1, factorColumns(1, 4, 0.5));
    // Twelve equal particle classes whose mass fractions add up to 1. The division needs the 1.0,
    // as 1 / 12 is 0 in whole numbers, and the endless decimal 0.08333... puts the writer's
    // rounding into the golden file.
    for (int i = 1; i <= 12; ++i) {
        run.insert("srcdeps", {{"RUNSRCID", stk1}, {"PDIAM", i}, {"PMASSF", 1.0 / 12}, {"PDENS", 1.5},
                               {"PSCAVL", 0.0002}, {"PSCAVI", 0.00005}});
    }
    // The number of factors has to fit the qualifier: MONTH takes 12, SEASON 4, HROFDY 24 and
    // SEASHR 4 * 24 = 96.
    Columns fine = point;
    fine.insert(fine.end(), {{"QFLAG", "MONTH"}, {"FINEFRACT", 0.8}, {"FINEDIAM", 2.5}});
    addFactors(run, run.addSource("STK2", "POINT", fine), factorColumns(1, 12, 12.5));
    Columns cap = point;
    cap.push_back({"QFLAG", "HROFDY"});
    addFactors(run, run.addSource("CAP1", "POINTCAP", cap), factorColumns(1, 24, 1));
    Columns hor = point;
    hor.push_back({"QFLAG", "WSPEED"});
    addFactors(run, run.addSource("HOR1", "POINTHOR", hor), factorColumns(1, 6, 0.25));
    addFactors(run, run.addSource("VOL1", "VOLUME", {{"XS", 10}, {"YS", 20}, {"ZS", 1}, {"HT", 5}, {"MEMISS", 1},
                                                     {"SYINIT", 2}, {"SZINIT", 1.5}, {"SRCGRP", "PLANT"},
                                                     {"QFLAG", "SEASHR"}}),
               factorColumns(1, 96, 0.75));
    // QT1 and QT2 hold 24 hours each and QT3 stays unset, so the golden file also covers a day
    // group without factors. The "100" cells touch each other without a blank.
    addFactors(run, run.addSource("AREA1", "AREA", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 2}, {"MEMISS", 2},
                                                    {"AEMISS", 0}, {"XLEN", 10}, {"YLEN", 20}, {"ROTATION", 15},
                                                    {"SZINIT", 1}, {"SRCGRP", "PLANT"}, {"QFLAG", "HRDOW"}}),
               {{"QT1", packed(24)}, {"QT2", packed(24, "100")}});
    const qint64 poly = run.addSource("POLY1", "AREAPOLY", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 3},
                                                            {"MEMISS", 4}, {"AEMISS", 0}, {"NVERTS", 7},
                                                            {"SZINIT", 1}, {"SRCGRP", "PLANT"}, {"QFLAG", "HRDOW7"}});
    // The polygon's corners are stored in a row of their own. NVERTS above must equal the number
    // of X and Y pairs added here, which is 7.
    Columns vertices = {{"RUNSRCID", poly}};
    const double xs[] = {0, 10, 20, 20, 10, 0, -5};
    const double ys[] = {0, -5, 0, 10, 15, 10, 5};
    for (int i = 0; i < 7; ++i) {
        // The columns count from 1 while the arrays count from 0, so the last corner is X7 and Y7.
        vertices.push_back({"X" + QString::number(i + 1), xs[i]});
        vertices.push_back({"Y" + QString::number(i + 1), ys[i]});
    }
    run.insert("srcverts", vertices);
    // One string for each day of the week, 7 * 24 = 168 factors. The last day uses "  5", a single
    // digit set to the right of its cell.
    addFactors(run, poly, {{"QT1", packed(24)}, {"QT2", packed(24)}, {"QT3", packed(24)}, {"QT4", packed(24)},
                           {"QT5", packed(24)}, {"QT6", packed(24)}, {"QT7", packed(24, "  5")}});
    // The two rates agree: 0.01 over a circle of radius 10, 314.159265 square metres, is
    // 3.14159265. The seasonal qualifiers pack 4 * 24 = 96 cells into each string.
    addFactors(run, run.addSource("CIRC1", "AREACIRC", {{"XS", 50}, {"YS", 50}, {"ZS", 0}, {"HT", 1},
                                                        {"MEMISS", 3.14159265}, {"AEMISS", 0.01}, {"RADIUS", 10},
                                                        {"SZINIT", 2}, {"SRCGRP", "OTHER"}, {"QFLAG", "SHRDOW"}}),
               {{"QT1", packed(96)}, {"QT2", packed(96)}, {"QT3", packed(96)}});
    addFactors(run, run.addSource("PIT1", "OPENPIT", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 0}, {"MEMISS", 5},
                                                      {"AEMISS", 0}, {"XLEN", 100}, {"YLEN", 50},
                                                      {"PITVOL", 200000}, {"ROTATION", 30}, {"SRCGRP", "OTHER"},
                                                      {"QFLAG", "SHRDOW7"}}),
               {{"QT1", packed(96)}, {"QT2", packed(96)}, {"QT3", packed(96)}, {"QT4", packed(96)},
                {"QT5", packed(96)}, {"QT6", packed(96)}, {"QT7", packed(96)}});
    // An emission of 3e-8 would vanish in a format with few decimals. The monthly qualifiers hold
    // 12 * 24 = 288 cells a string, so three day groups make 864 factors.
    addFactors(run, run.addSource("LINE1", "LINE", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 1}, {"MEMISS", 3e-8},
                                                    {"AEMISS", 0}, {"XLEN", 30}, {"YLEN", 40}, {"STVEL", 1},
                                                    {"SZINIT", 1}, {"QFLAG", "MHRDOW"}}),
               {{"QT1", packed(288)}, {"QT2", packed(288)}, {"QT3", packed(288)}});
    addFactors(run, run.addSource("BLP1", "BUOYLINE", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 4.5},
                                                       {"MEMISS", 1}, {"AEMISS", 0}, {"XLEN", 100}, {"YLEN", 0},
                                                       {"BLAVGLWID", 2}, {"BLAVGFPRM", 1234.5}, {"BLAVGBHGT", 20},
                                                       {"BLAVGBLEN", 100}, {"BLAVGBWID", 15}, {"BLAVGBSEP", 4.5},
                                                       {"QFLAG", "MHRDOW7"}}),
               {{"QT1", packed(288)}, {"QT2", packed(288)}, {"QT3", packed(288)}, {"QT4", packed(288)},
                {"QT5", packed(288)}, {"QT6", packed(288)}, {"QT7", packed(288)}});

    run.insert("plant.plant", {{"ID", "PL1"}});
    for (const int key : {13, 14, 15, 16, 33, 34, 36}) { // no row for season 3 of sector 2
        // Key 13 gives 1.3, 2.3 and 3.3, so each season can be recognised in the output. Key 16
        // has 1234.5 instead, to cover a value that needs more room.
        addBackground(run, "PL1", "PM10", key, key == 16 ? 1234.5 : key / 10.0);
    }
    // The particulate question is answered in the context beforehand; the test of this run expects
    // that nothing is shown to the user.
    run.context.particulateDecided = true;
    run.context.treatAsParticulate = true;
}

// A gas with every control option, gas deposition parameters, one background sector, an
// AERMAP receptor grid file and the daily-maximum output files.
void buildControlOptionsRun(RunFixture& run)
{
    // The blanks around the title are part of the case, as the golden file fixes how they are
    // written. DFAULT is set together with ALPHA and BETA here, while the first branch run sets it
    // without ALPHA.
    run.setCotab({{"TITLEONE", "  Control options  "}, {"TITLETWO", "Second title"}, {"MODELOCONC", 1},
                  {"MODELODEPOS", 1}, {"MODELODDEP", 1}, {"MODELOWDEP", 1}, {"MODELODRYDPLT", 1},
                  {"MODELOWETDPLT", 1}, {"MODELONOWARN", 1}, {"TERRHGTS", "ELEV"}, {"MODELOVECTORWS", 1},
                  {"MODELOALPHA", 1}, {"MODELODFAULT", 1}, {"MODELONOCHKD", 1}, {"MODELOBETA", 1},
                  {"MODELOFASTAREA", 1}, {"MODELOLOWWIND1", 1}, {"MODELOLOWWIND2", 1}, {"LOW_WIND", 1},
                  {"SVMIN", 0.5}, {"WSMIN", 0.3}, {"FRANMAX", 0.95}, {"AWMADWNW", 1}, {"AWMAUTURB", 1},
                  {"STREAMLINE", 1}, {"ORD_DWNW", 1}, {"ORDCAV", 1}});
    // The apostrophe in PL'2, and in the source id S'1 below, would end a quoted SQL string early
    // if the writer joined it into a query. The grids use lists of points, radii and angles here
    // instead of start, count and step.
    run.setCotab({{"REACT", 0.5}, {"FSEAS2", 0.25}, {"FSEAS5", 12345.5}, {"MODELOURBAN", 1},
                  {"POPULATION", 100000}, {"URBNAME", "Springfield"}, {"URBROUGHNESS", 1.5},
                  {"AVERTIME2", "3"}, {"AVERTIME3", "24"}, {"NAAQPROC", "H4H"}, {"HALFLIFE", 4}, {"DCAYCOEFF", 0.0001},
                  {"FLAGPOLE", 2}, {"EVENTFIL", " events.evt "}, {"INITFILE", "runs\\init.sav"},
                  {"MULTYEAR", "C:\\data\\multi.dat"}, {"SAVEFILE", "save.fil"}, {"DAYINC", "1"},
                  {"DBGOPT2", "METEOR"}, {"DBGFL2", "runs\\met.dbg"}, {"ERRORFIL", "errors.out"},
                  {"HOUREMISFL", "runs\\hour.hfl"}, {"PLANT", "PL'2"}, {"BKGFLAG", "ANNUAL"},
                  {"BKGUNITS", "UG/M3"}, {"RGRIDFIL", "rec\\reg.reg"}, {"GDCFILNAM", "rec\\elev.dca"}, {"GCNAME", "CAR2"},
                  {"GCXPNTS", "-100 0 100"}, {"GCYPNTS", "-50 50"}, {"GPNAME", "POL2"}, {"GPRADIALS", "100 250 500"},
                  {"GPANGLES", "45 135 225 315"}});
    run.setCotab({{"RECT11", "FIRST"}, {"PLTFL2NAM", "plt2.plf"}, {"RANKFL3NAM", "rank3.rnk"}, {"RANKFL3CUT", 5},
                  {"DMXFL1", "maxd.dat"}, {"MAXDGRP", "ALL"}, {"MSHRFL1", "runs\\mxdy.dat"}, {"MAXDHRGRP", "ALL"},
                  {"FILEFORM", "fix"}});
    Columns depos = {{"RUNID", RunFixture::kRunId}, {"DA", 0.1509}, {"DW", 0.1656}, {"RCL", 1e8}, {"HENRY", 3.7e-3}};
    // The remainders keep the codes in range, seasons from 1 to 5 and land use from 1 to 9: month
    // 4 gives 5, month 5 gives 1, sector 8 gives 9 and sector 9 gives 1. Neighbours differ, so a
    // value written one place off shows.
    for (int month = 1; month <= 12; ++month) {
        depos.push_back({"GDS" + QString::number(month), month % 5 + 1});
    }
    for (int sector = 1; sector <= 36; ++sector) {
        depos.push_back({"GDL" + QString::number(sector), sector % 9 + 1});
    }
    run.insert("depos", depos);
    run.writeFile("runs/hour.hfl", "hourly\n");
    run.writeFile("rec/reg.reg", "** AERMAP receptors\r\n   DISCCART   100.0   200.0\r\n");
    // Six fields a line: coordinates, elevation, hill height and flagpole height, then 99, which
    // is one more than a DISCCART line takes.
    run.writeFile("rec/elev.dca", receptorLines({{100, 200, 10, 20, 1.5, 99}, {300, 400, 11, 21, 1.5, 99}}));
    run.addSource("S'1", "POINT", {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 1}, {"STTEMP", 20},
                                   {"STVEL", 5}, {"URBAN", 1}});
    run.insert("plant.plant", {{"ID", "PL'2"}});
    addBackground(run, "PL'2", "SO2", 17, 12.5);
}

// NO2 with OLM: ozone values by sector, NO2 ratios, OLM groups, urban sources, emission
// units and an include file of bare coordinates.
void buildOzoneRun(RunFixture& run)
{
    // INCLUDE is set together with a grid's name and counts, so the golden file fixes what the
    // receptor pathway holds when a run has both.
    run.setCotab({{"POLLUTID", "NO2"}, {"MODELOCONC", 1}, {"MODELOOLM", 1}, {"MODELOURBAN", 1},
                  {"POPULATION", 250000}, {"O3SECTORS", 2}, {"O3SECTVALS", "90 270"}, {"O3VALUE", 40},
                  {"O3UNITS", "PPB"}, {"O3FILNAME", "met\\ozone.o3"}, {"O3FORMAT", "(4I2,F8.3)"},
                  {"O3FLAG", "ANNUAL"}, {"NO2EQUIL", 0.9}, {"NO2RATIO", 0.5}, {"PLANT", "PL3"},
                  {"EMIFAC", 1000000}, {"EMILBL", " GRAMS/SEC "}, {"CONLBL", "MICROGRAMS/M**3"},
                  {"INCLUDE", "rec\\pts.dca"}, {"GCNAME", "IGNORED"}, {"GCXNUM", 2}, {"GCYNUM", 2},
                  {"DMXFL1", "maxd.dat"}, {"MAXDGRP", "ALL"}});
    run.writeFile("rec/pts.dca", receptorLines({{100, 200}, {300, 400}}));
    // The source's own NO2RATIO is 0 although the run's is 0.5, so the golden file shows how a
    // zero is treated beside a run-wide value.
    const Columns point = {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 1}, {"STTEMP", 20}, {"STVEL", 5},
                           {"STDIA", 1}, {"NO2RATIO", 0}, {"OLMGRP", "OLM1"}, {"URBAN", 1}};
    run.addSource("P1", "POINT", point);
    run.addSource("V1", "VOLUME", {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 1}, {"SYINIT", 1},
                                   {"SZINIT", 1}, {"NO2RATIO", 0}, {"OLMGRP", "OLM1"}});
    run.insert("plant.plant", {{"ID", "PL3"}});
    // Annual ozone for each of the two sectors: 17 for the first and 37 for the second.
    addBackground(run, "PL3", "O3", 17, 30);
    addBackground(run, "PL3", "O3", 37, 35);
}

// Control-pathway branches that exclude one another, one run each: the DFAULT cut-off of
// the option words, a deposition velocity, both forms of ARMRATIO, the NAAQPROC version
// gate, DEBUGOPT from its first or its third option alone, LOWWIND3 or LOWWIND1 alone (one
// LOW_WIND line, the keyword AERMOD knows) and PSDGROUP.
struct BranchRun
{
    const char* name;
    Columns columns;
    // Appended to the common point source, so it should name columns that source doesn't have yet.
    Columns source;
};

// Both ARM runs set the ARM and the ARM2 values, so the form of ARMRATIO depends on the model
// option and not on which values are present. Their MODEL values, A14133 and A14134, lie on either
// side of the NAAQPROC gate with the same H1H setting.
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

// Writes each branch run and gathers the excerpts in one golden file, with the branch's name as a
// heading. Renaming or reordering the branches therefore changes that file too.
TEST(InputwriteGolden, ControlPathwayBranches)
{
    QByteArray written;
    for (const BranchRun& branch : kBranchRuns) {
        SCOPED_TRACE(branch.name);
        RunFixture run;
        run.setCotab(branch.columns);
        Columns source = {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 1}, {"STTEMP", 20}, {"STVEL", 5}};
        source.insert(source.end(), branch.source.begin(), branch.source.end());
        run.addSource("STK1", "POINT", source);
        const WriteRunInputResult result = run.write();
        // Stops before the comparison, so a failed run can't leave a shortened golden file behind
        // in update mode.
        ASSERT_TRUE(result.isWritten) << result.failure.toStdString();
        // Only the control and source pathways are kept; the other pathways are covered by the
        // whole-file tests.
        written += "** " + QByteArray(branch.name) + "\r\n"
            + QByteArray::fromStdString(linesBetween(run.runFile(), "CO STARTING", "SO FINISHED"));
    }
    expectGolden(written, "controlbranches.txt");
}

TEST(InputwriteGolden, EverySourceTypeAndOutputFile)
{
    RunFixture run;
    buildSourceTypesRun(run);
    const WriteRunInputResult result = run.write(true);
    ASSERT_TRUE(result.isWritten) << result.failure.toStdString() << run.env.prompter().lastText().toStdString();
    expectGolden(run.runFile(), "sourcetypes.inp");
    // A file can be right although a warning was shown on the way, so silence is checked
    // separately.
    EXPECT_TRUE(run.env.prompter().shown().empty());
}

TEST(InputwriteGolden, ControlOptionsAndGasDeposition)
{
    RunFixture run;
    buildControlOptionsRun(run);
    const WriteRunInputResult result = run.write(true);
    ASSERT_TRUE(result.isWritten) << result.failure.toStdString();
    expectGolden(run.runFile(), "controloptions.inp");
}

TEST(InputwriteGolden, OzoneAndIncludeFile)
{
    RunFixture run;
    buildOzoneRun(run);
    const WriteRunInputResult result = run.write(false);
    ASSERT_TRUE(result.isWritten) << result.failure.toStdString();
    expectGolden(run.runFile(), "ozone.inp");
    // Writing the run also turns the bare coordinates of pts.dca into a pts.inc beside it, with
    // the keyword in front of each pair. The golden input file doesn't hold that text, so it is
    // checked here.
    EXPECT_EQ(readAll(run.path("rec/pts.inc")).toStdString(),
              "   DISCCART      100.0     200.0\r\n   DISCCART      300.0     400.0\r\n");
}

// Writes the source types run while both the C library and Qt use a comma for decimals. It
// compares with the same golden file as the plain test, so a 12.5 written as 12,5 in either way
// shows up.
TEST(InputwriteGolden, SameBytesUnderACommaLocale)
{
    // Copied into a string because the returned pointer belongs to the C library, and the next
    // setlocale call may overwrite what it points to.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    // Without the locale installed the test would pass without checking anything, so it fails
    // instead. A failed call leaves the locale unchanged, so nothing needs resetting at this
    // point.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 locale missing";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RunFixture run;
    buildSourceTypesRun(run);
    const WriteRunInputResult result = run.write(true);
    // The locales are reset before the assertion below, because a failing ASSERT leaves the
    // function at once and later tests would then run with the comma.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, old.c_str());
    ASSERT_TRUE(result.isWritten) << result.failure.toStdString();
    expectGolden(run.runFile(), "sourcetypes.inp");
}
