// What a deck means, through import and Create Input File: the lines the written input
// gives for it, the files it brings into the project, and the one notice that names what
// the run cannot hold before it is kept.

#include "importfixture.h"
#include "aermodcase.h"
#include "common/projectpath.h"
#include "publicprograms.h"

#include <QFile>
#include <QSqlRecord>

namespace {

// Feeds small decks to the importer and compares what comes out: the input written back from the
// new run, the database values and project files, and the exact text of the prompts. A deck is
// built by fileWith from the lines a case gives per pathway, and it already holds basics such as
// source STK1, so a case can refer to STK1 without declaring it. Each import gets its own
// ImportFixture, so rows, files and queued answers do not pass from one case to the next. Starting
// options, project files and the answer to a prompt must be in place before the import, and the
// written input is asked for after it.
QString text(const QStringList& lines)
{
    return lines.join('|');
}

// Flattens a whole table into one string, so that two snapshots can be compared with a single
// equality. Rows are sorted by the first column to keep the order stable between calls. A NULL and
// an empty text both come out as nothing between the bars, so a change from one to the other does
// not show. The table name is pasted into the SQL and must be a literal of the tests.
QString tableRows(ImportFixture& run, const QString& table)
{
    QSqlQuery query(run.runbase->database());
    // A failed query is recorded here and the function goes on to return an empty string.
    // ASSERT_TRUE would not compile, because it needs a function that returns void.
    EXPECT_TRUE(query.exec("SELECT * FROM " + table + " ORDER BY 1"));
    QString rows;
    while (query.next()) {
        for (int i = 0; i < query.record().count(); ++i) {
            rows += query.value(i).toString() + '|';
        }
        rows += '\n';
    }
    return rows;
}

// Counts the sources of the imported run alone, by its run id, so sources of another run in the
// same base do not change the result.
int sourceCount(ImportFixture& run)
{
    QSqlQuery query(run.runbase->database());
    query.prepare("SELECT COUNT(*) FROM source WHERE RUNID = ?");
    query.addBindValue(ImportFixture::kNewRunId);
    EXPECT_TRUE(query.exec() && query.next());
    return query.value(0).toInt();
}

// Start of the message that lists renamed result files. It is matched as a prefix, because the
// lines that follow it differ from deck to deck.
const char kRenamedHead[] = "The run keeps the files these lines of the input file name in the project's runs folder:";
// Head and tail frame the complete notice. The entries between them are separated by one line
// break, the head ends with its own break and the tail starts with a blank line, so a test can
// build the expected text by plain concatenation and compare it whole.
const char kNoticeHead[] = "The run has no place for what these lines of the input file say:\n";
const char kNoticeTail[] = "\n\nKeep the run without them? No keeps nothing of the import.";

} // namespace

