#include "multichemicalslotsfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTest>
#include <QTimer>

namespace {

// Whole lines are compared, so "Run # 1 has started" does not also count "Run # 10 has started".
// The cast lets the result be compared with plain int literals.
int countOf(const QStringList& lines, const QString& line)
{
    return int(lines.count(line));
}

} // namespace

// Which slot takes which chemical depends on timing, so the lines are counted rather than compared
// as one list. Only the opening line and the block of lines about the failed run are checked by
// position.
TEST(MultiChemicalSlots, BatchOfTwentyOverFourSlots)
{
    SeriesFixture series;
    QList<qint64> ids;
    for (int i = 1; i <= 20; ++i) {
        // Padding to two digits turns 7 into Chem07, the name the failure switch below has to
        // match.
        ids << series.addMcRun(QString("Chem%1").arg(i, 2, 10, QChar('0')));
    }
    // Declared before the runner and kept as a named object, so it is still there when later
    // chemicals of the queue start.
    StandinSwitches failing{{"STANDIN_FAIL_NAME", "MC_Chem07"}, {"STANDIN_EXIT_CODE", "3"}};
    MultiChemicalSlots runner(*series.runbase, {}, nullptr);
    // The last argument is one more than the number of slots used: 5 gives slots 1 to 4, which the
    // "Ending batch run" lines below confirm.
    runner.StartBatch(series.base, ids, 5);
    series.waitForSlots(runner);

    const QStringList lines = runner.statusLines();
    EXPECT_EQ(lines.first(), "Batch run for 20 runs has started");
    for (int i = 1; i <= 20; ++i) {
        const QString chemical = QString("Chem%1").arg(i, 2, 10, QChar('0'));
        SCOPED_TRACE(chemical.toStdString());
        EXPECT_EQ(countOf(lines, "Run # " + QString::number(i) + " has started"), 1);
        // Chem07 must not be reported as completed, yet its files are still expected below:
        // results are copied for a failed run too.
        EXPECT_EQ(countOf(lines, "Run for MC_" + chemical + ".inp has completed"), chemical == "Chem07" ? 0 : 1);
        // Each chemical's results, its plot file too, under its own name.
        for (const char* ending : {".inp", ".mrn", ".out", "_plt1.plf"}) {
            EXPECT_TRUE(QFile::exists(series.path("mcruns/MC_" + chemical + ending))) << ending;
        }
    }
    for (int slot = 1; slot <= 4; ++slot) {
        EXPECT_EQ(countOf(lines, "Ending batch run for CPU " + QString::number(slot)), 1) << slot;
    }
    EXPECT_EQ(countOf(lines, "Ending batch run for CPU 5"), 0);
    const qsizetype failed = lines.indexOf("Run for MC_Chem07.inp did not complete");
    // indexOf gives -1 when the line is absent, and the check below would then read the first two
    // lines of the list instead.
    ASSERT_GE(failed, 0);
    // The reason must follow its run's line directly, with no line from another slot in between,
    // or a reader could not tell which chemical it belongs to.
    EXPECT_EQ(lines.mid(failed + 1, 2), (QStringList{"The AERMOD run did not complete successfully.",
                                                     "The program ended with exit code 3."}));
    EXPECT_EQ(countOf(lines, "The AERMOD run did not complete successfully."), 1);
    // Under its bare name the plot file would be shared by all twenty chemicals, each copy
    // replacing the one before.
    EXPECT_FALSE(QFile::exists(series.path("mcruns/plt1.plf")));
    // A failed run within a batch is told in the status lines only and does not stop the batch
    // with a prompt.
    EXPECT_TRUE(series.env.prompter().texts().isEmpty());
}

