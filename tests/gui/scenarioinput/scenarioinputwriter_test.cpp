// The scenario input writer: its block lookups and pollutant ids, and whole scenario
// inputs over a base run, byte for byte against golden/ and line for line against the
// base run's own input. BREVOLAN_UPDATE_GOLDEN=1 writes the golden files instead.

#include "aermodcase.h"
#include "common/numbertext.h"
#include "publicprograms.h"
#include "scenarioinput/scenarioinputwriter.h"
#include "sourcetypesrun.h"

#include <QRegularExpression>

namespace {

// A block as the Multi Run Input File holds it: header, then "%-12s  %16.9f" lines.
QStringList block(const QString& chemical, const std::vector<std::pair<QString, double>>& sources)
{
    QStringList lines{Format("#%3d %3d %5d%5d  %-5s  %-40s  %10.4f  %10.4f  ",
                             {1, int(sources.size()), 1, 7, "S1", chemical, 0.0, 0.0})
                      + "../sruns/S1_x.out"};
    for (const auto& [id, emission] : sources) {
        lines << Format("%-12s  %16.9f", {id, emission});
    }
    return lines;
}

QByteArray joined(const QStringList& lines)
{
    return (lines.join("\r\n") + "\r\n").toLatin1();
}

void expectGolden(const QByteArray& written, const QString& name)
{
    const QString path = QStringLiteral(SCENARIOINPUT_TEST_DIR "/golden/") + name;
    if (qEnvironmentVariableIsSet("BREVOLAN_UPDATE_GOLDEN")) {
        writeFixture(path, written);
    }
    EXPECT_EQ(written.toStdString(), readAll(path).toStdString());
}

// The lines of the text that name the source as their second field.
QStringList linesOfSource(const QStringList& lines, const QString& id)
{
    QStringList found;
    for (const QString& line : lines) {
        const QStringList fields = line.simplified().split(' ');
        if (fields.size() > 1 && fields[1] == id) {
            found << line;
        }
    }
    return found;
}

} // namespace

TEST(ScenarioInputWriter, FindEmissionBlockTakesTheFirstLineHoldingTheText)
{
    struct Case { const char* text; QStringList lines; int expected; };
    const Case cases[] = {
        {"#  1", {}, -1},
        {"#  1", {"#  1   2    1", "STK1"}, 0},
        {"#  2", {"#  1", "A", "#  2", "#  2"}, 2},
        {"massfrax", {"** header", "   MASSFRAX STK1 0.5"}, 1}, // found in upper case
        {"MASSFRAX", {"** header", "   massfrax STK1"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FindEmissionBlock(c.text, c.lines), c.expected);
    }
}

// The scenario processor upper-cases the ids it reads and compares them up to their first
// blank: the input takes a source by the same rule, so the two results of a scenario agree.
TEST(ScenarioInputWriter, BlockEmissionOfTakesTheFirstSourceTheProcessorMatches)
{
    const std::vector<EmissionBlockEntry> entries = {
        {"", 9}, {"STK1  ", 1.5}, {"STK2", 2.5}, {"STK1", 7}, {"stk3", 3}, {"Vol4", 4}};
    struct Case { const char* id; double expected; };
    const Case cases[] = {{"STK1", 1.5}, {"STK2", 2.5}, {"STK3", 3}, {"stk3", 3}, {"VOL4", 4},
                          {"vol4", 4}, {"", 0}, {"NONE", 0}, {"STK", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_DOUBLE_EQ(BlockEmissionOf(c.id, entries), c.expected);
    }
    EXPECT_DOUBLE_EQ(BlockEmissionOf("STK1", {}), 0);
}

TEST(ScenarioInputWriter, PollutantIdOfKnownNamesAndShortIds)
{
    struct Case { const char* name; const char* id; };
    const Case cases[] = {
        {"Sulfur dioxide", "SO2"}, {"Sulphur dioxide (total)", "SO2"}, {"sulfur dioxide", "sulfur_d"},
        {"Nitrogen oxides", "NO2"}, {"Carbon monoxide", "CO"}, {"Hydrogen sulphide", "H2S"},
        {"Total reduced sulphur", "TRS"}, {"Lead compounds", "LEAD"}, {"PM - total", "PART"},
        {"PM10 - filterable", "PM10"}, {"PM2.5 - primary", "PM25"}, {"Benzene", "Benzene"},
        {"Ethylene oxide", "Ethylene"}, {"1,3 Butadiene", "1,3_Buta"}, {"Vinyl chloride", "Vinyl_ch"},
        {"  Toluene\t", "Toluene"}, {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PollutantIdOf(c.name), c.id);
    }
}

TEST(ScenarioInputWriter, ReadEmissionBlockRefusesShortOrBrokenBlocks)
{
    QString chemical;
    std::vector<EmissionBlockEntry> entries;
    QString problem;
    const QStringList good = block("Benzene", {{"STK1", 1.25}, {"AREA1", 0.5}});
    ASSERT_TRUE(ReadEmissionBlock("#  1", good, chemical, entries, problem));
    EXPECT_EQ(chemical, "Benzene");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].sourceId, "AREA1");
    EXPECT_DOUBLE_EQ(entries[1].emission, 0.5);

    QStringList broken = good;
    broken[2] = "AREA1         not-a-number";
    const QStringList cases[] = {good.mid(0, 2), broken, QStringList{"no header"}};
    for (const QStringList& lines : cases) {
        SCOPED_TRACE(lines.join('|').toStdString());
        EXPECT_FALSE(ReadEmissionBlock("#  1", lines, chemical, entries, problem));
        EXPECT_FALSE(problem.isEmpty());
    }
}

