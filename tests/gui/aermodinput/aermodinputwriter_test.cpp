/*
 * Checks the text that the AERMOD run input writer produces, and the runs it turns down. A test
 * stores columns in the tables of a RunFixture, calls write(), and compares the run file, the
 * prompter's texts or the returned failure with exact strings. Refusals reach a test in two ways:
 * as a message shown by the prompter, or as a failure text naming page, field and run. Some tests
 * call CheckRunInput or RunInputRefusals on the same context, which list problems without stopping
 * at the first. Expected lines end in CR LF and keep their column padding, so a change of a
 * field's width in the writer shows up here.
 */
#include "aermodinput/runinputtables.h"
#include "buildings/receptorgrids.h"
#include "runinputfixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>

#include <functional>
#include <set>

namespace {

// A point source with enough columns to be written. The order matters: tests that need an idle
// source replace entry 4, MEMISS, by its index. In the file the stored 20 degrees C comes out as
// 293, and STDIA, which is not given here, comes out as 0.0.
const Columns kPoint = {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 1}, {"STTEMP", 20}, {"STVEL", 5}};

// Joins all texts shown, so that one comparison checks their number, order and wording together:
// two messages read as "first|second", and no message at all reads as an empty string. The
// std::string lets a failed comparison print readable text.
std::string text(const QStringList& texts)
{
    return texts.join('|').toStdString();
}

} // namespace

// Known names settle the question silently, and the others are put to the user. The match takes
// the whole name and its exact spelling: CO is a known gas while CO2 is asked about, and "tsp",
// "so2" and " SO2" with a leading blank are asked about although TSP and SO2 are not. No question
// comes either when the decision was already made or when no deposition is requested; the flag
// then keeps the value it had.
TEST(AermodInputWriter, PollutantClassification)
{
    struct Case
    {
        const char* pollutant;
        bool depositionRequested;
        bool particulateDecided;
        std::optional<Prompter::Answer> answer; // the question is asked when set
        bool expected;
    };
    const Case cases[] = {
        {"PM10", true, false, {}, true},      {"pm25", true, false, {}, true},
        {"Part", true, false, {}, true},      {"PARTICULATE", true, false, {}, true},
        {"TSP", true, false, {}, true},       {"tsp", true, false, Prompter::Answer::Yes, true},
        {"SO2", true, false, {}, false},      {"NO2", true, false, {}, false},
        {"CO", true, false, {}, false},       {" SO2", true, false, Prompter::Answer::No, false},
        {"so2", true, false, Prompter::Answer::Yes, true}, {"CO2", true, false, Prompter::Answer::No, false},
        {"BENZENE", true, true, {}, true},    {"BENZENE", false, false, {}, true},
    };
    RunFixture run;
    run.addSource("STK1", "POINT", kPoint);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pollutant);
        // One fixture serves every row, so the texts shown for an earlier row must go first.
        // Without this the question asked for "tsp" would still be in the list when SO2, which
        // expects no question, is compared.
        run.env.prompter().clear();
        run.setCotab({{"POLLUTID", c.pollutant}});
        run.context.particulateDecided = c.particulateDecided;
        // Starting from true makes the rows that expect false meaningful: for SO2, NO2 and CO the
        // false can only come from the write itself, as no answer is queued for them.
        run.context.treatAsParticulate = true; // what a decided or unasked run keeps
        if (c.answer) {
            run.env.prompter().queueAnswer(*c.answer);
        }
        EXPECT_TRUE(run.write(c.depositionRequested).isWritten);
        EXPECT_EQ(run.context.treatAsParticulate, c.expected);
        EXPECT_EQ(text(run.env.prompter().texts()), c.answer ? "Treat this substance as particulate?" : "");
    }
}

// A refusal shown by the prompter must leave the disk as it was. Each row first writes a good
// input, then breaks one thing and writes again. The run file must keep its bytes and the old
// output its place, so these checks have to come before the writer touches either file. The
// failure text stays empty here, because the user has already seen the message.
TEST(AermodInputWriter, EarlyExitsShowTheirMessageAndKeepTheRunFile)
{
    struct Case
    {
        const char* messages;
        std::function<void(RunFixture&)> arrange;
    };
    // Several rows hold two faults at once and so fix the order of the checks. The first lacks
    // both deposition parameters and a pollutant, and only the deposition message is expected. A
    // pollutant of three blanks counts as none.
    const Case cases[] = {
        {"Deposition Parameters have not been defined!",
         [](RunFixture& run) { run.setCotab({{"MODELODEPOS", 1}, {"POLLUTID", ""}}); }},
        {"Pollutant is not specified!", [](RunFixture& run) { run.setCotab({{"POLLUTID", "   "}}); }},
        {"Basefile name is missing!", [](RunFixture& run) { run.setCotab({{"POLLUTID", "MULTI"}}); }},
        {"Only one NO2 option is allowed for the run",
         [](RunFixture& run) { run.setCotab({{"MODELOOLM", 1}, {"MODELOARM2", 1}}); }},
        {"Building data file is Incorrect! Re-Edit the File and Save it again.",
         [](RunFixture& run) {
             run.setCotab({{"BUILDINGFL", "bld\\1bld.bld"}});
             // The building file is named by its .bld, and the .out beside it is what gets read.
             // The files accepted in later tests have their P line as the twelfth; here twelve
             // plain lines push it to the thirteenth, and the file is refused.
             run.writeFile("bld/1bld.out", QByteArray("line\n").repeated(12) + " P \n");
         }},
        {"Source parameters missing for: STK9",
         [](RunFixture& run) { run.addSource("STK9", "POINT", {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"MEMISS", 1}}); }},
        {"Area calculation = 0 for source POLY|Source parameters missing for: POLY",
         [](RunFixture& run) {
             // Two vertices enclose no area, so two messages are expected, in this order: first
             // the area of 0, then the missing parameters. The table writes them as one string,
             // joined as text() joins them.
             run.addSource("POLY", "AREAPOLY", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 1}, {"MEMISS", 1},
                                                {"AEMISS", 1}, {"NVERTS", 2}});
         }},
        {"Specified hourly file was not found!", [](RunFixture& run) { run.setCotab({{"HOUREMISFL", "runs\\x.hfl"}}); }},
        {"Error in Receptor Grid File",
         [](RunFixture& run) {
             run.setCotab({{"GDPFILNAM", "rec\\polar.dpa"}});
             run.writeFile("rec/polar.dpa", "");
         }},
        {"Error in Boundary File",
         [](RunFixture& run) {
             run.setCotab({{"BOUNDFIL", "rec\\b.bnd"}});
             run.writeFile("rec/b.bnd", "");
         }},
        {"Specified meteorology files were not found!\nmet\\gone.pfl",
         [](RunFixture& run) { run.setCotab({{"WPROFILE", "met\\gone.pfl"}, {"STRTYR", QVariant()}}); }},
        {"Meteorological Period is not Specified", [](RunFixture& run) { run.setCotab({{"ENDHOUR", " "}}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messages);
        RunFixture run;
        run.addSource("STK1", "POINT", kPoint);
        ASSERT_TRUE(run.write().isWritten);
        const QByteArray before = run.runFile();
        // The output is made only after the first write. Had it been there earlier, that write
        // would have asked about backing it up, and the question would stand among the texts
        // compared below.
        run.writeFile("runs/one.out", "old output");
        c.arrange(run);
        const WriteRunInputResult result = run.write();
        EXPECT_FALSE(result.isWritten);
        EXPECT_TRUE(result.failure.isEmpty()) << result.failure.toStdString();
        EXPECT_EQ(text(run.env.prompter().texts()), c.messages);
        EXPECT_EQ(run.runFile(), before);
        EXPECT_EQ(readAll(run.path("runs/one.out")), "old output");
    }
}

// A line end or another control character in a stored text would add lines to AERMOD's
// input: the file is refused, naming the line's pathway and keyword, and nothing is cut.
TEST(AermodInputWriter, ControlCharactersInStoredTextsAreRefused)
{
    // The rows cover a line feed, a carriage return, a tab and the character 0x85, which lies
    // above ASCII: a test for codes below 32 alone would miss the last. They sit in titles, a file
    // name, a source id and a group name, so the check has to see the finished lines of several
    // pathways.
    struct Case
    {
        const char* message;
        std::function<void(RunFixture&)> arrange;
    };
    const QString tail = " holds a line end or another control character, which no input of the model programs "
                         "can take: remove it.";
    // The message shows the refused line with each control character replaced by a question mark,
    // so the message itself stays on one line. The ERRORFIL row shows that the line is checked
    // after it is composed: the backslash has already become a slash and the name has its quotes.
    const Case cases[] = {
        {"CO TITLEONE (TITLEONE Plant 7?SO LOCATION X POINT 0 0 0)",
         [](RunFixture& run) { run.setCotab({{"TITLEONE", "Plant 7\nSO LOCATION X POINT 0 0 0"}}); }},
        {"CO TITLETWO (TITLETWO trailing?)", [](RunFixture& run) { run.setCotab({{"TITLETWO", "trailing\r"}}); }},
        {"CO ERRORFIL (ERRORFIL \"runs/err?.txt\")", [](RunFixture& run) { run.setCotab({{"ERRORFIL", "runs\\err\t.txt"}}); }},
        {"SO LOCATION (LOCATION ST?K2",
         [](RunFixture& run) { run.addSource("ST\nK2", "POINT", kPoint); }},
        {"SO SRCGROUP (SRCGROUP G?1",
         [](RunFixture& run) {
             run.insert("source", {{"RUNID", RunFixture::kRunId}, {"SRCID", "STK2"}, {"SRCTP", "POINT"}, {"XS", 1},
                                   {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 1}, {"STTEMP", 20}, {"STVEL", 5},
                                   {"SRCGRP", QString("G") + QChar(0x85) + "1"}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        RunFixture run;
        run.addSource("STK1", "POINT", kPoint);
        ASSERT_TRUE(run.write().isWritten);
        const QByteArray before = run.runFile();
        c.arrange(run);
        const WriteRunInputResult result = run.write();
        EXPECT_FALSE(result.isWritten);
        // This has to be an ASSERT: with an empty list the test must end here, since first() on an
        // empty list is undefined.
        ASSERT_EQ(run.env.prompter().texts().size(), 1) << text(run.env.prompter().texts());
        const QString shown = run.env.prompter().texts().first();
        EXPECT_TRUE(shown.startsWith(c.message)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(tail)) << shown.toStdString();
        EXPECT_EQ(run.runFile(), before);
    }
}

// Values that cannot be turned into a number come back in result.failure, not through the
// prompter, so that the caller can show them. The text leads the user to the field: page, group,
// label and run, then the offending text in quotes. No earlier write is made in these runs, so the
// missing run file shows that nothing was written before the failure.
TEST(AermodInputWriter, FailuresOfNumbersReachTheCaller)
{
    struct Case { Columns columns; const char* failure; };
    // An empty text is treated like any other text that is no number: a DAYINC of '' fails in the
    // same words as 'x'. DAYINC is only looked at together with a save file here, which is why
    // both rows name one.
    const Case cases[] = {
        {{{"SAVEFILE", "save.fil"}, {"DAYINC", "x"}},
         "Output Specs, Auxiliary Files, Day Increment (run 1): 'x' is not a valid floating point value"},
        // An empty day increment (a save file named, its increment not) names where it is typed.
        {{{"SAVEFILE", "save.fil"}, {"DAYINC", ""}},
         "Output Specs, Auxiliary Files, Day Increment (run 1): '' is not a valid floating point value"},
        {{{"STMON", "jan"}}, "Meteorology, Meteorology Input, Start Time MM (run 1): 'jan' is not a valid integer value"},
        // Background units typed freely before the page offered AERMOD's own: the user's to put
        // right, not mapped to a guess.
        {{{"BKGFLAG", "ANNUAL"}, {"BKGUNITS", "MICROGRA"}},
         "Control Specs, Chemistry Options, Units (run 1): 'MICROGRA' is not one of OTHER, PPB, PPM, UG/M3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        RunFixture run;
        run.setCotab(c.columns);
        const WriteRunInputResult result = run.write();
        EXPECT_FALSE(result.isWritten);
        EXPECT_EQ(result.failure.toStdString(), c.failure);
        EXPECT_FALSE(QFile::exists(run.path("runs/one.inp")));
    }
    RunFixture run;
    run.addSource("S", "AREA", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 1}, {"MEMISS", 1}, {"AEMISS", 1}, {"XLEN", 1},
                                {"YLEN", 1}, {"SZINIT", 1}, {"QFLAG", "HRDOW"}});
    // Each of QT1 to QT3 holds 24 factors as fields of three characters, 72 in all, in hundredths:
    // "100" stands for 1.00. The first row is blank throughout, so its first field, three blanks,
    // is the text quoted in the failure. The source has to be added before this line, as its key
    // is read back to link the row.
    run.insert("srchour", {{"RUNSRCID", run.sourceValue("S", "RUNSRCID")}, {"QT1", QString(72, ' ')},
                           {"QT2", QString("100").repeated(24)}, {"QT3", QString("100").repeated(24)}});
    EXPECT_EQ(run.write().failure.toStdString(), "Sources, S, Time Variation HRDOW (run 1): '   ' is not a valid integer value");
    // A factor below 0, which EMISFACT refuses (E209), stored as hundredths.
    RunFixture negative;
    negative.addSource("S", "AREA", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 1}, {"MEMISS", 1}, {"AEMISS", 1},
                                     {"XLEN", 1}, {"YLEN", 1}, {"SZINIT", 1}, {"QFLAG", "HRDOW"}});
    // Five fields, then "-50", then eighteen more make the 24 of a day. The sixth field is -50
    // hundredths, hence '-0.5' at hour 6. All three rows carry the same day, and the failure names
    // the first of them, row 1.
    const QString day = QString("100").repeated(5) + "-50" + QString("100").repeated(18);
    negative.insert("srchour", {{"RUNSRCID", negative.sourceValue("S", "RUNSRCID")}, {"QT1", day}, {"QT2", day}, {"QT3", day}});
    EXPECT_EQ(negative.write().failure.toStdString(),
              "Sources, S, Time Variation HRDOW (run 1): row 1, hour 6: '-0.5' is negative");
}

// The question is asked only when an output file exists. The answer No deletes the output and
// makes no backup; Yes moves it to the .bao file. Either way the old .out is gone after a
// successful write, so results of an earlier input cannot be taken for those of the new one.
TEST(AermodInputWriter, OlderOutputIsBackedUpOrDeleted)
{
    RunFixture run;
    run.write();
    EXPECT_TRUE(run.env.prompter().texts().isEmpty()); // no output, no question

    run.writeFile("runs/one.out", "output 1");
    run.env.prompter().queueAnswer(Prompter::Answer::No);
    run.write();
    EXPECT_FALSE(QFile::exists(run.path("runs/one.out")));
    EXPECT_FALSE(QFile::exists(run.path("runs/one.bao")));

    // A backup is put in place first, so that the move has to replace it. QFile::rename refuses to
    // overwrite an existing file, so a plain rename would leave "older backup" here.
    run.writeFile("runs/one.bao", "older backup");
    run.writeFile("runs/one.out", "output 2");
    run.env.prompter().queueAnswer(Prompter::Answer::Yes);
    run.write();
    EXPECT_FALSE(QFile::exists(run.path("runs/one.out")));
    EXPECT_EQ(readAll(run.path("runs/one.bao")), "output 2");
    EXPECT_EQ(run.env.prompter().lastText().toStdString(),
              "Do you want to back up the present output file runs/one.out (run 1)?\nYes moves it to runs/one.bao, "
              "replacing the backup there; No deletes it.");
}

// With a base file and a recent last run, MULTI is written as MULTIU and only the selected sources
// go into the file. The creation dates do not select anything by themselves: B is newer than the
// last run, yet the first write, made with no selection, holds no source. SRCGROUP ALL stays even
// then.
TEST(AermodInputWriter, UpdateModeWritesOnlyTheSelectedSources)
{
    RunFixture run;
    run.setCotab({{"POLLUTID", "MULTI"}, {"BASEFILE", "runs\\base.nc1"}, {"LastSuccessfulRun", "2024-05-01 12:00:00"}});
    Columns older = kPoint;
    older.insert(older.end(), {{"SRCGRP", "G1"}, {"DateCreated", "2024-01-01 00:00:00"}});
    Columns newer = kPoint;
    newer.insert(newer.end(), {{"SRCGRP", "G2"}, {"DateCreated", "2024-06-01 00:00:00"}});
    Columns undated = kPoint;
    undated.push_back({"SRCGRP", "G1"});
    run.addSource("A", "POINT", older);
    run.addSource("B", "POINT", newer);
    run.addSource("C", "POINT", undated);

    run.write();
    // Giving the same line as start and end picks out just that line, since both ends are part of
    // the result.
    EXPECT_EQ(linesBetween(run.runFile(), "   POLLUTID", "   POLLUTID"), "   POLLUTID MULTIU\r\n");
    // No source picked, none written: AERMOD refuses a group member the file does not define.
    EXPECT_EQ(linesBetween(run.runFile(), "SO STARTING", "SO FINISHED"),
              "SO STARTING\r\n   SRCGROUP ALL\r\nSO FINISHED\r\n");
    EXPECT_EQ(run.context.lastSuccessfulRun, QDateTime(QDate(2024, 5, 1), QTime(12, 0)));

    // The selection is given as "b" before "A": ids match without regard to case, and the sources
    // still come out in their own order, A then B. C shares group G1 with A but is not selected,
    // so the G1 line lists A alone.
    run.context.selectedSources = QStringList{"b", "A"};
    run.write();
    EXPECT_EQ(linesBetween(run.runFile(), "SO STARTING", "SO FINISHED"),
              "SO STARTING\r\n"
              "   LOCATION A            POINT           1.00      2.00      3.00\r\n"
              "   SRCPARAM A                             1   10.0    293    5.0    0.0\r\n"
              " \r\n"
              "   LOCATION B            POINT           1.00      2.00      3.00\r\n"
              "   SRCPARAM B                             1   10.0    293    5.0    0.0\r\n"
              " \r\n"
              "   SRCGROUP G1         A           \r\n"
              "   SRCGROUP G2         B           \r\n"
              "   SRCGROUP ALL\r\nSO FINISHED\r\n");
}

// The rate per unit area is the total emission divided by the area: 3e-8 g/s over 10 by 10 m gives
// 3e-10. It is stored back in AEMISS at full precision and written in exponent form; with a fixed
// number of decimals so small a rate would be written as 0.
TEST(AermodInputWriter, AreaEmissionRatesAreStoredUnrounded)
{
    RunFixture run;
    const Columns area = {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 1}, {"XLEN", 10}, {"SZINIT", 1}};
    Columns tiny = area;
    tiny.insert(tiny.end(), {{"YLEN", 10}, {"MEMISS", 3e-8}, {"AEMISS", 0}});
    run.addSource("A1", "AREA", tiny);

    ASSERT_TRUE(run.write().isWritten);
    EXPECT_DOUBLE_EQ(run.sourceValue("A1", "AEMISS").toDouble(), 3e-10);
    EXPECT_EQ(linesBetween(run.runFile(), "   SRCPARAM A1", "SO FINISHED"),
              "   SRCPARAM A1                     3.0E-010    1.0     10.00     10.00      0    1.0\r\n"
              " \r\n"
              "   SRCGROUP ALL\r\nSO FINISHED\r\n");

    // A source with no total stored gets no rate of 0 written, nor stored over its own.
    RunFixture noTotal;
    // MEMISS is left out altogether, which is not the same as a stored 0. The write fails naming
    // the field, and the AEMISS of 5 must survive, as dividing a missing total by the area would
    // have replaced it with 0.
    Columns none = area;
    none.insert(none.end(), {{"YLEN", 10}, {"AEMISS", 5}});
    noTotal.addSource("A2", "AREA", none);
    EXPECT_EQ(noTotal.write().failure,
              "Sources, A2, Emission Rate (g/s) (run 1): no value is stored, and the input file would take it as 0");
    EXPECT_EQ(noTotal.sourceValue("A2", "AEMISS").toDouble(), 5.0);
}

