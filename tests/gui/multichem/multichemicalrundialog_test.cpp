// The manager as a new user meets it: from the run page, a series of the current run is
// made, its emissions imported from a CSV file, run with the stand-in, and its output viewed.
// Then its pages as the user changes the current MC run, edits it and views its plots.

#include "../plots/plotfilefixture.h"
#include "../programfixture.h"
#include "../runs/programfolder.h"
#include "aermodcase.h"
#include "aermodinput/aermodinputwriter.h"
#include "common/typedentry.h"
#include "appstate/modelversion.h"
#include "multichemicalslotsfixture.h"
#include "multichem/multichemicalrunsearch.h"
#include "multichem/multichemicalsourcepicker.h"
#include "multichem/newmultichemicalrundialog.h"
#include "multichem/multichemicalrundialog.h"
#include "multichem/multichemicalslots.h"
#include "plots/plotwindow.h"
#include "projectdb/textfileviewer.h"
#include "runs/runpage.h"
#include "typing.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// The constructor's callback fills the run base with one run, its source and the plant's Benzene
// emission; SetUp adds the files a model run needs. Tests then drive dialogs through a modal
// handler, or build them directly on the window's run base.
class SeriesWalkTest : public testing::Test, public ProgramFixture
{
protected:
    SeriesWalkTest()
        : ProgramFixture([](RunBase& base) {
              // Rows are tied together by text keys: the padded run id in cotab and source, and
              // PL1 in cotab, plant and emiss. A key changed in one place has to change in the
              // others.
              addRun(base, "    1", "OTHER");
              exec(base, {"UPDATE cotab SET RUNFILE = 'runs\\site.inp', MODEL = 'A21112', AVERTIME1 = '1', "
                          "MODELOCONC = 1, METFILE = 'met\\day.sfc', WPROFILE = 'met\\day.pfl', SSTAT = '14735', "
                          "SYEAR = '2024', USTAT = '54775', UYEAR = '2024', STRTYR = '24', STMON = '1', "
                          "STDAY = '1', STHOUR = '1', ENDYR = '24', ENDMON = '1', ENDDAY = '2', ENDHOUR = '24', "
                          "GCNAME = 'CAR1', GCXINIT = -100, GCXNUM = 3, GCXDELTA = 100, GCYINIT = -100, "
                          "GCYNUM = 3, GCYDELTA = 100, PLANT = 'PL1'",
                          "INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT, MEMISS, STTEMP, STVEL, STDIA) "
                          "VALUES ('    1', 'STK1', 'POINT', 0, 0, 0, 30, 1, 150, 10, 2)",
                          "INSERT INTO plant.plant (ID) VALUES ('PL1')",
                          "INSERT INTO plant.emiss (PLANTID, srcid, chemName, chemEmiss) VALUES ('PL1', 'STK1', "
                          "'Benzene', 2)"});
          })
    {
    }

    void SetUp() override
    {
        // Without an open run base the steps below have nothing to work on, so set-up stops here.
        ASSERT_TRUE(window->connected);
        programs.install("aermod_standin", "aermod");
        window->programDir = programs.path();
        // Writes the meteorology under the name day in the met folder, which METFILE and WPROFILE
        // point to.
        writeShortMet(projectFile("met"), "day");
        RunModelVersion runVersion;
        RunInputContext context(runbase(), runVersion);
        context.projectDir = window->projectDir;
        context.runFile = window->Frunfile;
        context.currentRunId = window->currentRunId;
        // The base run's own input file has to be there before a series is made from it.
        ASSERT_TRUE(WriteRunInput(context, false).isWritten);
    }

    // Processes events until the slots are idle, since a run's end is reported through the event
    // loop; a plain sleep would never see it. After 60 seconds the wait ends and the assertion
    // fails.
    void waitForSlots()
    {
        QElapsedTimer guard;
        guard.start();
        while (runPage->chemicalSlots().isAnyBusy() && guard.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        ASSERT_FALSE(runPage->chemicalSlots().isAnyBusy());
    }

    // Called by the modal handler with the open manager. It goes through a new run, the import of
    // emissions, the model run and the view of its output in that order, since the later steps use
    // what the earlier ones stored.
    void walkManager(MultiChemicalRunDialog& manager)
    {
        manager.NewRunClick();
        ASSERT_EQ(manager.grmcrun->model()->rowCount(), 1);
        EXPECT_EQ(manager.grmcrun->model()->index(0, 3).data().toString(), "MC_Benzene");
        manager.JvPageControl1->setCurrentIndex(1);
        EXPECT_EQ(manager.contaminant->text(), "Benzene");

        // The second line repeats STK1 in lower case. It is dropped and its 9 is not added, so the
        // totals stay at 1 source and 2.5.
        writeFixture(projectFile("emissions.csv"), "STK1,POINT,2.5\r\nstk1,POINT,9\r\n");
        env.prompter().queueFiles({projectFile("emissions.csv")});
        manager.StacksEmissions1Click();
        EXPECT_EQ(env.prompter().lastText(), "Duplicate source removed from list: STK1");
        EXPECT_EQ(manager.totsrc->text(), "  1");
        EXPECT_EQ(manager.totemiss->text(), "             2.5");

        manager.JvPageControl1->setCurrentIndex(0);
        // The list page's current row decides which MC run is started.
        manager.grmcrun->selectRow(0);
        manager.StartRunClick();
        // The status text is complete after the run has ended, so the wait has to stand before the
        // check.
        waitForSlots();
        EXPECT_EQ(manager.MCrunStatus->toPlainText(), "Run # 1 has started\nRun for MC_Benzene.inp has completed");

        // Queued first, because the command asks for its file as soon as it is called.
        env.prompter().queueFiles({projectFile("mcruns/MC_Benzene.out")});
        manager.ViewAERMODoutput1Click();
    }

    ProgramFolder programs{env};
    QStringList viewedFiles;
};

} // namespace