// A run ended by the user (Brevolan closing) ends its batch: once its results are copied, no
// queued chemical starts in its slot.
TEST(MultiChemicalSlots, ATerminatedRunStartsNoQueuedChemical)
{
    SeriesFixture series;
    const QList<qint64> ids{series.addMcRun("A"), series.addMcRun("B"), series.addMcRun("C")};
    // A minute is far longer than the test needs, so the program is still running when terminate
    // is called.
    StandinSwitches slow{{"STANDIN_RUN_MS", "60000"}};
    MultiChemicalSlots runner(*series.runbase, {}, nullptr);
    runner.StartBatch(series.base, ids, 2); // one slot
    // The program is already active when StartBatch returns, before any events are processed;
    // otherwise terminate would have nothing to end.
    ASSERT_TRUE(runner.isStillActive(1));
    runner.terminate(1);
    series.waitForSlots(runner);

    const QStringList lines = runner.statusLines();
    EXPECT_EQ(countOf(lines, "Run # 1 has started"), 1);
    EXPECT_EQ(countOf(lines, "Run # 2 has started"), 0) << lines.join('|').toStdString();
    // Three runs less the one that started leaves two.
    EXPECT_EQ(countOf(lines, "2 queued runs were not started"), 1);
    EXPECT_EQ(countOf(lines, "Run for MC_A.inp did not complete"), 1);
    EXPECT_FALSE(runner.isAnyBusy());
}

// One run seen from inside its slot. The slash in "Benz/ene" cannot stand in a file name and
// becomes an underscore there, while the .mrn text keeps the name as entered.
TEST(MultiChemicalSlots, SlotFolderHoldsTheRunAndCopiesOfItsFiles)
{
    SeriesFixture series;
    const qint64 id = series.addMcRun("Benz/ene");
    MultiChemicalSlots runner(*series.runbase, {}, nullptr);
    runner.StartRun(series.base, id);
    EXPECT_TRUE(runner.isBusy(1));
    // StartRun returns while the run is still going, so this second call meets a busy slot. It is
    // refused with a prompt and adds no status line, as the two-line list at the end shows.
    runner.StartRun(series.base, id);
    EXPECT_EQ(series.env.prompter().lastText(), "An MC run is still running in slot 1");
    series.waitForSlots(runner);

    const QDir slot(series.path("mcruns/1"));
    // The slot's own files stay in place after the results have been copied up to mcruns.
    EXPECT_EQ(QDir(slot.filePath("runs")).entryList(QDir::Files, QDir::Name),
              (QStringList{"MC_Benz_ene.inp", "MC_Benz_ene.mrn", "MC_Benz_ene.out", "MC_Benz_ene_plt1.plf"}));
    EXPECT_EQ(QDir(slot.filePath("met")).entryList(QDir::Files, QDir::Name), (QStringList{"day.pfl", "day.sfc"}));
    // Compared byte for byte: the padding, the column positions and the CRLF line ends all count.
    EXPECT_EQ(readAll(slot.filePath("runs/MC_Benz_ene.mrn")),
              "#  1   2     1    1  MC     Benz/ene                                \r\n"
              "STK1                       1.5\r\n"
              "VOL1                       1.5\r\n");
    EXPECT_EQ(runner.statusLines(), (QStringList{"Run # 1 has started", "Run for MC_Benz_ene.inp has completed"}));
}

// A met file name holding a blank is quoted in the base input; the slot still gets its copy.
TEST(MultiChemicalSlots, QuotedMetFileNameIsCopiedIntoTheSlot)
{
    SeriesFixture series;
    series.writeFile("met/day one.sfc", "surface\n");
    series.setCotab({{"METFILE", "met\\day one.sfc"}});
    // The base input has to be written again after the met file name changes, because the slot's
    // run is made from it.
    ASSERT_TRUE(series.write().isWritten);
    // Confirms the starting point: the backslash has become a forward slash and the blank has
    // brought in the quotes. Without the quotes the test would pass without touching the case it
    // is for.
    ASSERT_TRUE(readAll(series.path("runs/one.inp")).contains("   SURFFILE \"met/day one.sfc\""));
    const qint64 id = series.addMcRun("Toluene");
    MultiChemicalSlots runner(*series.runbase, {}, nullptr);
    runner.StartRun(series.base, id);
    series.waitForSlots(runner);
    EXPECT_EQ(QDir(series.path("mcruns/1/met")).entryList(QDir::Files, QDir::Name),
              (QStringList{"day one.sfc", "day.pfl"}));
}

