// The input file of one chemical of a series, built from the base run and an emission list.
// BREVOLAN_UPDATE_GOLDEN=1 writes the golden files instead (review every changed line).

#include "../aermodinput/runinputfixture.h"
#include "common/scriptedprompter.h"
#include "common/textfilereader.h"
#include "multichem/multichemicalinputwriter.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

QString goldenPath(const QString& name)
{
    return QStringLiteral(MULTICHEM_TEST_DIR "/golden/") + name;
}

void expectGolden(const QStringList& lines, const QString& name)
{
    const QByteArray written = lines.join("\r\n").toLatin1() + "\r\n";
    if (qEnvironmentVariableIsSet("BREVOLAN_UPDATE_GOLDEN")) {
        writeFixture(goldenPath(name), written);
    }
    EXPECT_EQ(written.toStdString(), readAll(goldenPath(name)).toStdString());
}

// An emission list as the manager writes it: header, then id and emission per source.
QStringList emissionList(const QString& chemical, std::initializer_list<std::pair<const char*, double>> sources)
{
    QStringList lines;
    lines << QString("#  1 %1     1   12  MC     %2").arg(int(sources.size()), 3).arg(chemical, -40);
    for (const auto& [id, emission] : sources) {
        lines << QString(id).leftJustified(12) + "  " + QString::number(emission, 'g', 9).rightJustified(16);
    }
    return lines;
}

// A base run with a point, an area and a volume source in two groups, written once as the
// run's own input file.
void buildBaseRun(RunFixture& run)
{
    run.setCotab({{"TITLEONE", "Chemical series"}, {"POLLUTID", "OTHER"}, {"MODELOCONC", 1}, {"HALFLIFE", 3.5},
                  {"AVERTIME2", "24"}, {"EMIFAC", 1000000}, {"EMILBL", "GRAMS/SEC"},
                  {"CONLBL", "MICROGRAMS/M**3"}, {"GCNAME", "CAR1"}, {"GCXINIT", -500}, {"GCXNUM", 11},
                  {"GCXDELTA", 100}, {"GCYINIT", -500}, {"GCYNUM", 11}, {"GCYDELTA", 100},
                  {"PLTFL1NAM", "plt1.plf"}, {"PLTFL1HVL", "1ST"}, {"PLANT", "PL1"}});
    run.addSource("STK1", "POINT", {{"XS", 1000}, {"YS", 2000}, {"ZS", 10.5}, {"HT", 30}, {"MEMISS", 12.5},
                                    {"STTEMP", 150}, {"STVEL", 15.2}, {"STDIA", 2}, {"SRCGRP", "STACKS"}});
    run.addSource("AR1", "AREA", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 2}, {"MEMISS", 2}, {"AEMISS", 0.01},
                                  {"XLEN", 1234.5}, {"YLEN", 20}, {"ROTATION", 12.4}, {"SZINIT", 1},
                                  {"SRCGRP", "YARD"}});
    run.addSource("VOL1", "VOLUME", {{"XS", 10}, {"YS", 20}, {"ZS", 1}, {"HT", 5}, {"MEMISS", 1},
                                     {"SYINIT", 2}, {"SZINIT", 1.5}, {"SRCGRP", "YARD"}});
    run.insert("plant.plant", {{"ID", "PL1"}});
}

WriteRunInputResult writeChemical(RunFixture& run, const QStringList& block, QStringList& lines)
{
    return WriteChemicalRunInput(run.context, lines, block);
}

} // namespace

TEST(MultiChemicalInputWriter, GasWithHalfLifeGolden)
{
    RunFixture run;
    buildBaseRun(run);
    ASSERT_TRUE(run.write().isWritten);
    QStringList lines;
    const WriteRunInputResult written =
        writeChemical(run, emissionList("Benzene", {{"STK1", 2.5}, {"AR1", 0.5}, {"VOL1", 0}}), lines);
    ASSERT_TRUE(written.isWritten) << written.failure.toStdString();
    expectGolden(lines, "gas.inp");
    // The chemical's area rate is its own: the run keeps the one it wrote.
    EXPECT_DOUBLE_EQ(run.sourceValue("AR1", "AEMISS").toDouble(), 2.0 / 1234.5 / 20);
}