// A per-area source without an area has no SRCPARAM line, which AERMOD refuses (E130): the
// writer names it and writes no file, in a run's input as in a scenario's or chemical's.
TEST(AermodInputWriter, SourceWithoutAnAreaStopsTheWriter)
{
    struct Case
    {
        const char* type;
        Columns columns;
        const char* message;
    };
    const Columns located = {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 1}, {"MEMISS", 1}, {"AEMISS", 1}};
    // Each type finds its area in its own way, and each row makes one factor 0. The AREA source is
    // 10 by 0. The LINE has no extent in either direction, so its length is 0. The BUOYLINE is 100
    // long but has a width, BLAVGLWID, of 0. The other columns of each type are filled, so that
    // the area is the only problem reported.
    const Case kCases[] = {
        {"AREA", {{"XLEN", 10}, {"YLEN", 0}, {"SZINIT", 1}}, "Area calculation = 0 for source Z1"},
        {"LINE", {{"XLEN", 0}, {"YLEN", 0}, {"STVEL", 1}, {"SZINIT", 1}}, "Area calculation = 0 for line source Z1"},
        {"BUOYLINE", {{"XLEN", 100}, {"YLEN", 0}, {"BLAVGLWID", 0}, {"BLAVGFPRM", 1}, {"BLAVGBHGT", 20},
                      {"BLAVGBLEN", 100}, {"BLAVGBWID", 15}},
         "Area calculation = 0 for buoyant line source Z1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        RunFixture run;
        Columns columns = located;
        columns.insert(columns.end(), c.columns.begin(), c.columns.end());
        run.addSource("Z1", c.type, columns);
        EXPECT_FALSE(run.write().isWritten);
        EXPECT_EQ(text(run.env.prompter().texts()), c.message);
        EXPECT_FALSE(QFile::exists(run.path("runs/one.inp")));
    }
}

// Leaving a source out and refusing a run are different outcomes. A source without emission, or of
// a type the run's AERMOD version does not have, is left out and the write still succeeds;
// CheckRunInput then names it under leftOut. A source that would emit but lacks a parameter is a
// refusal. CIRC, the refused one, is therefore added only after the write that has to succeed.
TEST(AermodInputWriter, SourcesPassedOverOrLeftEmpty)
{
    RunFixture run;
    run.setCotab({{"MODEL", "A15180"}});
    Columns idle = kPoint;
    // Entry 4 of kPoint is MEMISS. A change in the order of kPoint has to be carried over here, or
    // another column would be lost and the source would keep its emission of 1.
    idle[4] = {"MEMISS", 0};
    run.addSource("IDLE", "POINT", idle);
    // This row also lacks the building columns that buoyant lines carry in other tests. No refusal
    // is expected for them: with the model version set above the source is left out, and its
    // parameters are no longer asked for.
    run.addSource("BLP", "BUOYLINE", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 1}, {"MEMISS", 1}, {"XLEN", 1},
                                      {"YLEN", 0}, {"BLAVGLWID", 1}});
    ASSERT_TRUE(run.write().isWritten);
    EXPECT_EQ(linesBetween(run.runFile(), "SO STARTING", "SO FINISHED"),
              "SO STARTING\r\n \r\n   SRCGROUP ALL\r\nSO FINISHED\r\n");
    // Each named where it is kept; a circle with an emission and no radius is refused, as it
    // has no area to give AERMOD.
    run.addSource("CIRC", "AREACIRC", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 1}, {"MEMISS", 1}, {"AEMISS", 1}});
    const RunInputCheck checked = CheckRunInput(run.context);
    EXPECT_EQ(checked.refusals, QStringList{"Sources, CIRC, Radius (m) (run 1): Source parameters missing for: CIRC"});
    EXPECT_EQ(checked.leftOut,
              (QStringList{"Sources, IDLE, Emission Rate (g/s) (run 1): no emission above 0 g/s is stored, so the source "
                           "is left out of the input",
                           "Sources, BLP (run 1): left out of the input: the AERMOD of the run's model version has no "
                           "BUOYLINE sources"}));
}

// From the building file a stack gets just one block of 30 lines, and only under its exact name.
// STK10 stands first because its name begins with STK1: a comparison by prefix would take its
// block. The volume source has no block in the file, and this is no error.
TEST(AermodInputWriter, BuildingBlockOfEachStackOnly)
{
    RunFixture run;
    run.setCotab({{"BUILDINGFL", "bld\\1bld.bld"}});
    QByteArray bpip = QByteArray(" header\n").repeated(11) + " The  P  flag\n";
    // The names are padded to 12 characters, as in the fixed columns of the file. STK1 has two
    // blocks here; taking both would give more than the 30 lines counted below.
    for (const char* stack : {"STK10       ", "STK1        ", "STK1        "}) {
        for (int line = 0; line < 30; ++line) {
            bpip += QByteArray("     SO BUILDHGT ") + stack + " " + QByteArray::number(line) + "\n";
        }
    }
    // The last line ends in "29" and a line feed, so cutting three bytes leaves that record
    // without its value and its line end. The cut falls in the second STK1 block, which is not
    // used, and must not spoil the complete one before it.
    run.writeFile("bld/1bld.out", bpip.left(bpip.size() - 3)); // the last block is cut short
    run.addSource("STK1", "POINT", kPoint);
    run.addSource("VOL1", "VOLUME", {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 1}, {"SYINIT", 1},
                                     {"SZINIT", 1}});
    ASSERT_TRUE(run.write().isWritten);
    const QByteArray file = run.runFile();
    EXPECT_EQ(file.count("   BUILDHGT STK1         "), 30);
    EXPECT_EQ(file.count("BUILDHGT STK10"), 0);
    EXPECT_EQ(linesBetween(file, "   BUILDHGT STK1         0", "   BUILDHGT STK1         1"),
              "   BUILDHGT STK1         0\r\n   BUILDHGT STK1         1\r\n");
}

// The first write turns bare coordinates into DISCCART lines, in the include file itself. The
// second write finds the keyword already there and must leave the file byte for byte, or each
// write would add one more keyword. The run file only refers to it with INCLUDED, so the receptors
// are not listed twice.
TEST(AermodInputWriter, IncludeFileIsRewrittenOnce)
{
    RunFixture run;
    run.setCotab({{"INCLUDE", "rec\\grid.inc"}});
    run.writeFile("rec/grid.inc", "     100.0     200.0\n");
    ASSERT_TRUE(run.write().isWritten);
    const QByteArray rewritten = readAll(run.path("rec/grid.inc"));
    EXPECT_EQ(rewritten, "   DISCCART      100.0     200.0\r\n");
    ASSERT_TRUE(run.write().isWritten);
    EXPECT_EQ(readAll(run.path("rec/grid.inc")), rewritten);
    EXPECT_EQ(linesBetween(run.runFile(), "RE STARTING", "RE FINISHED"),
              "RE STARTING\r\n   INCLUDED rec/grid.inc\r\nRE FINISHED\r\n");
}

// Both the plant and the pollutant hold an apostrophe, which would end a text in SQL if it were
// pasted into the statement unescaped. Finding the stored 12.5 shows that both names reach the
// plant base intact. The annual value sits in the row with MON 17, in column MON1.
TEST(AermodInputWriter, BackgroundOfAPollutantWithAQuote)
{
    RunFixture run;
    run.setCotab({{"POLLUTID", "NH'3"}, {"PLANT", "P'1"}, {"BKGFLAG", "ANNUAL"}});
    run.insert("plant.plant", {{"ID", "P'1"}});
    run.insert("plant.bckval", {{"PLANT_ID", "P'1"}, {"CHEM", "NH'3"}, {"MON", 17}, {"MON1", 12.5}});
    ASSERT_TRUE(run.write().isWritten);
    EXPECT_EQ(linesBetween(run.runFile(), "SO STARTING", "SO FINISHED"),
              "SO STARTING\r\n   BACKGRND ANNUAL   12.500\r\n   SRCGROUP ALL BACKGROUND\r\nSO FINISHED\r\n");
}

