// Input files of the kinds modellers keep (tests/gui/aermodimport/decks) and EPA's own test
// decks through import, Create Input File and the public AERMOD: the written input gives the
// deck's own summary tables as AERMOD prints them (every value, date, receptor and unit
// label), or the import's notice says why not.

#include "aermodinput/furtherperiods.h"
#include "importfixture.h"
#include "publicprograms.h"
#include "runs/programrun.h"
#include "runs/programverdict.h"

#include <QDir>
#include <QMap>
#include <QProcess>

namespace {

const QString kDeckDir = QStringLiteral(DECK_DIR);

struct Deck
{
    const char* name;
    bool isParticulate;  // the answer to "Treat this substance as particulate?"
    const char* notice;  // a line of the notice the import shows, empty when it shows none
    bool doMaximaDiffer; // the notice names lines whose meaning the run does not keep
};

// The summary tables of an AERMOD output as printed, from the first to the message summary,
// without the page heads (run date and time, page number): values, dates, receptors and the
// unit labels. Each group's lines are one entry under the table and label they stand in, and
// the entries are sorted: AERMOD prints the groups in the order the input defines them.
QStringList summaryTables(const QString& outputPath)
{
    static const QRegularExpression kPageHead("^\\f| \\*\\*\\* AERMET - VERSION|^\\s+PAGE\\s+\\d+\\s*$");
    static const QRegularExpression kGroupValue("^\\S+\\s+(HIGH\\s+)?\\d+(ST|ND|RD|TH) HIGH");
    QStringList entries;
    QString table;
    bool isInTables = false;
    for (const QString& line : QString::fromLatin1(readAll(outputPath)).split('\n')) {
        isInTables = (isInTables || line.contains("*** THE SUMMARY OF")) && !line.contains("*** Message Summary");
        const QString text = QString(line).remove(QRegularExpression("\\s+$"));
        if (!isInTables || text.isEmpty() || kPageHead.match(text).hasMatch()) {
            continue;
        }
        if (text.contains("*** THE SUMMARY OF") || text.trimmed().startsWith("** ")) {
            table = text.contains("*** THE SUMMARY OF") ? text.trimmed() : table.section('\n', 0, 0) + '\n' + text.trimmed();
        }
        if (kGroupValue.match(text).hasMatch() || entries.isEmpty() || !text.contains(" VALUE IS ")) {
            entries << table + '\n' + text;
        } else {
            entries.last() += '\n' + text;
        }
    }
    entries.sort();
    return entries;
}

// The written input's tables are the deck's, character for character; the first entries that
// differ are shown.
void expectSameTables(const QStringList& written, const QStringList& original)
{
    EXPECT_FALSE(original.isEmpty());
    qsizetype first = 0;
    while (first < std::min(written.size(), original.size()) && written[first] == original[first]) {
        ++first;
    }
    if (first < written.size() || first < original.size()) {
        ADD_FAILURE() << "written:\n" << written.value(first).toStdString() << "\ndeck:\n"
                      << original.value(first).toStdString();
    }
}

// Runs the public AERMOD in folder; the output's path, empty after a failure it reports.
QString runAermod(const QString& folder, const QString& input, const QString& output)
{
    QProcess aermod;
    aermod.setWorkingDirectory(folder);
    aermod.start(publicProgramPath("aermod"), {input, output});
    if (!aermod.waitForFinished(600000)) {
        ADD_FAILURE() << "AERMOD did not end for " << input.toStdString();
        return {};
    }
    const QString path = QDir(folder).filePath(output);
    const ProgramVerdict verdict = aermodVerdict({ProgramEnd::Exited, aermod.exitCode(), "aermod", {}, {}}, path);
    if (!verdict.isSuccess) {
        ADD_FAILURE() << verdict.failureText(input).toStdString();
        return {};
    }
    return path;
}

// The decks with their files, and the program's demo input with its meteorology.
void copyDecks(const QString& target)
{
    QDir().mkpath(target);
    for (const QString& folder : {kDeckDir, qEnvironmentVariable("BREVOLAN_SOURCE_DIR") + "/gui/mainwindow/demo"}) {
        const QDir decks(folder);
        for (const QString& name : decks.entryList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(decks.filePath(name), QDir(target).filePath(name)));
        }
    }
}

