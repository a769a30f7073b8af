// The scenario page end to end with the project's own Tallyrun: a batch of three scenarios
// over three workers, a single run, their reports against Tallyrun run by hand on the same
// control files, the ranked maxima view and the archive.

#include "resultfixture.h"
#include "aermodcase.h"
#include "scenariofixture.h"
#include "scenarios/scenariopage.h"
#include "scenarios/rankedmaximadialog.h"
#include "scenarios/scenarioarchive.h"
#include "appstate/workingstate.h"
#include "projectdb/tablecursor.h"
#include "scenarios/newscenariodialog.h"
#include "common/modal.h"
#include "mainwindow/shutdown.h"
#include "projectdb/textfileviewer.h"
#include "scenarios/scenarioreruns.h"
#include "../runs/programfolder.h"
#include "../plots/plotfilefixture.h"
#include "plots/plotwindow.h"
#include "projectdb/roweditview.h"
#include "runs/scenarioprogressdialog.h"
#include "rowmoves.h"
#include "typing.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QProcess>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>

#include <zip.h>

#include <functional>

namespace {

constexpr int kLongestRunMs = 120000; // a bound for a stuck program, not a timing

class ScenarioPageWithRuns : public ScenarioFixture
{
public:
    ScenarioPageWithRuns()
    {
        addPoint("STK1");
        addPoint("STK2");
        EXPECT_TRUE(write().isWritten);
        // Five years, so the report has a plot file for each; a blank slot ends the sources.
        writeResultFile(path("runs/base.nc1").toStdString(),
                        makeResultFixture(3, {"STK1", "STK2", ""}, hourlyStamps(2017010101, 43824)));
        QDir().mkpath(programs());
        QFile::link(qEnvironmentVariable("BREVOLAN_BIN_DIR") + "/Tallyrun", programs() + "/Tallyrun");
        main.projectDir = projectDir();
        main.programDir = programs();
        main.currentRunId = kRunId;
        main.Frunfile = "runs\\one.inp";
        main.particulateDecided = true;
        runbase->openView(runbase->Cotab());
        runbase->runCursor().moveTo(0);
        a = addScenario("S1_A", "Benzene", {{"STK1", 2}});
        b = addScenario("S1_B", "Toluene", {{"STK2", 3}});
        c = addScenario("S1_C", "Xylene", {{"STK1", 1}, {"STK2", 5}});
        runbase->OpenScenarioRuns(kRunId);
        page = std::make_unique<ScenarioPage>(*runbase, main, nullptr);
    }

    QString programs() const { return env.filePath("programs"); }

    void select(const QList<int>& rows)
    {
        page->grmrun->clearSelection();
        for (const int row : rows) {
            page->grmrun->selectionModel()->select(runbase->fdqMRuns().index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    void waitForRuns()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !page->HasRunningBatch(); }, kLongestRunMs));
    }

    // Tallyrun run by hand in a copy of a working folder, laid out as the project is.
    QString runByHand(const QString& folder)
    {
        const QString hand = env.filePath("hand");
        const QString relative = QDir(projectDir()).relativeFilePath(folder);
        QDir().mkpath(hand + "/runs");
        QDir().mkpath(hand + "/" + relative);
        QFile::copy(path("runs/base.nc1"), hand + "/runs/base.nc1");
        for (const char* file : {"procnc.cnt", "batchfile.mrn"}) {
            QFile::copy(folder + "/" + file, hand + "/" + relative + "/" + file);
        }
        QProcess tallyrun;
        tallyrun.setWorkingDirectory(hand + "/" + relative);
        tallyrun.start(programs() + "/Tallyrun", {});
        EXPECT_TRUE(tallyrun.waitForFinished(kLongestRunMs));
        EXPECT_EQ(tallyrun.exitCode(), 0);
        return hand;
    }

    // Opens the editor of a cell of the detail grid, as a click on the cell does.
    QLineEdit* openCell(int row, const char* column)
    {
        QSqlTableModel& sources = runbase->fdqScenarioSources();
        const QModelIndex cell = sources.index(row, sources.fieldIndex(column));
        page->srcemiss->setCurrentIndex(cell);
        page->srcemiss->edit(cell);
        return qobject_cast<QLineEdit*>(page->srcemiss->indexWidget(cell));
    }

    // The stored rows of a scenario, "id=emission" in stored order.
    QStringList storedRows(int mrunId)
    {
        QSqlQuery query(runbase->database());
        query.prepare("SELECT sstackSourceID, sstackEmiss FROM scenstack WHERE sstackMRUNID = ? ORDER BY sstackID");
        query.addBindValue(mrunId);
        EXPECT_TRUE(query.exec());
        QStringList rows;
        while (query.next()) {
            rows << query.value(0).toString() + "=" + query.value(1).toString();
        }
        return rows;
    }

    WorkingState main;
    int a = 0, b = 0, c = 0;
    std::unique_ptr<ScenarioPage> page;
};

std::string withInput(const QByteArray& input, const QByteArray& report)
{
    QByteArray expected = input;
    QList<QByteArray> lines = report.split('\n');
    if (lines.last().isEmpty()) {
        lines.removeLast();
    }
    for (QByteArray line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        expected += line + "\r\n";
    }
    return (expected + "\r\n").toStdString();
}

QStringList entryNames(const QString& path)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    QStringList names;
    for (zip_int64_t i = 0; archive != nullptr && i < zip_get_num_entries(archive, 0); ++i) {
        names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
    }
    if (archive != nullptr) {
        zip_close(archive);
    }
    return names;
}

