// Input files of the kinds modellers keep (tests/gui/aermodimport/decks) through import,
// Create Input File and the public AERMOD: the written input gives the deck's own maxima
// for every averaging period, output type and group, or the import's notice says why not.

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

// The summary tables of an AERMOD output: "<table> | <output> | <group> | <rank>" -> value.
QMap<QString, double> summaryMaxima(const QString& outputPath)
{
    static const QRegularExpression kValue(
        "^(\\S*)\\s+(?:HIGH\\s+)?(\\d+(?:ST|ND|RD|TH)) HIGH(?:EST)? VALUE IS\\s+(\\S+)");
    QMap<QString, double> maxima;
    QString table;
    QString output;
    QString group;
    for (const QString& line : QString::fromLatin1(readAll(outputPath)).split('\n')) {
        if (line.contains("*** THE SUMMARY OF")) {
            table = line.simplified();
        } else if (line.trimmed().startsWith("** ") && line.contains(" OF ")) {
            output = line.simplified().section(' ', 1, 1); // CONC, DEPOS, DDEP, WDEP; units are labels only
        } else if (const QRegularExpressionMatch value = kValue.match(line); value.hasMatch() && !table.isEmpty()) {
            group = value.captured(1).isEmpty() ? group : value.captured(1);
            maxima.insert(table + " | " + output + " | " + group + " | " + value.captured(2),
                          value.captured(3).toDouble());
        }
    }
    return maxima;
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

// Every value of the original's summary tables, and no other, within a relative 1e-4.
void expectSameMaxima(const QMap<QString, double>& written, const QMap<QString, double>& original)
{
    EXPECT_FALSE(original.isEmpty());
    QStringList differences;
    for (auto it = original.cbegin(); it != original.cend(); ++it) {
        const double got = written.value(it.key(), -1);
        if (std::abs(got - it.value()) > 1e-4 * std::max(std::abs(it.value()), 1e-9)) {
            differences << it.key() + ": " + QString::number(got) + " for " + QString::number(it.value());
        }
    }
    for (const QString& key : written.keys()) {
        if (!original.contains(key)) {
            differences << key + ": not in the original";
        }
    }
    EXPECT_EQ(differences.mid(0, 8).join('\n').toStdString(), "");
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
    {"rline", false, "source ROAD1 of type RLINEXT is left out", true},
    {"urban2", false, "the run holds one urban area", true},
    {"flatflagpole", false, "", false},
};

} // namespace

TEST(AermodInputReaderRoundTripPublic, DecksKeepTheirMaxima)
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
            expectSameMaxima(summaryMaxima(written), summaryMaxima(original));
        }
        ++roundTrips;
    }
    EXPECT_EQ(roundTrips, int(std::size(kDecks)));
}