const Deck kDecks[] = {
    {"prime", false, "line 10: ERRORFIL ERRORS.OUT is runs/ERRORS.OUT", false},      {"capped", false, "", false},   {"flatelev", false, "", false},
    {"areas", false, "", false},      {"pitline", false, "", false},  {"buoyline", false, "", false},
    {"blpone", false, "", false},     {"no2olm", false, "", false},   {"no2pvmrm", false, "", false},
    {"no2arm2", false, "", false},    {"no2grsm", false, "", false},  {"no2ttrm", false, "", false},
    {"psdcredit", false, "", false},  {"gasdep", false, "", false},   {"partdep", true, "", false},
    {"emisfact", false, "", false},   {"flagpole", false, "", false}, {"complex", false, "", false},
    {"hourly", false, "", false},     {"feet", false, "", false},     {"plotfiles", false, "line 35: PLOTFILE all1.plt is runs/2plt1.plf", false},
    {"shifted", false, "", false},    {"comments", false, "", false}, {"atest", false, "line 9: ERRORFIL atest.err is runs/atest.err", false},
    {"ozonezero", false, "", false},  {"pvmrmzero", false, "", false}, {"arm2default", false, "", false},
    {"decayzero", false, "", false},  {"halflife", false, "", false},  {"lowwind", false, "", false},
    {"polarline", false, "", false},  {"nostartend", false, "", false}, {"precision", false, "", false},
    {"digits", false, "", false},     {"pitparticles", false, "", false}, {"depounits", true, "", false},
    {"nooutput", false, "line 8: ERRORFIL ERRORS.LST is runs/ERRORS.LST", false},
    {"rline", false, "source ROAD1 of type RLINEXT is left out", true},
    {"urban2", false, "the run holds one urban area", true},
    {"flatflagpole", false, "", false},
    {"hourorder", false, "", false},  {"hourmixed", false, "", false},
};

} // namespace

TEST(AermodInputReaderRoundTripPublic, DecksGiveTheirOwnTables)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    int roundTrips = 0;
    for (const Deck& deck : kDecks) {
        SCOPED_TRACE(deck.name);
        ImportFixture run;
        const QString deckFolder = run.env.filePath("decks");
        copyDecks(deckFolder);
        const QString input = QString(deck.name) + ".inp";
        const QString original = runAermod(deckFolder, input, QString(deck.name) + ".out");
        if (original.isEmpty()) {
            continue;
        }
        if (deck.doMaximaDiffer) {
            run.env.prompter().queueAnswer(Prompter::Answer::Yes);
        }
        ASSERT_TRUE(ImportRunInput(*run.runbase, run.projectDir(), QDir(deckFolder).filePath(input),
                                   ImportFixture::kNewRunId, "A24142"))
            << run.env.prompter().texts().join('|').toStdString();
        const QString notices = run.env.prompter().texts().join('|');
        EXPECT_EQ(notices.isEmpty(), QString(deck.notice).isEmpty()) << notices.toStdString();
        EXPECT_TRUE(notices.contains(deck.notice)) << notices.toStdString();
        run.context.particulateDecided = true;
        run.context.treatAsParticulate = deck.isParticulate;
        run.writeNewRun();
        // The run page starts AERMOD on the input with RUNORNOT RUN, as here.
        writeFixture(run.path("runs/two.inp"), readAll(run.path("runs/two.inp")).replace("RUNORNOT NOT", "RUNORNOT RUN"));
        const QString written = runAermod(run.projectDir(), "runs/two.inp", "runs/two.out");
        if (written.isEmpty()) {
            continue;
        }
        if (!deck.doMaximaDiffer) {
            expectSameTables(summaryTables(written), summaryTables(original));
        }
        ++roundTrips;
    }
    EXPECT_EQ(roundTrips, int(std::size(kDecks)));
}