// The menu item of a page button, triggered as a click does.
void clickMenuItem(QToolButton* button, const QString& caption)
{
    for (QAction* action : button->menu()->actions()) {
        if (action->text() == caption) {
            ASSERT_TRUE(action->isEnabled()) << caption.toStdString();
            action->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no menu item " << caption.toStdString();
}

// The main window's AERMOD slots when no run is going.
class NoSlots : public ProcessSlots
{
public:
    int slotCount() const override { return 0; }
    bool isBusy(int) const override { return false; }
    bool isStillActive(int) const override { return false; }
    void terminate(int) override {}
};

} // namespace

TEST(ScenarioPage, BatchOverThreeWorkersMatchesTallyrunByHand)
{
    ScenarioPageWithRuns run;
    run.page->workerLimit = 3;
    run.select({0, 1, 2});
    ASSERT_EQ(run.page->ExecuteBatchRuns(), 0) << run.env.prompter().lastText().toStdString();
    ASSERT_TRUE(scenarioProgressDialog && scenarioProgressDialog->isVisible());
    run.waitForRuns();
    EXPECT_EQ(run.env.prompter().texts().filter("completed execution").size(), 3)
        << run.env.prompter().texts().join('|').toStdString();
    EXPECT_FALSE(scenarioProgressDialog->isVisible()) << "the progress window goes once the work has ended";
    for (int j = 1; j <= 3; ++j) {
        const QString hand = run.runByHand(run.path("sruns/" + QString::number(j)));
        const QString runFile = QStringList{"S1_A", "S1_B", "S1_C"}[j - 1];
        SCOPED_TRACE(runFile.toStdString());
        // Our report is the scenario's AERMOD input, then Tallyrun's report, then one empty line.
        const QByteArray input = readAll(run.path("sruns/" + runFile + ".ain"));
        ASSERT_FALSE(input.isEmpty());
        const QByteArray byHand = readAll(hand + "/sruns/" + runFile + ".out");
        ASSERT_FALSE(byHand.isEmpty());
        EXPECT_EQ(readAll(run.path("sruns/" + runFile + ".out")).toStdString(), withInput(input, byHand));
        for (const char* ending : {"_1.plf", "_2.plf", "_yr_1.plf", "_yr_5.plf"}) {
            EXPECT_EQ(readAll(run.path("sruns/" + runFile + ending)), readAll(hand + "/sruns/" + runFile + ending))
                << ending;
        }
    }
    QSqlQuery stamped(run.runbase->database());
    ASSERT_TRUE(stamped.exec("SELECT COUNT(*) FROM mrun WHERE mrunLastRunEnd IS NOT NULL") && stamped.next());
    EXPECT_EQ(stamped.value(0).toInt(), 3);

    RankedMaximaDialog maxima(run.projectDir(), "S1_C", nullptr);
    const MaximaTable sources = tableOf(maxima.smgrid);
    ASSERT_EQ(sources.rows.size(), 2u);
    EXPECT_EQ(sources.rows[1][1], "STK2");
    EXPECT_EQ(sources.rows[1][2].toDouble(), 5.0);
    EXPECT_EQ(sources.headings.size(), 13); // five years
    const MaximaTable hourly = tableOf(maxima.thgrid);
    ASSERT_FALSE(hourly.rows.empty());
    EXPECT_GT(hourly.rows[0][1].toDouble(), 0);
    EXPECT_EQ(tableOf(maxima.rgrid1).rows.size(), 3u);
    maxima.thgridSelectCell(1, 0);
    const MaximaTable parts = tableOf(maxima.thapp);
    ASSERT_EQ(parts.rows.size(), 2u);
    EXPECT_NEAR(parts.rows[0][1].toDouble() + parts.rows[1][1].toDouble(), hourly.rows[0][1].toDouble(), 1e-4);
    // The contributions follow the cell highlighted however it is reached: a key, or the program.
    ASSERT_GE(hourly.rows.size(), 2u);
    maxima.show();
    maxima.thgrid->setCurrentIndex(maxima.thgrid->model()->index(0, 1));
    maxima.thgrid->setFocus();
    QTest::keyClick(maxima.thgrid, Qt::Key_Down);
    const MaximaTable second = tableOf(maxima.thapp);
    ASSERT_EQ(second.rows.size(), 2u);
    EXPECT_NEAR(second.rows[0][1].toDouble() + second.rows[1][1].toDouble(), hourly.rows[1][1].toDouble(), 1e-4);
}

TEST(ScenarioPage, SingleRunThenItsArchiveHoldsTheTenFiles)
{
    ScenarioPageWithRuns run;
    run.select({0});
    ASSERT_EQ(run.page->ExecuteCurrentRun(), 0) << run.env.prompter().lastText().toStdString();
    EXPECT_EQ(run.page->ExecuteCurrentRun(), 1); // a second start waits for the first
    run.waitForRuns();
    EXPECT_EQ(run.env.prompter().lastText(), "Scenario processor completed execution of Scenario Run!");
    QSqlQuery stamped(run.runbase->database());
    ASSERT_TRUE(stamped.exec("SELECT mrunLastRunSuccessful FROM mrun WHERE mrunID = " + QString::number(run.a))
                && stamped.next());
    EXPECT_FALSE(stamped.value(0).isNull());
    EXPECT_EQ(readAll(run.path("procnc.cnt")), "runs/base.nc1\r\n1\r\nsruns/S1_A.mrn\r\nDetailed\r\n");

    run.env.prompter().clear();
    ASSERT_TRUE(run.page->ArchiveScenarioFiles(run.a));
    const QString archive = run.path("sruns/archive/S1_A.zip");
    EXPECT_EQ(entryNames(archive), scenarioFileNames("S1_A"));
    EXPECT_EQ(run.env.prompter().lastText(), "Archive file " + archive + " has been created.");
}

// After Start Run for Scenario on the second row, that row stays highlighted: the row View
// Output acts on is the one shown.
TEST(ScenarioPage, TheRowARunStartedOnStaysHighlightedAfterTheRun)
{
    ScenarioPageWithRuns run;
    QSqlTableModel& list = run.runbase->fdqMRuns();
    ASSERT_TRUE(list.select()); // read once with the page there, as the program reads it
    run.page->grmrun->setCurrentIndex(list.index(1, 1));
    ASSERT_EQ(run.page->currentMrunId, run.b);
    ASSERT_EQ(run.page->ExecuteCurrentRun(), 0) << run.env.prompter().lastText().toStdString();
    run.waitForRuns();
    const int row = run.page->grmrun->currentIndex().row();
    EXPECT_EQ(list.index(row, 0).data().toInt(), run.b);
    EXPECT_EQ(highlightedRows(run.page->grmrun), std::vector<int>{row});
    EXPECT_EQ(run.page->currentMrunId, run.b);
}

// The list shows the date a run stamps once the run has ended, and keeps what was typed into
// the scenario's fields meanwhile.
TEST(ScenarioPage, TheListShowsTheRunDateOnceTheRunHasEnded)
{
    ScenarioPageWithRuns run;
    QSqlTableModel& list = run.runbase->fdqMRuns();
    const int dateColumn = list.fieldIndex("mrunLastRunEnd");
    const int descriptionColumn = list.fieldIndex("mrunDescription");
    run.page->grmrun->setCurrentIndex(list.index(0, 1));
    ASSERT_EQ(run.page->currentMrunId, run.a);
    run.select({0});
    ASSERT_TRUE(list.data(list.index(0, dateColumn)).isNull());
    ASSERT_EQ(run.page->ExecuteCurrentRun(), 0) << run.env.prompter().lastText().toStdString();
    ASSERT_TRUE(list.setData(list.index(0, descriptionColumn), "typed while it ran"));
    run.waitForRuns();

    EXPECT_FALSE(list.data(list.index(0, dateColumn)).toString().isEmpty());
    EXPECT_EQ(list.data(list.index(0, descriptionColumn)).toString(), "typed while it ran");
    EXPECT_EQ(run.page->currentMrunId, run.a);
    QSqlQuery stored(run.runbase->database());
    ASSERT_TRUE(stored.exec("SELECT mrunDescription FROM mrun WHERE mrunID = " + QString::number(run.a))
                && stored.next());
    EXPECT_EQ(stored.value(0).toString(), "typed while it ran");
}

// The data lines of a plot file: its header names the scenario.
QStringList plotRows(const QString& path)
{
    QStringList rows;
    for (const QByteArray& line : readAll(path).split('\n')) {
        if (!line.startsWith('*')) {
            rows << QString::fromLatin1(line);
        }
    }
    return rows;
}

// A scenario that names a base source in other letters and one the base file lacks. The first
// is taken by the scenario's input as by the processor, so the scenario answers as the same
// scenario spelt as the base run; the other is named when the scenario is saved and when it
// has run, and the run is not recorded as a success.
TEST(ScenarioPage, SourcesAreTakenByOneRuleAndAnUnknownOneIsNamed)
{
    ScenarioPageWithRuns run;
    const int d = run.addScenario("S1_D", "Benzene", {{"stk1", 2}, {"VOL2", 4}});
    run.runbase->OpenScenarioRuns(RunFixture::kRunId);
    run.page->grmrun->setCurrentIndex(run.runbase->fdqMRuns().index(3, 1));
    ASSERT_EQ(run.page->currentMrunId, d);
    run.env.prompter().clear();
    run.page->SourceScenarioClick();
    EXPECT_EQ(run.env.prompter().texts(),
              (QStringList{"Stack Scenario has been saved!",
                           "The base run has no source VOL2: its base file holds no values for it, so the scenario's "
                           "results would leave its emission out. Take it out of the scenario, or make it a source "
                           "of the base run and run that again."}));

    run.select({3});
    ASSERT_EQ(run.page->ExecuteCurrentRun(), 0) << run.env.prompter().lastText().toStdString();
    run.waitForRuns();
    EXPECT_EQ(run.env.prompter().lastText().toStdString(),
              "The scenario run is not complete: the base file holds no values of these sources, whose emissions "
              "the results leave out:\nS1_D: VOL2\nTake them out of the scenario, or make them sources of the "
              "base run and run it again.");
    QSqlQuery stamped(run.runbase->database());
    ASSERT_TRUE(stamped.exec("SELECT mrunLastRunEnd, mrunLastRunSuccessful FROM mrun WHERE mrunID = "
                             + QString::number(d))
                && stamped.next());
    EXPECT_FALSE(stamped.value(0).isNull());
    EXPECT_TRUE(stamped.value(1).isNull());
    EXPECT_TRUE(readAll(run.path("sruns/S1_D.ain")).contains("   LOCATION STK1 "));
    // The report says so too, in a line before its title, where no reader of its parts looks.
    const QByteArray notComplete = "\r\n This run is not complete: the base file holds no values of these sources, "
                                   "whose emissions the results leave out: VOL2\r\n Brevolan V3 multi-run analysis of ";
    EXPECT_TRUE(readAll(run.path("sruns/S1_D.out")).contains(notComplete));
    RankedMaximaDialog maxima(run.projectDir(), "S1_D", nullptr);
    const MaximaTable sources = tableOf(maxima.smgrid);
    ASSERT_EQ(sources.rows.size(), 1u);
    EXPECT_EQ(sources.rows[0][1], "STK1");
    EXPECT_FALSE(tableOf(maxima.thgrid).rows.empty());
    // So do the windows that show the results: the maxima, the page, a contour plot.
    const QString vol2 = "This run is not complete: the base file holds no values of these sources, whose "
                         "emissions the results leave out: VOL2";
    EXPECT_EQ(maxima.leftOut->text(), vol2);
    EXPECT_FALSE(maxima.leftOut->isHidden());
    EXPECT_EQ(run.page->leftOutNotice->text(), "S1_D: " + vol2);
    EXPECT_FALSE(run.page->leftOutNotice->isHidden());
    const auto contourNote = [&run](const QString& runFile) {
        const QString plotFile = run.path("sruns/" + runFile + "_1.plf");
        writeFixture(plotFile, (aermodPlotLines(hillGrid(21, 100)).join("\r\n") + "\r\n").toLatin1());
        run.main.surferAvailable = "YES";
        run.env.prompter().queueAnswer(Prompter::Answer::Yes);
        run.env.prompter().queueFiles({plotFile});
        run.env.prompter().queueAnswer(Prompter::Answer::No); // no blanking
        run.page->ViewContourPlot1Click();
        QString note = "no plot window";
        for (PlotWindow* window : run.page->findChildren<PlotWindow*>()) {
            if (window->isVisible()) {
                note = window->view->picture().note;
                window->close();
            }
        }
        return note;
    };
    EXPECT_EQ(contourNote("S1_D"), vol2);
    QString viewerNotice = "no viewer";
    installModalHandler([&viewerNotice](QDialog& dialog) {
        viewerNotice = dynamic_cast<TextFileViewer&>(dialog).notice->text();
        return int(QDialog::Rejected);
    });
    run.page->ViewOutputClick();
    installModalHandler({});
    EXPECT_EQ(viewerNotice, vol2);
    // A batch's report says it as well.
    QFile::remove(run.path("sruns/S1_D.out"));
    run.select({3});
    ASSERT_EQ(run.page->ExecuteBatchRuns(), 0) << run.env.prompter().lastText().toStdString();
    run.waitForRuns();
    EXPECT_TRUE(run.env.prompter().lastText().startsWith("The scenario run is not complete: "));
    EXPECT_TRUE(readAll(run.path("sruns/S1_D.out")).contains(notComplete));

    run.select({0}); // S1_A: STK1 at 2 g/s
    ASSERT_EQ(run.page->ExecuteCurrentRun(), 0);
    run.waitForRuns();
    for (const char* ending : {"_1.plf", "_2.plf", "_yr_1.plf"}) {
        SCOPED_TRACE(ending);
        const QStringList rows = plotRows(run.path(QString("sruns/S1_D") + ending));
        EXPECT_GT(rows.size(), 1);
        EXPECT_EQ(rows, plotRows(run.path(QString("sruns/S1_A") + ending)));
    }
    // A complete run's windows say nothing of the kind.
    run.page->grmrun->setCurrentIndex(run.runbase->fdqMRuns().index(0, 1));
    ASSERT_EQ(run.page->currentMrunId, run.a);
    EXPECT_TRUE(run.page->leftOutNotice->isHidden());
    EXPECT_EQ(RankedMaximaDialog(run.projectDir(), "S1_A", nullptr).leftOut->text(), "");
    EXPECT_EQ(contourNote("S1_A"), "");
}

TEST(ScenarioPage, AFailedRunIsNeverStampedAsDone)
{
    ScenarioPageWithRuns run;
    QFile::remove(run.path("runs/base.nc1"));
    writeFixture(run.path("runs/base.nc1"), "not a netCDF file");
    run.select({1});
    ASSERT_EQ(run.page->ExecuteCurrentRun(), 0);
    run.waitForRuns();
    EXPECT_TRUE(run.env.prompter().lastText().startsWith("Scenario processor returned error value:  "))
        << run.env.prompter().lastText().toStdString();
    QSqlQuery stamped(run.runbase->database());
    ASSERT_TRUE(stamped.exec("SELECT COUNT(*) FROM mrun WHERE mrunLastRunEnd IS NOT NULL "
                             "OR mrunLastRunSuccessful IS NOT NULL")
                && stamped.next());
    EXPECT_EQ(stamped.value(0).toInt(), 0);
}

TEST(ScenarioPage, RunsRefusedBeforeAnythingIsWritten)
{
    ScenarioPageWithRuns run;
    run.setCotab({{"POLLUTID", "SO2"}});
    run.runbase->runCursor().reselect();
    run.select({0, 1});
    EXPECT_EQ(run.page->ExecuteBatchRuns(), 1);
    EXPECT_EQ(run.env.prompter().lastText(), "Specified Base File not found! Have you run the MULTI model?");
    run.setCotab({{"POLLUTID", "MULTIU"}});
    run.runbase->runCursor().reselect();
    QFile::remove(run.programs() + "/Tallyrun");
    EXPECT_EQ(run.page->ExecuteBatchRuns(), 2);
    EXPECT_EQ(run.env.prompter().lastText(), "Missing System Component!");
    run.select({});
    EXPECT_EQ(run.page->ExecuteBatchRuns(), 1);
    EXPECT_EQ(run.env.prompter().lastText(), "No runs have been selected!");
    EXPECT_FALSE(QFile::exists(run.path("procnc.cnt")));
}

TEST(ScenarioPage, TheDetailFollowsTheListAndItsCommands)
{
    ScenarioPageWithRuns run;
    run.page->grmrun->setCurrentIndex(run.runbase->fdqMRuns().index(2, 1));
    EXPECT_EQ(run.page->contaminant->text(), "Xylene");
    EXPECT_EQ(run.page->totsrc->text(), "  2");
    EXPECT_EQ(run.page->totemiss->text(), "            6");
    run.page->grmrun->setCurrentIndex(run.runbase->fdqMRuns().index(1, 1));
    EXPECT_EQ(run.page->contaminant->text(), "Toluene");
    EXPECT_EQ(run.page->totsrc->text(), "  1");

    // A new scenario through its dialog becomes the current row, with an empty list.
    installModalHandler([](QDialog& dialog) {
        auto& naming = dynamic_cast<NewScenarioDialog&>(dialog);
        naming.cbscenario->setCurrentText("S2");
        naming.cbscenario->lineEdit()->editingFinished();
        naming.cbxchemicals->setCurrentText("Benzene");
        naming.cbxchemicals->lineEdit()->editingFinished();
        naming.OKbuttonClick();
        return int(QDialog::Accepted);
    });
    run.page->NewRunClick();
    installModalHandler({});
    EXPECT_EQ(run.page->edscenario->text(), "S2_Benzene");
    EXPECT_EQ(run.page->totsrc->text(), "  0");
    // The list shows the new row as current, so its navigator moves on from there.
    EXPECT_EQ(run.runbase->fdqMRuns().index(run.page->grmrun->currentIndex().row(), 0).data().toInt(),
              run.page->currentMrunId);
    run.page->FromBaseRun1Click();
    EXPECT_EQ(run.page->totsrc->text(), "  2");
    // Again: no second set of sources, and it says so.
    run.page->FromBaseRun1Click();
    EXPECT_EQ(run.page->totsrc->text(), "  2");
    EXPECT_EQ(run.env.prompter().lastText(),
              "From Base Run added nothing: the list holds every source of base run 1 already.");

    // Deleting the selected scenarios after the question.
    run.select({0, 3});
    run.env.prompter().queueAnswer(Prompter::Answer::Yes);
    run.page->DeleteRunClick();
    EXPECT_EQ(run.runbase->fdqMRuns().rowCount(), 2);
    EXPECT_EQ(run.runbase->fdqMRuns().index(0, 0).data().toInt(), run.b);
    EXPECT_EQ(run.runbase->fdqMRuns().index(run.page->grmrun->currentIndex().row(), 0).data().toInt(),
              run.page->currentMrunId);
}

// The Multi Run Identifier is made only of a name and a chemical the dialog takes, whichever
// field is left last: never of a name it refuses (longer than 5 characters), nor without a
// chemical.
TEST(ScenarioPage, NewRunIdentifierIsMadeOfANameAndAChemicalItTakes)
{
    ScenarioPageWithRuns run;
    struct Case
    {
        const char* name;
        const char* chemical;
        bool isNameLeftLast;
        const char* identifier;
    };
    const Case kCases[] = {
        {"S2", "Benzene", false, "S2_Benzene"}, {"S3", "Benzene", true, "S3_Benzene"},
        {"ABCDEFG", "", false, ""},             {"ABCDEFG", "Benzene", false, ""},
        {"ABCDEFG", "Benzene", true, ""},       {"S2", "", false, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.chemical);
        QString runFile;
        QString chemical;
        QString scenario;
        NewScenarioDialog dialog(*run.runbase, run.main, runFile, chemical, scenario, nullptr);
        // Typed as the user types them, the field left last typed last.
        const std::pair<QComboBox*, QString> name{dialog.cbscenario, c.name};
        const std::pair<QComboBox*, QString> typedChemical{dialog.cbxchemicals, c.chemical};
        for (const auto& [field, text] :
             c.isNameLeftLast ? std::vector{typedChemical, name} : std::vector{name, typedChemical}) {
            typeInto(field, text);
        }
        EXPECT_EQ(dialog.EntryField->text(), c.identifier);
        // OK without an identifier stays, with what is typed, to be mended: one message says
        // why (the name's own refusal where the name is refused).
        dialog.show();
        run.env.prompter().clear();
        clickAsUser(buttonNamed(&dialog, "OK"));
        const bool isMade = QString(c.identifier) != "";
        EXPECT_EQ(dialog.isVisible(), !isMade);
        EXPECT_EQ(run.env.prompter().texts().size(), isMade ? 0 : 1) << run.env.prompter().texts().join("|").toStdString();
        EXPECT_EQ(dialog.cbxchemicals->currentText(), c.chemical);
        if (QString(c.name).size() <= 5) {
            EXPECT_EQ(dialog.cbscenario->currentText(), c.name);
        }
    }
}

// Escape and the close box in New Scenario Run are Cancel, silent as the button, whichever
// field has the focus and whether or not a name was typed.
TEST(ScenarioPage, EscapeCancelsANewScenarioRun)
{
    ScenarioPageWithRuns run;
    const int rowsBefore = run.runbase->fdqMRuns().rowCount();
    const auto closeBox = [](NewScenarioDialog& d) {
        d.show();
        d.close();
    };
    const std::pair<const char*, std::function<void(NewScenarioDialog&)>> kExits[] = {
        {"Escape in the dialog", [](NewScenarioDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"Escape in the scenario name",
         [](NewScenarioDialog& d) { QTest::keyClick(d.cbscenario->lineEdit(), Qt::Key_Escape); }},
        {"Escape on OK", [](NewScenarioDialog& d) { QTest::keyClick(d.OKbutton, Qt::Key_Escape); }},
        {"close box", closeBox},
        {"close box after a name and a chemical",
         [&closeBox](NewScenarioDialog& d) {
             d.cbscenario->setCurrentText("S9");
             d.cbscenarioExit();
             d.cbxchemicals->setCurrentText("Benzene");
             d.cbxchemicalsExit();
             closeBox(d);
         }},
    };
    for (const auto& [how, leave] : kExits) {
        SCOPED_TRACE(how);
        run.env.prompter().clear();
        installModalHandler([&](QDialog& dialog) {
            auto& naming = dynamic_cast<NewScenarioDialog&>(dialog);
            leave(naming);
            // The field with the focus is left as the dialog closes: nothing to check.
            emit naming.cbscenario->lineEdit()->editingFinished();
            emit naming.cbxchemicals->lineEdit()->editingFinished();
            return dialog.result();
        });
        run.page->NewRunClick();
        installModalHandler({});
        EXPECT_EQ(run.env.prompter().texts(), QStringList());
        EXPECT_EQ(run.runbase->fdqMRuns().rowCount(), rowsBefore);
    }
}

TEST(ScenarioPage, AermodRerunOfTheScenarioInputFromTheMenus)
{
    ScenarioPageWithRuns run;
    QFile::link(standinPath("aermod_standin"), run.programs() + "/aermod");
    // Receptors and two days of met data, as AERMOD needs them.
    writeShortMet(run.path("met"), "day");
    run.setCotab({{"SYEAR", "2024"}, {"UYEAR", "2024"}, {"STRTYR", "24"}, {"ENDYR", "24"}, {"ENDMON", "1"},
                  {"ENDDAY", "2"}, {"GCNAME", "CAR1"}, {"GCXINIT", -100}, {"GCXNUM", 3}, {"GCXDELTA", 100},
                  {"GCYINIT", -100}, {"GCYNUM", 3}, {"GCYDELTA", 100}});
    run.select({0});
    ASSERT_EQ(run.page->ExecuteCurrentRun(), 0);
    run.waitForRuns();
    ASSERT_TRUE(QFileInfo::exists(run.path("sruns/S1_A.ain")));
    run.env.prompter().clear();
    run.page->grmrun->setCurrentIndex(run.runbase->fdqMRuns().index(0, 1));

    clickMenuItem(run.page->bRun, "Create AERMOD Output");
    EXPECT_TRUE(run.page->HasRunningBatch());
    run.waitForRuns();
    EXPECT_EQ(run.env.prompter().texts(), QStringList{"AERMOD completed execution of S1_A"});
    QString shown;
    installModalHandler([&](QDialog& dialog) {
        const auto& viewer = dynamic_cast<TextFileViewer&>(dialog);
        shown = viewer.fileName() + "|" + viewer.fileKind();
        return int(QDialog::Accepted);
    });
    clickMenuItem(run.page->boutput, "View AERMOD output");
    installModalHandler({});
    EXPECT_EQ(shown, run.path("sruns/S1_A.aou") + "|AERMOD");
}

TEST(ScenarioPage, ARunningRerunHoldsOtherRunsAndIsCoveredByTheShutdownQuestion)
{
    ScenarioPageWithRuns run;
    QFile::link(standinPath("aermod_standin"), run.programs() + "/aermod");
    StandinSwitches slow{{"STANDIN_RUN_MS", "60000"}};
    writeFixture(run.path("sruns/S1_A.ain"), "CO STARTING\r\n   RUNORNOT NOT\r\nCO FINISHED\r\n");
    writeFixture(run.path("sruns/S1_B.ain"), "CO STARTING\r\n   RUNORNOT NOT\r\nCO FINISHED\r\n");
    run.page->grmrun->setCurrentIndex(run.runbase->fdqMRuns().index(0, 1));
    run.select({0, 1});
    run.page->workerLimit = 2;
    clickMenuItem(run.page->bRun, "Batch for AERMOD Output");
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.page->reruns().isStillActive(1); }, kLongestRunMs));
    EXPECT_TRUE(run.page->reruns().isStillActive(2));
    EXPECT_EQ(run.page->heldRunId(), RunFixture::kRunId); // its base run may not be deleted now
    EXPECT_EQ(run.page->ExecuteBatchRuns(), 1);
    EXPECT_EQ(run.env.prompter().lastText(), "A scenario run is still in progress. Wait until it has ended.");

    run.env.prompter().clear();
    run.env.prompter().queueAnswer(Prompter::Answer::Yes);
    NoSlots aermod;
    bool aermodRunning = false;
    EXPECT_EQ(confirmShutdown(aermodRunning, aermod, &run.page->workers()), CloseAction::Free);
    run.waitForRuns();
    EXPECT_TRUE(run.page->heldRunId().isEmpty());
    EXPECT_EQ(run.env.prompter().texts(),
              QStringList{"Scenario Model is still running. Do you still want to shut down the application?"});
    EXPECT_FALSE(QFileInfo::exists(run.path("sruns/S1_A.aou")));
    clickMenuItem(run.page->boutput, "View AERMOD output");
    EXPECT_EQ(run.env.prompter().lastText(), "Requested File does not Exist");
}