// Runs a table of decks through import and write, with a new project for each. A case passes when
// its expected lines stand whole in the written input, its forbidden texts are absent, and no
// prompt appeared other than the list of renamed files.
TEST(AermodInputReaderMeaning, WrittenBackAsTheDeckSaysIt)
{
    struct Case
    {
        // Names the case in the failure output through SCOPED_TRACE; it has no part in the
        // comparison.
        const char* what;
        // Lines in the order control, source, receptor, meteorology, output. Trailing pathways may
        // be left out and are then empty, but one in the middle needs its empty braces, or the
        // lines after it would land in the wrong pathway.
        Pathways lines;
        QStringList written;    // lines the written input holds, each whole
        QStringList notWritten; // texts it must not hold
    };
    // 36*50. is Fortran's repeat form for 36 values, one per 10 degree wind sector, written six to
    // a line. All six lines are therefore alike, and finding one of them is enough.
    const QString buildingLine = "   BUILDHGT STK1         50 50 50 50 50 50";
    // Spacing in the expected lines is part of the check, trailing blanks included. An entry may
    // hold a line break to prove that two lines are neighbours, as where the last PSDGROUP line
    // must stand directly before SO FINISHED. For 18*20.0 18*25.5 the 36 widths make three lines
    // of 20 and three of 25.5, and the case looks for one of the latter. With AVERTIME 1 3 8 24
    // PERIOD the plot files for 8, 24 and PERIOD end in 3, 4 and 5, their places in that list.
    const Case cases[] = {
        {"building dimensions, in the repeat form too",
         {{}, {"   BUILDHGT STK1 36*50.", "   BUILDWID STK1 18*20.0 18*25.5", "   BUILDLEN STK1 36*30",
               "   XBADJ    STK1 36*-15", "   YBADJ    STK1 36*0"}},
         {buildingLine, "   BUILDWID STK1         25.5 25.5 25.5 25.5 25.5 25.5", "   XBADJ    STK1         -15 -15 -15 -15 -15 -15"},
         {}},
        {"averaging periods after the third, with their tables and files",
         {{"   AVERTIME 1 3 8 24 PERIOD"}, {}, {}, {},
          {"   RECTABLE ALLAVE FIRST", "   DAYTABLE 24", "   PLOTFILE 8 ALL FIRST p8.plt", "   PLOTFILE 24 ALL FIRST p24.plt",
           "   PLOTFILE PERIOD ALL per.plt"}},
         {"   AVERTIME 1 3 8 24 PERIOD ", "   RECTABLE 8 FIRST  ", "   RECTABLE 24 FIRST", "   DAYTABLE 24",
          "   PLOTFILE 8  ALL  FIRST runs/2plt3.plf", "   PLOTFILE 24 ALL FIRST runs/2plt4.plf",
          "   PLOTFILE PERIOD ALL runs/2plt5.plf"},
         {"RECTABLE PERIOD"}},
        {"plot files of other groups",
         {{}, {"   SRCGROUP G1 STK1", "   SRCGROUP ALL"}, {}, {},
          {"   PLOTFILE 1 ALL FIRST a.plt", "   PLOTFILE 1 G1 FIRST g.plt"}},
         {"   PLOTFILE 1  ALL  FIRST runs/2plt1.plf", "   PLOTFILE 1 G1 FIRST runs/2plt4.plf"}, {}},
        {"a source in two groups",
         {{}, {"   LOCATION STK2 POINT 5 5 0", "   SRCPARAM STK2 1 10 300 5 1", "   SRCGROUP STACKS STK1 STK2",
               "   SRCGROUP STK1ONLY STK1", "   SRCGROUP ALL"}},
         {"   SRCGROUP STACKS     STK1          STK2        ", "   SRCGROUP STK1ONLY   STK1        ", "   SRCGROUP ALL"},
         {}},
        {"no group of all sources where the deck has none", {{}, {"   SRCGROUP G1 STK1"}},
         {"   SRCGROUP G1         STK1        "}, {"SRCGROUP ALL"}},
        {"one OLM group of all sources",
         {{"   MODELOPT CONC OLM", "   OZONEVAL 40 PPB", "   NO2STACK 0.5"}, {"   OLMGROUP ALL", "   SRCGROUP ALL"}},
         {"   OLMGROUP ALL        "}, {}},
        {"PSD groups after every other source line, and no source group",
         {{"   MODELOPT CONC PVMRM PSDCREDIT ALPHA", "   OZONEVAL 40 PPB", "   NO2STACK 0.5"},
          {"   LOCATION STK2 POINT 5 5 0", "   SRCPARAM STK2 1 10 300 5 1", "   PSDGROUP INCRCONS STK1",
           "   PSDGROUP RETRBASE STK2"}},
         {"   PSDGROUP INCRCONS   STK1        ", "   PSDGROUP RETRBASE   STK2        \r\nSO FINISHED"}, {"SRCGROUP"}},
        {"one BLPINPUT line for every buoyant line, after them",
         {{}, {"   LOCATION B1 BUOYLINE 0 0 100 0 0", "   LOCATION B2 BUOYLINE 0 20 100 20 0", "   SRCPARAM B1 2 5",
               "   SRCPARAM B2 2 5", "   BLPINPUT 100 20 15 4 5 1000", "   SRCGROUP ALL"}},
         {" \r\n   BLPINPUT    100.00     20.00     15.00      4.00      5.00   1000.00\r\n   SRCGROUP ALL"},
         {}},
        {"buoyant line groups",
         {{}, {"   LOCATION B1 BUOYLINE 0 0 100 0 0", "   LOCATION B2 BUOYLINE 0 20 100 20 0", "   SRCPARAM B1 2 5",
               "   SRCPARAM B2 2 5", "   BLPINPUT P1 100 20 15 4 5 1000", "   BLPINPUT P2 90 18 12 3 4 800",
               "   BLPGROUP P1 B1", "   BLPGROUP P2 B2", "   SRCGROUP ALL"}},
         {"   BLPINPUT P1    100.00     20.00     15.00      4.00      5.00   1000.00",
          "   BLPINPUT P2     90.00     18.00     12.00      3.00      4.00    800.00", "   BLPGROUP P1         B1          ",
          "   BLPGROUP P2         B2          "},
         {}},
        {"the options the deck names, DFAULT or not", {{"   MODELOPT NOCHKD CONC ARM2", "   ARMRATIO 0.5 0.9"}},
         {"   MODELOPT CONC ELEV NOCHKD ARM2 "}, {"DFAULT"}},
        {"a flat run stays flat", {{"   MODELOPT CONC FLAT"}}, {"   MODELOPT CONC FLAT "}, {}},
        {"options after DFAULT", {{"   MODELOPT DFAULT CONC OLM", "   OZONEVAL 40 PPB", "   NO2STACK 0.5"}},
         {"   MODELOPT CONC ELEV DFAULT OLM "}, {}},
        {"GRSM with its NOx background",
         {{"   MODELOPT CONC GRSM", "   OZONEVAL 40 PPB", "   NOXVALUE 20 PPB", "   NO2STACK 0.5"}},
         {"   MODELOPT CONC ELEV GRSM ", "   OZONEVAL 40.000000  PPB", "   NOXVALUE 20 PPB"}, {}},
        {"ozone by season",
         {{"   MODELOPT CONC OLM", "   O3VALUES SEASON 30 35 40 32", "   OZONUNIT PPB", "   NO2STACK 0.5"}},
         {"   O3VALUES SEASON 30 35 40 32", "   OZONUNIT PPB"}, {}},
        {"a source that ignores terrain",
         {{"   MODELOPT CONC FLAT ELEV"}, {"   LOCATION STK2 POINT 5 5 FLAT", "   SRCPARAM STK2 1 10 300 5 1"}},
         {"   MODELOPT CONC ELEV FLAT ", "   LOCATION STK2         POINT           5.00      5.00      FLAT"}, {}},
        {"hourly emissions of one source",
         {{}, {"   LOCATION STK2 POINT 5 5 0", "   SRCPARAM STK2 1 10 300 5 1", "   HOUREMIS runs/hour.dat STK2"}},
         {"   HOUREMIS runs/hour.dat STK2"}, {}},
        {"hourly background with its group member",
         {{}, {"   BACKGRND HOURLY runs/bg.dat", "   SRCGROUP G1 STK1 BACKGROUND", "   SRCGROUP ALL BACKGROUND"}},
         {"   BACKGRND HOURLY runs/bg.dat", "   SRCGROUP G1         STK1          BACKGROUND  ",
          "   SRCGROUP ALL BACKGROUND"},
         {}},
        {"ANNUAL background kept as written, the group ALL without it",
         {{}, {"   BACKGRND ANNUAL 12.5", "   BACKUNIT UG/M3", "   SRCGROUP ALL"}},
         {"   BACKGRND ANNUAL 12.5", "   BACKUNIT UG/M3", "   SRCGROUP ALL"}, {"SRCGROUP ALL BACKGROUND"}},
        {"two Cartesian networks with heights: the receptor lines as an include file",
         {{"   MODELOPT CONC ELEV"}, {}, {"   GRIDCART A STA", "   GRIDCART A XYINC 0 2 100 0 2 100",
                                     "   GRIDCART A ELEV 1 2*10", "   GRIDCART A ELEV 2 2*11", "   GRIDCART A END",
                                     "   GRIDCART B STA", "   GRIDCART B XPNTS -500 500", "   GRIDCART B YPNTS 0",
                                     "   GRIDCART B END", "   DISCPOLR STK1 500 45 12.5 20"}},
         {"   INCLUDED rec/2rec.inc"}, {"GRIDCART", "DISCPOLR"}},
        {"a discrete point without heights in a run with terrain stands at 0",
         {{"   MODELOPT CONC ELEV"}, {}, {"   DISCCART 100 200"}},
         {"   DISCCART      100.0     200.0       0.0       0.0"}, {"-999999"}},
        {"discrete polar points with their heights",
         {{"   MODELOPT CONC ELEV"}, {}, {"   DISCPOLR STK1 500 45 12.5 20"}},
         {"   DISCPOLR STK1     500.0      45.0      12.5      20.0"}, {}},
        // On flat terrain AERMOD reads a flagpole after x y, or after x y z h; none after
        // x y z h alone, where the run's height holds.
        {"flagpoles on flat terrain where AERMOD reads them",
         {{"   MODELOPT CONC FLAT", "   FLAGPOLE 1.0"}, {},
          {"   DISCCART 100 200 55 120 2", "   DISCCART 300 400 4.5", "   DISCCART 500 600 55 120",
           "   DISCPOLR STK1 500 45 9 9 1.8"}},
         {"   DISCCART      100.0     200.0       2.0", "   DISCCART      300.0     400.0       4.5",
          "   DISCCART      500.0     600.0       1.0", "   DISCPOLR STK1     500.0      45.0       1.8"},
         {"55.0"}},
        {"no ozone and no NO2 in the stack are values",
         {{"   MODELOPT CONC OLM", "   POLLUTID NO2", "   OZONEVAL 0 UG/M3", "   NO2STACK 0.0"}, {"   NO2RATIO STK1 0"}},
         {"   OZONEVAL 0.000000  UG/M3", "   NO2STACK 0.000000", "   NO2RATIO STK1  0.000"}, {}},
        {"ARM2 without ratios takes AERMOD's own", {{"   MODELOPT CONC ARM2"}}, {"   MODELOPT CONC ELEV ARM2 "},
         {"ARMRATIO"}},
        {"a decay coefficient of 0 turns off the half-life of urban SO2",
         {{"   URBANOPT 100000", "   DCAYCOEF 0.0"}, {"   URBANSRC STK1"}},
         {"   DCAYCOEF 0.000000"}, {"HALFLIFE"}},
        {"a decay coefficient of 0 elsewhere is no decay", {{"   DCAYCOEF 0.0"}}, {}, {"DCAYCOEF", "HALFLIFE"}},
        {"a half-life of any pollutant, the first of the two decay keywords",
         {{"   POLLUTID OTHER", "   HALFLIFE 900", "   DCAYCOEF 0.0"}}, {"   POLLUTID OTHER", "   HALFLIFE   900.00"},
         {"DCAYCOEF"}},
        {"LOW_WIND with the one value it gives", {{"   MODELOPT CONC FLAT ALPHA", "   LOW_WIND 0.2"}},
         {"   LOW_WIND    0.200"}, {"LOW_WIND    0.200 "}},
        {"a polar grid round a line source names the source",
         {{}, {"   LOCATION L1 LINE 0 0 301 0 0", "   SRCPARAM L1 0.001 2 10"},
          {"   GRIDPOLR P1 STA", "   GRIDPOLR P1 ORIG L1", "   GRIDPOLR P1 DIST 100 200", "   GRIDPOLR P1 GDIR 36 10 10",
           "   GRIDPOLR P1 END"}},
         {"            ORIG L1"}, {"ORIG        0"}},
        {"numbers keep their digits through the stored units",
         {{}, {"   LOCATION STK2 POINT 101.234 -49.876 0.5", "   SRCPARAM STK2 12.345 30.25 283.15 12.125 1.234",
               "   LOCATION A1 AREA 0 0 0", "   SRCPARAM A1 1.23456E-7 1 10 10"},
          {}, {"   WDROTATE 2.5", "   PROFBASE 10.25"}},
         {"   LOCATION STK2         POINT        101.234   -49.876      0.50",
          "   SRCPARAM STK2                     12.345  30.25 283.15 12.125  1.234",
          "   SRCPARAM A1                 1.23456E-007    1.0     10.00     10.00      0    0.0",
          "   WDROTATE    2.5", "   PROFBASE  10.25"},
         {}},
        {"AERMOD's own file names where the lines name none", {{"   EVENTFIL", "   SAVEFILE", "   ERRORFIL"}},
         {"   EVENTFIL runs/EVENTS.INP", "   SAVEFILE runs/SAVE.FIL    1 ", "   ERRORFIL runs/ERRORS.LST"}, {}},
        {"AERMOD's own initialisation file name", {{"   INITFILE"}}, {"   INITFILE runs/SAVE.FIL"}, {}},
        {"the event file's option", {{"   EVENTFIL ev.inp SOCONT"}}, {"   EVENTFIL runs/ev.inp SOCONT"}, {}},
        {"the event file's option in other letters", {{"   EVENTFIL ev.inp detail"}}, {"   EVENTFIL runs/ev.inp DETAIL"},
         {}},
        {"a deck without unit lines has AERMOD's units, and no unit line", {}, {},
         {"EMISUNIT", "CONCUNIT", "DEPOUNIT"}},
        {"the deck's deposition units alone, for particles of a gas",
         {{"   MODELOPT CONC DDEP ALPHA"}, {"   DEPOUNIT 3.6D6 grams/sec milligrams/sq-m", "   METHOD_2 STK1 0.55 1.2"}},
         {"   DEPOUNIT 3600000.000000 grams/sec milligrams/sq-m", "   METHOD_2 STK1   0.5500   1.20"},
         {"CONCUNIT", "EMISUNIT", "GASDEPOS"}},
        {"the deck's concentration units", {{}, {"   EMISUNIT 1.0E9 GRAMS/SEC NANOGRAMS/M**3"}},
         {"   EMISUNIT 1000000000.000000 GRAMS/SEC NANOGRAMS/M**3"}, {"DEPOUNIT"}},
        {"tables in Fortran's real form", {{"   AVERTIME 1.0 24. PERIOD"}, {}, {}, {}, {"   RECTABLE 1.0 1.0 2.", "   MAXTABLE 24. 5."}},
         {"   AVERTIME 1 24 PERIOD ", "   MAXTABLE 24      5"}, {}},
    };
    // The fixture is built inside the loop. A shared one would let options, files and prompts of
    // an earlier deck decide the result of a later one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportFixture run;
        // A new run starts with these options and units, which the deck's own replace.
        run.setCotab({{"MODELODFAULT", 1}, {"MODELOCONC", 1}, {"TERRHGTS", "ELEV"}, {"FLAGPOLE", 0},
                      {"EMIFAC", 1000000}, {"EMILBL", "G/S"}, {"CONLBL", "MICROGRAMS/M**3"}, {"EMIFACD", 3600},
                      {"DEPLBL", "GRAMS/M**2"}},
                     ImportFixture::kNewRunId);
        // These two files must exist in the runs folder before the import, because the cases with
        // HOUREMIS and BACKGRND HOURLY name them. They already lie in the project, so their names
        // are expected back unchanged.
        run.writeFile("runs/hour.dat", "hourly\n");
        run.writeFile("runs/bg.dat", "24 01 01 01 10.0\n");
        // The prompts are printed on failure, as they are the likeliest place to find why an
        // import was refused. ASSERT ends the whole test here, so the cases after a refused deck
        // do not run.
        ASSERT_TRUE(run.import(fileWith(c.lines))) << text(run.env.prompter().texts()).toStdString();
        // Result files renamed into the runs folder are listed; nothing else is said.
        QStringList said = run.env.prompter().texts();
        // Decks that name result files bring up the list of renamed files, and that is expected.
        // Removing those messages first lets the next check demand silence for everything else.
        said.removeIf([](const QString& notice) { return notice.startsWith(kRenamedHead); });
        EXPECT_EQ(text(said).toStdString(), "");
        const QString written = QString::fromLatin1(run.writeNewRun());
        for (const QString& line : c.written) {
            // The line breaks on both sides make this a match of a complete line: a longer line,
            // or one with a different number of trailing blanks, does not count. The check says
            // nothing about how often the line occurs.
            EXPECT_TRUE(written.contains("\r\n" + line + "\r\n")) << line.toStdString() << "\n" << written.toStdString();
        }
        for (const QString& part : c.notWritten) {
            // Searched as a bare text anywhere in the file, so a keyword such as DFAULT or
            // HALFLIFE is ruled out in every position, not just at the start of a line.
            EXPECT_FALSE(written.contains(part)) << part.toStdString() << "\n" << written.toStdString();
        }
    }
}