// Both failures happen while the run is being prepared, so no program starts: the slot is free
// again at once, one status line says so, and no input file is left in the slot.
TEST(MultiChemicalSlots, PreparationFailures)
{
    struct Case
    {
        const char* name;
        double emission;
        bool removeBaseInput;
        // Left empty for the missing base input, whose first message is checked by its beginning
        // only.
        QStringList messages;
    };
    const Case kCases[] = {
        {"no source emits", 0, false,
         {"Could not create MC run for mcrunid = 1\nMC Run Manager, MC Run Detail, MC Benzene, Emission(g/s) (run 1): "
          "no source has an emission above 0 g/s"}},
        {"base run input missing", 1, true, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new series for each case, so the run's id is 1 both times, as the expected texts
        // require.
        SeriesFixture series;
        const qint64 id = series.addMcRun("Benzene", c.emission);
        if (c.removeBaseInput) {
            QFile::remove(series.path("runs/one.inp"));
        }
        MultiChemicalSlots runner(*series.runbase, {}, nullptr);
        runner.StartRun(series.base, id);
        // No waitForSlots is needed, since the failure is known by the time StartRun returns.
        EXPECT_FALSE(runner.isAnyBusy());
        EXPECT_EQ(runner.statusLines(), QStringList{"Run # 1 was not started"});
        const QStringList texts = series.env.prompter().texts();
        if (c.removeBaseInput) {
            ASSERT_EQ(texts.size(), 2);
            EXPECT_TRUE(texts[0].startsWith("Cannot open file")) << texts[0].toStdString();
            EXPECT_EQ(texts[1], "MC run function returned error value 1");
        } else {
            EXPECT_EQ(texts, c.messages);
        }
        EXPECT_TRUE(QDir(series.path("mcruns/1/runs")).entryList({"*.inp"}, QDir::Files).isEmpty());
    }
}

// A program that cannot be started does not cut the queue short, unlike a run ended by the user:
// all three runs are tried and reported, and only then does the slot end, once.
TEST(MultiChemicalSlots, MissingProgramIsReportedAndTheQueueStops)
{
    SeriesFixture series;
    QFile::remove(series.programs.path() + "/aermod");
    const QList<qint64> ids{series.addMcRun("A"), series.addMcRun("B"), series.addMcRun("C")};
    QStringList status;
    // The callback receives one text for each of the three failed starts. It holds status by
    // reference, so status is declared before the runner and outlives it.
    MultiChemicalSlots runner(*series.runbase, [&status](const QString& text) {
        status << text;
        return true;
    }, nullptr);
    runner.StartBatch(series.base, ids, 2);
    series.waitForSlots(runner);
    const QStringList lines = runner.statusLines();
    EXPECT_EQ(countOf(lines, "The AERMOD run did not complete successfully."), 3);
    EXPECT_TRUE(lines.filter("could not be found.").size() == 3) << lines.join('|').toStdString();
    EXPECT_EQ(countOf(lines, "Ending batch run for CPU 1"), 1);
    EXPECT_EQ(status.size(), 3);
    EXPECT_TRUE(status.first().endsWith("could not be found!")) << status.first().toStdString();
}

// Plants a large file among the results, then counts timer events between the program's end and
// the slot's end. A copy that blocked the event loop would leave the two counts equal.
TEST(MultiChemicalSlots, ResultCopyLeavesTheWindowLiveAndEndsWhole)
{
    SeriesFixture series;
    const qint64 id = series.addMcRun("Benzene");
    MultiChemicalSlots runner(*series.runbase, {}, nullptr);
    runner.StartRun(series.base, id);
    // The end is handled only once events are processed, so the file is in place by then.
    QByteArray block(1 << 20, '\0');
    for (int i = 0; i < block.size(); ++i) {
        block[i] = char('A' + i % 26);
    }
    QFile postFile(series.path("mcruns/1/runs/hourly.pst"));
    ASSERT_TRUE(postFile.open(QIODevice::WriteOnly));
    constexpr int kMegabytes = 96;
    for (int i = 0; i < kMegabytes; ++i) {
        // The first byte carries the block's number, so blocks differ from one another. After the
        // loop the buffer holds the last one, number 95, which the end of the copy is compared
        // with.
        block[0] = char(i);
        ASSERT_EQ(postFile.write(block), block.size());
    }
    postFile.close();

    // Timer events counted from the program's end to the slot's end: the copy in between.
    int ticks = 0;
    // -1 means the moment has not come yet; the ticker relies on this to tell when copying may
    // have begun.
    int ticksAtProgramEnd = -1;
    int ticksAtSlotEnd = -1;
    bool wasProgramActiveWhileCopying = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        // True only after the program has ended and while its slot is still busy, which is the
        // time of the copy.
        if (ticksAtProgramEnd >= 0 && runner.isBusy(1)) {
            wasProgramActiveWhileCopying |= runner.isStillActive(1);
        }
    });
    QObject::connect(&runner, &MultiChemicalSlots::statusChanged, [&] {
        if (runner.statusLines().last().endsWith("has completed")) {
            ticksAtProgramEnd = ticks;
        }
    });
    QObject::connect(&runner, &MultiChemicalSlots::slotEnded, [&] { ticksAtSlotEnd = ticks; });
    // An interval of 0 fires whenever the event loop comes round, so even a short return to it is
    // counted.
    ticker.start(0);
    series.waitForSlots(runner);

    // Had the run never completed, the count would still be -1 and the comparison below would pass
    // for nothing.
    ASSERT_GE(ticksAtProgramEnd, 0);
    EXPECT_GT(ticksAtSlotEnd, ticksAtProgramEnd) << "no event was processed while the results were copied";
    EXPECT_FALSE(wasProgramActiveWhileCopying); // shutdown has no program to ask about
    QFile copy(series.path("mcruns/hourly.pst"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    ASSERT_EQ(copy.size(), qint64(kMegabytes) << 20);
    ASSERT_TRUE(copy.seek(copy.size() - block.size()));
    EXPECT_EQ(copy.read(block.size()), block);
    // No file with the .copying ending may be left once the slot has ended.
    EXPECT_TRUE(QDir(series.path("mcruns")).entryList({"*.copying"}, QDir::Files).isEmpty());
    EXPECT_EQ(runner.statusLines(), (QStringList{"Run # 1 has started", "Run for MC_Benzene.inp has completed"}));
}

// Calls the copy on its own, without a runner, with one file that can be replaced and one that
// cannot.
TEST(MultiChemicalSlots, CopyResultFilesReplacesAndNamesWhatItCouldNotCopy)
{
    TestEnvironment env;
    const QString source = env.filePath("slot/runs");
    const QString target = env.filePath("mcruns");
    writeFixture(source + "/a.inp", "new input\r\n");
    writeFixture(source + "/a.out", "new output\r\n");
    writeFixture(target + "/a.inp", "older input\r\n");
    QDir().mkpath(target + "/a.out"); // a folder where the output goes cannot be replaced

    const ResultCopy copy = CopyResultFiles(source, target);
    // isListed only tells that the source folder could be read. It stays true when single files
    // fail, and those are named in uncopied by their source path.
    EXPECT_TRUE(copy.isListed);
    EXPECT_EQ(readAll(target + "/a.inp"), "new input\r\n");
    EXPECT_EQ(copy.uncopied, QStringList{source + "/a.out"});
    // The a.out folder is not listed because only files are asked for.
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{"a.inp"});

    const ResultCopy missing = CopyResultFiles(env.filePath("none"), target);
    EXPECT_FALSE(missing.isListed);
    EXPECT_EQ(missing.error, "The folder " + env.filePath("none") + " does not exist");
}