// A value typed into the grid is written when the user leaves its row, and everything that
// reads or replaces the list writes it first: the totals, the files, the imports, the runs.
TEST(ScenarioPage, GridEditsAreWrittenBeforeAnythingReadsTheList)
{
    struct Case
    {
        const char* what;
        std::function<void(ScenarioPageWithRuns&)> after; // what follows the typing, editor still open
        QStringList rows;                         // scenario C's stored rows afterwards
    };
    const Case kCases[] = {
        {"leaving the row",
         [](ScenarioPageWithRuns& run) {
             run.page->srcemiss->setCurrentIndex(run.runbase->fdqScenarioSources().index(1, 2));
             QCoreApplication::processEvents();
         },
         {"STK1=7", "STK2=5"}},
        {"Save Emissions to File",
         [](ScenarioPageWithRuns& run) {
             clickMenuItem(run.page->bsave, "Save Emissions to File");
             EXPECT_EQ(readAll(run.path("sruns/S1_C.csv")),
                       "STK1,POINT,     7.000000000\r\nSTK2,POINT,     5.000000000\r\n");
         },
         {"STK1=7", "STK2=5"}},
        {"the analyser's emission list",
         [](ScenarioPageWithRuns& run) {
             EXPECT_TRUE(run.page->WriteEmissDat());
             EXPECT_TRUE(readAll(run.path("sruns/emiss.dat")).contains("STK1              7.000000000"));
         },
         {"STK1=7", "STK2=5"}},
        // The list holds every base source: nothing is added twice.
        {"Import > From Base Run", [](ScenarioPageWithRuns& run) { run.page->FromBaseRun1Click(); },
         {"STK1=7", "STK2=5"}},
        {"the detail page's scenario navigator",
         [](ScenarioPageWithRuns& run) {
             run.page->navscenarios->press(RowNavigator::Button::First);
             EXPECT_EQ(run.page->contaminant->text(), "Benzene");
         },
         {"STK1=7", "STK2=5"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ScenarioPageWithRuns run;
        run.page->grmrun->setCurrentIndex(run.runbase->fdqMRuns().index(2, 1));
        run.page->JvPageControl1->setCurrentIndex(1);
        QLineEdit* editor = run.openCell(0, "sstackEmiss");
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), "1.000000000") << "as the cell shows it, with its column's decimals";
        editor->setText("7");
        c.after(run);
        EXPECT_TRUE(run.page->srcemiss->isColumnHidden(0)); // the key columns stay hidden
        EXPECT_EQ(run.storedRows(run.c), c.rows);
        EXPECT_FALSE(run.runbase->fdqScenarioSources().isDirty());
        if (run.page->currentMrunId == run.c) {
            EXPECT_EQ(run.page->totemiss->text().trimmed().toDouble(), c.rows.size() == 2 ? 12 : 14);
        }
        EXPECT_TRUE(run.env.prompter().texts().filter("could not be saved").isEmpty());
    }
}