// The include file holds the receptor lines as the deck wrote them, with their unit.
TEST(AermodInputReaderMeaning, ReceptorLinesTheColumnsCannotHold)
{
    ImportFixture run;
    // ELEVUNIT and EVALCART are what make this deck unfit for the grid columns; the network A by
    // itself is an ordinary one.
    const QStringList receptors = {"   ELEVUNIT FEET", "   GRIDCART A STA", "   GRIDCART A XYINC 0 2 100 0 2 100",
                                   "   GRIDCART A END", "   EVALCART 10 20 30 40 1 ARC1"};
    ASSERT_TRUE(run.import(fileWith({{"   MODELOPT CONC ELEV"}, {}, receptors})))
        << text(run.env.prompter().texts()).toStdString();
    // The first line carries the pathway word RE, and the others follow exactly as the deck has
    // them, hence mid(1). The unit has to come first, since the elevations after it are read in
    // feet.
    EXPECT_EQ(readAll(run.path("rec/2rec.inc")).toStdString(),
              "RE ELEVUNIT FEET\r\n" + (receptors.mid(1).join("\r\n") + "\r\n").toStdString());
    // The database stores project paths with a backslash, while the written input uses forward
    // slashes. The 2 in the file name is the number of the new run.
    EXPECT_EQ(run.newRunValue("INCLUDE").toString().toStdString(), "rec\\2rec.inc");
    // The network is now held by the include file. A grid name in the columns or a grid file in
    // rec would mean the same receptors are kept a second time.
    EXPECT_TRUE(run.newRunValue("GCNAME").isNull());
    EXPECT_FALSE(QFile::exists(run.path("rec/A.rpg")));
}

