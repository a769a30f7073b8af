/*
 * Fills a RunFixture with one large, fixed run, and holds the small helpers that turn numbers into
 * file text and column lists for it. buildSourceTypesRun sets the run's columns first, then writes
 * the building and receptor files, then adds the sources. The id that addSource returns is the
 * link for the factor, deposition and vertex rows of that source, so a source has to be added
 * before its rows. The plant's background rows and the two particulate flags of the context come
 * last. The functions are inline because several test files include them.
 */
#pragma once
// A particulate run with every source type and every emission factor qualifier, building
// lines, wrapped source groups, two background sectors, grids, discrete receptors and
// every output file, as the public AERMOD accepts it; shared by the run and scenario input
// writers' tests.

#include "runinputfixture.h"

// Gives one CRLF line per inner list, with one decimal and each field right-justified to 10
// characters: {-150.5, 250} becomes "    -150.5     250.0". A longer number is not cut, so it
// would push the following fields out of their columns.
inline QByteArray receptorLines(std::initializer_list<std::initializer_list<double>> receptors)
{
    QByteArray text;
    for (const auto& fields : receptors) {
        for (const double field : fields) {
            text += QByteArray::number(field, 'f', 1).rightJustified(10);
        }
        text += "\r\n";
    }
    return text;
}

// A BPIPPRM output with the PRIME mark and the 30-line block of STK1.
inline QByteArray buildingOutput()
{
    // Two title lines, eight filler lines, the mark and a blank line make 12 lines ahead of the
    // data.
    QByteArray text = "                     BPIP (Dated: 04274)\r\n DATE : 01/15/26\r\n";
    for (int i = 0; i < 8; ++i) {
        text += " header line\r\n";
    }
    text += " The  P  flag has been set for preparing downwash related data\r\n\r\n";
    // The two shorter keywords are padded to eight characters so that STK1 stands in the same
    // column on all 30 lines.
    for (const char* keyword : {"BUILDHGT", "BUILDWID", "BUILDLEN", "XBADJ   ", "YBADJ   "}) {
        // Six lines of six values give 36 per keyword, one for each 10 degrees of wind direction.
        for (int line = 0; line < 6; ++line) {
            text += QByteArray("     SO ") + keyword + " STK1         " + QByteArray("   35.00").repeated(6) + "\r\n";
        }
    }
    return text;
}

// Joins the factors of one day type into one text with no separator, so a cell must be exactly
// three characters wide: " 50", "100" and "  5" all are. packed(24) is 72 characters long; a
// two-character cell would shift all the values after it.
inline QString packed(int cells, const char* cell = " 50")
{
    return QString::fromLatin1(cell).repeated(cells);
}

// Names the columns from first upward: factorColumns(1, 4, 0.5) gives QFACT1 to QFACT4, all 0.5.
// All values of a source are equal, so a test with this run can't notice two of them being
// swapped.
inline Columns factorColumns(int first, int count, double factor)
{
    Columns columns;
    for (int i = first; i < first + count; ++i) {
        columns.push_back({"QFACT" + QString::number(i), factor});
    }
    return columns;
}

// Takes the columns by value because it puts the source id in front of them; the caller's list
// stays as it was. One call makes one srchour row, whether the factors are QFACT numbers or packed
// QT texts.
inline void addFactors(RunFixture& run, qint64 source, Columns columns)
{
    columns.insert(columns.begin(), {"RUNSRCID", source});
    run.insert("srchour", columns);
}

// The key in MON joins sector and period: 13 to 16 are the seasons of sector 1, and 20 more is the
// same season of sector 2. MON1, MON2 and WKD1 get different values, so that a reader taking the
// wrong column shows up: key 13 holds 1.3, 2.3 and 3.3.
inline void addBackground(RunFixture& run, const QString& plant, const QString& chemical, int key, double value)
{
    run.insert("plant.bckval", {{"PLANT_ID", plant}, {"CHEM", chemical}, {"MON", key}, {"MON1", value},
                                {"MON2", value + 1}, {"WKD1", value + 2}});
}