TEST(MultiChemicalInputWriter, ParticleChemicalWithDepositionGolden)
{
    RunFixture run;
    buildBaseRun(run);
    run.setCotab({{"MODELODEPOS", 1}, {"MODELOWDEP", 1}, {"EMIFACD", 3600}, {"DEPLBL", "GRAMS/M**2"}});
    Columns depos = {{"RUNID", RunFixture::kRunId}, {"DA", 0.1}, {"DW", 0.2}, {"RCL", 30}, {"HENRY", 1.23456789}};
    for (int i = 1; i <= 36; ++i) {
        depos.push_back({"GDL" + QString::number(i), 2});
        if (i <= 12) {
            depos.push_back({"GDS" + QString::number(i), 1});
        }
    }
    run.insert("depos", depos);
    for (const char* id : {"STK1", "VOL1", "AR1"}) {
        const qint64 source = run.sourceValue(id, "RUNSRCID").toLongLong();
        for (int i = 1; i <= 3; ++i) {
            run.insert("srcdeps", {{"RUNSRCID", source}, {"PDIAM", i * 2.5}, {"PMASSF", 1.0 / 3}, {"PDENS", 1.5}});
        }
    }
    run.context.particulateDecided = true;
    run.context.treatAsParticulate = true;
    ASSERT_TRUE(run.write(true).isWritten);
    QStringList lines;
    ASSERT_TRUE(writeChemical(run, emissionList("PM10 - Filterable", {{"STK1", 0.75}, {"VOL1", 1e-7}}), lines)
                    .isWritten);
    expectGolden(lines, "particle.inp");
}

// AERMOD deposits every source of a deposition run and refuses one without particle or gas
// deposition data (E242): the chemical's input is not written, and the source is named.
TEST(MultiChemicalInputWriter, DepositionRunWithASourceLackingParticleDataIsRefused)
{
    RunFixture run;
    buildBaseRun(run);
    const qint64 stack = run.sourceValue("STK1", "RUNSRCID").toLongLong();
    run.insert("srcdeps", {{"RUNSRCID", stack}, {"PDIAM", 2.5}, {"PMASSF", 1.0}, {"PDENS", 1.5}});
    run.context.particulateDecided = true;
    run.context.treatAsParticulate = true;
    // The base run's own input, without depletion, carries the stack's particle classes.
    run.setCotab({{"MODELONODRYDPLT", 1}, {"MODELONOWETDPLT", 1}});
    ASSERT_TRUE(run.write().isWritten);
    run.setCotab({{"MODELONODRYDPLT", 0}, {"MODELONOWETDPLT", 0}, {"MODELOWDEP", 1}, {"EMIFACD", 3600},
                  {"DEPLBL", "GRAMS/M**2"}});
    QStringList lines{"kept"};
    EXPECT_FALSE(writeChemical(run, emissionList("PM10", {{"STK1", 0.75}, {"VOL1", 1e-7}}), lines).isWritten);
    EXPECT_EQ(lines, QStringList{"kept"});
    EXPECT_EQ(run.env.prompter().lastText(), "Particle or gas deposition data are missing for source: VOL1");
}

TEST(MultiChemicalInputWriter, ChemicalWithBackgroundGolden)
{
    RunFixture run;
    buildBaseRun(run);
    run.setCotab({{"BKGFLAG", "SEASON"}, {"BKGUNITS", "UG/M3"}});
    for (const int key : {13, 14, 15, 16}) {
        run.insert("plant.bckval", {{"PLANT_ID", "PL1"}, {"CHEM", "Toluene"}, {"MON", key}, {"MON1", key * 1.5}});
        run.insert("plant.bckval", {{"PLANT_ID", "PL1"}, {"CHEM", "OTHER"}, {"MON", key}, {"MON1", 99}});
    }
    ASSERT_TRUE(run.write().isWritten);
    QStringList lines;
    ASSERT_TRUE(writeChemical(run, emissionList("Toluene", {{"STK1", 1}, {"AR1", 3}}), lines).isWritten);
    expectGolden(lines, "background.inp");
}