// Files the deck names beside itself come into the project, where the written input finds
// them; without STARTEND the run reads the whole met file, and so does the written input. A
// Windows deck's name in another letter case is matched here, once, and the run stores the
// file's real name.
TEST(AermodInputReaderMeaning, FilesBesideTheDeckComeIntoTheProject)
{
    ImportFixture run;
    // The deck and its companions lie in a folder of their own, so a stored path inside the
    // project can come about only if the import brings the file over.
    const QString deckFolder = run.env.filePath("elsewhere");
    // Two records, 1 July 2024 hour 1 and 2 July 2024 hour 24. The two-digit year 24 is the source
    // of the 2024 expected in SEYEAR below.
    const QByteArray surface = "   38.500N   90.200W   header\n"
                               "24  7  1 183  1  -12.5  0.180 -9.000  0.020  -999   180     38.6\n"
                               "24  7  2 184 24  -12.5  0.180 -9.000  0.020  -999   180     38.6\n";
    writeFixture(deckFolder + "/site.sfc", surface);
    writeFixture(deckFolder + "/site.pfl", "24 7 1 1 10.0 1 270.0 2.0 290.0 99.0 99.0\n");
    // STK2 gets its location and its elevation of 152.4 from this include file, while its SRCPARAM
    // line stands in the deck. The import has to read the include in place, so that the source is
    // known when the deck goes on.
    writeFixture(deckFolder + "/sources.src", "** AERMAP source elevations\r\nSO LOCATION  STK2  POINT  10.0  20.0  152.4\r\n");
    writeFixture(deckFolder + "/hills.rou", "** AERMAP receptors\r\nRE DISCCART 100.0 200.0 150.0 180.0\r\n");
    writeFixture(deckFolder + "/hour.dat", "hourly\n");
    // Takes the name site.sfc in the met folder before the import, with other contents. The
    // incoming file must therefore be stored as site_2.sfc, and this one must stay as it is.
    run.writeFile("met/site.sfc", "another met file of that name\n");
    QByteArray deck = fileWith({{"   MODELOPT CONC ELEV"},
                                {"   INCLUDED sources.src", "   SRCPARAM STK2 1 10 300 5 1", "   HOUREMIS hour.dat STK2"},
                                {"   INCLUDED hills.rou"}});
    // The surface file is named in its real letter case and the profile file in capitals, so one
    // deck covers both the direct and the case-blind match. QByteArray::replace does nothing when
    // the text is not found, so these strings must stay in step with what fileWith writes.
    deck.replace("   SURFFILE met/day.sfc", "   SURFFILE site.sfc").replace("   PROFFILE met/day.pfl", "   PROFFILE SITE.PFL");
    deck.replace("   STARTEND 16 1 1 1 16 12 31 24\r\n", "");
    writeFixture(deckFolder + "/deck.inp", deck);
    // Calls the importer directly with a full path, because the folder of the deck is where the
    // relative names in it have to be looked up.
    ASSERT_TRUE(ImportRunInput(*run.runbase, run.projectDir(), deckFolder + "/deck.inp", ImportFixture::kNewRunId, "A24142"))
        << text(run.env.prompter().texts()).toStdString();
    struct Expected
    {
        const char* column;
        const char* stored;
        QByteArray bytes;
    };
    // The folder depends on what the file is for: met data goes to met, hourly emissions to runs,
    // receptors to rec. Comparing the bytes as well as the stored name proves that the right file
    // arrived, which matters for site_2.sfc with a namesake beside it.
    const Expected expected[] = {{"METFILE", "met\\site_2.sfc", surface},
                                 {"WPROFILE", "met\\site.pfl", "24 7 1 1 10.0 1 270.0 2.0 290.0 99.0 99.0\n"},
                                 {"HOUREMISFL", "runs\\hour.dat", "hourly\n"},
                                 {"RGRIDFIL", "rec\\hills.rou", "** AERMAP receptors\r\nRE DISCCART 100.0 200.0 150.0 180.0\r\n"}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.column);
        EXPECT_EQ(run.newRunValue(e.column).toString().toStdString(), e.stored);
        EXPECT_EQ(readAll(nativePath(run.projectDir(), e.stored)), e.bytes);
    }
    // The file that was there first is neither overwritten nor renamed.
    EXPECT_EQ(readAll(run.path("met/site.sfc")), "another met file of that name\n");
    QStringList period;
    for (const char* column : {"STRTYR", "STMON", "STDAY", "STHOUR", "ENDYR", "ENDMON", "ENDDAY", "ENDHOUR"}) {
        period << run.newRunValue(column).toString();
    }
    // Joining eight empty values leaves seven blanks, which trimmed() removes. A single filled
    // column would make the text non-empty, so one comparison covers start and end.
    EXPECT_EQ(period.join(' ').trimmed().toStdString(), "");
    EXPECT_EQ(run.newRunValue("WHOLEMET").toInt(), 1);
    // The data's last year, read from the file brought in, as choosing it on the page does.
    EXPECT_EQ(run.newRunValue("SEYEAR").toString().toStdString(), "2024");
    QSqlQuery source(run.runbase->database());
    // One value comes from each place: ZS from the included LOCATION line, MEMISS from the
    // SRCPARAM line of the deck.
    ASSERT_TRUE(source.exec("SELECT ZS, MEMISS FROM source WHERE SRCID = 'STK2'") && source.next());
    EXPECT_DOUBLE_EQ(source.value(0).toDouble(), 152.4);
    EXPECT_DOUBLE_EQ(source.value(1).toDouble(), 1);
    const QString written = QString::fromLatin1(run.writeNewRun());
    // Receptors from an include file go on being read from it, now under its project path, whereas
    // the included source has become a row of the source table.
    EXPECT_TRUE(written.contains("   INCLUDED rec/hills.rou\r\n")) << written.toStdString();
    EXPECT_TRUE(written.contains("   SURFFILE met/site_2.sfc\r\n")) << written.toStdString();
    EXPECT_FALSE(written.contains("STARTEND")) << written.toStdString();
}