TEST_F(SeriesWalkTest, ANewUserRunsAChemicalAndViewsItsOutput)
{
    // One handler serves the three dialogs by their type. The manager's branch opens the other two
    // while it is still running, so the handler is entered again inside itself.
    installModalHandler([this](QDialog& dialog) {
        if (auto* manager = dynamic_cast<MultiChemicalRunDialog*>(&dialog)) {
            walkManager(*manager);
        } else if (auto* newRun = dynamic_cast<NewMultiChemicalRunDialog*>(&dialog)) {
            newRun->cbscenario->setEditText("MC");
            newRun->cbscenarioExit();
            newRun->cbxchemicals->setCurrentIndex(newRun->cbxchemicals->findText("Benzene"));
            newRun->cbxchemicalsExit();
            newRun->OKbuttonClick();
            // 1 equals QDialog::Accepted, which tells the manager to go on with the new run; the
            // other dialogs end with 0, Rejected.
            return 1;
        } else if (auto* viewer = dynamic_cast<TextFileViewer*>(&dialog)) {
            viewedFiles << viewer->fileName();
        }
        return 0;
    });
    window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(7));
    for (QAction* action : runPage->popmcsubmit->actions()) {
        if (action->text() == "Manage MC AERMOD Runs") {
            action->trigger();
        }
    }
    EXPECT_EQ(viewedFiles, QStringList{projectFile("mcruns/MC_Benzene.out")});
    // The 2.5 comes from the CSV file. The base run's rate is 1 and the plant base holds 2, so
    // either of those would show a wrong source of the emission.
    EXPECT_TRUE(readAll(projectFile("mcruns/MC_Benzene.inp")).contains("   SRCPARAM STK1                         2.5"));
}

// A plant without chemicals gives an empty list, and the dialog says why and how a chemical
// comes to the plant.
TEST_F(SeriesWalkTest, NewRunDialogSaysWhyTheChemicalListIsEmpty)
{
    NewMultiChemicalRunDialog withChemicals(runbase().database(), "PL1", "    1", window.get());
    EXPECT_EQ(withChemicals.cbxchemicals->count(), 1);
    // isHidden is asked because the dialog itself is not shown: isVisible would be false for the
    // hint in both cases.
    EXPECT_TRUE(withChemicals.chemicalsHint->isHidden());

    // PL2 is not in the plant base, so it has no chemicals to list.
    NewMultiChemicalRunDialog without(runbase().database(), "PL2", "    1", window.get());
    EXPECT_EQ(without.cbxchemicals->count(), 0);
    EXPECT_FALSE(without.chemicalsHint->isHidden());
    EXPECT_TRUE(without.chemicalsHint->text().startsWith("Plant PL2 has no chemicals in the plant base"));
    EXPECT_TRUE(without.chemicalsHint->text().contains("Save Emissions to Plant Base"));
}

// The MC Run Identifier is made only of a name and a chemical the dialog takes, whichever field
// is left last: never of a name it refuses (longer than 5 characters), nor without a chemical.
TEST_F(SeriesWalkTest, NewRunIdentifierIsMadeOfANameAndAChemicalItTakes)
{
    // One order of typing and the identifier it must lead to; an empty identifier means that OK
    // has to refuse.
    struct Case
    {
        const char* name;
        const char* chemical;
        bool isNameLeftLast;
        const char* identifier;
    };
    const Case kCases[] = {
        {"MC", "Benzene", false, "MC_Benzene"}, {"MD", "Benzene", true, "MD_Benzene"},
        {"ABCDEFG", "", false, ""},             {"ABCDEFG", "Benzene", false, ""},
        {"ABCDEFG", "Benzene", true, ""},       {"MC", "", false, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.chemical);
        // A new dialog for each case, so no text or identifier is carried over.
        NewMultiChemicalRunDialog dialog(runbase().database(), "PL1", "    1", window.get());
        // Typed as the user types them, the field left last typed last.
        const std::pair<QComboBox*, QString> name{dialog.cbscenario, c.name};
        const std::pair<QComboBox*, QString> chemical{dialog.cbxchemicals, c.chemical};
        // The order of the pair decides which field is left last: with true the chemical is typed
        // first and the name after it.
        for (const auto& [field, text] : c.isNameLeftLast ? std::vector{chemical, name} : std::vector{name, chemical}) {
            typeInto(field, text);
        }
        EXPECT_EQ(dialog.EntryField->text(), c.identifier);
        // OK without an identifier stays, with what is typed, to be mended: one message says
        // why (the name's own refusal where the name is refused).
        dialog.show();
        // Leaving a field may already have brought a message; cleared here, the count below covers
        // the click on OK alone.
        env.prompter().clear();
        clickAsUser(buttonNamed(&dialog, "OK"));
        const bool isMade = QString(c.identifier) != "";
        EXPECT_EQ(dialog.isVisible(), !isMade);
        // A refused OK gives one message even for ABCDEFG without a chemical, where both fields
        // are at fault.
        EXPECT_EQ(env.prompter().texts().size(), isMade ? 0 : 1) << env.prompter().texts().join("|").toStdString();
        EXPECT_EQ(dialog.cbxchemicals->currentText(), c.chemical);
        // For the name of seven characters the test makes no claim about what stays in the field.
        if (QString(c.name).size() <= 5) {
            EXPECT_EQ(dialog.cbscenario->currentText(), c.name);
        }
    }
}