// When the results cannot be copied, the user is prompted and the slot's remaining queue is
// dropped, so B never starts.
TEST(MultiChemicalSlots, LostRunsFolderEndsTheSlotsChain)
{
    SeriesFixture series;
    const QList<qint64> ids{series.addMcRun("A"), series.addMcRun("B")};
    // The folder goes once the program has written its output and waits to end, so the
    // removal does not meet files still being made.
    StandinSwitches slow{{"STANDIN_RUN_MS", "1000"}};
    MultiChemicalSlots runner(*series.runbase, {}, nullptr);
    runner.StartBatch(series.base, ids, 2);
    // Waits for the output while events go on being processed; the 60000 ms are only an upper
    // limit.
    ASSERT_TRUE(QTest::qWaitFor([&series] { return QFile::exists(series.path("mcruns/1/runs/MC_A.out")); }, 60000));
    ASSERT_TRUE(QDir(series.path("mcruns/1/runs")).removeRecursively());
    series.waitForSlots(runner);
    const QStringList texts = series.env.prompter().texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], "Could not copy the model result files. Error: The folder "
                            + series.path("mcruns/1/runs") + " does not exist");
    EXPECT_EQ(texts[1], "Ending Run");
    const QStringList lines = runner.statusLines();
    EXPECT_EQ(countOf(lines, "Run # 2 has started"), 0);
    EXPECT_EQ(lines.last(), "1 queued runs were not started");
}