// Lines the run cannot hold are named in one notice before the run is kept: kept without
// them on Yes, nothing of the import on No.
TEST(AermodInputReaderMeaning, OneNoticeBeforeTheRunIsKept)
{
    // STK2 is not used here; S2 belongs to the second urban area and is kept without it, while R1
    // is dropped together with its SRCPARAM and RBARRIER lines and its place in group G1. The
    // first area, C1, is the one the run holds.
    const Pathways lines = {{"   URBANOPT C1 100000", "   URBANOPT C2 5000"},
                            {"   LOCATION R1 RLINEXT 0 0 1 10 0 1", "   SRCPARAM R1 0.001 0 10 1", "   RBARRIER R1 2 0",
                             "   LOCATION S2 POINT 5 5 0", "   SRCPARAM S2 1 10 300 5 1", "   URBANSRC C2 S2",
                             "   PLATFORM STK1 10 20 30", "   SRCGROUP G1 STK1 R1"},
                            {"   DISCCART 100 200"}};
    const QString notice = QString(kNoticeHead) + "line 6: the run holds one urban area; C2 and its sources' urban setting are left out\n"
        "line 11: source R1 of type RLINEXT is left out, with its lines: the program does not model it\n"
        "line 17: the run does not model what PLATFORM says" + kNoticeTail;
    for (const bool isKept : {true, false}) {
        SCOPED_TRACE(isKept ? "kept" : "cancelled");
        ImportFixture run;
        // Taken before the import, to prove that No leaves both tables exactly as they were, the
        // new run's own starting row included.
        const QString before = tableRows(run, "cotab") + tableRows(run, "source");
        // The answer must be waiting before the import starts, as the prompt comes up in the
        // middle of the call.
        run.env.prompter().queueAnswer(isKept ? Prompter::Answer::Yes : Prompter::Answer::No);
        writeFixture(run.path("runs/in.inp"), fileWith(lines));
        bool isCancelled = false;
        EXPECT_EQ(ImportRunInput(*run.runbase, run.projectDir(), "runs\\in.inp", ImportFixture::kNewRunId, "A24142",
                                 &isCancelled),
                  isKept);
        // The flag separates a refusal by the user from an import that failed for another reason,
        // since the return value is false for both.
        EXPECT_EQ(isCancelled, !isKept);
        // An exact match on all prompts also proves that everything was said in one notice, with
        // no second question after it.
        EXPECT_EQ(text(run.env.prompter().texts()).toStdString(), notice.toStdString());
        if (isKept) {
            EXPECT_EQ(run.newRunValue("POPULATION").toLongLong(), 100000);
            // STK1 and S2; R1 is left out.
            EXPECT_EQ(sourceCount(run), 2);
        } else {
            EXPECT_EQ((tableRows(run, "cotab") + tableRows(run, "source")).toStdString(), before.toStdString());
            // The DISCCART line would need this receptor file. After No it must not lie in the
            // project, as the rows alone being unchanged would not show a file left behind.
            EXPECT_FALSE(QFile::exists(run.path("rec/2dca.dca")));
        }
    }
}

