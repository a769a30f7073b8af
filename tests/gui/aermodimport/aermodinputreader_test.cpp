/*
 * Checks how the text of an AERMOD input file ends up in a run base, from the single number field
 * up to whole decks. The field test calls the parser directly. The others put a few lines into an
 * otherwise complete small deck, import it into the fixture's new run and read one database column
 * back. A fresh fixture for each case keeps columns and copied files of one case out of the next.
 * The texts collected by the prompter serve as the error channel: they are compared in the field
 * test and printed when an import fails.
 */
#include "aermodimport/aermodinputreader.h"

#include "testenvironment.h"

#include <gtest/gtest.h>

// A field that is absent and a field that is not a number both give -999999, and only the second
// also shows a message. The cases therefore check the number and the prompter's text together.
TEST(AermodInputReader, FieldAsNumber)
{
    struct Case
    {
        const char* text;
        // Where the search for fields begins, past the keyword. It may lie beyond the end of the
        // text, as 40 does for a line of 14 characters, and then there is no field to find.
        int column;
        // Counted from 1 after the start column. In "   GASDEPVD  2    3.25     7" field 2 is 3.25
        // and field 3 is 7, while 0, -1, 4 and 41 count as absent.
        int field;
        double expected;
        const char* message; // shown for a field that is not a number
    };
    // The two message cases differ in the quoted text: a bad field in the middle of the line is
    // shown with the blank after it, 'x ', and one at the line's end without, 'x'. The last case
    // has no keyword, so its number is found from column 1 on.
    const Case kCases[] = {
        {"   HALFLIFE   1.5", 12, 1, 1.5, ""},
        {"   GASDEPVD  2    3.25     7", 12, 2, 3.25, ""},
        {"   GASDEPVD  2    3.25     7", 12, 3, 7, ""},
        {"   GASDEPVD  2    3.25     7", 12, 4, -999999, ""},
        {"   GASDEPVD  2    3.25     7", 12, 41, -999999, ""},
        {"   GASDEPVD  2    3.25     7", 12, 0, -999999, ""},
        {"   GASDEPVD  2    3.25     7", 12, -1, -999999, ""},
        {"   GASDEPVD  2", 40, 1, -999999, ""},
        {"   EMISUNIT 1.0E+05 GRAMS", 12, 1, 100000, ""},
        {"   X        x 2", 12, 1, -999999, "'x ' is not a valid floating point value"},
        {"   X        2 x", 12, 2, -999999, "'x' is not a valid floating point value"},
        {"  -4.5", 1, 1, -4.5, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.text) + " field " + std::to_string(c.field));
        // Made inside the loop so that the prompter starts empty and a message of one case can't
        // be counted in the next.
        TestEnvironment env;
        EXPECT_DOUBLE_EQ(FieldAsNumber(c.text, c.column, c.field), c.expected);
        // The texts are joined, so an empty expected message means nothing was reported, and a
        // second, unexpected message would break the comparison too.
        EXPECT_EQ(env.prompter().texts().join('|').toStdString(), c.message);
    }
}

#include "importfixture.h"

#include <QFile>

namespace {

// Reads one column of the new run's depos row. The column name is joined into the SQL because a
// placeholder can stand for a value but not for a name, so it must come from the test's own
// tables.
QVariant deposValue(ImportFixture& run, const QString& column)
{
    QSqlQuery query(run.runbase->database());
    query.prepare("SELECT " + column + " FROM depos WHERE RUNID = ?");
    query.addBindValue(ImportFixture::kNewRunId);
    // next() moves onto the first row and runs only if exec() succeeded. A missing row is reported
    // with the column's name, but the function goes on and returns an invalid value, so the
    // caller's comparison usually fails as well.
    EXPECT_TRUE(query.exec() && query.next()) << column.toStdString();
    return query.value(0);
}

// Looks a source up by its id within the new run, since the same id may stand in the fixture's
// other run. It reads the first row found and doesn't check that there is just one.
QVariant sourceValue(ImportFixture& run, const QString& id, const QString& column)
{
    QSqlQuery query(run.runbase->database());
    query.prepare("SELECT " + column + " FROM source WHERE RUNID = ? AND SRCID = ?");
    query.addBindValue(ImportFixture::kNewRunId);
    query.addBindValue(id);
    EXPECT_TRUE(query.exec() && query.next()) << id.toStdString() << " " << column.toStdString();
    return query.value(0);
}

} // namespace