// The totals follow an edit at once, before it is written.
TEST(ScenarioPage, TotalsFollowEveryEditOfTheGrid)
{
    ScenarioPageWithRuns run;
    run.page->grmrun->setCurrentIndex(run.runbase->fdqMRuns().index(2, 1));
    run.page->JvPageControl1->setCurrentIndex(1);
    EXPECT_EQ(run.page->totsrc->text(), "  2");
    EXPECT_EQ(run.page->totemiss->text(), "            6");
    QLineEdit* editor = run.openCell(0, "sstackEmiss");
    ASSERT_NE(editor, nullptr);
    editor->setText("0.7");
    run.page->srcemiss->commitEditor();
    EXPECT_TRUE(run.runbase->fdqScenarioSources().isDirty()) << "not written yet";
    EXPECT_EQ(run.page->totemiss->text(), "          5.7");
    editor = run.openCell(1, "sstackEmiss");
    ASSERT_NE(editor, nullptr);
    editor->setText("0");
    run.page->srcemiss->commitEditor();
    EXPECT_EQ(run.page->totsrc->text(), "  1");
    EXPECT_EQ(run.page->totemiss->text(), "          0.7");
}

// However narrow the page, the totals keep room for their whole fields ("%3d", "%13.9g") and
// show their digits.
TEST(ScenarioPage, TotalsShowWhole)
{
    ScenarioPageWithRuns run;
    run.page->grmrun->setCurrentIndex(run.runbase->fdqMRuns().index(2, 1));
    run.page->JvPageControl1->setCurrentIndex(1);
    run.page->resize(600, 500);
    run.page->show();
    QLineEdit* editor = run.openCell(0, "sstackEmiss");
    ASSERT_NE(editor, nullptr);
    editor->setText("16.7");
    run.page->srcemiss->commitEditor();
    QApplication::processEvents();
    for (const auto& [box, field] : {std::pair{run.page->totsrc, 3}, std::pair{run.page->totemiss, 13}}) {
        SCOPED_TRACE(field);
        EXPECT_EQ(box->text().size(), field);
        EXPECT_GE(box->contentsRect().width(), box->fontMetrics().horizontalAdvance(QString(field, '0')));
        EXPECT_TRUE(box->alignment() & Qt::AlignRight);
        // In sight, not beyond the page's right edge.
        EXPECT_LE(box->mapTo(run.page.get(), QPoint(box->width(), 0)).x(), run.page->width());
    }
    EXPECT_EQ(run.page->totemiss->text().trimmed(), "21.7");
}

