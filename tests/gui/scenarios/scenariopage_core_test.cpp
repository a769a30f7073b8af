// Emission blocks, the control file, the preparation of a run's files, completion and the
// dealing of scenarios over the batch workers.

#include "scenariofixture.h"

#include <QFile>

namespace {

// Splits at CR LF only, so a file written with bare line feeds comes back as a single line and
// fails the size checks. Empty parts are dropped, which removes the one after the last line end
// but also hides blank lines within the file.
QStringList fileLinesOf(const QString& path)
{
    return QString::fromLatin1(readAll(path)).split("\r\n", Qt::SkipEmptyParts);
}

} // namespace

TEST(ScenarioPageCore, EmissionBlockColumns)
{
    ScenarioFixture run;
    // Five sources, of which only STK1 and TINY have a rate above 0. The count in the header must
    // be the 2 written, not the 5 stored. TINY is the smallest rate that nine decimals can still
    // show.
    const int id = run.addScenario("S1_Benzene", "Benzene", {{"STK1", 2.5}, {"ZERO", 0}, {"NEG", -1},
                                                              {"NULL", QVariant()}, {"TINY", 0.000000001}});
    // The line already there must survive, because the blocks of several scenarios are appended to
    // one list.
    QStringList block{"kept"};
    const BlockResult built = BuildEmissionBlock(run.runbase->database(), 1, "    7", "runs\\base.nc1", run.row(id),
                                                 "../S1_Benzene.out", block);
    ASSERT_EQ(built.outcome, BlockOutcome::Built) << built.problem.toStdString();
    ASSERT_EQ(block.size(), 4);
    EXPECT_EQ(block[0], "kept");
    // The offsets add up to the 94 checked below: "#" and the sequence take 4 columns, the source
    // count 4, the run 6 and the scenario's mrunID 5, which makes 19. Two blanks and a 5-column
    // scenario id lead to 26, two more blanks to 28, the chemical's 40 columns to 68, two numbers
    // of 12 to 92, and the last two blanks to 94.
    EXPECT_EQ(block[1], "#  1   2     7    " + QString::number(id) + "  S1     Benzene" + QString(33, ' ')
                            + "      0.0000      0.0000  ../S1_Benzene.out");
    EXPECT_EQ(block[1].indexOf("../"), 94); // the path starts at column 95
    EXPECT_EQ(block[2], "STK1" + QString(15, ' ') + "2.500000000");
    EXPECT_EQ(block[3], "TINY" + QString(15, ' ') + "0.000000001");
}

TEST(ScenarioPageCore, EmissionBlockHeaderPrefixes)
{
    struct Case { int sequence; const char* runId; const char* baseFile; const char* begins; };
    // The sequence is right-aligned in 3 columns after the "#", so 1, 12 and 100 all keep the
    // prefix 14 columns long. The run id is written the same whether or not it comes padded. The
    // two other forms are 5 columns long and replace the whole prefix, yet the block still counts
    // as built.
    const Case cases[] = {{1, "    7", "b.nc1", "#  1   1     7"}, {12, "7", "b.nc1", "# 12   1     7"},
                          {100, "7", "b.nc1", "#100   1     7"}, {1, "    7", "", "   -1"},
                          {1, "x", "b.nc1", "    0"}};
    ScenarioFixture run;
    const int id = run.addScenario("S1_A", "A", {{"STK1", 1}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.begins);
        QStringList block;
        ASSERT_EQ(BuildEmissionBlock(run.runbase->database(), c.sequence, c.runId, c.baseFile, run.row(id), "r.out",
                                     block).outcome,
                  BlockOutcome::Built);
        EXPECT_TRUE(block[0].startsWith(c.begins)) << block[0].toStdString();
        // Whichever prefix was written, the mrunID follows directly, right-aligned in 5 columns.
        EXPECT_EQ(block[0].mid(QString(c.begins).size(), 5), QString("%1").arg(id, 5));
    }
}