TEST(ScenarioInputWriter, ScenarioOverEverySourceType)
{
    RunFixture run;
    buildSourceTypesRun(run);
    ASSERT_TRUE(run.write(true).isWritten); // the base run's input, with its MASSFRAX lines
    // STK2 is left out; AREA1 and CIRC1 get other rates than stored.
    const QStringList scenario = block("PM10 - filterable", {{"STK1", 12.5}, {"CAP1", 12.5}, {"HOR1", 12.5},
                                                             {"VOL1", 1}, {"AREA1", 4}, {"POLY1", 4},
                                                             {"CIRC1", 1}, {"PIT1", 5}, {"LINE1", 3e-8},
                                                             {"BLP1", 1}});
    QStringList output{"kept"};
    ASSERT_TRUE(WriteScenarioInput(run.context, output, "#  1", scenario))
        << run.env.prompter().lastText().toStdString();
    EXPECT_EQ(output.first(), "kept");
    expectGolden(joined(output.mid(1)), "sourcetypes.ain");
    EXPECT_TRUE(linesOfSource(output, "STK2").isEmpty());
    EXPECT_TRUE(output.contains("   POLLUTID PM10"));
}

// The input ends at the third note line, then three empty lines, a line of 93 asterisks and
// an empty line part it from the report it is put before.
TEST(ScenarioInputWriter, TheInputClosesWithTheRuleBeforeTheReport)
{
    RunFixture run;
    run.addSource("S1", "POINT", {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 1}, {"STTEMP", 20},
                                  {"STVEL", 5}});
    run.context.particulateDecided = true;
    ASSERT_TRUE(run.write().isWritten);
    QStringList output;
    ASSERT_TRUE(WriteScenarioInput(run.context, output, "#  1", block("Benzene", {{"S1", 2}})));
    ASSERT_GE(output.size(), 10);
    EXPECT_EQ(output.mid(output.size() - 10),
              (QStringList{"OU FINISHED", "",
                           "**NOTE** Auxiliary Output Files (such as PLOTFILE) are listed only for the ALL source group.",
                           "**NOTE** To create these files for other groups, you must edit the input file inserting the ",
                           "**NOTE** desired group and changing the file name for each added group to a unique file name.",
                           "", "", "", QString(93, '*'), ""}));
}