namespace {

// EPA's AERMOD test decks with their meteorology, in the layout of EPA's test-case archive
// (decks in inputs, writing to ../Outputs, ../plotfiles and ../postfiles).
struct EpaDeck
{
    const char* name;
    bool isParticulate; // the answer to "Treat this substance as particulate?"
    const char* stations; // the surface and upper-air stations' names as AERMOD prints them
    const char* further;  // what Control Specs names beside its three averaging periods
};

// Lovett (EPA's complex-terrain evaluation case) takes its rates from an hourly emission file.
const EpaDeck kEpaDecks[] = {
    {"aertest", false, "ALBANY,NY ALBANY,NY",
     "averaging periods 24 PERIOD and the output lines RECTABLE 24 FIRST-THIRD; MAXTABLE 24 50"},
    {"capped", false, "ALBANY,NY ALBANY,NY",
     "averaging periods 24 PERIOD and the output lines RECTABLE 24 FIRST-SECOND; MAXTABLE 24 50"},
    {"testprt2", true, "HOUSTON LAKE_CHARLES",
     "averaging periods 24 MONTH ANNUAL and the output lines RECTABLE 24 FIRST-SIXTH; RECTABLE MONTH FIRST-SIXTH; "
     "MAXTABLE 24 100; MAXTABLE MONTH 100; PLOTFILE 24 ALL FIRST runs/2plt4.plf; PLOTFILE MONTH ALL FIRST "
     "runs/2plt5.plf; PLOTFILE ANNUAL ALL runs/2plt6.plf; POSTFILE MONTH ALL PLOT runs/2pst4.psf"},
    {"lovett", false, "ALBANY ALBANY", "averaging period PERIOD and the output line PLOTFILE period all runs/2plt4.plf"}};

// The names AERMOD prints under "Surface station no.:" and "Upper air station no.:".
QString stationNames(const QString& outputPath)
{
    const QStringList lines = QString::fromLatin1(readAll(outputPath)).split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].contains("Surface station no.:")) {
            return lines[i + 1].simplified().remove("Name: ");
        }
    }
    return {};
}

const QStringList kEpaFiles = {"inputs/aertest.inp",          "inputs/capped.inp",           "inputs/testprt2.inp",
                               "inputs/lovett.inp",           "inputs/lovett_src.dat",       "inputs/lovett_rec.dat",
                               "inputs/lvthemis.dat",         "meteorology/aermet2.sfc",     "meteorology/aermet2.pfl",
                               "meteorology/houston_adju.sfc", "meteorology/houston_adju.pfl", "meteorology/LOVETT.SFC",
                               "meteorology/LOVETT.PFL"};

void copyEpaCases(const QString& target)
{
    const QDir data(publicDataFolder("aermod-tests", kEpaFiles));
    for (const QString& file : kEpaFiles) {
        QDir().mkpath(QFileInfo(QDir(target).filePath(file)).path());
        ASSERT_TRUE(QFile::copy(data.filePath(file), QDir(target).filePath(file))) << file.toStdString();
    }
    for (const char* folder : {"Outputs", "plotfiles", "postfiles"}) {
        QDir().mkpath(QDir(target).filePath(folder));
    }
}

} // namespace

TEST(AermodInputReaderEpaDecksPublic, ImportedDecksGiveAermodsOwnTables)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    SKIP_WITHOUT_PUBLIC_DATA("aermod-tests", kEpaFiles);
    for (const EpaDeck& deck : kEpaDecks) {
        SCOPED_TRACE(deck.name);
        ImportFixture run;
        const QString cases = run.env.filePath("epa");
        copyEpaCases(cases);
        const QString inputs = QDir(cases).filePath("inputs");
        const QString input = QString(deck.name) + ".inp";
        const QString original = runAermod(inputs, input, QString(deck.name) + ".out");
        ASSERT_FALSE(original.isEmpty());
        ASSERT_TRUE(ImportRunInput(*run.runbase, run.projectDir(), QDir(inputs).filePath(input),
                                   ImportFixture::kNewRunId, "A24142"))
            << run.env.prompter().texts().join('|').toStdString();
        FurtherPeriods further;
        QString error;
        ASSERT_TRUE(readFurtherPeriods(run.runbase->database(), ImportFixture::kNewRunId, further, error));
        EXPECT_EQ(furtherPeriodsText(further).toStdString(), deck.further);
        run.context.particulateDecided = true;
        run.context.treatAsParticulate = deck.isParticulate;
        run.writeNewRun();
        writeFixture(run.path("runs/two.inp"), readAll(run.path("runs/two.inp")).replace("RUNORNOT NOT", "RUNORNOT RUN"));
        const QString written = runAermod(run.projectDir(), "runs/two.inp", "runs/two.out");
        ASSERT_FALSE(written.isEmpty());
        expectSameTables(summaryTables(written), summaryTables(original));
        EXPECT_EQ(stationNames(original).toStdString(), deck.stations);
        EXPECT_EQ(stationNames(written).toStdString(), deck.stations);
    }
}