// Values the run has no room for are named in the notice: LOW_WIND values after the third,
// an event option AERMOD does not know, day-type emission factors past two decimals.
TEST(AermodInputReaderMeaning, ValuesTheRunCannotHoldAreNamed)
{
    ImportFixture run;
    run.env.prompter().queueAnswer(Prompter::Answer::Yes);
    // HRDOW takes 24 hours for three day types, 72 factors: 71 times 1.0 and then 0.555. One
    // factor with a third decimal is enough to bring up the rounding entry.
    const QString factors = "   EMISFACT STK1 HRDOW 71*1.0 0.555";
    ASSERT_TRUE(run.import(fileWith({{"   MODELOPT CONC FLAT ALPHA", "   LOW_WIND 0.2 0.3 0.9 0.1 12",
                                      "   EVENTFIL runs/ev.inp Full"},
                                     {factors}})));
    // The entries quote the deck's own words, so 0.1 12 and Full appear as they were typed. They
    // stand in the order of the lines, not by pathway or kind.
    EXPECT_EQ(text(run.env.prompter().texts()).toStdString(),
              (QString(kNoticeHead) + "line 6: the run holds the first 3 values of LOW_WIND; 0.1 12 are left to AERMOD's defaults\n"
               "line 7: the event option Full is neither SOCONT nor DETAIL: the event input takes DETAIL\n"
               "line 12: the run keeps HRDOW emission factors to two decimals; factors with more are rounded" + kNoticeTail)
                  .toStdString());
    // The third of the five LOW_WIND values is the last one kept.
    EXPECT_DOUBLE_EQ(run.newRunValue("FRANMAX").toDouble(), 0.9);
}