// What a scenario's columns cannot hold is refused as it is typed, with the rule: never cut.
TEST(ScenarioPage, GridValuesTheirColumnsCannotHoldAreRefusedAtEntry)
{
    struct Case
    {
        const char* column;
        const char* typed;
        const char* message;
    };
    const Case kCases[] = {
        {"sstackSourceID", "STACK_NORTH_2",
         "Manage Scenarios, Scenario Detail, Source ID (run 1): 'STACK_NORTH_2' is longer than 12 characters"},
        {"sstackEmiss", "1,5",
         "Manage Scenarios, Scenario Detail, Emission (g/s) (run 1): '1,5' is not a valid floating point value"},
    };
    ScenarioPageWithRuns run;
    run.page->grmrun->setCurrentIndex(run.runbase->fdqMRuns().index(2, 1));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.column);
        run.env.prompter().clear();
        QLineEdit* editor = run.openCell(0, c.column);
        ASSERT_NE(editor, nullptr);
        const QString before = run.page->srcemiss->currentIndex().data().toString();
        editor->setText(c.typed);
        run.page->srcemiss->commitEditor();
        EXPECT_EQ(run.env.prompter().texts(), QStringList{c.message});
        EXPECT_EQ(run.page->srcemiss->currentIndex().data().toString(), before);
        // The cell is edited again on the refused text, for the user to mend.
        QCoreApplication::processEvents();
        auto* reopened = qobject_cast<QLineEdit*>(run.page->srcemiss->indexWidget(run.page->srcemiss->currentIndex()));
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->text(), c.typed);
        reopened->setText(c.column == QString("sstackEmiss") ? "0.000000125" : "STACK_NORTH1");
        run.page->srcemiss->commitEditor();
    }
    EXPECT_TRUE(run.page->postScenarioSources());
    // A number keeps its every decimal: no spin box rounds it.
    EXPECT_EQ(run.storedRows(run.c), (QStringList{"STACK_NORTH1=1.25e-07", "STK2=5"}));

    // A chemical the emission block cannot hold is refused where it is chosen or typed.
    const QString longChemical = "Polychlorinated dibenzo-p-dioxins, total";
    const QString refusal = "The chemical name '" + longChemical + "X' is longer than 40 characters: a "
                            "scenario's chemical has at most 40.";
    run.env.prompter().clear();
    installModalHandler([&](QDialog& dialog) {
        auto& naming = dynamic_cast<NewScenarioDialog&>(dialog);
        typeInto(naming.cbscenario, "S3");
        typeInto(naming.cbxchemicals, longChemical + "X");
        EXPECT_TRUE(naming.EntryField->text().isEmpty());
        clickAsUser(naming.OKbutton);
        EXPECT_EQ(naming.result(), QDialog::Rejected);
        EXPECT_TRUE(naming.isVisible());
        clickAsUser(naming.Cancelbutton);
        return int(QDialog::Rejected);
    });
    run.page->NewRunClick();
    installModalHandler({});
    const QString place = "Manage Scenarios, Multi Run File Creation, Select the Contaminant / Chemical (run 1): ";
    EXPECT_EQ(run.env.prompter().texts(), (QStringList{place + refusal, place + refusal}));
    EXPECT_EQ(run.runbase->fdqMRuns().rowCount(), 3);
    // The scenario's own field takes no more characters than the block holds.
    EXPECT_EQ(run.page->contaminant->maxLength(), 40);
    typeInto(run.page->contaminant, longChemical, Leaving::Enter);
    EXPECT_EQ(run.runbase->fdqMRuns().index(2, run.runbase->fdqMRuns().fieldIndex("mrunChemical")).data().toString(),
              longChemical);
    // A scenario run has a chemical: an emptied field is refused, the stored one kept.
    run.env.prompter().clear();
    typeInto(run.page->contaminant, "", Leaving::Enter);
    EXPECT_EQ(run.env.prompter().texts(),
              QStringList{"Manage Scenarios, Scenario Detail, Contaminant (run 1): a value is needed here"});
    EXPECT_EQ(run.runbase->fdqMRuns().index(2, run.runbase->fdqMRuns().fieldIndex("mrunChemical")).data().toString(),
              longChemical);
}