namespace {

// The series' runs by the public AERMOD where this machine has it, by its stand-in otherwise.
void usePublicAermod(SeriesFixture& series)
{
    // The fixture's program goes first, so that the one installed next under the same name is the
    // one the runner finds.
    QFile::remove(series.programs.path() + "/aermod");
    series.programs.installModel("aermod", "aermod_standin", "aermod");
}

} // namespace

// Three chemicals share two slots, so one of them has to wait in the queue and reuse a slot's
// folder. Its results must not mix with those of the chemical before it.
TEST(MultiChemicalSlotsPublic, ABatchOfThreeChemicalsLeavesThreeSetsOfResults)
{
    SeriesFixture series;
    usePublicAermod(series);
    series.setCotab({{"ERRORFIL", "errors.lst"}}); // written beside the slot's runs folder
    const QList<qint64> ids{series.addMcRun("Benzene", 1.5), series.addMcRun("Toluene", 3),
                            series.addMcRun("Xylene", 0.5)};
    MultiChemicalSlots runner(*series.runbase, {}, nullptr);
    runner.StartBatch(series.base, ids, 3);
    series.waitForSlots(runner);

    QMap<QString, QString> maxima;
    for (const char* chemical : {"Benzene", "Toluene", "Xylene"}) {
        SCOPED_TRACE(chemical);
        EXPECT_EQ(countOf(runner.statusLines(), QString("Run for MC_") + chemical + ".inp has completed"), 1);
        const QString stem = series.path(QString("mcruns/MC_") + chemical);
        for (const char* ending : {".inp", ".mrn", ".out", "_plt1.plf", "_errors.lst"}) {
            // QFileInfo gives size 0 for a file that does not exist, so this catches missing and
            // empty files alike.
            EXPECT_GT(QFileInfo(stem + ending).size(), 0) << ending;
        }
        const QStringList plot = QString::fromLatin1(readAll(stem + "_plt1.plf")).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(plot.size(), 8 + 9); // the header and the grid's nine receptors
        // value(0) gives an empty string when no maximum was found. Two such results would be
        // equal and fail the comparisons below.
        maxima[chemical] = highestValues(QString::fromLatin1(readAll(stem + ".out"))).value(0);
    }
    // Each chemical's own emissions: three different results.
    EXPECT_NE(maxima["Benzene"], maxima["Toluene"]);
    EXPECT_NE(maxima["Toluene"], maxima["Xylene"]);
}

// AERMOD ends with exit code 0 after refusing an input: a refused chemical is never said to
// have completed, and AERMOD's fatal line is shown.
TEST(MultiChemicalSlotsPublic, ARefusedChemicalIsNotReportedDone)
{
    SeriesFixture series;
    usePublicAermod(series);
    // The surface file ends a day before the run's period does.
    const QStringList surface = QString::fromLatin1(readAll(series.path("met/day.sfc"))).split('\n');
    // split took the line ends away, so join puts them back and the last line gets its own. This
    // must be done before StartRun, as the slot works on copies of the met files.
    series.writeFile("met/day.sfc", surface.mid(0, 25).join('\n').toLatin1() + "\n");
    const qint64 id = series.addMcRun("Benzene");
    MultiChemicalSlots runner(*series.runbase, {}, nullptr);
    runner.StartRun(series.base, id);
    series.waitForSlots(runner);
    const QStringList lines = runner.statusLines();
    EXPECT_EQ(countOf(lines, "Run for MC_Benzene.inp has completed"), 0);
    const qsizetype failed = lines.indexOf("Run for MC_Benzene.inp did not complete");
    ASSERT_GE(failed, 0) << lines.join('|').toStdString();
    // value() gives an empty string past the end of the list, so a missing line fails the check
    // rather than reading out of range.
    EXPECT_EQ(lines.value(failed + 1), "The AERMOD run did not complete successfully.");
    EXPECT_TRUE(lines.value(failed + 2).startsWith("MX E580")) << lines.join('|').toStdString();
    // The refused run's output is still copied to mcruns, where AERMOD's own account of the
    // failure can be read.
    EXPECT_TRUE(readAll(series.path("mcruns/MC_Benzene.out")).contains("AERMOD Finishes UN-successfully"));
}