// A decay the run does not write is named: AERMOD divides by a half-life of 0 and takes a
// negative value as no decay. The value is kept as the deck gives it.
TEST(AermodInputReaderMeaning, DecayTheRunDoesNotWriteIsNamed)
{
    struct Case
    {
        const char* line;
        const char* column;
        double stored;
        const char* notice;
    };
    // The two keywords cover zero and both signs of the exponent form; a negative number is quoted
    // in the notice as the deck writes it, -1.0E-4, and not as the stored double would print.
    const Case kCases[] = {
        {"   HALFLIFE 0", "HALFLIFE", 0, "HALFLIFE 0 is not written: the run writes only a positive decay"},
        {"   HALFLIFE -3600", "HALFLIFE", -3600, "HALFLIFE -3600 is not written: the run writes only a positive decay"},
        {"   DCAYCOEF -1.0E-4", "DCAYCOEFF", -1.0E-4,
         "DCAYCOEF -1.0E-4 is not written: the run writes only a positive decay"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        ImportFixture run;
        run.env.prompter().queueAnswer(Prompter::Answer::Yes);
        ASSERT_TRUE(run.import(fileWith({{c.line}})));
        // Only part of the notice is compared, so the line number in front of the entry is free to
        // change.
        EXPECT_TRUE(text(run.env.prompter().texts()).contains(c.notice)) << text(run.env.prompter().texts()).toStdString();
        EXPECT_DOUBLE_EQ(run.newRunValue(c.column).toDouble(), c.stored);
        // Both keywords are eight letters long, so the first eight characters of the trimmed line
        // are the keyword itself, HALFLIFE or DCAYCOEF. The value stays in the database while the
        // written input leaves the line out.
        EXPECT_FALSE(run.writeNewRun().contains(QByteArray(c.line).trimmed().left(8)));
    }
}

// The run holds one set of gas deposition parameters: a line that gives another is named.
TEST(AermodInputReaderMeaning, OneSetOfGasDepositionParameters)
{
    ImportFixture run;
    run.env.prompter().queueAnswer(Prompter::Answer::Yes);
    // The third GASDEPOS line repeats the first one with 557 for 557.0. It is not named in the
    // notice, so sets are compared as numbers and not as text. The line for STK2 differs in all
    // four values and is named.
    ASSERT_TRUE(run.import(fileWith({{"   MODELOPT CONC DDEP"},
                                     {"   LOCATION STK2 POINT 5 5 0", "   SRCPARAM STK2 1 10 300 5 1",
                                      "   GASDEPOS STK1 0.08962 1.04E-5 2.51E4 557.0",
                                      "   GASDEPOS STK2 0.1 1.0E-5 2.0E4 500.0", "   GASDEPOS STK1 0.08962 1.04E-5 2.51E4 557"}})));
    EXPECT_EQ(text(run.env.prompter().texts()).toStdString(),
              (QString(kNoticeHead) + "line 13: the run holds one set of gas deposition parameters, the first line's; "
                                      "those of STK2 are left out" + kNoticeTail)
                  .toStdString());
    QSqlQuery depos(run.runbase->database());
    // Run ids are stored right-aligned in five characters, so the blanks before the 2 are needed
    // for the row to be found.
    ASSERT_TRUE(depos.exec("SELECT DA, DW, RCL, HENRY FROM depos WHERE RUNID = '    2'") && depos.next());
    // EXPECT_EQ on doubles is deliberate: the deck's values must come back exactly, without a
    // trace of unit conversion.
    EXPECT_EQ(depos.value(0).toDouble(), 0.08962);
    EXPECT_EQ(depos.value(1).toDouble(), 1.04E-5);
    EXPECT_EQ(depos.value(3).toDouble(), 557.0);
}

// The run draws a circular area with 20 vertices: another count is named.
TEST(AermodInputReaderMeaning, AreaCircleVerticesOtherThanTwentyAreNamed)
{
    for (const char* vertices : {"20", "30"}) {
        SCOPED_TRACE(vertices);
        ImportFixture run;
        // The count of 20 must pass in silence, so an answer is queued for 30 alone and the
        // expected text for 20 is empty.
        const bool isNamed = QString(vertices) != "20";
        if (isNamed) {
            run.env.prompter().queueAnswer(Prompter::Answer::Yes);
        }
        ASSERT_TRUE(run.import(fileWith({{}, {"   LOCATION C1 AREACIRC 10 10 0", QString("   SRCPARAM C1 0.001 2 50 ") + vertices}})));
        EXPECT_EQ(text(run.env.prompter().texts()).toStdString(),
                  isNamed ? (QString(kNoticeHead) + "line 10: the run draws the circle of C1 with 20 vertices; the 30 the "
                                                    "line gives are left out" + kNoticeTail).toStdString()
                          : std::string());
    }
}

// A deck's event option comes back in the written input, and the public AERMOD carries it
// into the event input it writes.
TEST(AermodInputReaderEventsPublic, EventOptionReachesTheEventInput)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    ImportFixture run;
    // Station ids and the year 2024 are set to agree with the short met files written below, since
    // AERMOD checks the input against the headers and dates of its met data.
    ASSERT_TRUE(run.import(fileWith({{"   EVENTFIL events.inp SOCONT"},
                                     {"   SRCGROUP ALL"},
                                     {"   DISCCART 100 200"},
                                     {"   SURFDATA 99999 2024", "   UAIRDATA 99999 2024", "   PROFBASE 0 METERS"},
                                     {"   RECTABLE 1 FIRST"}})));
    const QString written = QString::fromLatin1(run.writeNewRun());
    EXPECT_TRUE(written.contains("\r\n   EVENTFIL runs/events.inp SOCONT\r\n")) << written.toStdString();
    writeShortMet(run.path("met"), "day");
    // The input is written with RUNORNOT NOT, which makes AERMOD check the setup and stop. It is
    // switched to RUN, and the period is cut to the short met data, so that a real run produces
    // the event file.
    const QString runnable = withShortMetPeriod(written.split("\r\n")).join("\r\n").replace("RUNORNOT NOT", "RUNORNOT RUN");
    writeFixture(run.path("runs/two.inp"), runnable.toLatin1());
    // Started in the project folder, because the paths inside the input, such as met/ and runs/,
    // are relative to it.
    const AermodOutcome outcome = runAermod(publicProgramPath("aermod"), run.projectDir(), "runs/two.inp", "runs/two.out");
    ASSERT_TRUE(outcome.isSuccess) << outcome.failureText.toStdString();
    const QString events = QString::fromLatin1(readAll(run.path("runs/events.inp")));
    // This line is AERMOD's own, two blanks included, so it shows that the option on EVENTFIL was
    // understood and not merely written.
    EXPECT_TRUE(events.contains("\n   EVENTOUT  SOCONT")) << events.toStdString();
}