// An emptied emission is refused where it is emptied, as letters and a negative are, and the
// stored one kept through Save Source Scenario. A scenario left without an emission (a plant
// import stores none for a source the plant has none of the chemical from) cannot be run,
// and the run says which scenario, source and field stop it.
TEST(ScenarioPage, AnEmptiedEmissionIsRefusedAndARunThatCannotBeMadeSaysWhy)
{
    ScenarioPageWithRuns run;
    ScriptedPrompter& prompter = run.env.prompter();
    run.page->grmrun->setCurrentIndex(run.runbase->fdqMRuns().index(0, 1));
    QLineEdit* editor = run.openCell(0, "sstackEmiss");
    ASSERT_NE(editor, nullptr);
    editor->setText("");
    run.page->srcemiss->commitEditor();
    EXPECT_EQ(prompter.texts(),
              QStringList{"Manage Scenarios, Scenario Detail, Emission (g/s) (run 1): a value is needed here"});
    QCoreApplication::processEvents();
    if (auto* reopened = qobject_cast<QLineEdit*>(run.page->srcemiss->indexWidget(run.page->srcemiss->currentIndex()))) {
        QTest::keyClick(reopened, Qt::Key_Escape); // the user gives up the emptied text
    }
    prompter.clear();
    clickMenuItem(run.page->bsave, "Save Source Scenario");
    EXPECT_EQ(prompter.texts(), QStringList{"Stack Scenario has been saved!"});
    EXPECT_EQ(run.storedRows(run.a), QStringList{"STK1=2"});

    QSqlQuery unset(run.runbase->database());
    ASSERT_TRUE(unset.exec(QString("UPDATE scenstack SET sstackEmiss = NULL WHERE sstackMRUNID = %1").arg(run.a)));
    run.select({0});
    prompter.clear();
    EXPECT_EQ(run.page->ExecuteCurrentRun(), 1);
    EXPECT_EQ(prompter.texts(),
              QStringList{"Could not create Multi-Run for mrunid = " + QString::number(run.a)
                          + "\nManage Scenarios, Scenario Detail, S1_A, Emission (g/s) (run 1): no source has an "
                            "emission above 0 g/s; no value is stored for STK1"});
    EXPECT_FALSE(QFile::exists(run.path("procnc.cnt")));
}