// Particulate run with every source type, every emission factor qualifier, building
// lines, wrapped source groups, two background sectors, grids, discrete receptors and
// every output file.
inline void buildSourceTypesRun(RunFixture& run)
{
    // Depletion off: AERMOD would otherwise want particle data of every source (E242).
    run.setCotab({{"TITLEONE", "Every source type"}, {"POLLUTID", "PM10"}, {"MODELOCONC", 1},
                  {"MODELONODRYDPLT", 1}, {"MODELONOWETDPLT", 1},
                  {"AVERTIME2", "24"}, {"AVERTIME3", "PERIOD"}, {"BUILDINGFL", "bld\\1bld.bld"},
                  {"EMIFAC", 1000000}, {"EMIFACD", 3600}, {"EMILBL", "GRAMS/SEC"}, {"CONLBL", "MICROGRAMS/M**3"},
                  {"DEPLBL", "GRAMS/M**2"}, {"PLANT", "PL1"}, {"BKGFLAG", "SEASON"}, {"BGSECTORS", 2},
                  {"BGSECTVALS", "0 180"}, {"BKGUNITS", "UG/M3"}});
    // The Cartesian axes run from -1000 in 21 points of 100, so they end at 1000. The polar grid
    // has rings at 100, 200 and 300 and 36 directions from 10 to 360.
    run.setCotab({{"GCNAME", "CAR1"}, {"GCXINIT", -1000}, {"GCXNUM", 21}, {"GCXDELTA", 100}, {"GCYINIT", -1000},
                  {"GCYNUM", 21}, {"GCYDELTA", 100}, {"GPNAME", "POL1"}, {"GPXINIT", 500}, {"GPYINIT", 600},
                  {"GPRSTART", 100}, {"GPRDELTA", 100}, {"GPNUM", 3}, {"GPASTART", 10}, {"GPADELTA", 10},
                  {"GPANUM", 36}, {"GDCFILNAM", "rec\\disc.dca"}, {"GDPFILNAM", "rec\\polar.dpa"},
                  {"GDPSOURCE", "STK1"}, {"BOUNDFIL", "rec\\bound.bnd"}});
    // Five upper bounds make six wind speed classes, which is why the WSPEED source HOR1 below has
    // six factors.
    run.setCotab({{"PSTAT", "99999"}, {"PYEAR", "2016"}, {"ANEMHGT", 223.5}, {"ROTANG", -5}, {"WINDCAT1", 1.54},
                  {"WINDCAT2", 3.09}, {"WINDCAT3", 5.14}, {"WINDCAT4", 8.23}, {"WINDCAT5", 10.8}});
    run.setCotab({{"RECT11", "FIRST"}, {"RECT21", "FIRST"}, {"RECT22", "SECOND"}, {"RECT23", "THIRD"},
                  {"MAXT1", 50}, {"MAXT2", 0}, {"DAYT1", 1}, {"DAYT2", 1}, {"DAYT3", 1},
                  {"PLTFL1NAM", "plots\\plt1.plf"}, {"PLTFL1HVL", "1ST"}, {"PLTFL3NAM", "plt3.plf"},
                  {"MAXFL1NAM", "max1.mxf"}, {"MAXFL1THR", 100.5}, {"PSTFL1NAM", "post1.pst"},
                  {"PSTFL1FST", "UNFORM"}, {"PSTFL2NAM", "post2.pst"}, {"TOXXFL1NAM", "tox1.txf"},
                  {"TOXXFL1CUT", 0.0001}, {"RANKFL2NAM", "rank2.rnk"}, {"RANKFL2CUT", 10},
                  {"SUMMFIL", "C:\\results\\summ.sum"}, {"FILEFORM", "EXP"}, {"NOHEADER", 1}});
    // The setting above names bld\1bld.bld, while the file written here is 1bld.out: folder and
    // base name agree, the extension does not. The STK1 in its lines must stay the name of a
    // source of this run.
    run.writeFile("bld/1bld.out", buildingOutput());
    // Paths and names must match GDCFILNAM, GDPFILNAM and BOUNDFIL above, apart from the slash.
    // The discrete rows have four fields, the polar and boundary rows two.
    run.writeFile("rec/disc.dca", receptorLines({{100, 200, 10, 20}, {-150.5, 250, 11, 21}}));
    run.writeFile("rec/polar.dpa", receptorLines({{300, 90}, {400, 180}}));
    run.writeFile("rec/bound.bnd", receptorLines({{0, 0}}));

    // Common columns of the four stacks. Each stack copies them and adds its own QFLAG, so point
    // itself must stay without one, or a copy would carry two.
    const Columns point = {{"XS", 1000}, {"YS", 2000}, {"ZS", 10.5}, {"HT", 30}, {"MEMISS", 12.5},
                           {"STTEMP", 150}, {"STVEL", 15.2}, {"STDIA", 2}, {"SRCGRP", "PLANT"}};
    Columns withFactors = point;
    withFactors.push_back({"QFLAG", "SEASON"});
    // The id is kept in a variable because the deposition rows below need it as well as the
    // factors.
    const qint64 stk1 = run.addSource("STK1", "POINT", withFactors);
    addFactors(run, stk1, factorColumns(1, 4, 0.5));
    // Twelve particle sizes of 1/12 each, so the mass fractions add up to 1, as AERMOD expects of
    // a source's size classes.
    for (int i = 1; i <= 12; ++i) {
        run.insert("srcdeps", {{"RUNSRCID", stk1}, {"PDIAM", i}, {"PMASSF", 1.0 / 12}, {"PDENS", 1.5},
                               {"PSCAVL", 0.0002}, {"PSCAVI", 0.00005}});
    }
    Columns fine = point;
    // STK2 describes its particles by a fine fraction and a mean diameter instead of size classes,
    // so it gets no srcdeps rows.
    fine.insert(fine.end(), {{"QFLAG", "MONTH"}, {"FINEFRACT", 0.8}, {"FINEDIAM", 2.5}});
    addFactors(run, run.addSource("STK2", "POINT", fine), factorColumns(1, 12, 12.5));
    Columns cap = point;
    cap.push_back({"QFLAG", "HROFDY"});
    addFactors(run, run.addSource("CAP1", "POINTCAP", cap), factorColumns(1, 24, 1));
    Columns hor = point;
    hor.push_back({"QFLAG", "WSPEED"});
    addFactors(run, run.addSource("HOR1", "POINTHOR", hor), factorColumns(1, 6, 0.25));
    // SEASHR needs four seasons of 24 hours, hence 96 factors.
    addFactors(run, run.addSource("VOL1", "VOLUME", {{"XS", 10}, {"YS", 20}, {"ZS", 1}, {"HT", 5}, {"MEMISS", 1},
                                                     {"SYINIT", 2}, {"SZINIT", 1.5}, {"SRCGRP", "PLANT"},
                                                     {"QFLAG", "SEASHR"}}),
               factorColumns(1, 96, 0.75));
    // From here on the day-of-week qualifiers use packed texts, one QT column per day type: three
    // for HRDOW, seven for HRDOW7. A text holds 24 values for the hourly kinds, 96 with seasons
    // and 288 with months, so MHRDOW7 comes to 2016 factors.
    addFactors(run, run.addSource("AREA1", "AREA", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 2}, {"MEMISS", 2},
                                                    {"AEMISS", 0}, {"XLEN", 10}, {"YLEN", 20}, {"ROTATION", 15},
                                                    {"SZINIT", 1}, {"SRCGRP", "PLANT"}, {"QFLAG", "HRDOW"}}),
               {{"QT1", packed(24)}, {"QT2", packed(24, "100")}, {"QT3", packed(24, "100")}});
    // NVERTS must equal the number of vertices stored below, and the first vertex is the source's
    // own XS and YS, 0 and 0, as AERMOD requires of an area polygon.
    const qint64 poly = run.addSource("POLY1", "AREAPOLY", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 3},
                                                            {"MEMISS", 4}, {"AEMISS", 0}, {"NVERTS", 7},
                                                            {"SZINIT", 1}, {"SRCGRP", "PLANT"}, {"QFLAG", "HRDOW7"}});
    Columns vertices = {{"RUNSRCID", poly}};
    const double xs[] = {0, 10, 20, 20, 10, 0, -5};
    const double ys[] = {0, -5, 0, 10, 15, 10, 5};
    // The columns are numbered from 1 while the arrays start at 0: X1 and Y1 take xs[0] and ys[0].
    for (int i = 0; i < 7; ++i) {
        vertices.push_back({"X" + QString::number(i + 1), xs[i]});
        vertices.push_back({"Y" + QString::number(i + 1), ys[i]});
    }
    run.insert("srcverts", vertices);
    addFactors(run, poly, {{"QT1", packed(24)}, {"QT2", packed(24)}, {"QT3", packed(24)}, {"QT4", packed(24)},
                           {"QT5", packed(24)}, {"QT6", packed(24)}, {"QT7", packed(24, "  5")}});
    // Here both emission columns are filled and agree: 3.14159265 spread over a circle of radius
    // 10, an area of 314.159265, is 0.01. The other area kinds leave AEMISS at 0.
    addFactors(run, run.addSource("CIRC1", "AREACIRC", {{"XS", 50}, {"YS", 50}, {"ZS", 0}, {"HT", 1},
                                                        {"MEMISS", 3.14159265}, {"AEMISS", 0.01}, {"RADIUS", 10},
                                                        {"SZINIT", 2}, {"SRCGRP", "OTHER"}, {"QFLAG", "SHRDOW"}}),
               {{"QT1", packed(96)}, {"QT2", packed(96)}, {"QT3", packed(96)}});
    // A volume of 200000 over a pit of 100 by 50 means an effective depth of 40; change the sides
    // and the volume together.
    addFactors(run, run.addSource("PIT1", "OPENPIT", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 0}, {"MEMISS", 5},
                                                      {"AEMISS", 0}, {"XLEN", 100}, {"YLEN", 50},
                                                      {"PITVOL", 200000}, {"ROTATION", 30}, {"SRCGRP", "OTHER"},
                                                      {"QFLAG", "SHRDOW7"}}),
               {{"QT1", packed(96)}, {"QT2", packed(96)}, {"QT3", packed(96)}, {"QT4", packed(96)},
                {"QT5", packed(96)}, {"QT6", packed(96)}, {"QT7", packed(96)}});
    // LINE1 and BLP1 have no SRCGRP, so the run also covers sources outside the two named groups.
    // The rate 3e-8 would read as zero in a fixed format of six decimals.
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
    for (const int key : {13, 14, 15, 16, 33, 34, 35, 36}) {
        // Keys give their tenth, 1.3 for 13 and 3.6 for 36, so the sectors and seasons can be told
        // apart. Key 16 gets 1234.5 instead, a value that fills all eight characters when written
        // with three decimals.
        addBackground(run, "PL1", "PM10", key, key == 16 ? 1234.5 : key / 10.0);
    }
    run.context.particulateDecided = true;
    run.context.treatAsParticulate = true;
}