// While a slot runs an MC run of the base run, the run base stays open and the base run
// stays: the slot's results and its end belong to them.
TEST_F(SeriesWalkTest, ASlotRunKeepsItsRunBaseAndItsBaseRun)
{
    qint64 id = 0;
    QString error;
    ASSERT_TRUE(InsertMcRun(runbase().database(), "    1", "MC_Benzene", "Benzene", "MC", id, error));
    // A new MC run has no sources; the copy gives it the base run's STK1, so that there is an
    // emission to run with.
    ASSERT_TRUE(CopyBaseRunSources(runbase().database(), id, "    1", error)) << error.toStdString();
    // Keeps the started program busy for 60 seconds, far longer than the checks take, so the slot
    // is still active in each case. The run is ended by terminate below, not by waiting.
    StandinSwitches held{{"STANDIN_RUN_MS", "60000"}};
    MultiChemicalSlots& series = runPage->chemicalSlots();
    series.StartRun({window->projectDir, window->programDir, "    1", window->Frunfile, false}, id);
    // The start is not immediate, so the checks wait up to 20 seconds for slot 1 to become active.
    ASSERT_TRUE(QTest::qWaitFor([&] { return series.isStillActive(1); }, 20000));

    // A copy taken before the commands, to compare with the window's folder afterwards.
    const QString projectDir = window->projectDir;
    const QString switchRefusal =
        "A model run is in progress. Wait until it has ended before opening or switching a run base.";
    struct Case
    {
        const char* what;
        std::function<void()> act;
        QString text;
    };
    const Case kCases[] = {
        {"Switch Database", [this] { window->switchdatabaseClick(); }, switchRefusal},
        {"Access My Data", [this] { window->ConnecttoDatabase1Click(); }, switchRefusal},
        {"Delete Run", [this] { window->DeleteClick(); },
         "Run     1 cannot be deleted while a multi-chemical run of it is in progress. Wait until it has ended."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        env.prompter().clear();
        c.act();
        // One refusal and nothing else: no question is asked first and no second message follows.
        EXPECT_EQ(env.prompter().texts(), QStringList{c.text});
        EXPECT_TRUE(window->connected);
        EXPECT_EQ(window->projectDir, projectDir);
        // Both the base run and the MC run that refers to it must still be stored, as the running
        // slot belongs to them.
        EXPECT_EQ(column("SELECT RUNID FROM cotab"), QStringList{"    1"});
        EXPECT_EQ(column("SELECT mcrunRunID FROM mcrun"), QStringList{"    1"});
    }
    series.terminate(1);
    // Ending the process is also reported through events; the test must not take its fixture down
    // while the slot is busy.
    waitForSlots();
    EXPECT_TRUE(QFileInfo::exists(projectFile("mcruns/MC_Benzene.inp")));
    EXPECT_TRUE(QFileInfo::exists(projectFile("runs/site.inp")));
}

namespace {

// The manager over a base run with two MC runs: Benzene (1.5 g/s from each of two sources)
// and Toluene (2 g/s each).
class ManagerTest : public testing::Test
{
protected:
    // main is filled before the manager is built on it. The manager goes on reading main
    // afterwards, which the contour plot test uses to change the Surfer setting from case to case.
    ManagerTest()
    {
        main.projectDir = series.projectDir();
        main.programDir = series.programs.path();
        main.currentRunId = RunFixture::kRunId;
        main.Frunfile = "runs\\one.inp";
        benzene = series.addMcRun("Benzene", 1.5);
        toluene = series.addMcRun("Toluene", 2);
        manager = std::make_unique<MultiChemicalRunDialog>(*series.runbase, main, chemicalSlots, nullptr);
    }

    // Handlers capture the fixture or locals of a test, so the last one is removed before they are
    // gone.
    ~ManagerTest() override { installModalHandler({}); }

    // mcrunser and mcrunChemical as stored.
    QStringList storedNames(qint64 id) const
    {
        QSqlQuery query(series.runbase->database());
        query.prepare("SELECT mcrunser, mcrunChemical FROM mcrun WHERE mcrunID = ?");
        query.addBindValue(id);
        EXPECT_TRUE(query.exec() && query.next());
        return {query.value(0).toString(), query.value(1).toString()};
    }

    // Prefix, chemical, run file, number of sources and total emission, in that order;
    // shown().mid(3) therefore gives the two totals.
    QStringList shown() const
    {
        return {manager->edscenario->text(), manager->contaminant->text(), manager->mrunfile->text(),
                manager->totsrc->text(), manager->totemiss->text()};
    }

    // setText alone does not finish an edit; the Return key does, and so sets off what the dialog
    // does with an entered value.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Members are destroyed in reverse order, so the manager goes first, then the slots, then the
    // run base both were given. Keep this order when adding members.
    SeriesFixture series;
    WorkingState main;
    MultiChemicalSlots chemicalSlots{*series.runbase, {}, nullptr};
    qint64 benzene = 0;
    qint64 toluene = 0;
    std::unique_ptr<MultiChemicalRunDialog> manager;
};

} // namespace

TEST_F(ManagerTest, DetailPageFollowsEveryMoveOfTheRunList)
{
    using B = RowNavigator::Button;
    // Two sources of 1.5 g/s make 3 for Benzene, and two of 2 g/s make 4 for Toluene.
    const QStringList kBenzene{"MC", "Benzene", "MC_Benzene", "  2", totalText(3)};
    const QStringList kToluene{"MC", "Toluene", "MC_Toluene", "  2", totalText(4)};
    manager->JvPageControl1->setCurrentIndex(1);
    EXPECT_EQ(shown(), kBenzene);

    // A way to change the current MC run and what the detail page must show after it.
    struct Move
    {
        const char* how;
        std::function<void()> move;
        QStringList expected;
    };
    const Move kMoves[] = {
        {"detail page navigator, next", [this] { manager->navscenarios->press(B::Next); }, kToluene},
        {"list page navigator, first", [this] {
             // From the detail page the test turns to the list page and stays there for the
             // keyboard and mouse moves that follow.
             manager->JvPageControl1->setCurrentIndex(0);
             manager->navRuns->press(B::First);
         }, kBenzene},
        {"run list, key down", [this] { QTest::keyClick(manager->grmcrun, Qt::Key_Down); }, kToluene},
        {"run list, click", [this] {
             // Column 1 is the chemical; the click lands in the middle of the first row's cell.
             const QRect cell = manager->grmcrun->visualRect(manager->grmcrun->model()->index(0, 1));
             QTest::mouseClick(manager->grmcrun->viewport(), Qt::LeftButton, {}, cell.center());
         }, kBenzene},
        {"search", [this] {
             installModalHandler([](QDialog& dialog) {
                 auto& search = dynamic_cast<MultiChemicalRunSearch&>(dialog);
                 // Part of the name in lower case is enough to find Toluene, which is then the
                 // first row of the result.
                 search.searchtext->setText("tol");
                 search.SearchClick();
                 search.runsgrid->setCurrentIndex(search.runsgrid->model()->index(0, 0));
                 search.SelectClick();
                 return int(QDialog::Accepted);
             });
             manager->SesarchRuns1Click();
         }, kToluene},
    };
    // The key and mouse moves need a dialog that is shown and laid out.
    manager->show();
    // The moves depend on their order: each starts from the run the one before left and goes to
    // the other, so fields that did not follow would show the wrong run.
    for (const Move& move : kMoves) {
        SCOPED_TRACE(move.how);
        move.move();
        EXPECT_EQ(shown(), move.expected);
    }

    // Benzene is selected and deleted, with the confirmation answered in advance. The page must
    // then pass to the remaining run and not keep the deleted one's fields.
    manager->grmcrun->selectRow(0);
    series.env.prompter().queueAnswer(Prompter::Answer::Yes);
    manager->DeleteRunClick();
    EXPECT_EQ(shown(), kToluene);
}

// Both lists show their captions from the dialog's opening, and the totals keep room for
// their whole fields ("%3d", "%16.8g").
TEST_F(ManagerTest, ListsShowTheirCaptionsAndTotalsShowWhole)
{
    // Joins the captions of the given columns into one text, so that a failure prints the whole
    // row of them.
    const auto captions = [](const QTableView* grid, std::initializer_list<int> columns) {
        QStringList shown;
        for (const int column : columns) {
            shown << grid->model()->headerData(column, Qt::Horizontal).toString();
        }
        return shown.join('|').toStdString();
    };
    EXPECT_EQ(captions(manager->grmcrun, {0, 1, 3, 4}), "ID|Chemical|RunFile|RunID");
    EXPECT_EQ(captions(manager->srcemiss, {0, 1, 2, 3, 4}), "ID|MCRUNID|SourceID|SrcType|Emission(g/s)");
    // A base run without MC runs.
    main.currentRunId = "    2";
    // Run 2 has no MC runs, so both lists are empty; the captions must not depend on there being a
    // row.
    MultiChemicalRunDialog empty(*series.runbase, main, chemicalSlots, nullptr);
    EXPECT_EQ(captions(empty.grmcrun, {0, 1, 3, 4}), "ID|Chemical|RunFile|RunID");
    EXPECT_EQ(captions(empty.srcemiss, {0, 1, 2, 3, 4}), "ID|MCRUNID|SourceID|SrcType|Emission(g/s)");
    // A narrow dialog, to see whether the totals are squeezed or pushed beyond its right edge.
    manager->resize(420, 400);
    manager->show();
    for (const auto& [box, field] : {std::pair{manager->totsrc, 3}, std::pair{manager->totemiss, 16}}) {
        SCOPED_TRACE(field);
        // The room needed is measured as 3 or 16 zeros in the box's own font, so the check holds
        // for other fonts too.
        EXPECT_GE(box->contentsRect().width(), box->fontMetrics().horizontalAdvance(QString(field, '0')));
        EXPECT_TRUE(box->alignment() & Qt::AlignRight);
        // The box sits in nested widgets, so its right edge is first converted to the dialog's
        // coordinates.
        EXPECT_LE(box->mapTo(manager.get(), QPoint(box->width(), 0)).x(), manager->width());
    }
    // The buttons leave the dialog its width.
    EXPECT_LE(manager->minimumSizeHint().width(), 698);
}

// The totals follow an edit of the grid at once, before it is written.
TEST_F(ManagerTest, TotalsFollowEveryEditOfTheGrid)
{
    manager->JvPageControl1->setCurrentIndex(1);
    QAbstractItemModel* rows = manager->srcemiss->model();
    const int emission = 4;
    // The first source goes from 1.5 to 10 and the second keeps 1.5, which gives 11.5. The model
    // is changed directly, with no write to the table in between.
    rows->setData(rows->index(0, emission), 10.0);
    EXPECT_EQ(shown().mid(3), (QStringList{"  2", totalText(11.5)}));
    // A source at 0 no longer counts, so 2 sources become 1 and the total falls to 10.
    rows->setData(rows->index(1, emission), 0.0);
    EXPECT_EQ(shown().mid(3), (QStringList{"  1", totalText(10)}));
}

// An emission typed into the grid or the source picker takes a number only, refused naming the
// window, sheet, cell, base run and MC run.
TEST_F(ManagerTest, EmissionsRefusedNameTheirPlace)
{
    manager->JvPageControl1->setCurrentIndex(1);
    // The refusal gives the MC run by its stored id, so the text is built from the id the fixture
    // got.
    const QString owner = " (run 1, MC run " + QString::number(benzene) + "): ";
    QAbstractItemModel* rows = manager->srcemiss->model();
    const QVariant before = rows->index(0, 4).data();
    typeInCell(manager->srcemiss, rows->index(0, 4), "abc");
    EXPECT_EQ(series.env.prompter().texts(),
              QStringList{"MC Run Manager, MC Run Detail, source STK1, Emission(g/s)" + owner
                          + "'abc' is not a valid floating point value"});
    EXPECT_EQ(rows->index(0, 4).data(), before);

    installModalHandler([](QDialog& dialog) {
        auto& picker = dynamic_cast<MultiChemicalSourcePicker&>(dialog);
        picker.cbSource->setCurrentIndex(0);
        // Leaving the field brings the first refusal and OK brings the same one again, which is
        // why the text is expected twice below.
        typeInto(picker.edemiss, "x1");
        picker.OKClick();
        return dialog.result();
    });
    series.env.prompter().clear();
    revertRefusedTexts(manager.get()); // a refused cell would refuse "+" again
    // Insert opens the source picker, which the handler above fills in and tries to accept.
    manager->navSources->press(RowNavigator::Button::Insert);
    const QString refusal = "MC Run Manager, Enter Source Name, Emission (g/s)" + owner
        + "'x1' is not a valid floating point value";
    EXPECT_EQ(series.env.prompter().texts(), (QStringList{refusal, refusal}));
    // The refused picker adds no row: the list still has its two sources.
    EXPECT_EQ(rows->rowCount(), 2);
}

// Each Save command takes what the grid shows: an emission refused while it is still being
// typed stops it with the refusal alone, never "have been saved", and nothing is stored.
TEST_F(ManagerTest, ASaveWithARefusedEmissionInItsCellIsRefused)
{
    manager->JvPageControl1->setCurrentIndex(1);
    // What a message box does to the cell's editor while it shows: nothing may use it after.
    series.env.showPromptsAsModalBoxes();
    QAbstractItemModel* rows = manager->srcemiss->model();
    const QModelIndex cell = rows->index(0, 4);
    const QVariant before = cell.data();
    // Leaving::Not keeps the cell's editor open with -3 in it, so each Save command meets a value
    // that has not been entered yet.
    typeInCell(manager->srcemiss, cell, "-3", Leaving::Not);
    auto* editor = qobject_cast<QLineEdit*>(manager->srcemiss->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    // The three commands run one after the other against the same open editor; a refusal that
    // closed it would fail the next round.
    for (const char* save : {"Save MC Run Scenario", "Save Emissions to Plant Base", "Save Emissions to File"}) {
        SCOPED_TRACE(save);
        series.env.prompter().clear();
        QAction* command = nullptr;
        for (QAction* action : manager->findChildren<QAction*>()) {
            // Goes through all actions and keeps the last match, or null if there is none, which
            // the assertion catches.
            command = action->text() == save ? action : command;
        }
        ASSERT_NE(command, nullptr);
        pickAsUser(command);
        EXPECT_EQ(series.env.prompter().texts(),
                  QStringList{"MC Run Manager, MC Run Detail, source STK1, Emission(g/s) (run 1, MC run "
                              + QString::number(benzene) + "): '-3' is negative"});
        EXPECT_EQ(cell.data(), before);
        // Looks through the whole project folder, so a file saved under another name would be
        // found as well.
        EXPECT_FALSE(QDirIterator(series.projectDir(), {"*.csv"}, QDir::Files, QDirIterator::Subdirectories).hasNext());
        ASSERT_EQ(manager->srcemiss->indexWidget(cell), editor); // kept, for the user to mend
    }
}

// The close box and Escape keep an emission still being typed into its cell, as the manager
// keeps every other edit; one the cell refuses is refused, and the manager stays open with it.
TEST_F(ManagerTest, TheCloseBoxAndEscapeKeepAnEmissionStillBeingTyped)
{
    // Each way out has its own value: the second round could not pass on the 8 stored by the
    // first.
    const struct
    {
        const char* exit;
        const char* kept;
    } kExits[] = {{"close box", "8"}, {"Escape", "9"}};
    QAbstractItemModel* rows = manager->srcemiss->model();
    for (const auto& exit : kExits) {
        SCOPED_TRACE(exit.exit);
        series.env.prompter().clear();
        manager->show();
        manager->JvPageControl1->setCurrentIndex(1);
        // Taken again in each round, after the manager is shown anew, because a model index is not
        // meant to be kept across changes of its model.
        const QModelIndex cell = rows->index(0, 4);
        const QString source = rows->index(0, 2).data().toString().trimmed();
        typeInCell(manager->srcemiss, cell, "-3", Leaving::Not);
        auto* editor = qobject_cast<QLineEdit*>(manager->srcemiss->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        const auto leave = [&] {
            if (QString(exit.exit) == "Escape") {
                // The key goes to the widget with the focus, as it would from a keyboard; at this
                // point that is the cell's editor.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            } else {
                manager->close();
            }
            settleEvents();
        };
        // First exit, with -3 in the cell: the manager refuses it and must stay open.
        leave();
        EXPECT_EQ(series.env.prompter().texts(),
                  QStringList{"MC Run Manager, MC Run Detail, source " + source + ", Emission(g/s) (run 1, MC run "
                              + QString::number(benzene) + "): '-3' is negative"});
        EXPECT_TRUE(manager->isVisible());
        ASSERT_EQ(manager->srcemiss->indexWidget(cell), editor) << "kept, for the user to mend";
        // The focus has to be back in the editor, or the user could not go on typing the
        // correction.
        EXPECT_EQ(QApplication::focusWidget(), editor);

        // With the old text selected, the typed digit replaces -3 instead of being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, exit.kept);
        leave();
        EXPECT_FALSE(manager->isVisible());
        // Read from the table and not from the grid, since the value has to be stored once the
        // manager is closed.
        QSqlQuery query(series.runbase->database());
        query.prepare("SELECT mcstackEmiss FROM mcstack WHERE mcstackMCRUNID = ? AND mcstackSourceID = ?");
        query.addBindValue(benzene);
        query.addBindValue(source);
        ASSERT_TRUE(query.exec() && query.next());
        EXPECT_EQ(query.value(0).toString(), exit.kept);
    }
}

TEST_F(ManagerTest, SeriesAndChemicalEditsReachTheRunAndItsFiles)
{
    manager->JvPageControl1->setCurrentIndex(1);
    EXPECT_EQ(manager->edscenario->maxLength(), 5);
    EXPECT_EQ(manager->contaminant->maxLength(), 80);
    EXPECT_TRUE(manager->mrunfile->isReadOnly());

    const QString owner = " (run 1, MC run " + QString::number(benzene) + "): ";
    type(manager->edscenario, "");
    EXPECT_EQ(series.env.prompter().lastText(),
              "MC Run Manager, MC Run Detail, Source Scenario" + owner
                  + "The series prefix of an MC run cannot be empty");
    // A single blank counts as empty.
    type(manager->contaminant, " ");
    EXPECT_EQ(series.env.prompter().lastText(),
              "MC Run Manager, MC Run Detail, Contaminant" + owner + "The chemical of an MC run cannot be empty");
    type(manager->edscenario, "S2");
    type(manager->contaminant, "Xylene");
    // Moving to the next run writes both edits to Benzene's row before the page shows Toluene.
    manager->navscenarios->press(RowNavigator::Button::Next);
    EXPECT_EQ(storedNames(benzene), (QStringList{"S2", "Xylene"}));
    EXPECT_EQ(manager->contaminant->text(), "Toluene");

    type(manager->contaminant, "Styrene");
    manager->StartRunClick(); // the run starts with the chemical typed
    series.waitForSlots(chemicalSlots);
    // The output is named after the new chemical, so the run file name followed the edit from
    // MC_Toluene to MC_Styrene before the start.
    EXPECT_TRUE(QFile::exists(series.path("mcruns/MC_Styrene.out")));

    type(manager->edscenario, "S3");
    // Closing the manager by reject does not throw away the prefix just entered.
    manager->reject();
    EXPECT_EQ(storedNames(toluene), (QStringList{"S3", "Styrene"}));
    // The two refusals above are the only messages; the accepted edits, the start and the close
    // add none.
    EXPECT_EQ(series.env.prompter().texts().size(), 2);
}

TEST_F(ManagerTest, ViewContourPlotTakesTheFileFirst)
{
    const QString plotLines = aermodPlotLines(hillGrid(21, 100)).join("\r\n") + "\r\n";
    // One plot in three files, so the outcome depends on the name alone. As the cases show, .plf
    // and .dat are taken, while .PLF in capitals counts as no plot file.
    for (const char* name : {"mcruns/hill.plf", "mcruns/hill.dat", "mcruns/hill.PLF"}) {
        series.writeFile(name, plotLines.toLatin1());
    }
    using A = Prompter::Answer;
    // A case gives the Surfer setting, the file chosen and the answers, and expects the questions,
    // a plot window or not, and the number of Aerplot Input dialogs.
    struct Case
    {
        const char* surfer;
        const char* file; // empty: the choice is cancelled
        std::vector<A> answers;
        QStringList texts;
        bool isPlotted;
        int aerplotDialogs;
    };
    const QString kSurfer = "Do you want to use Surfer Plotting?";
    const Case kCases[] = {
        {"YES", "mcruns/hill.plf", {A::Yes, A::No}, {kSurfer, "Do you want to blank area within facility boundary?"},
         true, 0},
        {"YES", "mcruns/hill.plf", {A::No}, {kSurfer}, false, 1},
        {"NO", "mcruns/hill.dat", {}, {}, false, 1},
        {"NO", "mcruns/hill.PLF", {}, {"Plot file not selected"}, false, 0},
        {"YES", "", {}, {"Plot file not selected"}, false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.surfer) + " " + c.file);
        ScriptedPrompter& prompter = series.env.prompter();
        prompter.clear();
        // The manager was built earlier but reads this setting when the command runs.
        main.surferAvailable = c.surfer;
        // An empty list stands for a file choice that was cancelled.
        prompter.queueFiles(*c.file ? QStringList{series.path(c.file)} : QStringList{});
        for (const A answer : c.answers) {
            prompter.queueAnswer(answer);
        }
        QStringList dialogs;
        // Other dialogs are noted by title and rejected, so Aerplot Input opens but nothing is
        // plotted through it.
        installModalHandler([&dialogs](QDialog& dialog) {
            dialogs << dialog.windowTitle();
            return int(QDialog::Rejected);
        });
        manager->ViewContourPlot1Click();
        EXPECT_EQ(prompter.shown().front().text, "Please select a plot file");
        QStringList texts = prompter.texts();
        texts.removeFirst(); // the file choice's title, as checked above
        EXPECT_EQ(texts, c.texts);
        // An answer left over would mean that an expected question was not asked, and it would be
        // given to a later one.
        EXPECT_TRUE(prompter.allAnswersUsed());
        PlotWindow* window = manager->findChild<PlotWindow*>();
        EXPECT_EQ(window != nullptr, c.isPlotted);
        // The window is a child of the manager, so without this the next case would find it again.
        // Deleting a null pointer does nothing.
        delete window;
        // The list holds the title as many times as the count says; 0 gives an empty list.
        EXPECT_EQ(dialogs, QStringList(c.aerplotDialogs, "Aerplot Input"));
    }
}

// New MC Run left by Escape, a click on Cancel or the close box, whichever field holds the
// focus, with or without a name: no message, no MC run.
TEST_F(SeriesWalkTest, ANewRunLeftByEscapeCancelOrCloseBoxSaysNothing)
{
    MultiChemicalRunDialog manager(runbase(), *window, runPage->chemicalSlots(), window.get());
    const auto clickCancel = [](NewMultiChemicalRunDialog& d) {
        for (QPushButton* button : d.findChildren<QPushButton*>()) {
            if (button->text() == "Cancel") {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
    };
    const auto escape = [](NewMultiChemicalRunDialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); };
    const auto closeBox = [](NewMultiChemicalRunDialog& d) { d.close(); };
    struct Case
    {
        const char* how;
        // A pointer to member, because the dialog does not exist yet when the table is built; the
        // handler applies it to the one that opens.
        QComboBox* NewMultiChemicalRunDialog::*field; // where the focus is
        std::function<void(NewMultiChemicalRunDialog&)> leave;
    };
    const Case kCases[] = {
        {"Escape in the name", &NewMultiChemicalRunDialog::cbscenario, escape},
        {"Escape in the chemical", &NewMultiChemicalRunDialog::cbxchemicals, escape},
        {"a click on Cancel from the name", &NewMultiChemicalRunDialog::cbscenario, clickCancel},
        {"the close box from the name", &NewMultiChemicalRunDialog::cbscenario, closeBox},
        {"the close box from the chemical", &NewMultiChemicalRunDialog::cbxchemicals, closeBox},
        {"the close box after a name and a chemical", &NewMultiChemicalRunDialog::cbxchemicals,
         [&closeBox](NewMultiChemicalRunDialog& d) {
             d.cbscenario->setCurrentText("AB");
             d.cbxchemicals->setCurrentText("Benzene");
             closeBox(d);
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.how);
        // Takes the place of the modal loop, so it has to show the dialog, set the focus and
        // process events itself.
        installModalHandler([&](QDialog& dialog) {
            auto& naming = dynamic_cast<NewMultiChemicalRunDialog&>(dialog);
            naming.show();
            // Qt gives the keyboard focus to widgets of the active window, so the window is
            // activated before setFocus.
            QApplication::setActiveWindow(&naming);
            (naming.*c.field)->setFocus();
            QApplication::processEvents();
            // Cleared after the focus has settled and before leaving, so what is counted comes
            // from the exit itself.
            env.prompter().clear();
            c.leave(naming);
            // Lets messages and focus changes that were put off until the event loop arrive before
            // the result is read.
            QApplication::processEvents();
            return naming.result();
        });
        manager.NewRunClick();
        // The handler refers to this round's case, so it is removed before the round ends.
        installModalHandler({});
        EXPECT_EQ(env.prompter().texts(), QStringList());
        // Counts the whole table, which the fixture leaves empty; the case with a name and a
        // chemical filled in must not add a row either.
        QSqlQuery runs("SELECT COUNT(*) FROM mcrun", runbase().database());
        ASSERT_TRUE(runs.next());
        EXPECT_EQ(runs.value(0).toInt(), 0);
    }
}

namespace {

// The manager on Benzene's detail page, shown as a user has it, with its commands by name.
class DetailRowsTest : public ManagerTest
{
protected:
    // The dialog is shown before a row is touched, as real clicks and cell editors need it on the
    // screen.
    DetailRowsTest()
    {
        manager->show();
        manager->JvPageControl1->setCurrentIndex(1);
    }

    // Finds a menu command by its caption. A caption that does not exist is reported as a failure
    // with its text, and null is returned.
    QAction* command(const QString& text) const
    {
        for (QAction* action : manager->findChildren<QAction*>()) {
            if (action->text() == text) {
                return action;
            }
        }
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }

    // Benzene's rows as stored, in their order: "source|emission".
    QStringList stored() const
    {
        // Asks the table itself, so a value that the grid shows but has not written does not
        // appear here.
        QSqlQuery query(series.runbase->database());
        query.prepare("SELECT mcstackSourceID, mcstackEmiss FROM mcstack WHERE mcstackMCRUNID = ? "
                      "ORDER BY mcstackID");
        query.addBindValue(benzene);
        EXPECT_TRUE(query.exec());
        QStringList rows;
        while (query.next()) {
            rows << query.value(0).toString().trimmed() + "|" + query.value(1).toString();
        }
        return rows;
    }

    QModelIndex emissionCell(int row) const { return manager->srcemiss->model()->index(row, 4); }

    // Prepares the answer to the picker that the next Insert opens. The values are captured by
    // copy, as the handler is called after this method has returned.
    void pickSourceOnInsert(int choice, const QString& emission)
    {
        installModalHandler([choice, emission](QDialog& dialog) {
            auto& picker = dynamic_cast<MultiChemicalSourcePicker&>(dialog);
            picker.cbSource->setCurrentIndex(choice);
            typeInto(picker.edemiss, emission);
            picker.OKClick();
            return dialog.result();
        });
    }

    // A real click on the navigator's button, so a cell still being edited loses its focus as it
    // does for a user.
    void press(RowNavigator::Button button) { clickAsUser(manager->navSources->button(button)); }
};

} // namespace

// An emission typed into the second row, entered (the total shows it) or still being typed, is
// taken before "+", an import or a save to file reads the rows again: it is stored, and the
// file holds it.
TEST_F(DetailRowsTest, RowCommandsTakeTheEmissionBeingTypedFirst)
{
    // A command, how the cell was left before it, and the rows that must be stored after it.
    struct Case
    {
        const char* what;
        Leaving leaving;
        std::function<void()> command;
        QStringList rows;
    };
    const Case kCases[] = {
        {"+", Leaving::Enter, [this] {
             pickSourceOnInsert(0, "2");
             press(RowNavigator::Button::Insert);
         }, {"STK1|1.5", "VOL1|7.5", "STK1|2"}},
        // The list holds every base source: nothing is added twice.
        {"Import > From Base Run", Leaving::Not, [this] { pickAsUser(command("From Base Run")); },
         {"STK1|1.5", "VOL1|7.5"}},
        {"Save > Save Emissions to File", Leaving::Not, [this] { pickAsUser(command("Save Emissions to File")); },
         {"STK1|1.5", "VOL1|7.5"}},
    };
    const QString csv = series.projectDir() + "/mcruns/Benzene.csv";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The fixture's two MC runs with two sources each take the ids 1 to 4, so this removes
        // what an earlier case added.
        QSqlQuery(series.runbase->database()).exec("DELETE FROM mcstack WHERE mcstackID > 4");
        QSqlQuery(series.runbase->database()).exec("UPDATE mcstack SET mcstackEmiss = 1.5");
        // The SQL above went past the grid's model, so the rows are loaded again before typing.
        manager->LoadMCRunSources(benzene);
        series.env.prompter().clear();
        typeInCell(manager->srcemiss, emissionCell(1), "7.5", c.leaving);
        if (c.leaving == Leaving::Enter) {
            // 1.5 of the first row and 7.5 of the second, before the command has run.
            EXPECT_EQ(manager->totemiss->text(), totalText(9));
        }
        c.command();
        EXPECT_EQ(stored(), c.rows);
        EXPECT_EQ(emissionCell(1).data().toDouble(), 7.5) << "the grid shows it";
    }
    // Messages are cleared at the start of each case, so what is left belongs to the last one, the
    // save to file.
    EXPECT_EQ(series.env.prompter().texts(), QStringList{"File " + csv + " has been saved."});
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("VOL1,VOLUME,             7.5")) << "what the grid shows";
}

// "-" deletes the row selected, by click, key or navigator, and no other: not the row an edit
// was entered in before (its edit is kept), not another row of the same source.
TEST_F(DetailRowsTest, MinusDeletesTheSelectedRowOnly)
{
    // The first row is edited and entered, then the second is clicked: the deletion has to follow
    // the click and not the edit.
    typeInCell(manager->srcemiss, emissionCell(0), "6", Leaving::Enter);
    const QRect second = manager->srcemiss->visualRect(emissionCell(1));
    QTest::mouseClick(manager->srcemiss->viewport(), Qt::LeftButton, {}, second.center());
    series.env.prompter().queueAnswer(Prompter::Answer::Yes);
    press(RowNavigator::Button::Delete);
    // VOL1 is gone, and the 6 typed into the other row was stored along the way.
    EXPECT_EQ(stored(), QStringList{"STK1|6"});

    // Three rows of STK1: the first and two "+"; From Base Run adds only the source not listed.
    pickAsUser(command("From Base Run"));
    EXPECT_EQ(series.env.prompter().lastText(), "From Base Run added 1 source of base run 1 that the list did not "
                                                "hold; it holds the other 1 already.");
    for (const char* emission : {"3", "4"}) {
        pickSourceOnInsert(0, emission);
        press(RowNavigator::Button::Insert);
    }
    // VOL1 comes back with the base run's 1, not the 1.5 it had in the list. STK1 now stands there
    // three times, so deleting by source name would show.
    ASSERT_EQ(stored(), (QStringList{"STK1|6", "VOL1|1", "STK1|3", "STK1|4"}));
    const std::pair<const char*, std::function<void()>> kSelecting[] = {
        {"keyboard", [this] {
             // From the third row the Down key leads to the fourth, STK1 with 4.
             manager->srcemiss->setCurrentIndex(emissionCell(2));
             manager->srcemiss->setFocus();
             QTest::keyClick(manager->srcemiss, Qt::Key_Down);
         }},
        {"navigator", [this] {
             // Going to the first row before the last makes sure the navigator really moves; the
             // last row is now STK1 with 3.
             press(RowNavigator::Button::First);
             press(RowNavigator::Button::Last);
         }},
    };
    // What is left after each round; the second starts from the rows the first left.
    const QStringList kLeft[] = {{"STK1|6", "VOL1|1", "STK1|3"}, {"STK1|6", "VOL1|1"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(kSelecting[i].first);
        kSelecting[i].second();
        series.env.prompter().queueAnswer(Prompter::Answer::Yes);
        press(RowNavigator::Button::Delete);
        EXPECT_EQ(stored(), kLeft[i]);
    }
}