// Each Save command takes what the grid shows: an emission refused while it is still being
// typed stops it with the refusal alone, never "has been saved", and nothing is stored.
TEST(ScenarioPage, ASaveWithARefusedEmissionInItsCellIsRefused)
{
    const char* const kSaves[] = {"Save Source Scenario", "Save Emissions to Plant Base", "Save Emissions to File"};
    const char* const kTyped[] = {"-3", "abc", ""};
    for (const char* save : kSaves) {
        for (const char* typed : kTyped) {
            SCOPED_TRACE(std::string(save) + " after '" + typed + "'");
            ScenarioPageWithRuns run;
            run.page->grmrun->setCurrentIndex(run.runbase->fdqMRuns().index(0, 1));
            QLineEdit* editor = run.openCell(0, "sstackEmiss");
            ASSERT_NE(editor, nullptr);
            editor->setText(typed);
            run.env.prompter().clear();
            clickMenuItem(run.page->bsave, save);
            ASSERT_EQ(run.env.prompter().texts().size(), 1);
            EXPECT_TRUE(run.env.prompter().texts().first().startsWith(
                "Manage Scenarios, Scenario Detail, Emission (g/s) (run 1): "));
            EXPECT_EQ(run.storedRows(run.a), QStringList{"STK1=2"});
            EXPECT_FALSE(QDirIterator(run.projectDir(), {"*.csv"}, QDir::Files, QDirIterator::Subdirectories).hasNext());
            // The cell keeps the refused text for the user to mend.
            auto* held = qobject_cast<QLineEdit*>(run.page->srcemiss->indexWidget(run.page->srcemiss->currentIndex()));
            ASSERT_NE(held, nullptr);
            EXPECT_EQ(held->text(), typed);
        }
    }
}