// Each case imports one deck and compares one column. Several case lines repeat a keyword the
// small deck already holds: "AVERTIME 1 3 8 24 PERIOD" follows "AVERTIME 1 24 PERIOD", and the
// expected AVERTIMEX, "24 PERIOD", is what the later line leaves after its first three periods.
TEST(AermodInputReader, ValuesReadIntoTheRun)
{
    struct Case
    {
        const char* what;
        // Filled by position: control, source, receptor, meteorology, output. Empty braces before
        // a list therefore choose its pathway, and dropping one moves the lines into the wrong
        // pathway.
        Pathways lines;
        const char* column; // of cotab, or "<source>.<column>"
        // Its type picks the comparison. A double is compared as a number with a tolerance, and
        // everything else as text, so "109.64" as a string also rules out a remainder such as
        // 109.63999999999999.
        QVariant expected;
    };
    // Worked values: 382.64 K less 273 is 109.64. An area rate of 1.23456E-7 over 10 by 10 gives
    // 1.23456E-5, and 0.0002 over the polygon's 100 square metres gives 0.02. For the buoyant
    // line, 2 / (100 * 4) is 0.005. 100 feet are 30.48 m. "30*4 6*5" fills 36 sectors, so the 31st
    // is the first to hold 5.
    const Case cases[] = {
        {"rings at even distances keep their spacing",
         {{}, {}, {"   GRIDPOLR P1 STA", "   GRIDPOLR P1 DIST 100 150 200", "   GRIDPOLR P1 END"}},
         "GPRDELTA", 50},
        {"rings at uneven distances keep their list only",
         {{}, {}, {"   GRIDPOLR P1 STA", "   GRIDPOLR P1 DIST 100 150 250", "   GRIDPOLR P1 END"}},
         "GPRDELTA", 0},
        {"a negative origin is a point, not a source",
         {{}, {}, {"   GRIDPOLR P1 STA", "   GRIDPOLR P1 ORIG -500 300", "   GRIDPOLR P1 END"}},
         "GPXINIT", -500},
        {"an origin at a source takes its place",
         {{}, {}, {"   GRIDPOLR P1 STA", "   GRIDPOLR P1 ORIG STK1", "   GRIDPOLR P1 END"}},
         "POLSRCID", "STK1"},
        {"an origin at a source is no point of its own, so its centre is AERMOD's",
         {{}, {}, {"   GRIDPOLR P1 STA", "   GRIDPOLR P1 ORIG STK1", "   GRIDPOLR P1 END"}},
         "GPXINIT", ""},
        {"a stack temperature's every digit", {{}, {"   LOCATION S2 POINT 0 0 0", "   SRCPARAM S2 1 10 283.15 5 1"}},
         "S2.STTEMP", "10.15"},
        {"a stack temperature as the decimal its kelvin stands for",
         {{}, {"   LOCATION S2 POINT 0 0 0", "   SRCPARAM S2 1 10 382.64 5 1"}}, "S2.STTEMP", "109.64"},
        {"a small area rate's every digit",
         {{}, {"   LOCATION A1 AREA 0 0 0", "   SRCPARAM A1 1.23456E-7 2 10 10"}}, "A1.MEMISS", 1.23456E-5},
        {"an averaging period in Fortran's real form", {{"   AVERTIME 1.0 24. PERIOD"}}, "AVERTIME2", "24"},
        {"a rank in Fortran's real form", {{}, {}, {}, {}, {"   RECTABLE 24. 1.0 2."}}, "RECT22", "2"},
        {"a wind direction rotation with decimals", {{}, {}, {}, {"   WDROTATE 2.5"}}, "ROTANG", 2.5},
        {"a period of its own", {{}, {}, {}, {"   STARTEND 2016 1 1 2016 12 31"}}, "WHOLEMET", ""},
        {"a day table for the third period", {{}, {}, {}, {}, {"   DAYTABLE 24"}}, "DAYT2", 1},
        {"a rank file with a group", {{}, {}, {}, {}, {"   RANKFILE 24 ALL 10 r.dat"}}, "RANKFL2CUT", 10},
        {"a rank file without a group", {{}, {}, {}, {}, {"   RANKFILE 24 7 r.dat"}}, "RANKFL2CUT", 7},
        {"a maximum table for every period", {{}, {}, {}, {}, {"   MAXTABLE ALLAVE 25"}}, "MAXT2", 25},
        {"a plot file of the period has no high value",
         {{}, {}, {}, {}, {"   PLOTFILE PERIOD ALL p.plf"}}, "PLTFL3HVL", ""},
        {"the result file is the run's own", {{}, {}, {}, {}, {"   PLOTFILE 1 ALL FIRST p.plf"}}, "PLTFL1NAM",
         "runs\\2plt1.plf"},
        {"LOW_WIND2 with its three values", {{"   LOW_WIND2 0.3 0.5 0.95"}}, "FRANMAX", 0.95},
        {"a LOW_WIND line puts the option on", {{"   LOW_WIND 0.3"}}, "LOW_WIND", 1},
        {"ARMRATIO after ARM2", {{"   MODELOPT CONC ARM2", "   ARMRATIO 0.5 0.9"}}, "ARM2_max", 0.9},
        {"a blank keyword goes on with the keyword before",
         {{"   DEBUGOPT MODEL  model.dbg", "            METEOR meteor.dbg"}}, "DBGFL2", "runs\\meteor.dbg"},
        {"MULTIU is read as MULTI", {{"   POLLUTID MULTIU"}}, "POLLUTID", "MULTI"},
        {"the sectors of the background", {{}, {"   BGSECTOR 30 90 210"}}, "BGSECTORS", 3},
        {"a sector id before the background flag", {{}, {"   BACKGRND SECT1 SEASON 1 2 3 4"}}, "BKGFLAG",
         "SEASON"},
        {"a period without hours runs from hour 1", {{}, {}, {}, {"   STARTEND 2016 1 1 2016 12 31"}}, "STHOUR", "1"},
        {"AREAVERT lines of two sources between each other",
         {{}, {"   LOCATION P1 AREAPOLY 0 0 0", "   LOCATION P2 AREAPOLY 0 0 0", "   SRCPARAM P1 1 2 4",
               "   SRCPARAM P2 1 2 3", "   AREAVERT P1 0 0 10 0", "   AREAVERT P2 0 0 5 0 5 5",
               "   AREAVERT P1 10 10 0 10"}},
         "P1.NVERTS", 4},
        {"a polygon's total rate from every vertex, its SRCPARAM line first",
         {{}, {"   LOCATION P1 AREAPOLY 0 0 0", "   SRCPARAM P1 0.0002 2 4", "   AREAVERT P1 0 0 10 0 10 10 0 10"}},
         "P1.MEMISS", 0.02},
        {"a source without a base elevation stands at 0", {{}, {"   LOCATION S2 POINT 5 5"}}, "S2.ZS", 0},
        {"an area without its y length is a square", {{}, {"   LOCATION A1 AREA 0 0 0", "   SRCPARAM A1 0.001 2 10"}},
         "A1.YLEN", 10},
        {"AREACIRC with AERMOD's vertex count", {{}, {"   LOCATION C1 AREACIRC 0 0 0", "   SRCPARAM C1 1 2 10 20 3"}},
         "C1.SZINIT", 3},
        {"a buoyant line's emission in g/s",
         {{}, {"   LOCATION B1 BUOYLINE 0 0 100 0 0", "   SRCPARAM B1 2 5", "   BLPINPUT 100 20 15 4 5 1000"}},
         "B1.AEMISS", 0.005},
        {"a group with the background, its values before the group",
         {{}, {"   BACKGRND ANNUAL 12.5", "   SRCGROUP G1 STK1 BACKGROUND"}}, "STK1.SRCGRP", "G1"},
        {"a group with the background, its values after the group",
         {{}, {"   SRCGROUP G1 STK1 BACKGROUND", "   BACKGRND ANNUAL 12.5"}}, "BKGFLAG", "ANNUAL"},
        {"Fortran's exponent", {{}, {"   LOCATION S2 POINT 0 0 0", "   SRCPARAM S2 2.5D1 1.0D1 3.0D2 5 1"}},
         "S2.MEMISS", 25.0},
        {"land use in the repeat form", {{"   GDLANUSE 30*4 6*5"}}, "depos.GDL31", 5},
        {"a flagpole without a height", {{"   FLAGPOLE"}}, "FLAGPOLEON", 1},
        {"a flagpole height with decimals", {{"   FLAGPOLE 1.5"}}, "FLAGPOLE", 1.5},
        {"a source that ignores terrain",
         {{"   MODELOPT CONC FLAT ELEV"}, {"   LOCATION S2 POINT 5 5 FLAT", "   SRCPARAM S2 1 10 300 5 1"}},
         "S2.FLATSRC", 1},
        {"FLAT beside ELEV keeps terrain for the others", {{"   MODELOPT CONC FLAT ELEV"}}, "TERRHGTS", "ELEV"},
        {"FLAT under DFAULT is terrain", {{"   MODELOPT DFAULT CONC FLAT"}}, "TERRHGTS", "ELEV"},
        {"source elevations in feet", {{}, {"   ELEVUNIT FEET", "   LOCATION S2 POINT 0 0 100"}}, "S2.ZS", 30.48},
        {"a profile base in feet", {{}, {}, {}, {"   PROFBASE 100 FEET"}}, "ANEMHGT", 30.48},
        {"averaging periods after the third", {{"   AVERTIME 1 3 8 24 PERIOD"}}, "AVERTIMEX", "24 PERIOD"},
        {"the options the deck names and no others", {{"   MODELOPT NOCHKD CONC ARM2"}}, "MODELODFAULT", 0},
        {"GRSM", {{"   MODELOPT CONC GRSM"}}, "MODELOGRSM", 1},
        {"an hourly file for some sources",
         {{}, {"   LOCATION S2 POINT 0 0 0", "   HOUREMIS hour.dat S2"}}, "HOUREMISSRC", "S2"},
        // The input file writes ten sources a line.
        {"an hourly file's sources over two lines",
         {{}, {"   LOCATION S2 POINT 0 0 0", "   LOCATION S3 POINT 0 0 0", "   HOUREMIS hour.dat S2",
               "   HOUREMIS hour.dat S3"}},
         "HOUREMISSRC", "S2 S3"},
        {"an hourly file for all sources on its second line",
         {{}, {"   LOCATION S2 POINT 0 0 0", "   HOUREMIS hour.dat S2", "   HOUREMIS hour.dat ALL"}}, "HOUREMISSRC",
         QVariant()},
        {"a deck without the group of all sources", {{}, {"   SRCGROUP G1 STK1"}}, "SRCGRPALL", "NONE"},
        {"a group ALL that leaves the background out",
         {{}, {"   BACKGRND ANNUAL 10", "   SRCGROUP ALL"}}, "SRCGRPALL", "SOURCES"},
        {"a source in a second group", {{}, {"   SRCGROUP G1 STK1", "   SRCGROUP G2 STK1"}}, "STK1.SRCGRP", "G1"},
        {"the averages of a buoyant line read before them",
         {{}, {"   LOCATION B1 BUOYLINE 0 0 100 0 0", "   LOCATION B2 BUOYLINE 0 20 100 20 0",
               "   SRCPARAM B1 2 5", "   SRCPARAM B2 2 5", "   BLPINPUT 100 20 15 4 5 1000"}},
         "B1.BLAVGFPRM", 1000},
        {"a buoyant line group",
         {{}, {"   LOCATION B1 BUOYLINE 0 0 100 0 0", "   SRCPARAM B1 2 5", "   BLPINPUT P1 100 20 15 4 5 1000",
               "   BLPGROUP P1 B1"}},
         "B1.BLPGRP", "P1"},
        {"a source group over a range of sources",
         {{}, {"   LOCATION STK2 POINT 0 0 0", "   SRCPARAM STK2 1 10 300 5 1", "   SRCGROUP G1 STK1-STK2"}},
         "STK2.SRCGRP", "G1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportFixture run;
        // An import that fails ends the whole test here, so later cases don't run; the prompter's
        // texts say why it failed.
        ASSERT_TRUE(run.import(fileWith(c.lines))) << run.env.prompter().texts().join('|').toStdString();
        EXPECT_FALSE(run.env.prompter().texts().join('|').contains("Incomplete data"));
        const QString column = c.column;
        // The order of the checks matters: "depos.GDL31" also contains a dot, and without the
        // first check "depos" would be looked up as a source id.
        const QVariant value = column.startsWith("depos.") ? deposValue(run, column.section('.', 1))
            : column.contains('.') ? sourceValue(run, column.section('.', 0, 0), column.section('.', 1))
                                   : run.newRunValue(column);
        if (c.expected.typeId() == QMetaType::Double) {
            EXPECT_NEAR(value.toDouble(), c.expected.toDouble(), 1e-12);
        } else {
            // An empty expected value also matches a database null, since both turn into empty
            // text.
            EXPECT_EQ(value.toString().toStdString(), c.expected.toString().toStdString());
        }
    }
}

TEST(AermodInputReader, FilesOfTheRunTheHeaderNames)
{
    struct Case
    {
        const char* header;
        const char* buildingFile; // cotab BUILDINGFL afterwards
        bool isCopied;
    };
    // The first header names run 7, so that run's files are copied under the new run's number 2.
    // "../.." is no run number and must not become part of a path: the import succeeds but copies
    // nothing.
    const Case cases[] = {
        {"**AERMOD Input File Created by Brevolan on: 1/1/26  for Run ID     7", "bld\\2bld.bld", true},
        {"**AERMOD Input File Created by Brevolan on: 1/1/26  for Run ID ../..", "", false},
        {"** no header", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        ImportFixture run;
        // Both files of run 7 exist in every case, so a missing copy can only come from the
        // header.
        run.writeFile("bld/7bld.bld", "'Building Definition'\r\n");
        run.writeFile("rec/7bnd.bnd", "     100.0     200.0\r\n");
        const Pathways lines = {{}, {"   BUILDHGT STK1 10 10 10"}, {"   DISCCART 1 2"}};
        ASSERT_TRUE(run.import(fileWith(lines, c.header))) << run.env.prompter().texts().join('|').toStdString();
        EXPECT_EQ(run.newRunValue("BUILDINGFL").toString().toStdString(), c.buildingFile);
        EXPECT_EQ(QFile::exists(run.path("bld/2bld.bld")), c.isCopied);
        EXPECT_EQ(QFile::exists(run.path("rec/2bnd.bnd")), c.isCopied);
        if (c.isCopied) {
            EXPECT_EQ(readAll(run.path("rec/2bnd.bnd")), "     100.0     200.0\r\n");
        }
    }
}

// The writer quotes a file name holding a blank; the import takes it whole, in its case, and
// the fields after it keep their places.
TEST(AermodInputReader, QuotedFileNamesAreOneField)
{
    struct Case
    {
        Pathways lines;
        const char* column;
        const char* expected;
    };
    // The values after a quoted name show where it ended. Split at blanks, SAVEFILE "runs/a b.sav"
    // 5 would put the rest of the name into DAYINC instead of 5. Slashes become backslashes in
    // names such as ERRORFIL and SUMMFIL, while O3FILNAME, HOUREMISFL and WPROFILE keep them as
    // the deck has them.
    const Case cases[] = {
        {{{"   ERRORFIL \"runs/my errors.txt\""}}, "ERRORFIL", "runs\\my errors.txt"},
        {{{"   SAVEFILE \"runs/a b.sav\"    5 \"runs/c d.sav\""}}, "DAYINC", "5"},
        {{{"   SAVEFILE \"runs/a b.sav\"    5 \"runs/c d.sav\""}}, "SAVEFILE2", "runs\\c d.sav"},
        {{{"   DEBUGOPT MODEL  \"runs/my model.dbg\"   METEOR  met.dbg"}}, "DBGFL1", "runs\\my model.dbg"},
        {{{"   DEBUGOPT MODEL  \"runs/my model.dbg\"   METEOR  met.dbg"}}, "DBGOPT2", "METEOR"},
        {{{"   OZONEFIL \"o3 data/Ozone.dat\" PPB (F9.0)"}}, "O3UNITS", "PPB"},
        {{{"   OZONEFIL \"o3 data/Ozone.dat\" PPB (F9.0)"}}, "O3FILNAME", "o3 data/Ozone.dat"},
        {{{}, {"   HOUREMIS \"runs/Hour ly.hfl\" ALL"}}, "HOUREMISFL", "runs/Hour ly.hfl"},
        {{{}, {}, {}, {"   PROFFILE \"met/My Day.pfl\""}}, "WPROFILE", "met/My Day.pfl"},
        {{{}, {}, {}, {}, {"   SUMMFILE \"runs/s s.sum\""}}, "SUMMFIL", "runs\\s s.sum"},
        {{{}, {}, {}, {}, {"   PLOTFILE PERIOD ALL \"runs/p p.plf\""}}, "PLTFL3HVL", ""},
        {{{}, {}, {}, {}, {"   PLOTFILE 1 ALL FIRST \"runs/p p.plf\""}}, "PLTFL1HVL", "FIRST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        ImportFixture run;
        ASSERT_TRUE(run.import(fileWith(c.lines))) << run.env.prompter().texts().join('|').toStdString();
        EXPECT_EQ(run.newRunValue(c.column).toString().toStdString(), c.expected);
    }
}