TEST(ScenarioPageCore, EmissionBlockRefusesWhatDoesNotFitItsColumns)
{
    struct Case { const char* what; QString chemical; QString scenarioId; QString source; double rate; QString report; };
    // Each text is one character over its field: 40 for the chemical, 5 for the scenario id, 12
    // for the source id and 80 for the report. With nine decimals 1000000 takes 17 characters,
    // while 999999.5 below takes 16 and fits.
    const Case cases[] = {
        {"chemical of 41", QString(41, 'C'), "S1", "STK1", 1, "r.out"},
        {"scenario id of 6", "A", "S12345", "STK1", 1, "r.out"},
        {"source id of 13", "A", "S1", QString(13, 'S'), 1, "r.out"},
        {"rate of 1000000", "A", "S1", "STK1", 1e6, "r.out"},
        {"report of 81", "A", "S1", "STK1", 1, QString(81, 'r')},
        // Tallyrun reads the list line by line: a line end would add lines.
        {"chemical with a line end", "SO2\n   1", "S1", "STK1", 1, "r.out"},
        {"source id with a tab", "A", "S1", "ST\tK1", 1, "r.out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScenarioFixture run;
        const int id = run.addScenario("S1_A", c.chemical, {{c.source, c.rate}}, c.scenarioId);
        QStringList block{"kept"};
        const BlockResult built =
            BuildEmissionBlock(run.runbase->database(), 1, "1", "b.nc1", run.row(id), c.report, block);
        EXPECT_EQ(built.outcome, BlockOutcome::DoesNotFit);
        EXPECT_TRUE(built.problem.startsWith("Scenario " + QString::number(id) + " cannot be written"));
        // A refusal must leave no part of the block behind, since a header without its sources
        // would upset the list for the scenarios already in it.
        EXPECT_EQ(block, QStringList{"kept"});
    }
    ScenarioFixture run;
    // The other side of the same limits: every field is filled to its last column and the block is
    // still built, with the chemical uncut at offset 28.
    const int fits = run.addScenario("S1_A", QString(40, 'C'), {{QString(12, 'S'), 999999.5}}, "S1234");
    QStringList block;
    EXPECT_EQ(BuildEmissionBlock(run.runbase->database(), 1, "1", "b.nc1", run.row(fits), QString(80, 'r'), block)
                  .outcome,
              BlockOutcome::Built);
    EXPECT_EQ(block[0].mid(28, 40), QString(40, 'C'));
}

// A scenario that cannot be run says which scenario, source and field stop it: no rate above
// 0 (naming the sources without one), or a stored rate that is no number.
TEST(ScenarioPageCore, EmissionBlockWithoutARateAboveZero)
{
    struct Case
    {
        std::vector<std::pair<QString, QVariant>> sources;
        BlockOutcome outcome;
        const char* problem;
    };
    // A stored 0 is a value, so STK1 is not named among the sources without one. In the last case
    // STK1 has a usable rate of 2, but the text stored for STK2 still refuses the whole scenario,
    // so it does not run with one source quietly dropped.
    const Case kCases[] = {
        {{{"STK1", 0}, {"STK2", QVariant()}, {"STK3", ""}},
         BlockOutcome::NoEmission,
         "Manage Scenarios, Scenario Detail, S1_A, Emission (g/s) (run 1): no source has an emission above 0 g/s; "
         "no value is stored for STK2, STK3"},
        {{{"STK1", 0}}, BlockOutcome::NoEmission,
         "Manage Scenarios, Scenario Detail, S1_A, Emission (g/s) (run 1): no source has an emission above 0 g/s"},
        {{{"STK1", 2}, {"STK2", "abc"}}, BlockOutcome::Refused,
         "Manage Scenarios, Scenario Detail, S1_A, source STK2, Emission (g/s) (run 1): 'abc' is not a number"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.problem);
        ScenarioFixture run;
        const int id = run.addScenario("S1_A", "A", c.sources);
        QStringList block{"kept"};
        const BlockResult built = BuildEmissionBlock(run.runbase->database(), 1, "    1", "b.nc1", run.row(id), "r.out", block);
        EXPECT_EQ(built.outcome, c.outcome);
        EXPECT_EQ(built.problem, c.problem);
        EXPECT_EQ(block, QStringList{"kept"});
    }
}

// The input takes a source's first rate, the scenario processor its last and the page's
// total both: a list that names a source twice is not run.
TEST(ScenarioPageCore, EmissionBlockRefusesASourceListedTwice)
{
    ScenarioFixture run;
    // The third id differs from STK1 in case and by a trailing blank, and still counts as the same
    // source. The message shows the later row's spelling, trimmed.
    const int id = run.addScenario("S1_A", "A", {{"STK1", 2}, {"STK2", 1}, {"stk1 ", 3}});
    QStringList block{"kept"};
    const BlockResult built = BuildEmissionBlock(run.runbase->database(), 1, "1", "b.nc1", run.row(id), "r.out", block);
    EXPECT_EQ(built.outcome, BlockOutcome::DoesNotFit);
    EXPECT_EQ(built.problem, "Scenario " + QString::number(id) + " lists the source stk1 twice. Keep one emission for it.");
    EXPECT_EQ(block, QStringList{"kept"});
}

// An input that cannot be written leaves none behind: the report would carry an earlier
// run's input in front of this run's results.
TEST(ScenarioPageCore, PreparedRunLeavesNoEarlierInputWhenItCannotWriteOne)
{
    ScenarioFixture run;
    run.addPoint("STK1");
    // Proves that the input can be written while the met file is there, so the failure below comes
    // from removing that file and nothing else.
    ASSERT_TRUE(run.write().isWritten);
    const int id = run.addScenario("S1_A", "Benzene", {{"STK1", 2}});
    run.writeFile("sruns/S1_A.ain", "an earlier run's input");
    QFile::remove(run.path("met/day.sfc")); // the writer stops at the missing met file
    const PreparedRun prepared = prepareScenarioRun(run.context, "runs\\base.nc1",
                                                    {run.projectDir(), run.path("sruns/list.mrn"), {run.row(id)}});
    // A missing input does not stop the run: the status stays Ready, and the scenario's id in
    // inputsMissing is how the caller learns of it.
    EXPECT_EQ(prepared.status, PreparedRun::Status::Ready);
    EXPECT_EQ(prepared.inputsMissing, QList<int>{id});
    EXPECT_FALSE(QFile::exists(run.path("sruns/S1_A.ain")));
    EXPECT_EQ(run.env.prompter().lastText(), "Specified meteorology files were not found!\nmet\\day.sfc");
}

TEST(ScenarioPageCore, PreparedRunWritesListInputsAndControlFile)
{
    ScenarioFixture run;
    run.addPoint("STK1");
    run.addPoint("STK2");
    ASSERT_TRUE(run.write().isWritten);
    // Each scenario gives a rate to only one of the two stacks, which lets the input files show
    // whether the sources are chosen per scenario.
    const int a = run.addScenario("S1_Benzene", "Benzene", {{"STK1", 2}});
    const int b = run.addScenario("S1_Toluene", "Toluene", {{"STK2", 3}});
    const QString worker = run.path("sruns/2");
    QDir().mkpath(worker);
    const PreparedRun prepared = prepareScenarioRun(
        run.context, "runs\\base.nc1", {worker, worker + "/batchfile.mrn", {run.row(a), run.row(b)}});
    ASSERT_EQ(prepared.status, PreparedRun::Status::Ready) << prepared.message.toStdString();
    EXPECT_TRUE(prepared.inputsMissing.isEmpty());
    // Paths in the control file are relative to the folder the run works in. From sruns/2 the base
    // file is two levels up, and its backslash has become a slash. The list is named without a
    // folder because it lies in the worker's own.
    EXPECT_EQ(fileLinesOf(worker + "/procnc.cnt"),
              (QStringList{"../../runs/base.nc1", "2", "batchfile.mrn", "Detailed"}));
    const QStringList list = fileLinesOf(worker + "/batchfile.mrn");
    // Each scenario takes two lines, a header and its one source, so the second header is at index
    // 2. The sequence counts on from 1 to 2 within the list.
    ASSERT_EQ(list.size(), 4);
    EXPECT_TRUE(list[0].startsWith("#  1   1")) << list[0].toStdString();
    // The report goes to sruns, one level above the worker's folder.
    EXPECT_TRUE(list[0].endsWith("  ../S1_Benzene.out"));
    EXPECT_TRUE(list[2].startsWith("#  2   1"));
    // The input also lands in sruns and not in the worker's folder. It names the scenario's own
    // chemical, although the base run's pollutant is MULTI, and holds only the source with a rate
    // in this scenario.
    const QString input = QString::fromLatin1(readAll(run.path("sruns/S1_Toluene.ain")));
    EXPECT_TRUE(input.contains("POLLUTID Toluene"));
    EXPECT_TRUE(input.contains("LOCATION STK2"));
    EXPECT_FALSE(input.contains("LOCATION STK1"));
}

TEST(ScenarioPageCore, PreparedRunRefusesLongPathsBeforeWritingAnything)
{
    ScenarioFixture run;
    run.addPoint("STK1");
    // The run file name alone has 83 characters, so the report's path exceeds 80 whatever folder
    // comes before it.
    const int id = run.addScenario("S1_" + QString(80, 'x'), "A", {{"STK1", 2}});
    const PreparedRun prepared = prepareScenarioRun(run.context, "runs\\base.nc1",
                                                    {run.projectDir(), run.path("sruns/list.mrn"), {run.row(id)}});
    EXPECT_EQ(prepared.status, PreparedRun::Status::Refused);
    EXPECT_TRUE(prepared.message.contains("longer than the 80 characters")) << prepared.message.toStdString();
    // The lengths must be checked before the first write: a control file or list left by a refused
    // run could be taken for one that is ready to start.
    EXPECT_FALSE(QFile::exists(run.path("procnc.cnt")));
    EXPECT_FALSE(QFile::exists(run.path("sruns/list.mrn")));
}

TEST(ScenarioPageCore, ReportGetsTheInputInFront)
{
    TestEnvironment env;
    const QString input = writeFixture(env.filePath("a.ain"), "in1\r\nin2\r\nin3\r\n");
    const QString report = writeFixture(env.filePath("a.out"), "out1\nout2\n");
    QString error;
    ASSERT_TRUE(prependInputToReport(input, report, {}, error)) << error.toStdString();
    // The input comes first, unchanged. The report's bare line feeds become CR LF, and one more
    // line end closes the file.
    EXPECT_EQ(readAll(report), "in1\r\nin2\r\nin3\r\nout1\r\nout2\r\n\r\n");
    EXPECT_FALSE(prependInputToReport(input, env.filePath("missing.out"), {}, error));

    // Sources the base file does not hold get a line of their own before the report's title.
    writeFixture(report, "out1\n");
    // The report has just been written afresh, because the first call already put the input into
    // it. The added line stands between input and report, with the sources in the order given.
    ASSERT_TRUE(prependInputToReport(input, report, {"VOL2", "stk9"}, error)) << error.toStdString();
    EXPECT_EQ(readAll(report), "in1\r\nin2\r\nin3\r\n This run is not complete: the base file holds no "
                               "values of these sources, whose emissions the results leave out: VOL2, stk9\r\n"
                               "out1\r\n\r\n");
}

// The line is found again from the report, or from a plot file of the scenario beside it, by
// reading the report no further than its title.
TEST(ScenarioPageCore, TheSourcesARunLeftOutAreReadBack)
{
    TestEnvironment env;
    const QString input = writeFixture(env.filePath("in.ain"), "CO STARTING\r\n");
    // The third line begins like the note but comes after the title. A search through the whole
    // report would take it for the note, which the S1_A files below would show.
    const QByteArray report = " Brevolan V3 multi-run analysis of x\r\n Sources included in this run\r\n"
                              " This run is not complete: a line of the report's own\r\n";
    writeFixture(env.filePath("S1_D.out"), report);
    QString error;
    ASSERT_TRUE(prependInputToReport(input, env.filePath("S1_D.out"), {"VOL2"}, error)) << error.toStdString();
    writeFixture(env.filePath("S1_A.out"), report);
    ASSERT_TRUE(prependInputToReport(input, env.filePath("S1_A.out"), {}, error)) << error.toStdString();
    writeFixture(env.filePath("S1_2.out"), report);
    ASSERT_TRUE(prependInputToReport(input, env.filePath("S1_2.out"), {"A", "B"}, error)) << error.toStdString();
    const QString vol2 = "This run is not complete: the base file holds no values of these sources, whose "
                         "emissions the results leave out: VOL2";
    struct Case
    {
        const char* file;
        QString note;
    };
    // A plot file is traced to its report by taking off _1 or _yr_5 with the extension, in either
    // case: S1_D_yr_5.PLF leads to S1_D.out. S1_2.out is a report whose own name ends in a number,
    // so nothing may be taken off it. S9 has no report at all.
    const Case kCases[] = {{"S1_D.out", vol2},     {"S1_D_1.plf", vol2}, {"S1_D_yr_5.PLF", vol2},
                           {"S1_A.out", ""},       {"S1_A_2.plf", ""},   {"S9_1.plf", ""},
                           {"S1_2.out", "This run is not complete: the base file holds no values of these "
                                        "sources, whose emissions the results leave out: A, B"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(scenarioLeftOutNote(env.filePath(c.file)), c.note);
    }
}

TEST(ScenarioPageCore, DealingOverTheWorkers)
{
    struct Case { int count; int limit; std::vector<int> dealt; };
    // Each worker gets the whole-number share and the last one the remainder as well: 20 over 7
    // gives 2 each, and the last takes 2 + 6 = 8. With fewer scenarios than workers, only as many
    // workers are used as there are scenarios, so none gets 0.
    const Case cases[] = {{3, 7, {1, 1, 1}},           {10, 7, {1, 1, 1, 1, 1, 1, 4}},
                          {20, 7, {2, 2, 2, 2, 2, 2, 8}}, {5, 3, {1, 1, 3}},
                          {7, 3, {2, 2, 3}},           {10, 3, {3, 3, 4}},
                          {8, 7, {1, 1, 1, 1, 1, 1, 2}}, {14, 7, {2, 2, 2, 2, 2, 2, 2}},
                          {2, 7, {1, 1}},              {2, 1, {2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " over " + std::to_string(c.limit));
        EXPECT_EQ(dealScenarios(c.count, c.limit), c.dealt);
    }
    // The limit is one below the argument, but at least 1 and at most 7: 4 gives 3, while 16 gives
    // 7 and not 15.
    EXPECT_EQ(scenarioWorkerLimit(1), 1);
    EXPECT_EQ(scenarioWorkerLimit(4), 3);
    EXPECT_EQ(scenarioWorkerLimit(16), 7);
}

TEST(ScenarioPageCore, ProgressPercentOfTheFirstLine)
{
    struct Case { const char* line; std::optional<int> percent; };
    // The fraction is cut and not rounded, so 0.4567 gives 45, and anything above 1 is held at
    // 100. Qt parses "nan" as a number, so a successful conversion alone does not make a valid
    // percentage.
    const Case cases[] = {{"0.4567", 45}, {" 1 ", 100}, {"1.5", 100}, {"0", 0}, {"", std::nullopt},
                          {"half", std::nullopt}, {"nan", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(progressPercent(c.line), c.percent);
    }
}

TEST(ScenarioPageCore, RunFileIsCleanedThenMadeUnique)
{
    ScenarioFixture run;
    run.addScenario("S1_13-Butadiene", "1,3-Butadiene", {});
    run.addScenario("ABCDEFG_Benzene", "Benzene", {});
    struct Case { const char* scenario; const char* chemical; const char* proposed; };
    // The comma and the apostrophes go, while blanks inside the name and brackets stay. Uniqueness
    // is checked on the cleaned name: "1,3-Butadiene" only meets the stored S1_13-Butadiene once
    // its comma is gone, and then gets (2).
    const Case cases[] = {{"S1", "1,3-Butadiene", "S1_13-Butadiene(2)"},
                          {" ABCDEFG ", " Benzene ", "ABCDEFG_Benzene(2)"},
                          {"S2", "O'Neil's (x)", "S2_ONeils (x)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed);
        QString runFile;
        QString error;
        ASSERT_TRUE(proposeRunFile(run.runbase->database(), c.scenario, c.chemical, runFile, error));
        EXPECT_EQ(runFile, c.proposed);
    }
}

TEST(ScenarioPageCore, DeletingAScenarioTakesItsSources)
{
    ScenarioFixture run;
    const int id = run.addScenario("S1_A", "A", {{"STK1", 1}, {"STK2", 2}});
    // A second scenario with the same source id, so that a delete by source instead of by scenario
    // would be noticed: exactly its one row must remain.
    const int other = run.addScenario("S1_B", "B", {{"STK1", 1}});
    QString error;
    ASSERT_TRUE(deleteScenario(run.runbase->database(), id, error));
    QSqlQuery query(run.runbase->database());
    ASSERT_TRUE(query.exec("SELECT COUNT(*) FROM scenstack") && query.next());
    EXPECT_EQ(query.value(0).toInt(), 1);
    EXPECT_EQ(run.row(other).runFile, "S1_B");
}