// Line for line, but for the blank a scenario's SRCPARAM line sets after the source id.
TEST(ScenarioInputWriter, ASourceAtItsStoredRateGetsTheRunInputsLines)
{
    RunFixture run;
    buildSourceTypesRun(run);
    ASSERT_TRUE(run.write(true).isWritten);
    const QStringList runLines = QString::fromLatin1(run.runFile()).split("\r\n");
    const QStringList scenario = block("PM10 - filterable", {{"STK1", 12.5}, {"VOL1", 1}, {"POLY1", 4},
                                                             {"PIT1", 5}, {"BLP1", 1}});
    QStringList output;
    ASSERT_TRUE(WriteScenarioInput(run.context, output, "#  1", scenario));
    const auto fields = [](QStringList lines) {
        for (QString& line : lines) {
            line = line.simplified();
        }
        return lines;
    };
    for (const char* id : {"STK1", "VOL1", "POLY1", "PIT1", "BLP1"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(fields(linesOfSource(output, id)), fields(linesOfSource(runLines, id)));
        EXPECT_GT(linesOfSource(output, id).size(), 1);
    }
    // "   SRCPARAM " and the id in 13 columns, then the blank.
    const QString runLine = runLines.filter("   SRCPARAM STK1 ").value(0);
    EXPECT_EQ(output.filter("   SRCPARAM STK1 ").value(0), runLine.left(25) + ' ' + runLine.mid(25));
}

TEST(ScenarioInputWriter, AMissingBaseInputIsWrittenWithEverySource)
{
    RunFixture run;
    run.setCotab({{"POLLUTID", "MULTI"}, {"BASEFILE", "runs\\one.nc1"}, {"MODELOCONC", 1}});
    const Columns point = {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 1}, {"STTEMP", 20},
                           {"STVEL", 5}, {"STDIA", 1}, {"SRCGRP", "STACKS"}};
    run.addSource("S1", "POINT", point);
    Columns lowerGroup = point;
    lowerGroup.back() = {"SRCGRP", "stacks"};
    run.addSource("S2", "POINT", lowerGroup);
    run.addSource("S3", "POINT", point);
    run.context.particulateDecided = true;
    QStringList output;
    ASSERT_TRUE(WriteScenarioInput(run.context, output, "#  1", block("Benzene", {{"S1", 2}, {"S2", 3}})))
        << run.env.prompter().lastText().toStdString();
    EXPECT_FALSE(run.context.selectedSources.has_value());
    const QString baseInput = QString::fromLatin1(run.runFile());
    EXPECT_TRUE(baseInput.contains("LOCATION S3"));
    EXPECT_TRUE(output.contains("   POLLUTID Benzene"));
    EXPECT_TRUE(linesOfSource(output, "S3").isEmpty());
    // One group whatever the case of its name; only the scenario's sources are members.
    EXPECT_EQ(output.filter("SRCGROUP STACKS").size(), 1);
    EXPECT_TRUE(output.filter("SRCGROUP STACKS").first().contains("S2"));
}

TEST(ScenarioInputWriter, AFailureLeavesTheCallersLinesAsTheyWere)
{
    RunFixture run;
    run.setCotab({{"MODELOCONC", 1}, {"MODELOOLM", 1}, {"MODELOPVMRM2", 1}, {"O3VALUE", 40}, {"O3UNITS", "PPB"},
                  {"NO2RATIO", 0.5}});
    run.addSource("S1", "POINT", {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 1}, {"STTEMP", 20},
                                  {"STVEL", 5}});
    run.context.particulateDecided = true;
    ASSERT_TRUE(run.write().isWritten);
    QStringList output{"kept"};
    EXPECT_FALSE(WriteScenarioInput(run.context, output, "#  1", block("Nitrogen oxides", {{"S1", 2}})));
    EXPECT_EQ(output, QStringList{"kept"});
    EXPECT_EQ(run.env.prompter().lastText(), "Only one NO2 option is allowed for the run");
}

// A scenario of each source type alone, run by the public AERMOD over the short met file.
TEST(ScenarioInputWriterPublic, AScenarioOfEachSourceTypeIsAccepted)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    const std::pair<const char*, double> kSources[] = {{"STK1", 12.5}, {"STK2", 12.5}, {"CAP1", 12.5},
                                                       {"HOR1", 12.5}, {"VOL1", 1},    {"AREA1", 4},
                                                       {"POLY1", 4},   {"CIRC1", 1},   {"PIT1", 5},
                                                       {"LINE1", 3e-8}, {"BLP1", 1}};
    RunFixture run;
    buildSourceTypesRun(run);
    ASSERT_TRUE(run.write(true).isWritten);
    for (const auto& [id, emission] : kSources) {
        SCOPED_TRACE(id);
        QStringList output;
        ASSERT_TRUE(WriteScenarioInput(run.context, output, "#  1", block("PM10", {{id, emission}})));
        const QString folder = run.env.filePath(QString("public/") + id);
        writeShortMet(folder + "/met", "day");
        QDir().mkpath(folder + "/runs");
        writeFixture(folder + "/scenario.ain", withShortMetPeriod(output).join("\r\n").toLatin1());
        const AermodOutcome outcome = runAermod(publicProgramPath("aermod"), folder, "scenario.ain");
        EXPECT_TRUE(outcome.isSuccess) << outcome.failureText.toStdString();
    }
}