// A row the run base refuses is never dropped without asking; kept, it stops what follows.
TEST(ScenarioPage, AnEditThatCannotBeWrittenIsDroppedOnlyWhenTheUserSays)
{
    ScenarioPageWithRuns run;
    run.page->grmrun->setCurrentIndex(run.runbase->fdqMRuns().index(2, 1));
    run.runbase->ExecuteSQL("CREATE TRIGGER refuse BEFORE UPDATE ON scenstack BEGIN SELECT RAISE(ABORT, 'locked'); END");
    QLineEdit* editor = run.openCell(0, "sstackEmiss");
    ASSERT_NE(editor, nullptr);
    editor->setText("7");
    const QString question = "The edited emissions could not be saved: locked\n\nDo you want to discard the edits?";

    run.env.prompter().queueAnswer(Prompter::Answer::No);
    run.page->srcemiss->setCurrentIndex(run.runbase->fdqScenarioSources().index(1, 4));
    QCoreApplication::processEvents();
    EXPECT_EQ(run.env.prompter().texts(), QStringList{question});
    EXPECT_TRUE(run.runbase->fdqScenarioSources().isDirty());

    run.env.prompter().clear();
    run.env.prompter().queueAnswer(Prompter::Answer::No);
    clickMenuItem(run.page->bsave, "Save Emissions to File");
    EXPECT_EQ(run.env.prompter().texts(), QStringList{question});
    EXPECT_FALSE(QFileInfo::exists(run.path("sruns/S1_C.csv")));
    run.env.prompter().queueAnswer(Prompter::Answer::No);
    run.page->grmrun->setCurrentIndex(run.runbase->fdqMRuns().index(0, 1));
    EXPECT_EQ(run.page->currentMrunId, run.c); // the scenario stays while its edit is kept
    EXPECT_EQ(run.runbase->fdqScenarioSources().index(0, 4).data().toString(), "7");

    run.env.prompter().clear();
    run.env.prompter().queueAnswer(Prompter::Answer::Yes);
    clickMenuItem(run.page->bsave, "Save Emissions to File");
    EXPECT_EQ(run.env.prompter().texts().size(), 2); // the question, then the file saved
    EXPECT_EQ(readAll(run.path("sruns/S1_C.csv")), "STK1,POINT,     1.000000000\r\nSTK2,POINT,     5.000000000\r\n");
    EXPECT_EQ(run.storedRows(run.c), (QStringList{"STK1=1", "STK2=5"}));
}

// The report's "Overwrite existing file?" answered Yes keeps the report while a check still refuses the
// run; it goes once the run starts.
TEST(ScenarioPage, OverwrittenReportStaysUntilTheRunStarts)
{
    ScenarioPageWithRuns run;
    run.select({0});
    run.writeFile("sruns/S1_A.out", "the earlier report");
    QFile::remove(run.programs() + "/Tallyrun");
    run.env.prompter().queueAnswer(Prompter::Answer::Yes);
    EXPECT_EQ(run.page->ExecuteCurrentRun(), 2);
    EXPECT_EQ(run.env.prompter().texts(),
              (QStringList{"Start Run for Scenario writes the report sruns/S1_A.out again.\nOverwrite existing file?\n"
                           "Yes deletes it as the run starts; No asks whether the scenario's files are saved in an "
                           "archive first.",
                           "Missing System Component!"}));
    EXPECT_EQ(run.env.prompter().defaultAnswerOf("Start Run for Scenario writes the report"), Prompter::Answer::No)
        << "Enter keeps it";
    EXPECT_EQ(readAll(run.path("sruns/S1_A.out")), "the earlier report");

    QFile::link(qEnvironmentVariable("BREVOLAN_BIN_DIR") + "/Tallyrun", run.programs() + "/Tallyrun");
    run.env.prompter().queueAnswer(Prompter::Answer::Yes);
    ASSERT_EQ(run.page->ExecuteCurrentRun(), 0);
    run.waitForRuns();
    EXPECT_FALSE(readAll(run.path("sruns/S1_A.out")).contains("the earlier report"));
}

// The page torn down while its list is read again (by what a child going first does): the
// reset reaches no cursor already freed. Made for the sanitizer build, where a read of the
// freed cursor is a finding.
TEST(ScenarioPage, APageDestroyedWhileItsListIsReadAgainReadsNoFreedCursor)
{
    ScenarioPageWithRuns run;
    run.page->grmrun->setCurrentIndex(run.runbase->fdqMRuns().index(1, 1));
    const QObjectList children = run.page->children();
    const auto cursor = std::find_if(children.begin(), children.end(),
                                     [](QObject* child) { return qobject_cast<TableCursor*>(child) != nullptr; });
    ASSERT_NE(cursor, children.end());
    ASSERT_NE(cursor + 1, children.end());
    QSqlTableModel& list = run.runbase->fdqMRuns();
    // The child made after the cursor goes after it, and before the list's grid.
    QObject::connect(*(cursor + 1), &QObject::destroyed, &list, [&list] { list.select(); });
    run.page.reset();
    EXPECT_GT(list.rowCount(), 0);
}

// The scenarios a command takes are those selected when it is given: a batch ending under the
// question its edits ask (its end clears the list's selection) changes nothing.
TEST(ScenarioPage, ACommandTakesTheScenariosSelectedWhenItWasGiven)
{
    struct Case
    {
        const char* command;
        std::function<void(ScenarioPageWithRuns&)> give;
        std::function<void(ScenarioPageWithRuns&)> expect;
    };
    const Case kCases[] = {
        {"Delete", [](ScenarioPageWithRuns& run) { run.page->DeleteRunClick(); },
         [](ScenarioPageWithRuns& run) {
             const QString asked = run.env.prompter().lastText();
             EXPECT_TRUE(asked.contains("S1_A") && asked.contains("S1_C")) << asked.toStdString();
             EXPECT_EQ(run.runbase->fdqMRuns().rowCount(), 3);
         }},
        {"Batch Run", [](ScenarioPageWithRuns& run) { EXPECT_EQ(run.page->ExecuteBatchRuns(), 0); },
         [](ScenarioPageWithRuns& run) {
             run.waitForRuns();
             EXPECT_TRUE(QFileInfo::exists(run.path("sruns/S1_A.out")));
             EXPECT_FALSE(QFileInfo::exists(run.path("sruns/S1_B.out")));
             EXPECT_TRUE(QFileInfo::exists(run.path("sruns/S1_C.out")));
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.command);
        ScenarioPageWithRuns run;
        run.page->grmrun->setCurrentIndex(run.runbase->fdqMRuns().index(2, 1));
        run.select({0, 2});
        run.runbase->ExecuteSQL("CREATE TRIGGER refuse BEFORE UPDATE ON scenstack BEGIN SELECT RAISE(ABORT, 'locked'); END");
        QLineEdit* editor = run.openCell(0, "sstackEmiss");
        ASSERT_NE(editor, nullptr);
        editor->setText("7");
        bool isEnded = false;
        run.env.prompter().onShown = [&run, &isEnded](const ScriptedPrompter::Shown&) {
            if (!std::exchange(isEnded, true)) {
                run.page->grmrun->clearSelection(); // as a re-run batch's end does
            }
        };
        run.env.prompter().queueAnswer(Prompter::Answer::Yes); // the edits are dropped
        run.env.prompter().queueAnswer(Prompter::Answer::No);  // nothing is deleted
        c.give(run);
        run.env.prompter().onShown = nullptr;
        EXPECT_TRUE(isEnded) << "no question was asked";
        c.expect(run);
    }
}