// Apart from the chemical's own lines, the input is the run's own, line by line.
TEST(MultiChemicalInputWriter, SharedLinesEqualTheRunInput)
{
    RunFixture run;
    buildBaseRun(run);
    run.setCotab({{"POLLUTID", "SO2"}});
    ASSERT_TRUE(run.write().isWritten);
    QStringList runLines;
    ASSERT_TRUE(readTextLines(run.path("runs/one.inp"), runLines));
    QStringList lines;
    ASSERT_TRUE(writeChemical(run, emissionList("Sulfur dioxide", {{"STK1", 12.5}, {"AR1", 2}, {"VOL1", 1}}), lines)
                    .isWritten);
    ASSERT_GE(lines.size(), runLines.size());
    for (qsizetype i = 0; i < runLines.size(); ++i) {
        SCOPED_TRACE(runLines[i].toStdString());
        // A chemical's SRCPARAM line sets a blank after the id, "   SRCPARAM " and 13 columns.
        const QString apart = runLines[i].left(25) + ' ' + runLines[i].mid(25);
        if (runLines[i].startsWith("   RUNORNOT")) {
            EXPECT_EQ(lines[i], "   RUNORNOT RUN");
        } else if (runLines[i].startsWith("   SRCPARAM AR1")) {
            EXPECT_EQ(lines[i].left(lines[i].size() - 14), apart.left(apart.size() - 14));
            EXPECT_TRUE(lines[i].endsWith("   12.4    1.0")) << lines[i].toStdString();
        } else if (runLines[i].startsWith("   SRCPARAM ")) {
            EXPECT_EQ(lines[i], apart);
        } else {
            EXPECT_EQ(lines[i], runLines[i]);
        }
    }
    EXPECT_EQ(lines.mid(runLines.size()), (QStringList{"", "", "", QString(93, '*'), ""}));
}

TEST(MultiChemicalInputWriter, SourcesWithoutTheChemicalAreLeftOut)
{
    RunFixture run;
    buildBaseRun(run);
    ASSERT_TRUE(run.write().isWritten);
    QStringList lines{"kept"};
    ASSERT_TRUE(writeChemical(run, emissionList("Xylene mixed isomers", {{"VOL1", -0.5}}), lines).isWritten);
    EXPECT_EQ(lines.first(), "kept");
    EXPECT_TRUE(lines.contains("   POLLUTID Xylene_m"));
    const QString text = lines.join('\n');
    EXPECT_FALSE(text.contains("LOCATION STK1"));
    EXPECT_FALSE(text.contains("LOCATION AR1"));
    // A group holds the sources that emit the chemical.
    EXPECT_FALSE(text.contains("STACKS"));
    EXPECT_TRUE(text.contains("   SRCGROUP YARD       VOL1"));
    EXPECT_TRUE(text.contains("   SRCPARAM VOL1                        -0.5    5.0    2.0    1.5"));
}