// A background the plant base cannot give stops the input: written without its BACKGRND
// lines, AERMOD would stop at the BACKGROUND group (E323).
TEST(AermodInputWriter, BackgroundThatCannotBeReadStopsTheInput)
{
    RunFixture run;
    run.setCotab({{"BKGFLAG", "ANNUAL"}});
    // The plant base has to be detached before its file is removed, so that the next write
    // attaches it anew instead of reading the connection that is already open.
    ASSERT_TRUE(run.runbase->DetachPlant());
    QFile::remove(run.env.filePath("databases/plant.s3db")); // attached again as an empty base
    EXPECT_FALSE(run.write().isWritten);
    EXPECT_TRUE(run.env.prompter().lastText().startsWith("Error: ")) << run.env.prompter().lastText().toStdString();
    EXPECT_FALSE(QFile::exists(run.path("runs/one.inp")));

    run.env.prompter().clear();
    ASSERT_TRUE(run.runbase->DetachPlant());
    // This is a different failure from the one above. SQLite creates a missing database file as an
    // empty one when the folder exists, so attaching worked there and only the reading failed. In
    // a folder that does not exist no file can be made, and the attaching itself fails, with its
    // own message.
    run.runbase->setDatabaseDir(run.env.filePath("no such folder"));
    EXPECT_FALSE(run.write().isWritten);
    EXPECT_EQ(run.env.prompter().lastText(), "Could not attach Plant Base");
    EXPECT_FALSE(QFile::exists(run.path("runs/one.inp")));
}

// The number after the letter of MODEL decides whether BACKGROUND may join the group line: 12345
// is too old and 13350 is new enough. A text without a number gives version 0 and counts as old.
// The fixture is shared by the rows, so BKGFLAG stays set while MODEL changes.
TEST(AermodInputWriter, ModelVersionGatesTheBackground)
{
    struct Case { const char* model; int version; const char* groupLine; };
    const Case cases[] = {{"A12345", 12345, "   SRCGROUP ALL\r\n"},
                          {"A13350", 13350, "   SRCGROUP ALL BACKGROUND\r\n"},
                          {"ABCDEF", 0, "   SRCGROUP ALL\r\n"}};
    RunFixture run;
    run.setCotab({{"BKGFLAG", "annual"}}); // set, but no keyword AERMOD knows: no value lines
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        run.setCotab({{"MODEL", c.model}});
        ASSERT_TRUE(run.write().isWritten);
        EXPECT_EQ(run.runVersion.modelVersion, c.version);
        EXPECT_EQ(linesBetween(run.runFile(), "   SRCGROUP", "   SRCGROUP"), c.groupLine);
    }
}

// A1's rate, 2 g/s over 10 by 10 m = 0.02, is stored while the sources are being composed. PIT1
// then stops the writer, and the stored rate is not taken back: a refused write leaves the run
// file alone but may already have updated AEMISS.
TEST(AermodInputWriter, AreaRatesStayStoredWhenTheWriterStops)
{
    RunFixture run;
    run.addSource("A1", "AREA", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 1}, {"XLEN", 10}, {"YLEN", 10},
                                 {"SZINIT", 1}, {"MEMISS", 2}, {"AEMISS", 0}});
    run.addSource("PIT1", "OPENPIT", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 1}, {"AEMISS", 2}}); // written after A1
    EXPECT_FALSE(run.write().isWritten);
    EXPECT_EQ(run.env.prompter().lastText().toStdString(), "Source parameters missing for: PIT1");
    EXPECT_DOUBLE_EQ(run.sourceValue("A1", "AEMISS").toDouble(), 0.02);
}

// Both averaging periods have their day table ticked, but only the 24-hour one appears on the
// DAYTABLE line. PERIOD is an average over the whole run and has no daily values to list.
TEST(AermodInputWriter, DayTableOfTheShortTermPeriods)
{
    RunFixture run;
    run.setCotab({{"AVERTIME2", "24"}, {"AVERTIME3", "PERIOD"}, {"DAYT2", 1}, {"DAYT3", 1}});
    ASSERT_TRUE(run.write().isWritten);
    EXPECT_EQ(linesBetween(run.runFile(), "OU STARTING", "   FILEFORM"),
              "OU STARTING\r\n   DAYTABLE  24\r\n   FILEFORM FIX\r\n");
}

// Each row stores a name in one letter case and makes the file in another. A whole line of the run
// file, with its line ends, is then searched for, so that a name written in the stored case would
// not match.
TEST(AermodInputWriter, StoredFileNamesFoundWhateverTheirCase)
{
    // A run base made on Windows names files in another letter case than the disk has them;
    // the file is found and named as it is on disk. Met files are not: see below.
    struct Case
    {
        Columns columns;
        const char* file;
        QByteArray content;
        const char* expected; // a line of the run file, or the writer's message
    };
    const QByteArray receptor = "     100.0     200.0\r\n";
    const QByteArray bpip = QByteArray(" The  P  flag\n").repeated(12)
        + QByteArray("     SO BUILDHGT STK1          35.0\n").repeated(30);
    // The boundary file is empty on purpose: the message about its content shows that it was found
    // under its other spelling. For INCLUDE the stored name is a .dca, and the run file refers to
    // a .inc of the same base name. In the building row it is the disk that has the capitals, so
    // the search works in both directions.
    const Case cases[] = {
        {{{"HOUREMISFL", "RUNS\\HOUR.HFL"}}, "runs/hour.hfl", "hourly\n", "   HOUREMIS runs/hour.hfl ALL"},
        {{{"RGRIDFIL", "rec\\REG.REG"}}, "rec/reg.reg", "** AERMAP\n", "   INCLUDED rec/reg.reg"},
        {{{"GDCFILNAM", "REC\\DISC.DCA"}}, "rec/disc.dca", receptor, "   DISCCART      100.0     200.0"},
        {{{"GDPFILNAM", "rec\\Polar.dpa"}, {"GDPSOURCE", "STK1"}}, "rec/polar.dpa", receptor,
         "   DISCPOLR STK1     100.0     200.0"},
        {{{"BOUNDFIL", "rec\\BOUND.BND"}}, "rec/bound.bnd", "", "Error in Boundary File"},
        {{{"INCLUDE", "REC\\PTS.DCA"}}, "rec/pts.dca", receptor, "   INCLUDED rec/pts.inc"},
        {{{"BUILDINGFL", "bld\\1bld.bld"}}, "bld/1BLD.out", bpip, "   BUILDHGT STK1          35.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        RunFixture run;
        run.addSource("STK1", "POINT", kPoint);
        run.setCotab(c.columns);
        run.writeFile(c.file, c.content);
        const bool isWritten = run.write().isWritten;
        if (run.env.prompter().texts().isEmpty()) {
            EXPECT_TRUE(isWritten);
            EXPECT_TRUE(run.runFile().contains(QByteArray("\r\n") + c.expected + "\r\n"));
        } else {
            EXPECT_EQ(text(run.env.prompter().texts()), c.expected);
        }
    }
}

// The met files are the ones the run names, letter case and all: a file whose name differs
// only in case (another year, maybe) never stands in for a missing one, which is named.
TEST(AermodInputWriter, MetFilesAreTheOnesTheRunNames)
{
    struct Case
    {
        Columns columns;
        const char* expected; // the ME lines, or the writer's message
    };
    // The message lists only the names that are missing, in their stored spelling. In the third
    // row the surface file is found, so the profile stands alone. In the last row the profile is
    // empty, and it adds no line of its own beside the surface file that was not found.
    const Case kCases[] = {
        {{{"METFILE", "met\\HOUSTON.SFC"}, {"WPROFILE", "met\\HOUSTON.PFL"}},
         "   SURFFILE met/HOUSTON.SFC\r\n   PROFFILE met/HOUSTON.PFL\r\n"},
        {{{"METFILE", "met\\DAY.SFC"}}, "Specified meteorology files were not found!\nmet\\DAY.SFC"},
        {{{"METFILE", "met\\day.sfc"}, {"WPROFILE", "MET\\Day.Pfl"}},
         "Specified meteorology files were not found!\nMET\\Day.Pfl"},
        {{{"METFILE", "met\\houston.sfc"}, {"WPROFILE", ""}},
         "Specified meteorology files were not found!\nmet\\houston.sfc"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.expected);
        RunFixture run;
        run.addSource("STK1", "POINT", kPoint);
        run.writeFile("met/HOUSTON.SFC", "surface\n");
        run.writeFile("met/HOUSTON.PFL", "profile\n");
        run.setCotab(c.columns);
        const bool isWritten = run.write().isWritten;
        if (run.env.prompter().texts().isEmpty()) {
            EXPECT_TRUE(isWritten);
            EXPECT_EQ(linesBetween(run.runFile(), "   SURFFILE", "   PROFFILE"), c.expected);
        } else {
            EXPECT_FALSE(isWritten);
            EXPECT_EQ(text(run.env.prompter().texts()), c.expected);
            EXPECT_FALSE(QFileInfo::exists(run.path("runs/one.inp")));
        }
    }
}

// The same total is kept in two forms. Divided by the line's area, 100 long by 2 wide, 2 g/s gives
// the 0.01 stored in AEMISS, while the SRCPARAM line carries the undivided 2. The distinct
// building values show where each column lands on BLPINPUT: length 100, height 20, width 15, then
// the line width 2, with BLAVGFPRM last.
TEST(AermodInputWriter, BuoyantLineRateInGramsPerSecond)
{
    RunFixture run;
    run.addSource("BLP1", "BUOYLINE", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 4.5}, {"MEMISS", 2}, {"AEMISS", 0},
                                       {"XLEN", 100}, {"YLEN", 0}, {"BLAVGLWID", 2}, {"BLAVGFPRM", 1},
                                       {"BLAVGBHGT", 20}, {"BLAVGBLEN", 100}, {"BLAVGBWID", 15}});
    ASSERT_TRUE(run.write().isWritten);
    // AERMOD reads a buoyant line's emission in g/s; the stored rate per unit area stays.
    EXPECT_DOUBLE_EQ(run.sourceValue("BLP1", "AEMISS").toDouble(), 0.01);
    // AERMOD takes one BLPINPUT line for the buoyant lines that are not in named groups.
    EXPECT_EQ(linesBetween(run.runFile(), "   SRCPARAM BLP1", "   SRCGROUP ALL"),
              "   SRCPARAM BLP1                          2    4.5\r\n"
              " \r\n"
              "   BLPINPUT    100.00     20.00     15.00      2.00      0.00      1.00\r\n"
              "   SRCGROUP ALL\r\n");
}