// A source of the scenario without an area has no SRCPARAM line, which AERMOD refuses
// (E130): no input is handed over.
TEST(ScenarioInputWriter, ASourceWithoutAnAreaGivesNoInput)
{
    RunFixture run;
    run.setCotab({{"POLLUTID", "MULTI"}, {"BASEFILE", "runs\\one.nc1"}, {"MODELOCONC", 1}});
    run.addSource("FLAT", "AREA", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 1}, {"MEMISS", 1}, {"AEMISS", 1},
                                   {"XLEN", 10}, {"YLEN", 0}, {"SZINIT", 1}});
    ASSERT_TRUE(run.write().isWritten == false); // the base run's own input stops there too
    run.writeFile("runs/one.inp", "CO STARTING\r\n");
    QStringList output{"kept"};
    EXPECT_FALSE(WriteScenarioInput(run.context, output, "#  1", block("Benzene", {{"FLAT", 2}})));
    EXPECT_EQ(output, QStringList{"kept"});
    EXPECT_EQ(run.env.prompter().lastText(), "Area calculation = 0 for source FLAT");
}

// Polar receptors around a source the scenario leaves out would make AERMOD refuse the
// input (E300): they stand as the same points in Cartesian form.
TEST(ScenarioInputWriter, PolarReceptorsAroundASourceLeftOutBecomeCartesian)
{
    RunFixture run;
    buildSourceTypesRun(run);
    ASSERT_TRUE(run.write(true).isWritten);
    ASSERT_TRUE(run.runFile().contains("\r\n   DISCPOLR STK1     300.0      90.0\r\n"));
    QStringList output;
    ASSERT_TRUE(WriteScenarioInput(run.context, output, "#  1", block("PM10", {{"VOL1", 1}})));
    const qsizetype first = output.indexOf("   DISCCART     1300.0    2000.0");
    ASSERT_GE(first, 0) << output.join('\n').toStdString();
    EXPECT_EQ(output.value(first + 1), "   DISCCART     1000.0    1600.0");
    EXPECT_TRUE(output.filter("DISCPOLR").isEmpty());
}

// The base run's hourly sources stand in a scenario's input whatever rate the scenario gives
// them, in the order of the hourly file's records: AERMOD reads a record of each of them
// every hour, in the order the sources are defined, and takes their rates from there.
TEST(ScenarioInputWriter, HourlySourcesStandInTheOrderOfTheirRecords)
{
    RunFixture run;
    run.setCotab({{"MODELOCONC", 1}, {"HOUREMISFL", "runs\\hour.hfl"}, {"HOUREMISSRC", "H2 H1"}});
    Columns point = {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 0}, {"STTEMP", 20}, {"STVEL", 5}};
    run.addSource("H1", "POINT", point);
    run.addSource("H2", "POINT", point);
    point[4] = {"MEMISS", 1};
    run.addSource("S3", "POINT", point);
    run.addSource("S4", "POINT", point);
    run.writeFile("runs/hour.hfl", "SO HOUREMIS 16 1 1 1 H2 1 300 5\r\nSO HOUREMIS 16 1 1 1 H1 1 300 5\r\n");
    run.context.particulateDecided = true;
    ASSERT_TRUE(run.write().isWritten);
    QStringList output;
    ASSERT_TRUE(WriteScenarioInput(run.context, output, "#  1", block("Benzene", {{"S3", 2}})));
    QStringList located;
    for (const QString& line : output.filter(QRegularExpression("^   LOCATION "))) {
        located << line.simplified().section(' ', 1, 1);
    }
    EXPECT_EQ(located, QStringList({"H2", "H1", "S3"}));
    EXPECT_EQ(output.filter(QRegularExpression("^   HOUREMIS ")), QStringList{"   HOUREMIS runs/hour.hfl H2 H1"});
}

TEST(ScenarioInputWriter, SourceIdsCompareAsTheScenarioProcessorsDo)
{
    struct Case { const char* scenarioId; const char* baseId; bool isSame; };
    const Case kCases[] = {
        {"stk1", "STK1", true},      {" STK1 ", "STK1", true},        {"STK1", "STK10", false},
        {"STK1 OLD", "STK1", true},  {"LONGSOURCE12X", "LONGSOURCE12", true},
        {"Ä1", "ä1", false},          {"", "STK1", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.scenarioId) + " / " + c.baseId);
        EXPECT_EQ(isSameSourceId(c.scenarioId, c.baseId), c.isSame);
    }
}