// HALFLIFE and DCAYCOEF of the base run only above 0; a coefficient of 0 only where the
// chemical is SO2 in an urban run (AERMOD's four-hour half-life otherwise).
TEST(MultiChemicalInputWriter, DecayOnlyAboveZero)
{
    struct Case
    {
        const char* what;
        Columns columns;
        const char* chemical;
        QStringList expected; // the decay lines
    };
    const Case cases[] = {
        {"half-life 0", {{"HALFLIFE", 0}}, "Benzene", {}},
        {"half-life negative", {{"HALFLIFE", -3600}}, "Benzene", {}},
        {"half-life positive", {{"HALFLIFE", 3600}}, "Benzene", {"   HALFLIFE  3600.00"}},
        {"coefficient 0", {{"HALFLIFE", QVariant()}, {"DCAYCOEFF", 0}}, "Benzene", {}},
        {"coefficient negative", {{"HALFLIFE", QVariant()}, {"DCAYCOEFF", -0.0001}}, "Benzene", {}},
        {"coefficient positive", {{"HALFLIFE", QVariant()}, {"DCAYCOEFF", 0.0001}}, "Benzene", {"   DCAYCOEF 0.000100"}},
        {"urban SO2, coefficient 0", {{"HALFLIFE", QVariant()}, {"DCAYCOEFF", 0}, {"MODELOURBAN", 1}, {"POPULATION", 100000}},
         "Sulphur dioxide", {"   DCAYCOEF 0.000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunFixture run;
        buildBaseRun(run);
        run.setCotab(c.columns);
        run.setSource("STK1", "URBAN", 1); // AERMOD refuses an urban run without an urban source
        ASSERT_TRUE(run.write().isWritten);
        QStringList lines;
        ASSERT_TRUE(writeChemical(run, emissionList(c.chemical, {{"STK1", 2.5}}), lines).isWritten);
        EXPECT_EQ(lines.filter(QRegularExpression("^   (HALFLIFE|DCAYCOEF) ")), c.expected);
    }
}

TEST(MultiChemicalInputWriter, FailuresLeaveTheCallersLines)
{
    struct Case
    {
        const char* name;
        QStringList block;
        bool hasFailureText;
    };
    const Case kCases[] = {
        {"header without count", {"#  1"}, false},
        {"count not a number", {"#  1  x    1   12  MC     Benzene"}, true},
        {"count past the list", {"#  1   3    1   12  MC     Benzene", "STK1                     1"}, true},
        {"emission not a number", {"#  1   1    1   12  MC     Benzene", "STK1           one"}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RunFixture run;
        buildBaseRun(run);
        ASSERT_TRUE(run.write().isWritten);
        QStringList lines{"kept"};
        const WriteRunInputResult written = writeChemical(run, c.block, lines);
        EXPECT_FALSE(written.isWritten);
        EXPECT_EQ(written.failure.isEmpty(), !c.hasFailureText);
        EXPECT_EQ(lines, QStringList{"kept"});
    }
}

TEST(MultiChemicalInputWriter, MissingBaseInputIsMadeAgain)
{
    RunFixture run;
    buildBaseRun(run);
    QStringList lines;
    ASSERT_TRUE(writeChemical(run, emissionList("Benzene", {{"STK1", 1}}), lines).isWritten);
    EXPECT_TRUE(QFileInfo::exists(run.path("runs/one.inp")));
    EXPECT_TRUE(run.runFile().contains("   RUNORNOT NOT"));
    EXPECT_FALSE(run.context.selectedSources.has_value());

    RunFixture broken;
    buildBaseRun(broken);
    broken.setCotab({{"METFILE", "met\\none.sfc"}});
    EXPECT_FALSE(writeChemical(broken, emissionList("Benzene", {{"STK1", 1}}), lines).isWritten);
    EXPECT_EQ(broken.env.prompter().texts(),
              (QStringList{"Specified meteorology files were not found!\nmet\\none.sfc",
                           "The base run input file is not available and could not be recreated!"}));
}

// A source the base run gives no emission but the chemical does is written with the
// chemical's rate and stands in its group: before, its group named a source the file did not
// define (AERMOD E224), and without a group its emission was lost.
TEST(MultiChemicalInputWriter, ASourceIdleInTheBaseRunEmitsTheChemical)
{
    RunFixture run;
    buildBaseRun(run);
    QSqlQuery idle(run.runbase->database());
    ASSERT_TRUE(idle.exec("UPDATE source SET MEMISS = 0 WHERE SRCID = 'VOL1'"));
    ASSERT_TRUE(run.write().isWritten);
    ASSERT_FALSE(run.runFile().contains("LOCATION VOL1"));
    QStringList lines;
    ASSERT_TRUE(writeChemical(run, emissionList("Benzene", {{"STK1", 1}, {"VOL1", 0.25}}), lines).isWritten);
    const QString text = lines.join('\n');
    EXPECT_TRUE(text.contains("   LOCATION VOL1         VOLUME         10.00     20.00      1.00"));
    EXPECT_TRUE(text.contains("   SRCPARAM VOL1                        0.25    5.0    2.0    1.5"));
    EXPECT_TRUE(text.contains("   SRCGROUP YARD       VOL1"));
    EXPECT_FALSE(text.contains("LOCATION AR1"));
}