// Whether a MULTI run becomes an update, MULTIU, depends on the stored date of the last successful
// run. No date means no earlier run, and a date at the end of 2009 counts as none too. In the
// numeric row 45413 is 2024-05-01 and the .5 is noon, the same moment as the text in the first
// row.
TEST(AermodInputWriter, UpdateModeFollowsTheDataModulesDates)
{
    struct Case { QVariant lastRun; const char* pollutantLine; };
    const Case cases[] = {
        {"2024-05-01 12:00:00", "   POLLUTID MULTIU\r\n"},
        {45413.5, "   POLLUTID MULTIU\r\n"}, // days since 1899-12-30, as older run bases hold it
        {"2009-12-31 00:00:00", "   POLLUTID MULTI\r\n"},
        {QVariant(), "   POLLUTID MULTI\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastRun.toString().toStdString());
        RunFixture run;
        run.setCotab({{"POLLUTID", "MULTI"}, {"BASEFILE", "runs\\base.nc1"}, {"LastSuccessfulRun", c.lastRun}});
        ASSERT_TRUE(run.write().isWritten);
        EXPECT_EQ(linesBetween(run.runFile(), "   POLLUTID", "   POLLUTID"), c.pollutantLine);
    }
}

// The single O3VALUE of 40 stands in where the plant's stored value of 30 is not used, and no row
// writes both. With the flag ANNUAL and at most one sector the stored value is written and 40 is
// dropped. The lower-case "annual" is no keyword, so 40 is used. With two sectors sharing one file
// the sector lines go, and the single value stays beside the file.
TEST(AermodInputWriter, OzoneValueOnlyForSectorsWithoutStoredValues)
{
    struct Case { Columns columns; const char* expected; };
    const Case cases[] = {
        // One file serves both sectors: AERMOD refuses the same file for two (E501).
        {{{"O3SECTORS", 2}, {"O3SECTVALS", "90 270"}, {"O3FLAG", "ANNUAL"}},
         "   OZONEVAL 40.000000  PPB\r\n   OZONEFIL met/oz.o3 PPB (4I2,F8.3)\r\n"},
        {{{"O3SECTORS", 1}, {"O3SECTVALS", "0"}, {"O3FLAG", "ANNUAL"}},
         "   O3SECTOR 0\r\n   OZONEFIL SECT1 met/oz.o3 PPB (4I2,F8.3)\r\n   O3VALUES SECT1 ANNUAL   30.000\r\n"},
        {{{"O3FLAG", "ANNUAL"}}, "   OZONEFIL met/oz.o3 PPB (4I2,F8.3)\r\n   O3VALUES ANNUAL   30.000\r\n"},
        {{{"O3FLAG", "annual"}},
         "   OZONEVAL 40.000000  PPB\r\n   OZONEFIL met/oz.o3 PPB (4I2,F8.3)\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        RunFixture run;
        run.setCotab({{"POLLUTID", "NO2"}, {"MODELOOLM", 1}, {"O3VALUE", 40}, {"O3UNITS", "PPB"},
                      {"O3FILNAME", "met\\oz.o3"}, {"O3FORMAT", "(4I2,F8.3)"}, {"PLANT", "PL1"}});
        // The row's own columns are set after the common ones and add to them. The plant's value
        // is stored under the chemical O3, not under the run's pollutant NO2.
        run.setCotab(c.columns);
        run.insert("plant.plant", {{"ID", "PL1"}});
        run.insert("plant.bckval", {{"PLANT_ID", "PL1"}, {"CHEM", "O3"}, {"MON", 17}, {"MON1", 30}});
        ASSERT_TRUE(run.write().isWritten);
        EXPECT_EQ(linesBetween(run.runFile(), "   POLLUTID", "   RUNORNOT"),
                  "   POLLUTID NO2\r\n" + std::string(c.expected) + "   RUNORNOT NOT\r\n");
    }
}

// Values the run gives are written, 0 among them; a value it leaves out is left to AERMOD,
// never written as 0 in its place (AERMOD refuses a LOW_WIND or ARMRATIO value of 0).
TEST(AermodInputWriter, ValuesTheRunGivesAndNoOthers)
{
    struct Case
    {
        const char* what;
        Columns columns;
        const char* expected; // the lines from POLLUTID to RUNORNOT
    };
    // LOW_WIND takes its values by position: SVMIN, WSMIN, then FRANMAX. A gap therefore ends the
    // line: with 0.3 and 0.9 but no wind speed only 0.300 is written, as 0.9 would otherwise be
    // read as the wind speed. LOWWIND1 takes the first two and leaves out the third. The OLM row
    // gives 0 for both ozone and ratio, and these zeros are written because the run states them.
    const Case cases[] = {
        {"LOWWIND2 without values", {{"MODELOLOWWIND2", 1}}, "   POLLUTID SO2\r\n"},
        {"LOWWIND2 with the minimum sigma-v", {{"MODELOLOWWIND2", 1}, {"SVMIN", 0.3}},
         "   POLLUTID SO2\r\n   LOW_WIND    0.300\r\n"},
        {"LOWWIND2, a maximum meander fraction without a minimum wind speed",
         {{"MODELOLOWWIND2", 1}, {"SVMIN", 0.3}, {"FRANMAX", 0.9}}, "   POLLUTID SO2\r\n   LOW_WIND    0.300\r\n"},
        {"LOWWIND1 takes two of three", {{"MODELOLOWWIND1", 1}, {"SVMIN", 0.3}, {"WSMIN", 0.25}, {"FRANMAX", 0.9}},
         "   POLLUTID SO2\r\n   LOW_WIND    0.300    0.250\r\n"},
        {"ARM2 without ratios", {{"POLLUTID", "NO2"}, {"MODELOARM2", 1}}, "   POLLUTID NO2\r\n"},
        {"OLM with no ozone, no in-stack NO2",
         {{"POLLUTID", "NO2"}, {"MODELOOLM", 1}, {"O3VALUE", 0}, {"O3UNITS", "UG/M3"}, {"NO2RATIO", 0}},
         "   POLLUTID NO2\r\n   OZONEVAL 0.000000  UG/M3\r\n   NO2STACK 0.000000\r\n"},
        {"a decay of any pollutant", {{"POLLUTID", "PM10"}, {"DCAYCOEFF", 0.0002}},
         "   POLLUTID PM10\r\n   DCAYCOEF 0.000200\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunFixture run;
        run.setCotab(c.columns);
        ASSERT_TRUE(run.write().isWritten) << text(run.env.prompter().texts());
        EXPECT_EQ(linesBetween(run.runFile(), "   POLLUTID", "   RUNORNOT"), std::string(c.expected) + "   RUNORNOT NOT\r\n");
    }
}

// HALFLIFE and DCAYCOEF only above 0: AERMOD divides by a half-life of 0 and reports a
// negative value as a negative decay. A coefficient of 0 stands only in an urban SO2 run,
// where without it AERMOD gives urban sources a four-hour half-life.
TEST(AermodInputWriter, DecayOnlyAboveZero)
{
    struct Case
    {
        const char* what;
        Columns columns;
        const char* expected; // the lines after POLLUTID up to RUNORNOT
    };
    // The run's pollutant is SO2 unless a row changes it. The rule for 0 has one exception, and
    // the rows close in on it: a coefficient of 0 is written for urban SO2, but not outside urban
    // runs, not for another pollutant, and not when it is the half-life that is 0. A negative
    // value is left out everywhere. A half-life of 0 counts as absent, so the coefficient beside
    // it is still used.
    const Case cases[] = {
        {"half-life 0", {{"HALFLIFE", 0}}, ""},
        {"half-life negative", {{"HALFLIFE", -3600}}, ""},
        {"half-life positive", {{"HALFLIFE", 3600}}, "   HALFLIFE  3600.00\r\n"},
        {"coefficient 0", {{"DCAYCOEFF", 0}}, ""},
        {"coefficient negative", {{"DCAYCOEFF", -0.0001}}, ""},
        {"coefficient positive", {{"DCAYCOEFF", 0.0001}}, "   DCAYCOEF 0.000100\r\n"},
        {"a half-life of 0 leaves the coefficient", {{"HALFLIFE", 0}, {"DCAYCOEFF", 0.0001}}, "   DCAYCOEF 0.000100\r\n"},
        {"urban SO2, coefficient 0", {{"MODELOURBAN", 1}, {"DCAYCOEFF", 0}}, "   DCAYCOEF 0.000000\r\n"},
        {"urban SO2, coefficient negative", {{"MODELOURBAN", 1}, {"DCAYCOEFF", -0.0001}}, ""},
        {"urban SO2, half-life 0", {{"MODELOURBAN", 1}, {"HALFLIFE", 0}}, ""},
        {"urban SO2 without a decay", {{"MODELOURBAN", 1}}, ""},
        {"urban, coefficient 0 of another pollutant", {{"MODELOURBAN", 1}, {"POLLUTID", "OTHER"}, {"DCAYCOEFF", 0}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunFixture run;
        Columns urban = kPoint;
        urban.push_back({"URBAN", 1}); // AERMOD refuses an urban run without an urban source
        run.addSource("STK1", "POINT", urban);
        // The population is there for the urban rows, as URBANOPT needs one and they would be
        // refused without it. The rows that are not urban ignore it.
        run.setCotab({{"POPULATION", 100000}});
        run.setCotab(c.columns);
        ASSERT_TRUE(run.write().isWritten) << text(run.env.prompter().texts());
        const std::string lines = linesBetween(run.runFile(), "   POLLUTID", "   RUNORNOT");
        // The POLLUTID line differs between the rows, so it is cut off up to its line end. What
        // remains must be the expected decay line, if there is one, followed directly by RUNORNOT.
        EXPECT_EQ(lines.substr(lines.find("\r\n") + 2), std::string(c.expected) + "   RUNORNOT NOT\r\n");
    }
}

// A run that reads the whole met file has no STARTEND; one with neither a period nor that
// is refused.
TEST(AermodInputWriter, WholeMetFileHasNoPeriodLine)
{
    // The test goes through three states of one run, each building on the columns already stored:
    // no period, then the whole file, then a period beside it.
    RunFixture run;
    const Columns noPeriod = {{"STRTYR", QVariant()}, {"STMON", QVariant()}, {"STDAY", QVariant()}, {"STHOUR", QVariant()},
                              {"ENDYR", QVariant()}, {"ENDMON", QVariant()}, {"ENDDAY", QVariant()}, {"ENDHOUR", QVariant()}};
    run.setCotab(noPeriod);
    EXPECT_FALSE(run.write().isWritten);
    EXPECT_EQ(text(run.env.prompter().texts()), "Meteorological Period is not Specified");
    run.setCotab({{"WHOLEMET", 1}});
    ASSERT_TRUE(run.write().isWritten);
    // PROFBASE followed directly by the end of the pathway shows that no STARTEND line stands
    // between them.
    EXPECT_EQ(linesBetween(run.runFile(), "   PROFBASE", "ME FINISHED"), "   PROFBASE    0.0\r\nME FINISHED\r\n");
    // WHOLEMET is still 1 from the step before, so a period that is given wins over it. The parts
    // are stored as short texts and padded on the way out: month "1" is written as 01.
    run.setCotab({{"STRTYR", "16"}, {"STMON", "1"}, {"STDAY", "1"}, {"STHOUR", "1"}, {"ENDYR", "16"}, {"ENDMON", "1"},
                  {"ENDDAY", "2"}, {"ENDHOUR", "24"}});
    ASSERT_TRUE(run.write().isWritten);
    EXPECT_TRUE(run.runFile().contains("   STARTEND 16 01 01 01 16 01 02 24\r\n"));
}

// The names are quoted one by one, so that a line with several files, such as SAVEFILE, has quotes
// round each. The rows for hourly.hfl and errors.txt are the counterpart, without a blank and
// without quotes.
TEST(AermodInputWriter, FileNamesWithABlankAreQuoted)
{
    // AERMOD splits an unquoted field at a blank; a name without one stays as it was.
    struct Case
    {
        Columns columns;
        const char* file; // made in the project, "" for none
        const char* expected;
    };
    const Case cases[] = {
        {{{"METFILE", "met\\my day.sfc"}}, "met/my day.sfc", "   SURFFILE \"met/my day.sfc\""},
        {{{"WPROFILE", "met\\my day.pfl"}}, "met/my day.pfl", "   PROFFILE \"met/my day.pfl\""},
        {{{"HOUREMISFL", "runs\\hour ly.hfl"}}, "runs/hour ly.hfl", "   HOUREMIS \"runs/hour ly.hfl\" ALL"},
        {{{"HOUREMISFL", "runs\\hourly.hfl"}}, "runs/hourly.hfl", "   HOUREMIS runs/hourly.hfl ALL"},
        {{{"RGRIDFIL", "rec\\my grid.reg"}}, "rec/my grid.reg", "   INCLUDED \"rec/my grid.reg\""},
        {{{"INCLUDE", "rec\\my pts.inc"}}, "rec/my pts.inc", "   INCLUDED \"rec/my pts.inc\""},
        {{{"ERRORFIL", "runs\\my errors.txt"}}, "", "   ERRORFIL \"runs/my errors.txt\""},
        {{{"ERRORFIL", "runs\\errors.txt"}}, "", "   ERRORFIL runs/errors.txt"},
        {{{"EVENTFIL", "runs\\ev ents.inp"}}, "", "   EVENTFIL \"runs/ev ents.inp\""},
        {{{"MULTYEAR", "runs\\multi year.sav"}}, "", "   MULTYEAR \"runs/multi year.sav\""},
        {{{"SAVEFILE", "runs\\a b.sav"}, {"DAYINC", "5"}, {"SAVEFILE2", "runs\\c d.sav"}}, "",
         "   SAVEFILE \"runs/a b.sav\"    5 \"runs/c d.sav\""},
        {{{"DBGOPT1", "MODEL"}, {"DBGFL1", "runs\\my model.dbg"}}, "", "   DEBUGOPT MODEL  \"runs/my model.dbg\"   "},
        {{{"SUMMFIL", "runs\\sum mary.sum"}}, "", "   SUMMFILE \"runs/sum mary.sum\""},
        {{{"AVERTIME1", "PERIOD"}, {"PLTFL1NAM", "runs\\p lot.plf"}}, "", "   PLOTFILE PERIOD  ALL    \"runs/p lot.plf\""},
        {{{"AVERTIME1", "PERIOD"}, {"PSTFL1NAM", "runs\\p st.psf"}}, "", "   POSTFILE PERIOD  ALL  PLOT \"runs/p st.psf\""},
    };
    const QByteArray metDefaults = "surface\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        RunFixture run;
        run.addSource("STK1", "POINT", kPoint);
        run.setCotab(c.columns);
        // Only files that AERMOD reads have to exist for the write to succeed. The error, event,
        // save, debug and plot files are its own outputs, so those rows leave this empty and the
        // writer must not ask for them.
        if (*c.file) {
            // The receptor grid is given a first line in the style of AERMAP, unlike the rest,
            // since a file that cannot be read as a grid is refused with a message.
            run.writeFile(c.file, c.file == QString("rec/my grid.reg") ? "** AERMAP\n" : metDefaults);
        }
        ASSERT_TRUE(run.write().isWritten) << text(run.env.prompter().texts());
        EXPECT_TRUE(run.runFile().contains(QByteArray("\r\n") + c.expected + "\r\n")) << run.runFile().toStdString();
    }
}

namespace {

// The (distance, direction) points of the written GRIDPOLR network, directions as AERMOD
// takes them (0 is 360).
std::set<std::pair<double, double>> polarPointsOf(const QByteArray& file, QString& origin)
{
    std::vector<double> distances;
    std::vector<double> directions;
    // Only lines inside the network are read. The line GRIDPOLR with STA as its last word opens
    // it, and a GRIDPOLR line that ends otherwise, or a line starting with END, closes it. This
    // keeps words of other pathways out of the two lists.
    bool isInGrid = false;
    for (const QByteArray& raw : file.split('\n')) {
        const QStringList fields = QString::fromLatin1(raw).simplified().split(' ', Qt::SkipEmptyParts);
        if (fields.size() >= 2 && fields[0] == "GRIDPOLR") {
            isInGrid = fields.last() == "STA";
            continue;
        }
        if (!isInGrid || fields.isEmpty()) {
            continue;
        }
        const QString keyword = fields[0];
        if (keyword == "END") {
            isInGrid = false;
        } else if (keyword == "ORIG") {
            origin = fields.mid(1).join(' ');
        } else if (keyword == "DIST" || keyword == "DDIR") {
            for (const QString& value : fields.mid(1)) {
                (keyword == "DIST" ? distances : directions).push_back(value.toDouble());
            }
        } else if (keyword == "GDIR") {
            // GDIR gives a count, a start and a step. The count includes the start, so "GDIR 4 0
            // 90" yields 0, 90, 180 and 270. Distances and single directions, on DIST and DDIR,
            // are listed as they are.
            for (int k = 0; k < fields[1].toInt(); ++k) {
                directions.push_back(fields[2].toDouble() + k * fields[3].toDouble());
            }
        }
    }
    std::set<std::pair<double, double>> points;
    for (const double distance : distances) {
        for (const double direction : directions) {
            // Every distance is paired with every direction. A direction of 0 is stored as 360,
            // because the receptor files may name north either way and the sets are compared for
            // exact equality. The set also removes the difference in order between the two files.
            points.insert({distance, direction <= 0 ? direction + 360 : direction});
        }
    }
    return points;
}

} // namespace

// The polar grid AERMOD computes is the grid of the run's .rpl/.rpc files (which terrain,
// plots and blanking use): one rule for both.
TEST(AermodInputWriter, PolarGridIsTheGridOfItsReceptorFiles)
{
    struct Case
    {
        const char* what;
        Columns grid;
        const char* origin;
        std::size_t points;
    };
    // The point counts show which values win. In the first row 3 rings by 4 directions give 12. In
    // the second the listed 150 and 400 replace the steps of 100, 200 and 300: with 3 directions
    // that makes 6, where taking both would make 15. In the last row 1 distance by 2 directions
    // gives 2, and the origin is a source id instead of coordinates.
    const Case kCases[] = {
        {"steps from a start of 0 degrees",
         {{"GPRSTART", 100}, {"GPRDELTA", 100}, {"GPNUM", 3}, {"GPASTART", 0}, {"GPADELTA", 90}, {"GPANUM", 4},
          {"GPXINIT", 1000}, {"GPYINIT", 2000}},
         "1000 2000", 12},
        {"listed distances beside steps",
         {{"GPRADIALS", "150 400"}, {"GPRSTART", 100}, {"GPRDELTA", 100}, {"GPNUM", 3}, {"GPASTART", 10},
          {"GPADELTA", 120}, {"GPANUM", 3}, {"GPXINIT", 0}, {"GPYINIT", 0}},
         "0 0", 6},
        {"lists only, round a source",
         {{"GPRADIALS", "50"}, {"GPANGLES", "45 225"}, {"POLSRCID", "STK1"}}, "STK1", 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        RunFixture run;
        run.addSource("STK1", "POINT", kPoint);
        run.setCotab({{"GPNAME", "POL1"}});
        run.setCotab(c.grid);
        ASSERT_TRUE(run.write().isWritten);
        QString origin;
        const std::set<std::pair<double, double>> written = polarPointsOf(run.runFile(), origin);
        EXPECT_EQ(origin, c.origin);
        EXPECT_EQ(written.size(), c.points);

        QSqlQuery row(run.runbase->database());
        // The grid maker takes the run's stored row as a record. The query must have moved to that
        // row before record() is called, or the fields would come without their values.
        ASSERT_TRUE(row.exec("SELECT * FROM cotab") && row.next());
        const GridOutcome made = CreatePolGrid({run.projectDir(), run.runbase->database(), RunFixture::kRunId},
                                               row.record(), "POL1");
        ASSERT_TRUE(made.written) << made.message.toStdString();
        std::set<std::pair<double, double>> files;
        for (const QByteArray& line : readAll(run.path("rec/POL1.rpl")).split('\n')) {
            const QStringList fields = QString::fromLatin1(line).simplified().split(' ', Qt::SkipEmptyParts);
            if (fields.size() >= 2) {
                const double direction = fields[1].toDouble();
                // North is folded from 0 to 360 exactly as in polarPointsOf. With different rules
                // the two sets could not be equal for the row that starts at 0 degrees.
                files.insert({fields[0].toDouble(), direction <= 0 ? direction + 360 : direction});
            }
        }
        EXPECT_EQ(files, written);
    }
}
// A polar grid short of a part is refused naming the run, the grid and the field to fill, as
// a Cartesian one is: an emptied origin or start is never written as 0, and AERMOD never meets
// a grid without distances or directions (E221, E200) or round a source it does not know
// (E300). Empty is the field as the page stores it emptied.
TEST(AermodInputWriter, PolarGridShortOfAPartIsRefusedNamingItsField)
{
    struct Case
    {
        const char* what;
        Columns changes;
        const char* failure; // after "Receptors, Regular Grids, "; empty: written
    };
    const QVariant empty;
    // The parts are checked in a fixed order, origin first: with every field emptied only Origin X
    // is named. A source replaces the origin, even when one coordinate is still stored, but it
    // must exist in the run. A list replaces the count and the step of its own direction only. In
    // the row with '2oo' the zeros are the letter o, and the failure quotes just that entry.
    const Case kCases[] = {
        {"every field emptied",
         {{"GPXINIT", empty}, {"GPYINIT", empty}, {"GPRSTART", empty}, {"GPRDELTA", empty}, {"GPNUM", empty},
          {"GPASTART", empty}, {"GPADELTA", empty}, {"GPANUM", empty}},
         "Origin X (run 1): polar grid POL1 has no origin: give Origin X and Y, or a source (OR SRCID)"},
        {"origin y emptied", {{"GPYINIT", empty}},
         "Origin Y (run 1): polar grid POL1 has an Origin X and no Origin Y"},
        {"origin x emptied", {{"GPXINIT", empty}},
         "Origin X (run 1): polar grid POL1 has an Origin Y and no Origin X"},
        {"origin x emptied, a source given", {{"GPXINIT", empty}, {"POLSRCID", "STK1"}}, ""},
        {"round a source the run lacks", {{"GPXINIT", empty}, {"GPYINIT", empty}, {"POLSRCID", "GHOST"}},
         "OR SRCID (run 1): polar grid POL1 is centred on GHOST, and the run has no such source"},
        {"radial intervals emptied", {{"GPNUM", empty}},
         "Radial Intervals (run 1): polar grid POL1 has no number of rings here and no Discrete Points"},
        {"radial size emptied", {{"GPRDELTA", empty}},
         "Radial Size (run 1): polar grid POL1 has no ring spacing above 0 here and no Discrete Points"},
        {"radial start emptied", {{"GPRSTART", empty}},
         "Radial Start (run 1): polar grid POL1 has no distance of its first ring here"},
        {"radial steps emptied, distances listed",
         {{"GPNUM", empty}, {"GPRDELTA", empty}, {"GPRADIALS", "100 200"}}, ""},
        {"a listed distance not a number", {{"GPRADIALS", "100 2oo"}},
         "Radial Discrete Points (run 1): polar grid POL1: '2oo' is not a valid floating point value: numbers "
         "separated by blanks"},
        {"angular intervals emptied", {{"GPANUM", empty}},
         "Angular Intervals (run 1): polar grid POL1 has no number of directions here and no Discrete Points"},
        {"angular size emptied", {{"GPADELTA", empty}},
         "Angular Size (run 1): polar grid POL1 has no direction step above 0 here and no Discrete Points"},
        {"angular start emptied", {{"GPASTART", empty}},
         "Angular Start (run 1): polar grid POL1 has no first direction here"},
        {"angular steps emptied, directions listed", {{"GPANUM", empty}, {"GPANGLES", "90 270"}}, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        RunFixture run;
        run.addSource("STK1", "POINT", kPoint);
        // The starting point is a complete grid, 3 rings by 4 directions round 500, 600. The row's
        // changes are laid over it, so each failure comes from the fields the row names.
        run.setCotab({{"GPNAME", "POL1"}, {"GPXINIT", 500}, {"GPYINIT", 600}, {"GPRSTART", 100}, {"GPRDELTA", 100},
                      {"GPNUM", 3}, {"GPASTART", 10}, {"GPADELTA", 90}, {"GPANUM", 4}});
        run.setCotab(c.changes);
        const WriteRunInputResult result = run.write();
        // An empty failure marks a row that must be written. It is checked here and the loop moves
        // on, since the checks below are for refusals only.
        if (QString(c.failure).isEmpty()) {
            EXPECT_TRUE(result.isWritten) << result.failure.toStdString();
            EXPECT_TRUE(run.runFile().contains("   GRIDPOLR POL1 STA"));
            continue;
        }
        EXPECT_FALSE(result.isWritten);
        EXPECT_EQ(result.failure, QString("Receptors, Regular Grids, ") + c.failure);
        EXPECT_FALSE(QFile::exists(run.path("runs/one.inp")));
    }
}

// The hourly emission file is named where it is: the source page takes one from anywhere.
TEST(AermodInputWriter, HourlyEmissionFileNamedWhereItIs)
{
    struct Case
    {
        QString stored;
        QString file;     // made relative to the project, or absolute
        QString expected; // the HOUREMIS line
    };
    // A second environment gives a folder outside the run's project. It lives for the whole test,
    // so its file is still there when the last row is written.
    TestEnvironment elsewhere;
    const QString outside = elsewhere.filePath("data/stk1.hfl");
    const Case kCases[] = {
        {"runs\\hour.hfl", "runs/hour.hfl", "   HOUREMIS runs/hour.hfl ALL"},
        {"emissions\\stk1.hfl", "emissions/stk1.hfl", "   HOUREMIS emissions/stk1.hfl ALL"},
        {outside, outside, "   HOUREMIS " + outside + " ALL"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.stored.toStdString());
        RunFixture run;
        run.addSource("STK1", "POINT", kPoint);
        run.setCotab({{"HOUREMISFL", c.stored}});
        // A relative name is made inside this row's project, while an absolute one is taken as it
        // stands. The expected line then carries the absolute path unchanged, not one relative to
        // the project.
        writeFixture(QDir::isAbsolutePath(c.file) ? c.file : run.path(c.file), "hourly\n");
        ASSERT_TRUE(run.write().isWritten);
        EXPECT_TRUE(run.runFile().contains(("\r\n" + c.expected + "\r\n").toLatin1())) << run.runFile().toStdString();
    }
}

// A source whose rates come from the hourly emission file is written whatever its stored
// rate, and the hourly sources stand in the order of the file's records within an hour
// (AERMOD reads them so, E342); the HOUREMIS lines name only sources the file defines.
TEST(AermodInputWriter, HourlySourcesInTheOrderOfTheirRecords)
{
    struct Source
    {
        QString id;
        const char* type;
        double rate;
        const char* group;
    };
    struct Case
    {
        const char* what;
        std::vector<Source> sources;
        QVariant named;          // HOUREMISSRC; null for all sources
        QStringList recordIds;   // the records of each hour
        QStringList located;     // the LOCATION lines' ids, in order
        QStringList hourlyLines; // the HOUREMIS lines
        QStringList groupLines;  // the SRCGROUP lines
    };
    // The ids run downwards, S12 to S01, so the order of the records is the reverse of the order
    // of the names. A writer that sorted by id would fail the last row.
    QStringList twelve;
    for (int k = 12; k >= 1; --k) {
        twelve << QString("S%1").arg(k, 2, 10, QChar('0'));
    }
    std::vector<Source> twelveSources;
    for (const QString& id : twelve) {
        twelveSources.push_back({id, "POINT", 0, ""});
    }
    // In the second row C has no rate and is not named, so it disappears from the LOCATION lines
    // and from group G1, which keeps B alone. In the third P1 has a stored rate of 4 and may stand
    // among the hourly sources; only their order among themselves is fixed. HOUREMISSRC may hold
    // ranges such as S01-S12, but the lines name each source, at most ten to a line, so twelve
    // take two lines.
    const Case kCases[] = {
        {"every source, none with a stored rate", {{"A", "POINT", 0, ""}, {"B", "POINT", 0, ""}}, QVariant(),
         {"B", "A"}, {"B", "A"}, {"   HOUREMIS runs/hour.hfl ALL"}, {"   SRCGROUP ALL"}},
        {"the sources named; one of no rate named nowhere",
         {{"A", "POINT", 0, ""}, {"B", "POINT", 0, "G1"}, {"C", "POINT", 0, "G1"}}, "B A", {"B", "A"}, {"B", "A"},
         {"   HOUREMIS runs/hour.hfl B A"}, {"   SRCGROUP G1         B           ", "   SRCGROUP ALL"}},
        {"hourly sources of several types among others with rates",
         {{"AR", "AREA", 0, ""}, {"B", "POINT", 0, ""}, {"P1", "POINT", 4, ""}, {"V1", "VOLUME", 0, ""}},
         "V1 AR-AR B", {"V1", "AR", "B"}, {"V1", "P1", "AR", "B"}, {"   HOUREMIS runs/hour.hfl V1 AR B"},
         {"   SRCGROUP ALL"}},
        {"ten sources a line", twelveSources, "S01-S12", twelve, twelve,
         {"   HOUREMIS runs/hour.hfl " + twelve.mid(0, 10).join(' '), "   HOUREMIS runs/hour.hfl " + twelve.mid(10).join(' ')},
         {"   SRCGROUP ALL"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        RunFixture run;
        for (const Source& source : c.sources) {
            Columns columns = {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", source.rate}, {"SRCGRP", source.group}};
            // Each type needs columns of its own to pass the parameter check. A missing one would
            // refuse the run, or change the result for a reason that has nothing to do with the
            // hourly file.
            if (QString(source.type) == "POINT") {
                columns.insert(columns.end(), {{"STTEMP", 20}, {"STVEL", 5}});
            } else if (QString(source.type) == "VOLUME") {
                columns.insert(columns.end(), {{"SYINIT", 2}, {"SZINIT", 2}});
            } else {
                columns.insert(columns.end(), {{"AEMISS", 0}, {"XLEN", 10}, {"YLEN", 10}, {"SZINIT", 1}});
            }
            run.addSource(source.id, source.type, columns);
        }
        QByteArray records;
        // Two hours with the same ids in the same order, as AERMOD expects a record of each hourly
        // source in every hour.
        for (const char* hour : {"01", "02"}) {
            for (const QString& id : c.recordIds) {
                records += "SO HOUREMIS  16 01 01 " + QByteArray(hour) + ' ' + id.toLatin1() + "  1.0  300.0  5.0\r\n";
            }
        }
        run.writeFile("runs/hour.hfl", records);
        run.setCotab({{"HOUREMISFL", "runs\\hour.hfl"}, {"HOUREMISSRC", c.named}});
        ASSERT_TRUE(run.write().isWritten) << text(run.env.prompter().texts());
        const QStringList lines = QString::fromLatin1(run.runFile()).split("\r\n");
        QStringList located;
        for (const QString& line : lines.filter(QRegularExpression("^   LOCATION "))) {
            located << line.simplified().section(' ', 1, 1);
        }
        EXPECT_EQ(located, c.located);
        EXPECT_EQ(lines.filter(QRegularExpression("^   HOUREMIS ")), c.hourlyLines);
        EXPECT_EQ(lines.filter(QRegularExpression("^   SRCGROUP ")), c.groupLines);
        // Each source that is located must also have its SRCPARAM line, including those whose
        // stored rate is 0.
        EXPECT_EQ(lines.filter(QRegularExpression("^   SRCPARAM ")).size(), c.located.size());
    }
}

// The sources the run ticks take the hourly file, and no others; AERMOD reads a record of
// each of them, and of no other source, every hour (E342): a file that holds other sources
// than the ticked ones, or a ticked source without a file, is refused naming the source.
TEST(AermodInputWriter, HourlySourcesAreTheTickedOnesTheFileHolds)
{
    struct Case
    {
        const char* what;
        Columns run;
        QStringList recordIds;  // each hour's records
        QStringList hourlyLines; // the HOUREMIS lines of a file written
        QStringList refusals;   // what Check Data Status and Create Input File say
        const char* emptiedOfB = ""; // a column B's row leaves empty
    };
    const QVariant none;
    const QString tail = "(run 1): the hourly emission file runs/hour.hfl holds ";
    // INCHRLY decides whether the file is used at all: at 0 it is ignored even when named. With it
    // ticked, an empty HOUREMISSRC stands for every source and gives ALL. The two mismatches are
    // told apart, as they are put right in opposite ways: a ticked source without records, and
    // records of a source that is not ticked.
    const Case kCases[] = {
        {"no source ticked, a file named", {{"INCHRLY", 0}, {"HOUREMISFL", "runs\\hour.hfl"}}, {"A"}, {}, {}},
        {"the ticked ones", {{"INCHRLY", 1}, {"HOUREMISSRC", "A"}, {"HOUREMISFL", "runs\\hour.hfl"}}, {"A"},
         {"   HOUREMIS runs/hour.hfl A"}, {}},
        {"every source", {{"INCHRLY", 1}, {"HOUREMISSRC", none}, {"HOUREMISFL", "runs\\hour.hfl"}}, {"B", "A"},
         {"   HOUREMIS runs/hour.hfl ALL"}, {}},
        {"ticked, no file chosen", {{"INCHRLY", 1}, {"HOUREMISSRC", "B"}}, {}, {},
         {"Sources, Hourly Emission File (run 1): the sources B take hourly emission rates, and the run names no "
          "hourly emission file: choose the file, or untick their Hourly Emission File"}},
        {"a ticked source the file lacks", {{"INCHRLY", 1}, {"HOUREMISSRC", "A B"}, {"HOUREMISFL", "runs\\hour.hfl"}},
         {"A"}, {},
         {"Sources, B, Hourly Emission File " + tail + "no rates for B: untick its Hourly Emission File, or add its "
          "records to the file"}},
        {"the file's source left unticked", {{"INCHRLY", 1}, {"HOUREMISSRC", "A"}, {"HOUREMISFL", "runs\\hour.hfl"}},
         {"A", "B"}, {},
         {"Sources, B, Hourly Emission File " + tail + "rates for B, which AERMOD would read in place of the next "
          "source's: tick its Hourly Emission File, or take its records out of the file"}},
        {"a ticked source refused on its own account", {{"INCHRLY", 1}, {"HOUREMISSRC", "A B"},
                                                        {"HOUREMISFL", "runs\\hour.hfl"}},
         {"A", "B"}, {}, {"Sources, B, Temperature (C) (run 1): Source parameters missing for: B"}, "STTEMP"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        RunFixture run;
        for (const char* id : {"A", "B"}) {
            run.addSource(id, "POINT", kPoint);
        }
        QByteArray records;
        for (const char* hour : {"01", "02"}) {
            for (const QString& id : c.recordIds) {
                records += "SO HOUREMIS  16 01 01 " + QByteArray(hour) + ' ' + id.toLatin1() + "  1.0  300.0  5.0\r\n";
            }
        }
        run.writeFile("runs/hour.hfl", records);
        run.setCotab(c.run);
        // Emptying B's temperature makes B fail for a reason of its own. Just that one refusal is
        // expected, without a second one about the hourly file, although B is ticked.
        if (*c.emptiedOfB != 0) {
            run.setSource("B", c.emptiedOfB, QVariant());
        }
        run.context.particulateDecided = true;
        // The check and the write are held against each other: the refusals are listed first, then
        // the write must succeed exactly when the list is empty. The particulate decision is set
        // beforehand, so that no question comes in between.
        EXPECT_EQ(RunInputRefusals(run.context), c.refusals);
        const bool isWritten = run.write().isWritten;
        EXPECT_EQ(isWritten, c.refusals.isEmpty());
        if (isWritten) {
            const QStringList lines = QString::fromLatin1(run.runFile()).split("\r\n");
            EXPECT_EQ(lines.filter(QRegularExpression("^   HOUREMIS ")), c.hourlyLines);
        }
    }
}

// Receptor lines keep the fields the run's receptors carry, read by blanks: a value that
// fills its 10 columns (a southern northing, a million) keeps all its digits.
TEST(AermodInputWriter, ReceptorFieldsAreReadByBlanks)
{
    RunFixture run;
    run.addSource("STK1", "POINT", kPoint);
    run.setCotab({{"GDCFILNAM", "rec\\south.dca"}, {"TERRHGTS", "ELEV"}});
    // The northing -1000000.5 fills all ten columns, which leaves nothing to separate it by
    // position. The fifth value of each line, 1.5, is a flagpole height and is not written, as
    // this run does not ask for flagpole receptors.
    run.writeFile("rec/south.dca", "     100.0     200.0      10.0      12.0       1.5\r\n"
                                   "  334567.1 6250816.1      11.0      13.0       1.5\r\n"
                                   " 1234567.8 -1000000.5      12.0      14.0       1.5\r\n");
    ASSERT_TRUE(run.write().isWritten);
    EXPECT_EQ(linesBetween(run.runFile(), "   DISCCART", "RE FINISHED"),
              "   DISCCART      100.0     200.0      10.0      12.0\r\n"
              "   DISCCART   334567.1 6250816.1      11.0      13.0\r\n"
              "   DISCCART  1234567.8 -1000000.5      12.0      14.0\r\n"
              " \r\n"
              "RE FINISHED\r\n");
}

// On flat terrain AERMOD reads a receptor's flagpole height after x y, or after x y z h:
// the lines carry it from its own field of the file, never the elevation in its place.
TEST(AermodInputWriter, FlagpoleHeightsOnFlatTerrainFromTheirOwnField)
{
    const QByteArray file = "    1000.0    2000.0      55.0     120.0       2.0\r\n" // the editor's x y z h f
                            "    1100.0    2100.0       4.5\r\n"                     // an import's x y f
                            "    1200.0    2200.0      56.0     121.0\r\n"           // x y z h: the run's height
                            "    1300.0    2300.0\r\n";
    struct Case
    {
        const char* terrain;
        const char* column;
        const char* keyword; // of the discrete lines
        QByteArray expected;
    };
    // The number of fields tells what a line holds. On flat terrain five fields give x, y and the
    // fifth; three give x, y and the third; four hold only elevation and hill height, so just x
    // and y remain and AERMOD uses the run's own height. On elevated terrain the fields are passed
    // on as they are. The polar keyword follows the same rules, with the source id in front.
    const Case kCases[] = {
        {"FLAT", "GDCFILNAM", "   DISCCART",
         "   DISCCART     1000.0    2000.0       2.0\r\n   DISCCART     1100.0    2100.0       4.5\r\n"
         "   DISCCART     1200.0    2200.0\r\n   DISCCART     1300.0    2300.0\r\n"},
        {"FLAT", "GDPFILNAM", "   DISCPOLR",
         "   DISCPOLR STK1    1000.0    2000.0       2.0\r\n   DISCPOLR STK1    1100.0    2100.0       4.5\r\n"
         "   DISCPOLR STK1    1200.0    2200.0\r\n   DISCPOLR STK1    1300.0    2300.0\r\n"},
        {"ELEV", "GDCFILNAM", "   DISCCART",
         "   DISCCART     1000.0    2000.0      55.0     120.0       2.0\r\n"
         "   DISCCART     1100.0    2100.0       4.5\r\n"
         "   DISCCART     1200.0    2200.0      56.0     121.0\r\n   DISCCART     1300.0    2300.0\r\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.terrain) + " " + c.column);
        RunFixture run;
        run.addSource("STK1", "POINT", kPoint);
        run.setCotab({{c.column, "rec\\points.dca"}, {"GDPSOURCE", "STK1"}, {"TERRHGTS", c.terrain}, {"FLAGPOLE", 1}});
        run.writeFile("rec/points.dca", file);
        ASSERT_TRUE(run.write().isWritten);
        EXPECT_EQ(linesBetween(run.runFile(), c.keyword, "RE FINISHED"),
                  (c.expected + " \r\nRE FINISHED\r\n").toStdString());
    }
}

// AERMOD plots only a rank its RECTABLE lists for the period (E203): the plot's rank joins
// the period's table, which is made where there is none; long-term averages have neither.
TEST(AermodInputWriter, PlotRankJoinsItsPeriodsTable)
{
    struct Case
    {
        Columns columns;
        const char* expected; // the OU lines before FILEFORM
    };
    // The rank joins the table only when the table does not list it yet: FIRST gains a 3RD, while
    // 1-5 already covers it and stays as it is. A plot without a rank takes 1ST. A file name
    // without a folder is written under runs/. The expected text covers everything from OU
    // STARTING to FILEFORM, so for ANNUAL and PERIOD it also shows that no table or threshold line
    // remains.
    const Case kCases[] = {
        {{{"PLTFL1NAM", "p.plt"}, {"PLTFL1HVL", "2ND"}}, "   RECTABLE 1 2ND  \r\n   PLOTFILE 1  ALL  2ND runs/p.plt\r\n"},
        {{{"RECT11", "FIRST"}, {"PLTFL1NAM", "p.plt"}, {"PLTFL1HVL", "3RD"}},
         "   RECTABLE 1 FIRST   3RD\r\n   PLOTFILE 1  ALL  3RD runs/p.plt\r\n"},
        {{{"RECT11", "1-5"}, {"PLTFL1NAM", "p.plt"}, {"PLTFL1HVL", "3RD"}},
         "   RECTABLE 1 1-5  \r\n   PLOTFILE 1  ALL  3RD runs/p.plt\r\n"},
        {{{"PLTFL1NAM", "p.plt"}}, "   RECTABLE 1 1ST  \r\n   PLOTFILE 1  ALL  1ST runs/p.plt\r\n"},
        {{{"AVERTIME1", "ANNUAL"}, {"PLTFL1NAM", "p.plt"}}, "   PLOTFILE ANNUAL  ALL    runs/p.plt\r\n"},
        // Tables, threshold and rank files are of short-term averages: AERMOD refuses each of
        // them for ANNUAL and PERIOD (E203, E208), where only the plot and post files stand.
        {{{"AVERTIME1", "ANNUAL"}, {"RECT11", "FIRST"}, {"MAXT1", 10}, {"DAYT1", 1}, {"MAXFL1NAM", "m.mxf"},
          {"RANKFL1NAM", "r.rnk"}, {"TOXXFL1NAM", "t.txf"}, {"PLTFL1NAM", "p.plt"}},
         "   PLOTFILE ANNUAL  ALL    runs/p.plt\r\n"},
        {{{"AVERTIME1", "PERIOD"}, {"RECT11", "FIRST"}, {"MAXT1", 10}, {"DAYT1", 1}, {"MAXFL1NAM", "m.mxf"},
          {"RANKFL1NAM", "r.rnk"}, {"TOXXFL1NAM", "t.txf"}},
         ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.expected);
        RunFixture run;
        run.addSource("STK1", "POINT", kPoint);
        run.setCotab(c.columns);
        ASSERT_TRUE(run.write().isWritten);
        EXPECT_EQ(linesBetween(run.runFile(), "OU STARTING", "   FILEFORM"),
                  "OU STARTING\r\n" + std::string(c.expected) + "   FILEFORM FIX\r\n");
    }
}

// AERMOD takes gas deposition and METHOD_2 only under ALPHA (E198): a run that asks for
// them gets it, in its place among the option words; under DFAULT it does not.
TEST(AermodInputWriter, GasDepositionAndMethod2BringAlpha)
{
    struct Case
    {
        const char* name;
        Columns columns;
        Columns source;
        bool isParticulate;
        const char* options;
    };
    const Case kCases[] = {
        {"gas deposition", {{"MODELODDEP", 1}}, {}, false, "   MODELOPT DDEP ALPHA FLAT \r\n"},
        {"METHOD_2", {{"MODELONODRYDPLT", 1}, {"MODELONOWETDPLT", 1}}, {{"FINEFRACT", 0.8}, {"FINEDIAM", 2.5}},
         true, "   MODELOPT NODRYDPLT NOWETDPLT ALPHA FLAT \r\n"},
        // The options stay whole under DFAULT: AERMOD itself sets FLAT aside (W206).
        {"DFAULT", {{"MODELODDEP", 1}, {"MODELODFAULT", 1}}, {}, false, "   MODELOPT DDEP DFAULT FLAT \r\n"},
        {"no deposition", {}, {}, false, "   MODELOPT FLAT \r\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RunFixture run;
        Columns source = kPoint;
        source.insert(source.end(), c.source.begin(), c.source.end());
        run.addSource("STK1", "POINT", source);
        run.setCotab(c.columns);
        // The deposition parameters are stored in every row, also in the one without deposition.
        // That row still gets no ALPHA: it is the option that asks for it, not the presence of the
        // data.
        run.insert("depos", gasDepositionRow());
        run.context.particulateDecided = true;
        run.context.treatAsParticulate = c.isParticulate;
        ASSERT_TRUE(run.write().isWritten) << run.env.prompter().texts().join('|').toStdString();
        EXPECT_EQ(linesBetween(run.runFile(), "   MODELOPT", "   MODELOPT"), c.options);
    }
}

// A gas deposition parameter never entered (the dialog's row made and the program ended)
// is named, not written as 0.
TEST(AermodInputWriter, AnEmptyGasDepositionParameterIsNamed)
{
    for (const char* column : {"DA", "DW", "RCL", "HENRY"}) {
        SCOPED_TRACE(column);
        RunFixture run;
        run.addSource("STK1", "POINT", kPoint);
        run.setCotab({{"MODELODDEP", 1}});
        Columns depos = gasDepositionRow();
        // The binding is by reference, so the change reaches the row that is inserted afterwards.
        // One parameter at a time is set to NULL while the others stay filled, so the failure can
        // only name that one.
        for (auto& [name, value] : depos) {
            if (name == column) {
                value = QVariant();
            }
        }
        run.insert("depos", depos);
        run.context.particulateDecided = true;
        const WriteRunInputResult result = run.write();
        EXPECT_FALSE(result.isWritten);
        EXPECT_EQ(result.failure.toStdString(), "Control Specs, Deposition Parameters, Removal Parameters, "
                                                    + std::string(column)
                                                    + " (run 1): no value is stored, and the input file would "
                                                      "take it as 0");
        EXPECT_FALSE(QFileInfo::exists(run.path("runs/one.inp")));
    }
}

// A group lists only sources the file defines: AERMOD refuses any other member (E224).
TEST(AermodInputWriter, GroupsListOnlyTheSourcesWritten)
{
    // The idle source shares G1 with an active one, and G2 has only an idle member. G1 is
    // therefore written with ACTIVE alone, and G2 disappears completely, as a group line without
    // members would define nothing.
    RunFixture run;
    Columns idle = kPoint;
    idle[4] = {"MEMISS", 0};
    idle.push_back({"SRCGRP", "G1"});
    Columns active = kPoint;
    active.push_back({"SRCGRP", "G1"});
    Columns alone = idle;
    // The group is the entry added last to the idle columns, so back() replaces it. Adding a
    // column to idle after the group would break this.
    alone.back() = {"SRCGRP", "G2"};
    run.addSource("IDLE", "POINT", idle);
    run.addSource("ACTIVE", "POINT", active);
    run.addSource("ALONE", "POINT", alone);
    ASSERT_TRUE(run.write().isWritten);
    const QByteArray file = run.runFile();
    EXPECT_TRUE(file.contains("\r\n   SRCGROUP G1         ACTIVE      \r\n   SRCGROUP ALL\r\n")) << file.toStdString();
    EXPECT_FALSE(file.contains("IDLE"));
    EXPECT_FALSE(file.contains("G2"));
}

// AERMOD's own wind speed categories need no line; the public AERMOD built with bounds checks
// stops at any WINDCATS line.
TEST(AermodInputWriter, WindCategoriesOnlyWhereTheyAreNotAermodsOwn)
{
    RunFixture run;
    run.addSource("STK1", "POINT", kPoint);
    run.setCotab({{"WINDCAT1", 1.54}, {"WINDCAT2", 3.09}, {"WINDCAT3", 5.14}, {"WINDCAT4", 8.23}, {"WINDCAT5", 10.8}});
    ASSERT_TRUE(run.write().isWritten);
    EXPECT_FALSE(run.runFile().contains("WINDCATS"));
    // One changed boundary is enough to bring the line back, and then all five are written, not
    // just the changed one. The other four remain stored from the step before.
    run.setCotab({{"WINDCAT5", 12}});
    ASSERT_TRUE(run.write().isWritten);
    EXPECT_TRUE(run.runFile().contains("\r\n   WINDCATS    1.54   3.09   5.14   8.23  12.00\r\n"));
}

namespace {

// The writers as Create Input File runs them: the run's own input, and a scenario's (the
// multi-chemical input composes the same) with a rate for every source.
const std::pair<const char*, std::function<WriteRunInputResult(RunFixture&)>> kWriters[] = {
    {"run", [](RunFixture& run) { return run.write(); }},
    {"scenario",
     [](RunFixture& run) {
         // The scenario supplies its own rate of 1 for every source, so a refusal in its tests
         // never comes from a missing emission. The composed lines are thrown away, since these
         // tests look only at the result.
         ScenarioEmission scenario;
         scenario.pollutantId = "SO2";
         scenario.emissionOf = [](const QString&) { return 1.0; };
         QStringList lines;
         return BuildScenarioLines(run.context, scenario, lines);
     }},
};

QVariant sourceKey(RunFixture& run, const char* id)
{
    // The rows of srcdeps, srchour and srcverts belong to a source through this key. The source
    // has to be in the run before the key is asked for.
    return run.sourceValue(id, "RUNSRCID");
}

} // namespace

// A value a keyword needs that is stored as an empty or blank text, or as a text that is no
// number, is refused as NULL is, named where it is typed: never written as 0.
TEST(AermodInputWriter, StoredValuesThatHoldNoNumberAreRefused)
{
    const QString noValue = "no value is stored, and the input file would take it as 0";
    struct Case
    {
        const char* name;
        std::function<void(RunFixture&)> store;
        QString failure;
    };
    // Each row stores a single bad value among good ones, so the failure must name that field down
    // to its position: vertex 2 and its Y, factor 3, size class 1. An empty or blank text counts
    // as no value, while 'abc' is quoted as a text that is no number. In the population row STK1
    // is marked Urban, because otherwise the run would be refused for lacking an urban source.
    const Case cases[] = {
        {"mass fraction ''",
         [](RunFixture& run) {
             run.insert("srcdeps", {{"RUNSRCID", sourceKey(run, "STK1")}, {"PDIAM", 1}, {"PMASSF", ""}, {"PDENS", 1}});
         },
         "Sources, STK1, Particulate Size Fractions, size class 1, Mass Fraction (run 1): " + noValue},
        {"density of blanks",
         [](RunFixture& run) {
             run.insert("srcdeps", {{"RUNSRCID", sourceKey(run, "STK1")}, {"PDIAM", 1}, {"PMASSF", 1}, {"PDENS", "  "}});
         },
         "Sources, STK1, Particulate Size Fractions, size class 1, Density (run 1): " + noValue},
        {"diameter that is no number",
         [](RunFixture& run) {
             run.insert("srcdeps", {{"RUNSRCID", sourceKey(run, "STK1")}, {"PDIAM", "abc"}, {"PMASSF", 1}, {"PDENS", 1}});
         },
         "Sources, STK1, Particulate Size Fractions, size class 1, Diameter (run 1): 'abc' is not a number"},
        {"seasonal factor ''",
         [](RunFixture& run) {
             run.setSource("STK1", "QFLAG", "SEASON");
             run.insert("srchour", {{"RUNSRCID", sourceKey(run, "STK1")}, {"QFACT1", 1}, {"QFACT2", 1}, {"QFACT3", ""},
                                    {"QFACT4", 1}});
         },
         "Sources, STK1, Time Variation SEASON, factor 3 (run 1): " + noValue},
        {"vertex ''",
         [](RunFixture& run) {
             run.addSource("P1", "AREAPOLY", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 1}, {"AEMISS", 1}, {"MEMISS", 1},
                                              {"NVERTS", 3}, {"SZINIT", 1}});
             run.insert("srcverts", {{"RUNSRCID", sourceKey(run, "P1")}, {"X1", 0}, {"Y1", 0}, {"X2", 10}, {"Y2", ""},
                                     {"X3", 0}, {"Y3", 10}});
         },
         "Sources, P1, Vertices, vertex 2, Y (run 1): " + noValue},
        {"removal parameter ''",
         [](RunFixture& run) {
             run.setCotab({{"MODELODDEP", 1}});
             Columns depos = gasDepositionRow();
             // Position 1 of the deposition row is DA, as the expected failure shows. If the order
             // of that row changes, this index has to follow it.
             depos[1].second = "";
             run.insert("depos", depos);
         },
         "Control Specs, Deposition Parameters, Removal Parameters, DA (run 1): " + noValue},
        {"seasonal deposition factor ''",
         [](RunFixture& run) {
             run.setCotab({{"MODELODDEP", 1}, {"REACT", 0.5}, {"FSEAS2", ""}, {"FSEAS5", 0.25}});
             run.insert("depos", gasDepositionRow());
         },
         "Control Specs, Advanced Options, F_Season2 (run 1): " + noValue},
        {"urban population ''",
         [](RunFixture& run) {
             run.setCotab({{"MODELOURBAN", 1}, {"POPULATION", ""}});
             run.setSource("STK1", "URBAN", 1);
         },
         "Control Specs, Run Options, Population (run 1): no value is stored, and AERMOD's URBANOPT needs it"},
    };
    // Every row runs through both writers and expects the same failure from each. A check added to
    // only one of them would be caught here.
    for (const auto& [writer, write] : kWriters) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(writer) + ": " + c.name);
            RunFixture run;
            run.addSource("STK1", "POINT", kPoint);
            run.context.particulateDecided = true;
            // The row is applied after STK1 is in place, as most of them look up its key or change
            // one of its columns.
            c.store(run);
            const WriteRunInputResult result = write(run);
            EXPECT_FALSE(result.isWritten);
            EXPECT_EQ(result.failure, c.failure);
            EXPECT_FALSE(QFile::exists(run.path("runs/one.inp")));
        }
    }
}

// A required source column stored as an empty text stops the writer as NULL does; a table
// count stored so gives no table, as NULL does.
TEST(AermodInputWriter, AnEmptyTextIsNoValue)
{
    // Both writers must stop at an empty release height. This refusal comes through the prompter,
    // like that for a height that is NULL, and not in the failure text.
    for (const auto& [writer, write] : kWriters) {
        SCOPED_TRACE(writer);
        RunFixture run;
        run.addSource("STK1", "POINT", kPoint);
        run.setSource("STK1", "HT", "");
        EXPECT_FALSE(write(run).isWritten);
        EXPECT_EQ(run.env.prompter().lastText(), "Source parameters missing for: STK1");
    }
    RunFixture run;
    run.addSource("STK1", "POINT", kPoint);
    // An optional count behaves differently from a required column: empty means that no table is
    // wanted, so the run is written without a MAXTABLE line and nothing is refused.
    run.setCotab({{"MAXT1", ""}});
    ASSERT_TRUE(run.write().isWritten);
    EXPECT_FALSE(run.runFile().contains("MAXTABLE"));
}

namespace {

// A plant's background row of one period key: the 192 values, each 1.
Columns backgroundRow(int key, const QString& chemical = "SO2")
{
    // Three leading entries, then 8 day columns of 24 hours, 192 in all. The value of the first
    // day's hour h therefore stands at index h + 2: hour 1 at 3 and hour 2 at 4. The test of a
    // negative value relies on this.
    Columns row = {{"PLANT_ID", "PL1"}, {"CHEM", chemical}, {"MON", key}};
    for (const char* day : {"MON", "TUE", "WED", "THR", "FRI", "SAT", "SUN", "WKD"}) {
        for (int hour = 1; hour <= 24; ++hour) {
            row.push_back({day + QString::number(hour), 1});
        }
    }
    return row;
}

} // namespace

// Runs AERMOD would stop at are refused by the writers first, naming what to put right.
TEST(AermodInputWriter, RunsAermodWouldRefuseAreRefusedFirst)
{
    struct Case
    {
        const char* name;
        std::function<void(RunFixture&)> store;
        QString failure;
    };
    // Makes a step that stores a complete deposition row with one column changed. The step runs
    // later, in the loop over the cases, so it copies what it was given. The column must be one
    // that gasDepositionRow() holds: a name that matches nothing would store the row unchanged.
    const auto gasDeposition = [](const char* column, const QVariant& value, const char* pollutant = "SO2") {
        return [=](RunFixture& run) {
            run.setCotab({{"MODELODDEP", 1}, {"POLLUTID", pollutant}});
            Columns depos = gasDepositionRow();
            for (auto& [name, stored] : depos) {
                if (name == column) {
                    stored = value;
                }
            }
            run.insert("depos", depos);
        };
    };
    // Each row has one thing AERMOD would stop at and is otherwise complete as far as the check
    // needs. The rows with land use 10 and vegetation 0 lie just outside their ranges, 1 to 9 and
    // 1 to 5. The limits are those of AERMOD's keywords, so a change here has to follow the model
    // and not the pages.
    const Case cases[] = {
        {"urban run without an urban source",
         [](RunFixture& run) { run.setCotab({{"MODELOURBAN", 1}, {"POPULATION", 100000}}); },
         "Control Specs, Run Options, URBAN (run 1): no source the input file holds is marked Urban on the Sources "
         "page, and AERMOD refuses an urban run without one: mark a source Urban or untick URBAN"},
        {"background sector without values",
         [](RunFixture& run) {
             run.setCotab({{"BKGFLAG", "SEASHR"}, {"PLANT", "PL1"}});
             run.insert("plant.plant", {{"ID", "PL1"}});
         },
         "Time Variation of Background, SO2, sector 1 (run 1): the plant base holds no SEASHR value for season 1"},
        {"background sector short of a season",
         [](RunFixture& run) {
             run.setCotab({{"BKGFLAG", "SEASHR"}, {"PLANT", "PL1"}});
             run.insert("plant.plant", {{"ID", "PL1"}});
             // The keys 13 to 16 are the four seasons in order. Leaving out 14 must be reported as
             // season 2, not as a background without values or as the last season.
             for (const int key : {13, 15, 16}) {
                 run.insert("plant.bckval", backgroundRow(key));
             }
         },
         "Time Variation of Background, SO2, sector 1 (run 1): the plant base holds no SEASHR value for season 2"},
        {"monthly vegetation left empty", gasDeposition("GDS1", QVariant()),
         "Control Specs, Deposition Parameters, Monthly Vegetation Category, Jan (run 1): no value is stored, and "
         "AERMOD reads a category for every month"},
        {"directional land use left empty", gasDeposition("GDL36", ""),
         "Control Specs, Deposition Parameters, Directional Land Use Category, 36 (run 1): no value is stored, and "
         "AERMOD reads a category for every direction"},
        {"land use category past 9", gasDeposition("GDL5", 10),
         "Control Specs, Deposition Parameters, Directional Land Use Category, 5 (run 1): AERMOD takes a category "
         "from 1 to 9"},
        {"vegetation category 0", gasDeposition("GDS12", 0),
         "Control Specs, Deposition Parameters, Monthly Vegetation Category, Dec (run 1): AERMOD takes a category "
         "from 1 to 5"},
        {"negative diffusivity", gasDeposition("DA", -1),
         "Control Specs, Deposition Parameters, Removal Parameters, DA (run 1): AERMOD takes no value below 0"},
        {"Henry's constant 0 of a pollutant AERMOD knows no value of", gasDeposition("HENRY", 0, "OTHER"),
         "Control Specs, Deposition Parameters, Removal Parameters, HENRY (run 1): AERMOD takes 0 only for HG0, "
         "HGII, TCDD, BAP, SO2 and NO2, whose values it knows; another pollutant needs a value above 0"},
        {"negative background value",
         [](RunFixture& run) {
             run.setCotab({{"BKGFLAG", "SEASHR"}, {"PLANT", "PL1"}});
             run.insert("plant.plant", {{"ID", "PL1"}});
             for (const int key : {13, 14, 15, 16}) {
                 Columns row = backgroundRow(key);
                 if (key == 14) {
                     row[4].second = -1; // the second hour of season 2 (MON2)
                 }
                 run.insert("plant.bckval", row);
             }
         },
         "Time Variation of Background, SO2, sector 1, season 2, value 2 (run 1): '-1' is negative"},
        {"negative ozone value",
         [](RunFixture& run) {
             // The run's pollutant is NO2, but the value is looked up under O3. Key 17 is the row
             // of the whole year, and its first value is the one given back in the failure.
             run.setCotab({{"POLLUTID", "NO2"}, {"MODELOOLM", 1}, {"O3FLAG", "ANNUAL"}, {"O3UNITS", "PPB"},
                           {"PLANT", "PL1"}});
             run.insert("plant.plant", {{"ID", "PL1"}});
             run.insert("plant.bckval", {{"PLANT_ID", "PL1"}, {"CHEM", "O3"}, {"MON", 17}, {"MON1", -2}});
         },
         "Time Variation of Ozone, O3, sector 1, the year, value 1 (run 1): '-2' is negative"},
        // Stored values the keywords refuse (CO E209, SO E209, E332, E335, E380), as an older base
        // or a file read in keeps them.
        {"negative flagpole height", [](RunFixture& run) { run.setCotab({{"FLAGPOLE", -5}, {"FLAGPOLEON", 1}}); },
         "Control Specs, Receptor Treatment, Flagpole Receptor Height (m) (run 1): '-5' is negative"},
        {"negative release height", [](RunFixture& run) { run.setSource("STK1", "HT", -1); },
         "Sources, STK1, Height (m) (run 1): '-1' is negative"},
        {"negative stack diameter", [](RunFixture& run) { run.setSource("STK1", "STDIA", -0.5); },
         "Sources, STK1, Diameter (m) (run 1): '-0.5' is negative"},
        {"particle diameter 0",
         [](RunFixture& run) {
             run.insert("srcdeps", {{"RUNSRCID", sourceKey(run, "STK1")}, {"PDIAM", 0}, {"PMASSF", 1}, {"PDENS", 1}});
         },
         "Sources, STK1, Particulate Size Fractions, size class 1, Diameter (run 1): '0' is not above 0.001 and at "
         "most 1000"},
        {"wind direction rotated past 180", [](RunFixture& run) { run.setCotab({{"ROTANG", 200}}); },
         "Meteorology, Wind Direction Offset (degrees) (run 1): '200' is not between -180 and 180"},
        {"wind speed category past 20",
         [](RunFixture& run) {
             // The first four categories rise within the range, so only the fifth, 25, is named.
             run.setCotab({{"WINDCAT1", 1.5}, {"WINDCAT2", 3}, {"WINDCAT3", 5}, {"WINDCAT4", 8}, {"WINDCAT5", 25}});
         },
         "Meteorology, Wind Speed Category Ranges, Category 5 (run 1): '25' is not between 1 and 20"},
        {"discrete polar receptors round no source",
         [](RunFixture& run) {
             run.setCotab({{"GDPFILNAM", "rec\\points.dpl"}, {"GDPSOURCE", "GHOST"}});
             run.writeFile("rec/points.dpl", "100 90\r\n");
         },
         "Receptors, Discrete Grids, Source ID (run 1): the run has no source GHOST"},
        // A named Cartesian grid with an emptied count and no points in that direction.
        {"cartesian grid without its y points",
         [](RunFixture& run) {
             // The x direction is complete and the y direction has a start and a step but no
             // count. The grid is refused for the direction that falls short, with the field to
             // fill. The rows that follow test x in the same way, then a count in one direction
             // beside a list in the other.
             run.setCotab({{"GCNAME", "GRID1"}, {"GCXINIT", 0}, {"GCXNUM", 11}, {"GCXDELTA", 100}, {"GCYINIT", 0},
                           {"GCYDELTA", 100}});
         },
         "Receptors, Regular Grids, Y direction Intervals (run 1): grid GRID1 has no number of points here and no "
         "Discrete Points"},
        {"cartesian grid without its x points",
         [](RunFixture& run) { run.setCotab({{"GCNAME", "GRID1"}, {"GCYPNTS", "0 100"}}); },
         "Receptors, Regular Grids, X direction Intervals (run 1): grid GRID1 has no number of points here and no "
         "Discrete Points"},
        {"cartesian grid counted one way and listed the other",
         [](RunFixture& run) { run.setCotab({{"GCNAME", "GRID1"}, {"GCXNUM", 3}, {"GCXDELTA", 100}, {"GCYPNTS", "0 100"}}); },
         "Receptors, Regular Grids, Y direction Discrete Points (run 1): grid GRID1 gives its points by number in one "
         "direction and listed in the other"},
        // A grid whose name was emptied would be left out with its values kept.
        {"cartesian grid of values and no name",
         [](RunFixture& run) { run.setCotab({{"GCXINIT", 0}, {"GCXNUM", 11}, {"GCXDELTA", 100}}); },
         "Receptors, Regular Grids, Cartesian Grid Name (run 1): the cartesian grid has values and no name: give it "
         "a name, or unlock it and empty its values, which leaves it out"},
        {"polar grid of a source and no name", [](RunFixture& run) { run.setCotab({{"POLSRCID", "STK1"}}); },
         "Receptors, Regular Grids, Polar Grid Name (run 1): the polar grid has values and no name: give it a name, "
         "or unlock it and empty its values, which leaves it out"},
        // AERMOD's ozone methods need an ozone concentration (E283) and, without NO2STACK,
        // each source's ratio (E336).
        {"OLM without ozone",
         [](RunFixture& run) {
             // The in-stack ratio is given, so that the missing ozone is the only problem. The
             // GRSM row below does the opposite and gives ozone without a ratio.
             run.setCotab({{"POLLUTID", "NO2"}, {"MODELOOLM", 1}, {"NO2RATIO", 0.5}});
         },
         "Control Specs, Chemistry Options, Ozone, O3 Value (run 1): OLM needs the ozone concentration, and AERMOD "
         "stops without it: give an O3 Value, an O3 File Name, or O3 Values Vary by with the plant's ozone values"},
        {"GRSM without the stack's ratio",
         [](RunFixture& run) {
             run.setCotab({{"POLLUTID", "NO2"}, {"MODELOGRSM", 1}, {"O3VALUE", 40}, {"O3UNITS", "PPB"}});
         },
         "Sources, STK1, NO2 Ratio (run 1): GRSM needs each source's in-stack NO2/NOx ratio, and AERMOD stops "
         "without one: give the source its NO2 Ratio, or NO2 STACK (Control Specs, Chemistry Options, OLM/PVMRM) "
         "for every source"},
        {"a seventh ozone sector",
         [](RunFixture& run) {
             run.setCotab({{"POLLUTID", "NO2"}, {"MODELOOLM", 1}, {"O3VALUE", 40}, {"O3UNITS", "PPB"}, {"O3SECTORS", 7},
                           {"O3SECTVALS", "0 50 100 150 200 250 300"}});
         },
         "Control Specs, Chemistry Options, O3 Sectors (run 1): '7' is not between 1 and 6"},
        {"a background sector starting past 360",
         [](RunFixture& run) {
             // Two sectors are announced and two are listed, so the number is right and only the
             // direction 400 is refused.
             run.setCotab({{"BKGFLAG", "ANNUAL"}, {"BGSECTORS", 2}, {"BGSECTVALS", "90 400"}, {"PLANT", "PL1"}});
         },
         "Control Specs, Chemistry Options, Bkg Sectors (run 1): '400' is not a direction in degrees: 0 to "
         "360: numbers separated by blanks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFixture run;
        run.addSource("STK1", "POINT", kPoint);
        run.context.particulateDecided = true;
        c.store(run);
        const WriteRunInputResult result = run.write();
        EXPECT_FALSE(result.isWritten);
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_FALSE(QFile::exists(run.path("runs/one.inp")));
    }
    // AERMOD takes a 0 for SO2, whose value it knows (W473), and a whole background.
    RunFixture run;
    run.addSource("STK1", "POINT", kPoint);
    run.context.particulateDecided = true;
    // The step is made and applied at once. HENRY is 0 here as in the refused case above; the
    // pollutant makes the difference, SO2 instead of OTHER. With all four seasons of the
    // background stored as well, this run has to be written, which shows that the checks do not
    // refuse too much.
    gasDeposition("HENRY", 0)(run);
    run.setCotab({{"BKGFLAG", "SEASHR"}, {"PLANT", "PL1"}});
    run.insert("plant.plant", {{"ID", "PL1"}});
    for (const int key : {13, 14, 15, 16}) {
        run.insert("plant.bckval", backgroundRow(key));
    }
    ASSERT_TRUE(run.write().isWritten) << run.env.prompter().texts().join('|').toStdString();
    EXPECT_TRUE(run.runFile().contains("   GDSEASON 1 1 1 1 1 1 1 1 1 1 1 1 \r\n"));
}


// A stored value the run's options give no line is left out of the file, as AERMOD would
// stop at its line without the option, and named where it is kept; it refuses nothing.
TEST(AermodInputWriter, StoredValuesTheInputLeavesOutAreNamed)
{
    struct Case
    {
        const char* what;
        std::function<void(RunFixture&)> store;
        QStringList leftOut;
        const char* absentLine;
    };
    // The text shared by all notes takes the name run here, so the steps below call their fixture
    // r.
    const QString run = " (run 1): ";
    // A value that belongs to an option which is not ticked is harmless: it is kept in the base,
    // left out of the file and reported. One row may produce several notes: turning to ARM2 leaves
    // the run's ozone, the run's ratio and the source's ratio without use. With DFAULT and ALPHA
    // both ticked ALPHA wins, while deposition alone, tested further up, does not displace DFAULT.
    const Case kCases[] = {
        {"an OLM group in a run without OLM", [](RunFixture& r) { r.setSource("STK1", "OLMGRP", "OG1"); },
         {"Sources, Groups for Output Generation, OLM" + run + "STK1: left out of the input: AERMOD reads OLM groups "
          "only with OLM"},
         "   OLMGROUP "},
        {"a source ticked Urban in a run without URBAN", [](RunFixture& r) { r.setSource("STK1", "URBAN", 1); },
         {"Sources, Urban" + run + "STK1: marked Urban, and left out of the input: the run's URBAN (Control Specs, "
          "Run Options) is not ticked"},
         "   URBANSRC "},
        {"the ozone and ratios of a run turned to ARM2",
         [](RunFixture& r) {
             r.setCotab({{"POLLUTID", "NO2"}, {"MODELOARM2", 1}, {"O3VALUE", 40}, {"O3UNITS", "PPB"}, {"NO2RATIO", 0.5}});
             r.setSource("STK1", "NO2RATIO", 0.4);
         },
         {"Control Specs, Chemistry Options, Ozone" + run + "the ozone stored is left out of the input: AERMOD reads it "
          "only with OLM, PVMRM, GRSM or TTRM",
          "Control Specs, Chemistry Options, OLM/PVMRM, NO2 STACK" + run + "the value stored is left out of the input: "
          "AERMOD reads it only with OLM, PVMRM, GRSM or TTRM",
          "Sources, NO2 Ratio" + run + "STK1: left out of the input: AERMOD reads a source's NO2 ratio only for NO2 "
          "with OLM, PVMRM, GRSM or TTRM"},
         "   OZONEVAL "},
        {"Default beside ALPHA", [](RunFixture& r) { r.setCotab({{"MODELODFAULT", 1}, {"MODELOALPHA", 1}}); },
         {"Control Specs, Run Options, Default" + run + "left out of the input: ALPHA (Advanced Options) is ticked, and "
          "AERMOD's regulatory default takes no ALPHA option"},
         " DFAULT "},
        {"a source without emission", [](RunFixture& r) { r.setSource("STK1", "MEMISS", 0); },
         {"Sources, STK1, Emission Rate (g/s)" + run + "no emission above 0 g/s is stored, so the source is left out "
          "of the input"},
         "   LOCATION STK1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        RunFixture fixture;
        fixture.addSource("STK1", "POINT", kPoint);
        fixture.setCotab({{"MODEL", "A24142"}});
        c.store(fixture);
        fixture.context.particulateDecided = true;
        // The check comes first and must give notes without refusals; then the write has to
        // succeed. Together they show that a note never blocks a run, even when its only source is
        // left out.
        const RunInputCheck checked = CheckRunInput(fixture.context);
        EXPECT_EQ(checked.refusals, QStringList{});
        EXPECT_EQ(checked.leftOut, c.leftOut);
        ASSERT_TRUE(fixture.write().isWritten);
        EXPECT_FALSE(fixture.runFile().contains(c.absentLine));
    }
}

// Checking names every problem of every source at once: an AREA source's missing Sigma z, its
// zero side and its missing total, and each source without the deposition data AERMOD needs.
TEST(AermodInputWriter, EveryProblemOfEverySourceAtOnce)
{
    RunFixture run;
    run.addSource("STK1", "POINT", kPoint);
    run.addSource("STK2", "POINT", kPoint);
    // AR1 has three faults at once: no SZINIT, an XLEN of 0 and no MEMISS. A check that stopped at
    // the first fault of a source would report only the missing Sigma z.
    run.addSource("AR1", "AREA", {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 2}, {"AEMISS", 0.001}, {"XLEN", 0}, {"YLEN", 20}});
    run.setCotab({{"MODELODDEP", 1}, {"MAXFL1NAM", "runs\\one.mxf"}});
    run.context.particulateDecided = true;
    const QString noDeposition = "Particulate Size Fractions (run 1): Particle or gas deposition data are missing for "
                                 "source: ";
    // The whole list is compared, so its order counts as well: the run's deposition parameters
    // first, then the parameters of the sources, then each source's deposition data, and the
    // output page last. The two point sources have no parameter fault and appear only in the
    // deposition part.
    EXPECT_EQ(RunInputRefusals(run.context),
              (QStringList{"Control Specs, Deposition Parameters (run 1): Deposition Parameters have not been defined!",
                           "Sources, AR1, Sigma z (m) (run 1): Source parameters missing for: AR1",
                           "Sources, AR1, X length (m) (run 1): Area calculation = 0 for source AR1",
                           "Sources, AR1, Emission Rate (g/s) (run 1): " + kNoValueStored,
                           "Sources, STK1, " + noDeposition + "STK1", "Sources, STK2, " + noDeposition + "STK2",
                           "Sources, AR1, " + noDeposition + "AR1",
                           "Output Specs, Averaging Period 1, Threshold (run 1): no value is stored, and AERMOD's "
                           "MAXIFILE needs it"}));
}
