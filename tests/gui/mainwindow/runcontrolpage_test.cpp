/*
 * Drives the run control, model output and run status pages inside the running program and checks
 * what reaches the widgets, the run base and the prompter. ProgramFixture takes a callback that
 * seeds the runs; a test then picks a run, works the boxes as a user would and reads the result
 * through stored() or a direct query. The order of calls matters: answers are queued before the
 * action that asks, a modal handler is installed before the click that opens a dialog, and the
 * cursor is reselected after SQL has changed a row behind it. The later fixture seeds two
 * contrasting runs, to show that derived states belong to the run on display.
 */
#include "mainwindow/runcontrolpage.h"

#include "../programfixture.h"
#include "background/backgroundeditor.h"

#include "common/fieldguard.h"
#include "common/modal.h"
#include "mainwindow/depositiondialog.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/modeloutputpage.h"
#include "common/pagewidgets.h"
#include "common/vetocheckbox.h"
#include "projectdb/tablecursor.h"
#include "mainwindow/startup.h"
#include "mainwindow/runstatuspage.h"
#include "runbasefixture.h"
#include "testenvironment.h"
#include "typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// A click on a check box's own box, where a user ticks it (its centre may lie beyond its text).
void tickAsUser(QCheckBox* box)
{
    // The window is shown first because the click is delivered through it. Half the height is used
    // for both coordinates: a box 20 pixels high is clicked at (10, 10), near its left edge,
    // however wide its text makes it.
    box->window()->show();
    clickThroughWindow(box, QPoint(box->height() / 2, box->height() / 2));
    settleEvents();
}

// The program with a run base "site" open: run 1 (SO2, model AERMOD) and run 2 (NO2).
class RunPagesTest : public testing::Test, public ProgramFixture
{
protected:
    // Run ids are padded with blanks to five characters, and SQL that names a run has to use the
    // same padding. The UPDATE has no WHERE, so both runs get the model and the input file name.
    RunPagesTest()
        : ProgramFixture([](RunBase& base) {
              addRun(base, "    1", "SO2");
              addRun(base, "    2", "NO2");
              exec(base, {"UPDATE cotab SET MODEL = 'AERMOD', RUNFILE = 'runs\\r1.inp'"});
          })
    {
    }
};

} // namespace

TEST_F(RunPagesTest, OptionTabsNeedAModelVersion)
{
    // The seeded model "AERMOD" carries no version number, which leaves modelVersion at 0. Each of
    // the three tab handlers called below then refuses with the same message, hence the list of
    // three copies.
    runControlPage->FormActivate();
    EXPECT_EQ(runControlPage->modelVersion, 0);
    runControlPage->RunOptionsShow();
    runControlPage->AdvancedShow();
    runControlPage->ChemistryShow();
    EXPECT_EQ(env.prompter().texts(),
              QStringList(3, "You must select a model version on the Run Control Tab"));

    // Setting the model's text is enough to parse it, "A19191" giving 19191, and to store it; no
    // further commit is made here.
    runControlPage->Model->setCurrentText("A19191");
    EXPECT_EQ(runControlPage->modelVersion, 19191);
    EXPECT_EQ(stored("MODEL"), "A19191");
    runControlPage->RunOptionsShow();
    // The count staying at three shows that the handler no longer refuses. Version 19191 then
    // disables LOWWIND1 but leaves the AWMADWNW box usable.
    EXPECT_EQ(env.prompter().texts().size(), 3);
    EXPECT_FALSE(runControlPage->check("LOWWIND1")->isEnabled());
    EXPECT_TRUE(runControlPage->check("fAWMADWNW")->isEnabled());
}

TEST_F(RunPagesTest, No2MethodsAndLowWindBoxesRefuseTheSecondChoice)
{
    runControlPage->FormActivate();
    runControlPage->check("OLM")->click();
    EXPECT_FALSE(runControlPage->check("OLM")->isChecked()); // run 1 is SO2

    // Run 2 is the NO2 run. selectRow moves the highlight and RunlistCellClick is called by hand
    // in place of the mouse click; FormActivate then brings the page up for that run.
    window->Runlist->selectRow(1);
    window->RunlistCellClick();
    runControlPage->FormActivate();
    // The first method ticked wins: the click on OLM is refused while PVMRM is on, and PVMRM keeps
    // its tick. The LOWWIND pair below behaves the same way.
    runControlPage->check("PVMRM")->click();
    runControlPage->check("OLM")->click();
    EXPECT_TRUE(runControlPage->check("PVMRM")->isChecked());
    EXPECT_FALSE(runControlPage->check("OLM")->isChecked());
    EXPECT_EQ(stored("MODELOPVMRM").toInt(), 1);

    runControlPage->check("LOWWIND1")->click();
    runControlPage->check("LOWWIND2")->click();
    EXPECT_TRUE(runControlPage->check("LOWWIND1")->isChecked());
    EXPECT_FALSE(runControlPage->check("LOWWIND2")->isChecked());

    // The run made MULTI (or any other pollutant) keeps no NO2 method, which AERMOD would stop at.
    QLineEdit* pollutant = runControlPage->fpollutant->lineEdit();
    pollutant->setFocus();
    pollutant->selectAll();
    QTest::keyClicks(pollutant, "MULTI");
    // The question comes when the field loses focus, so the answer has to be waiting before the
    // focus moves to the run list.
    env.prompter().queueAnswer(Prompter::Answer::No);
    window->Runlist->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(stored("POLLUTID"), "MULTI");
    EXPECT_FALSE(runControlPage->check("PVMRM")->isChecked());
    // The tick cleared by the new pollutant is still a pending edit of the run; posting it comes
    // before the stored value is compared.
    window->postPendingEdits();
    EXPECT_EQ(stored("MODELOPVMRM").toInt(), 0);
}

// An emptied Pollutant is no other pollutant: the NO2 method stays until one is stored.
TEST_F(RunPagesTest, AnEmptiedPollutantKeepsTheNo2Method)
{
    window->Runlist->selectRow(1);
    window->RunlistCellClick();
    runControlPage->FormActivate();
    runControlPage->check("OLM")->click();
    ASSERT_TRUE(runControlPage->check("OLM")->isChecked());
    window->postPendingEdits();
    ASSERT_EQ(stored("MODELOOLM").toInt(), 1);

    QLineEdit* pollutant = runControlPage->fpollutant->lineEdit();
    // Replaces the whole text and leaves the field with Tab. An empty text needs the Delete key,
    // as keyClicks with an empty string would send nothing and leave the selected old text in
    // place.
    const auto typeAndLeave = [&](const QString& text) {
        pollutant->setFocus();
        pollutant->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(pollutant, Qt::Key_Delete);
        } else {
            QTest::keyClicks(pollutant, text);
        }
        QTest::keyClick(pollutant, Qt::Key_Tab);
        QApplication::processEvents();
    };
    // Emptying and then retyping NO2 passes through a state with no pollutant. OLM has to survive
    // both steps, and the empty prompter list further down shows that neither step said anything.
    typeAndLeave("");
    EXPECT_TRUE(runControlPage->check("OLM")->isChecked()) << "emptied";
    typeAndLeave("NO2");
    ASSERT_EQ(stored("POLLUTID"), "NO2");
    EXPECT_TRUE(runControlPage->check("OLM")->isChecked());
    window->postPendingEdits();
    EXPECT_EQ(stored("MODELOOLM").toInt(), 1);
    EXPECT_EQ(env.prompter().texts(), QStringList{});

    typeAndLeave("SO2"); // another pollutant stored: the method goes, as AERMOD takes it for NO2 alone
    ASSERT_EQ(stored("POLLUTID"), "SO2");
    EXPECT_FALSE(runControlPage->check("OLM")->isChecked());
    window->postPendingEdits();
    EXPECT_EQ(stored("MODELOOLM").toInt(), 0);
}

// Ticking OLM un-checks Default of a 16216 run as Run Options is left; a pollutant that
// un-checks OLM says so, and puts Default back where nothing else non-default is left, or
// says it stays off.
TEST_F(RunPagesTest, APollutantThatClearsOlmPutsDefaultBackOrSaysItStaysOff)
{
    const QString unchecked = "At least one of the Run Options you have selected is NON-DEFAULT. The Default "
                              "designation has been un-checked!\t\t\t\t\t \nTo run in default mode you must uncheck "
                              "all non-default options and set the Default option.";
    const QString cleared = "OLM is for NO2 alone, and has been un-checked for the pollutant SO2.";
    // One run of the test per row. The expected texts are the full list in order, from ticking OLM
    // up to storing SO2, so an extra or missing message fails too.
    struct Case
    {
        const char* what;
        const char* alsoChecked;   // a further Run Options box ticked with OLM, or none
        bool isDefaultAtStart;
        int storedDefault;         // after SO2
        QStringList said;
    };
    const Case kCases[] = {
        {"Default un-checked for OLM alone", nullptr, true, 1,
         {unchecked, cleared + " The Default designation, un-checked for it, is checked again."}},
        {"another non-default option ticked", "fnostd", true, 0,
         {unchecked, cleared + " The Default designation stays un-checked: another of the Run Options selected is "
                               "NON-DEFAULT."}},
        {"Default off before OLM", nullptr, false, 0,
         {cleared + " The Default designation stays un-checked: to run in default mode, check Default under Run "
                    "Options."}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Sets the starting values straight in the table. The pollutant is not among them, which
        // is why the end of the loop puts NO2 back: OLM would be refused for SO2 in the next row.
        sql("UPDATE cotab SET MODEL = 'A16216', MODELODFAULT = ?, MODELOOLM = 0, MODELONOSTD = 0 WHERE RUNID = '    2'",
            {int(c.isDefaultAtStart)});
        // The cursor still holds the row as it was before the SQL, so it is read again. Going to
        // run 1 and back then makes run 2 a fresh pick, and the page loads the new values.
        ASSERT_TRUE(runbase().runCursor().reselect());
        window->Runlist->selectRow(0);
        window->RunlistCellClick();
        window->Runlist->selectRow(1);
        window->RunlistCellClick();
        selectNode(0); // Control Specs
        runControlPage->JvPageControl1->setCurrentWidget(runControlPage->RunOptions);
        tickAsUser(runControlPage->check("OLM"));
        if (c.alsoChecked != nullptr) {
            tickAsUser(runControlPage->check(c.alsoChecked));
        }
        // Changing to another tab is what runs the rule for leaving Run Options. By then OLM is
        // stored as 1 and Default as 0, and the two ASSERTs hold this as the starting point for
        // the pollutant change.
        runControlPage->JvPageControl1->setCurrentWidget(runControlPage->RunControl);
        window->postPendingEdits();
        ASSERT_EQ(stored("MODELOOLM").toInt(), 1);
        ASSERT_EQ(stored("MODELODFAULT").toInt(), 0);

        // In the first row OLM goes from 1 to 0 and Default from 0 back to 1. With fnostd also
        // ticked, Default stays 0; it also stays 0 where it was off before OLM was ticked.
        typeInto(runControlPage->fpollutant, "SO2");
        window->postPendingEdits();
        ASSERT_EQ(stored("POLLUTID"), "SO2");
        EXPECT_EQ(stored("MODELOOLM").toInt(), 0);
        EXPECT_EQ(stored("MODELODFAULT").toInt(), c.storedDefault);
        EXPECT_EQ(runControlPage->check("Default")->isChecked(), c.storedDefault == 1);
        EXPECT_EQ(env.prompter().texts(), c.said);
        // Empties the record before NO2 is typed back, so that the next row compares its own
        // messages alone.
        env.prompter().clear();
        typeInto(runControlPage->fpollutant, "NO2");
        window->postPendingEdits();
    }
}

// The options of a 24142 run are its AERMOD's: OLM and ARM2 stand with Default, and ARM2
// brings no BETA; BETA the page checked for the ARM2 of a 16216 run goes with ARM2.
TEST_F(RunPagesTest, LeavingRunOptionsKeepsDefaultAndBetaAsTheRunsAermodTakesThem)
{
    // Default and BETA are checked after the first leaving, with the method ticked. After the
    // second leaving, with it un-ticked, BETA alone is checked.
    struct Case
    {
        const char* model;
        const char* method;
        int storedDefault; // after Run Options is left
        int storedBeta;
        int betaAfterUntick; // once the method is un-ticked and Run Options left again
    };
    // For ARM2 on A16216, Default goes from 1 to 0 and BETA from 0 to 1 when the tab is left;
    // un-ticking ARM2 and leaving again takes BETA back to 0. On A24142 neither value moves.
    const Case kCases[] = {{"A24142", "OLM", 1, 0, 0}, {"A24142", "ARM2", 1, 0, 0}, {"A16216", "ARM2", 0, 1, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.method);
        // Writes the pollutant and the options in question anew, so a row does not depend on what
        // the row before it left behind.
        sql("UPDATE cotab SET MODEL = ?, POLLUTID = 'NO2', MODELODFAULT = 1, MODELOOLM = 0, MODELOARM2 = 0, "
            "MODELOBETA = 0 WHERE RUNID = '    2'",
            {c.model});
        ASSERT_TRUE(runbase().runCursor().reselect());
        window->Runlist->selectRow(0);
        window->RunlistCellClick();
        window->Runlist->selectRow(1);
        window->RunlistCellClick();
        selectNode(0); // Control Specs
        runControlPage->JvPageControl1->setCurrentWidget(runControlPage->RunOptions);
        tickAsUser(runControlPage->check(c.method));
        runControlPage->JvPageControl1->setCurrentWidget(runControlPage->RunControl);
        window->postPendingEdits();
        EXPECT_EQ(stored("MODELODFAULT").toInt(), c.storedDefault);
        EXPECT_EQ(stored("MODELOBETA").toInt(), c.storedBeta);
        runControlPage->JvPageControl1->setCurrentWidget(runControlPage->RunOptions);
        // The same click as before now clears the method, since the box is ticked from the first
        // visit to the tab.
        tickAsUser(runControlPage->check(c.method));
        runControlPage->JvPageControl1->setCurrentWidget(runControlPage->RunControl);
        window->postPendingEdits();
        EXPECT_EQ(stored("MODELOBETA").toInt(), c.betaAfterUntick);
        env.prompter().clear();
    }
}

// The dialog edits the run's one depos row; a row it was given and that was left without a
// value goes again, so the run counts as having no deposition parameters, as before.
TEST_F(RunPagesTest, DepositionParametersGetTheirRowAndCaption)
{
    // Packs the row count and the DA values into one text. group_concat skips NULLs and gives NULL
    // when nothing is left, so "1 -" is one row without a DA, "0 -" is no row, and "1 0.5" is one
    // row holding 0.5.
    const auto rows = [this] {
        return column("SELECT count(*) || ' ' || ifnull(group_concat(DA), '-') FROM depos");
    };
    QString caption;
    // The handler captures this by reference, so one handler serves two openings: empty for the
    // first, which types nothing, and 0.5 for the second. In both, the row has to exist as soon as
    // the dialog is open.
    std::optional<double> typed;
    installModalHandler([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        EXPECT_EQ(rows(), QStringList{"1 -"}) << "the row the dialog edits";
        if (typed) {
            QAbstractItemModel* depos = dynamic_cast<DepositionDialog&>(dialog).DBremoval->model();
            depos->setData(depos->index(0, window->Runbase->depos().fieldIndex("DA")), *typed);
        }
        dialog.accept();
        return dialog.result();
    });
    runControlPage->bdepositClick();
    EXPECT_EQ(caption, "Depostion Parameters");
    EXPECT_EQ(rows(), QStringList{"0 -"}) << "closed without a value";
    typed = 0.5;
    runControlPage->bdepositClick();
    EXPECT_EQ(rows(), QStringList{"1 0.5"});
    // The third opening finds a row that already holds a value. A new handler is needed because
    // the first one expects an empty row; it changes nothing, and the row must outlive the
    // closing.
    typed.reset();
    installModalHandler([&](QDialog& dialog) {
        EXPECT_EQ(rows(), QStringList{"1 0.5"});
        dialog.accept();
        return dialog.result();
    });
    runControlPage->bdepositClick();
    EXPECT_EQ(rows(), QStringList{"1 0.5"});
}

// Commits a plot file name with Enter and finds it stored for the current run. The averaging
// period shown on the output page is read-only there, and the blank entry of the debug option list
// sits at index 9.
TEST_F(RunPagesTest, OutputPageEditsTheCurrentRun)
{
    auto* plotFile = modelOutputPage->findChild<QLineEdit*>("fplotfil1");
    ASSERT_NE(plotFile, nullptr);
    typeInto(plotFile, "plot1.plt", Leaving::Enter);
    EXPECT_EQ(stored("PLTFL1NAM"), "plot1.plt");
    EXPECT_TRUE(modelOutputPage->findChild<QLineEdit*>("favgper2")->isReadOnly());
    auto* debugOption = modelOutputPage->findChild<QComboBox*>("dbdbgopt3");
    ASSERT_NE(debugOption, nullptr);
    EXPECT_EQ(debugOption->findText(""), 9);
}

// Column 1 of the grid carries the verdicts. For run 1 as seeded, row 2 reads as incomplete and
// row 7 says that no input file can be created; statusTexts holds eight entries.
TEST_F(RunPagesTest, StatusPageEvaluatesTheCurrentRun)
{
    runStatusPage->RefreshRunStatus();
    EXPECT_EQ(runStatusPage->StatusGrid->item(2, 1)->text(), "Incomplete");
    EXPECT_EQ(runStatusPage->StatusGrid->item(7, 1)->text(), "Can Not Create Input File");
    EXPECT_EQ(runStatusPage->statusTexts.size(), 8);
}

// The pollutant's questions depend on its whole text: asked once, when the field is left,
// never for the first key of a name.
TEST_F(RunPagesTest, AMultiPollutantIsStoredAsMultiAndCountsAsNeverRun)
{
    selectNode(0);
    runControlPage->FormActivate();
    QLineEdit* typed = runControlPage->fpollutant->lineEdit();
    // The field has to be visible to take the focus; without it, the typing and leaving below
    // would test nothing.
    ASSERT_TRUE(typed->isVisibleTo(window.get()));
    typed->setFocus();
    typed->selectAll();
    QTest::keyClicks(typed, "multiu");
    EXPECT_TRUE(env.prompter().texts().isEmpty()) << "nothing asked while typing";
    EXPECT_EQ(stored("POLLUTID"), "SO2") << "nothing stored while typing";
    // Return commits the text, and moving the focus to the run list leaves the field a second
    // time. One answer is queued and one question expected, so the second leaving must not ask
    // again.
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    QTest::keyClick(typed, Qt::Key_Return);
    window->Runlist->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"Will this base run be used for particulate and particulate species?"});
    // The Yes turns "multiu" into MULTI, and what follows from it is checked in turn: the fixed
    // early date for the last successful run, the particulate flags, the disabled NAAQS box, the
    // base run path and the scenarios entry of the tree.
    EXPECT_EQ(runControlPage->fpollutant->currentText(), "MULTI");
    EXPECT_EQ(stored("POLLUTID"), "MULTI");
    EXPECT_EQ(stored("LastSuccessfulRun"), "2010-01-01 00:00:00");
    EXPECT_TRUE(window->treatAsParticulate);
    EXPECT_TRUE(window->particulateDecided);
    EXPECT_FALSE(runControlPage->naaqproc->isEnabled());
    EXPECT_FALSE(runControlPage->tbBaseRunPath->isHidden());
    EXPECT_EQ(window->ctRunSetup->topLevelItem(8)->text(0), "Manage Scenarios");
    EXPECT_FALSE(window->ctRunSetup->topLevelItem(8)->isHidden());

    env.prompter().clear();
    typed->setFocus();
    typed->selectAll();
    QTest::keyClicks(typed, "TOLUENE");
    EXPECT_TRUE(env.prompter().texts().isEmpty());
    // This time the field is left by focus alone, without Return. Entering and leaving it once
    // more with the text unchanged must not ask again, so a single question is expected after both
    // rounds.
    env.prompter().queueAnswer(Prompter::Answer::No);
    window->Runlist->setFocus();
    QApplication::processEvents();
    typed->setFocus();
    window->Runlist->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(env.prompter().texts(), QStringList{"Treat this substance as particulate?"});
    EXPECT_EQ(stored("POLLUTID"), "TOLUENE");
    EXPECT_FALSE(window->treatAsParticulate);
    EXPECT_TRUE(window->ctRunSetup->topLevelItem(8)->isHidden()) << "no scenarios for a run no longer MULTI";
}

// A run of a gas made MULTI: checking a deposition or depletion box is refused with the
// message saying why, and a box checked before the run became MULTI can be cleared.
TEST_F(RunPagesTest, AGaseousMultiRunSaysWhyDepositionIsRefusedAndLetsItBeCleared)
{
    // Dry deposition is stored before the run becomes MULTI, because ticking it afterwards is
    // refused. The reselect makes the cursor pick up the changed row.
    exec(runbase(), {"UPDATE cotab SET MODEL = 'A19191', MODELODDEP = 1 WHERE RUNID = '    1'"});
    runbase().runCursor().reselect();
    selectNode(0);
    runControlPage->FormActivate();
    QLineEdit* typed = runControlPage->fpollutant->lineEdit();
    typed->setFocus();
    typed->selectAll();
    QTest::keyClicks(typed, "MULTI");
    // No makes the MULTI run a gaseous one, which is the case in which deposition is refused; Yes
    // would make it particulate.
    env.prompter().queueAnswer(Prompter::Answer::No);
    QTest::keyClick(typed, Qt::Key_Return);
    ASSERT_EQ(stored("POLLUTID"), "MULTI");
    env.prompter().clear();

    VetoCheckBox* dryDeposition = runControlPage->check("fddep");
    ASSERT_TRUE(dryDeposition->isChecked());
    // This first click clears the box stored as ticked, and it does so without a message. The loop
    // then clicks fddep again, now as an attempt to tick it, along with two boxes that start
    // clear.
    dryDeposition->click();
    EXPECT_FALSE(dryDeposition->isChecked()) << "a choice the run cannot keep is cleared";
    EXPECT_TRUE(env.prompter().texts().isEmpty());
    for (const char* name : {"fddep", "fdepos", "fdrydplt"}) {
        SCOPED_TRACE(name);
        env.prompter().clear();
        runControlPage->check(name)->click();
        EXPECT_FALSE(runControlPage->check(name)->isChecked());
        EXPECT_EQ(env.prompter().texts(),
                  QStringList{"Deposition calculation is not compatible with MULTI for gaseous pollutants!"});
    }
    // Read from the table itself after posting, so the cleared box is shown to have reached the
    // run base and not just the page.
    ASSERT_TRUE(window->postPendingEdits());
    EXPECT_EQ(column("SELECT MODELODDEP FROM cotab WHERE RUNID = '    1'"), QStringList{"0"});
}

// The particulate question of a MULTI run with deposition is asked once for the current run:
// clicking that run again and refreshing the status asks nothing; another run asks anew.
TEST_F(RunPagesTest, TheParticulateQuestionIsAskedOncePerCurrentRun)
{
    // Both conditions of the question are set by SQL, the pollutant MULTI and a deposition option,
    // so nothing has been asked by the time the status page opens.
    exec(runbase(), {"UPDATE cotab SET POLLUTID = 'MULTI', MODELODDEP = 1 WHERE RUNID = '    1'"});
    runbase().runCursor().reselect();
    const QString question = "Treat this substance as particulate?";
    // Opening Check Data Status asks at once, so the answer is queued first.
    env.prompter().queueAnswer(Prompter::Answer::No);
    selectNode(6); // Check Data Status
    EXPECT_EQ(env.prompter().texts(), QStringList{question});
    for (int click = 0; click < 2; ++click) {
        clickRunList(0);
        runStatusPage->RefreshRunStatus();
    }
    EXPECT_EQ(env.prompter().texts(), QStringList{question}) << "answered for this run already";
    EXPECT_FALSE(window->treatAsParticulate);

    // Going to run 2 drops the answer kept for run 1, and run 2 itself needs none. The Yes is
    // queued for the return to run 1, which asks a second time and replaces the earlier No.
    clickRunList(1);
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    clickRunList(0);
    EXPECT_EQ(env.prompter().texts(), QStringList(2, question));
    EXPECT_TRUE(window->treatAsParticulate);
}

// Several line edits show the same column, so a commit in one has to reach its twins. Enter in
// edsvmin with "0.5" gives "0.500" there and in the three others of its row; the unit text "PPB"
// is shown as typed.
TEST_F(RunPagesTest, AFieldShownInSeveralBoxesRefreshesThemAll)
{
    // Each box typed into is editable: its option is on, and ozone is for NO2.
    exec(runbase(), {"UPDATE cotab SET POLLUTID = 'NO2', MODELOLOWWIND1 = 1, MODELOLOWWIND2 = 1, LOW_WIND = 1 "
                     "WHERE RUNID = '    1'"});
    runbase().runCursor().reselect();
    struct Case
    {
        const char* typedInto;
        QStringList others;
        const char* text;
        const char* shown; // with the column's decimals
    };
    const Case kCases[] = {
        {"edsvmin", {"edsvmin2", "edsvmin3", "edlsvmin"}, "0.5", "0.500"},
        {"edlwsmin", {"edwsmin", "edwsmin2", "edwsmin3"}, "0.28", "0.280"},
        {"edfranmax2", {"edfranmax3", "edlfranmax"}, "0.95", "0.950"},
        {"o3units", {"o3valueunits", "o3varvalueunits"}, "PPB", "PPB"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typedInto);
        QLineEdit* typed = runControlPage->edit(c.typedInto);
        typeInto(typed, c.text, Leaving::Enter);
        EXPECT_EQ(typed->text(), c.shown);
        for (const QString& other : c.others) {
            EXPECT_EQ(runControlPage->edit(other)->text(), c.shown) << other.toStdString();
        }
    }
}

// The titles are gathered inside the handler, while the dialog is open, and compared after it has
// closed. Hidden columns are skipped, because the visible ones are what tells the three grids
// apart.
TEST_F(RunPagesTest, DepositionGridsShowTheirOwnColumns)
{
    std::map<QString, QStringList> shown;
    installModalHandler([&shown](QDialog& dialog) {
        auto& deposition = dynamic_cast<DepositionDialog&>(dialog);
        deposition.FormActivate(); // as the showing of the dialog does
        const std::pair<QString, QTableView*> kGrids[] = {{"DBremoval", deposition.DBremoval},
                                                          {"DBGrid1", deposition.DBGrid1},
                                                          {"DBGrid2", deposition.DBGrid2}};
        for (const auto& [name, grid] : kGrids) {
            QStringList& titles = shown[name];
            for (int column = 0; column < grid->model()->columnCount(); ++column) {
                if (!grid->isColumnHidden(column)) {
                    titles << grid->model()->headerData(column, Qt::Horizontal).toString();
                }
            }
        }
        return int(QDialog::Accepted);
    });
    runControlPage->bdepositClick();
    EXPECT_EQ(shown["DBremoval"], (QStringList{"DA", "DW", "RCL", "HENRY"}));
    EXPECT_EQ(shown["DBGrid1"].size(), 12);
    EXPECT_EQ(shown["DBGrid1"].first(), "Jan");
    EXPECT_EQ(shown["DBGrid2"].size(), 36);
    EXPECT_EQ(shown["DBGrid2"].last(), "36");
}

// A category cell takes only a category picked from its list: a key that picks none, or a
// list opened and closed on an empty cell, stores nothing.
TEST_F(RunPagesTest, DepositionCategoriesStoreOnlyWhatIsPicked)
{
    // Reads the two category columns from the table, with "-" for NULL; inside this test it hides
    // the fixture's function of the same name.
    const auto stored = [this] { return column("SELECT ifnull(GDS1, '-') || ' ' || ifnull(GDL1, '-') FROM depos"); };
    installModalHandler([&](QDialog& dialog) {
        auto& deposition = dynamic_cast<DepositionDialog&>(dialog);
        deposition.FormActivate(); // as the showing of the dialog does
        // The default QVariant stands for a cell left NULL. Its toInt() is 0 and its isNull() is
        // true, so both are compared below: a stored 0 would pass the first check and fail the
        // second.
        struct Case
        {
            QTableView* grid;
            const char* column;
            const char* keys; // empty: none
            QVariant stored;
        };
        // The rows build on one another, as they share the same depos row. GDS1 stays NULL through
        // "", "9" and "x", takes 3 from the key "3", and keeps that 3 when a later "9" picks
        // nothing.
        const Case kCases[] = {
            {deposition.DBGrid1, "GDS1", "", {}},  {deposition.DBGrid1, "GDS1", "9", {}},
            {deposition.DBGrid1, "GDS1", "x", {}}, {deposition.DBGrid2, "GDL1", "", {}},
            {deposition.DBGrid1, "GDS1", "3", 3},  {deposition.DBGrid1, "GDS1", "9", 3},
            {deposition.DBGrid2, "GDL1", "7", 7},
        };
        QSqlTableModel& depos = window->Runbase->depos();
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.column) + " " + c.keys);
            const QModelIndex cell = depos.index(0, depos.fieldIndex(c.column));
            QAbstractItemDelegate* delegate = c.grid->itemDelegate();
            // Takes the delegate through the steps of a cell edit by hand: create the editor, load
            // the cell, send the keys, write back. The unique_ptr owns the editor and destroys it
            // at the end of the row. With no keys this amounts to opening the list and closing it
            // again.
            std::unique_ptr<QWidget> editor(delegate->createEditor(c.grid->viewport(), {}, cell));
            delegate->setEditorData(editor.get(), cell);
            QTest::keyClicks(editor.get(), c.keys);
            delegate->setModelData(editor.get(), &depos, cell);
            EXPECT_EQ(depos.data(cell).toInt(), c.stored.toInt());
            EXPECT_EQ(depos.data(cell).isNull(), c.stored.isNull());
        }
        dialog.accept();
        return dialog.result();
    });
    runControlPage->bdepositClick();
    EXPECT_EQ(stored(), QStringList{"3 7"});
}

// A dialog whose edit cannot be posted must not close, or the value typed would be lost. The test
// calls accept() itself and looks at the result that the dialog is left with.
TEST_F(RunPagesTest, ClosingTheDepositionDialogAfterAFailedPostKeepsItOpen)
{
    QSqlQuery query(window->Runbase->database());
    // The trigger aborts updates of depos with a text of its own, which then has to appear as the
    // prompt. Inserts are not affected, so the row that the dialog edits can still be made.
    ASSERT_TRUE(query.exec("CREATE TRIGGER keep BEFORE UPDATE ON depos BEGIN "
                           "SELECT RAISE(ABORT, 'depos is locked by another program'); END"));
    int result = -1;
    installModalHandler([&result](QDialog& dialog) {
        auto& deposition = dynamic_cast<DepositionDialog&>(dialog);
        QAbstractItemModel* depos = deposition.DBremoval->model();
        depos->setData(depos->index(0, depos->columnCount() - 1), 2);
        deposition.accept();
        result = deposition.result();
        return result;
    });
    runControlPage->bdepositClick();
    EXPECT_EQ(env.prompter().texts(), QStringList{"depos is locked by another program"});
    EXPECT_NE(result, int(QDialog::Accepted)); // still open
    // The refused value is still held as a pending change in the model, ready for another try.
    EXPECT_TRUE(window->Runbase->depos().isDirty());
}

// The dialog stores what is typed as it is typed: Escape and the close box keep a value still
// being typed into a cell, or refuse it with the dialog kept open.
TEST_F(RunPagesTest, DepositionKeepsAValueStillBeingTypedAtEscapeAndTheCloseBox)
{
    // The two ways out are given different values to keep, 0.2 and 0.3, so the second pass cannot
    // succeed on what the first one stored.
    const struct
    {
        const char* exit;
        const char* kept;
    } kExits[] = {{"Escape", "0.2"}, {"close box", "0.3"}};
    for (const auto& exit : kExits) {
        SCOPED_TRACE(exit.exit);
        env.prompter().clear();
        installModalHandler([this, &exit](QDialog& dialog) {
            auto& deposition = dynamic_cast<DepositionDialog&>(dialog);
            QTableView* grid = deposition.DBremoval;
            const QModelIndex cell = grid->model()->index(0, window->Runbase->depos().fieldIndex("DW"));
            // The cell is left in editing, with the bad text in its editor. The editor is
            // remembered here so that the checks after leaving can tell that the focus is in that
            // same widget and not in a new one.
            typeInCell(grid, cell, "abc", Leaving::Not);
            QWidget* editor = grid->indexWidget(cell);
            const auto leave = [&] {
                if (QString(exit.exit) == "Escape") {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                } else {
                    dialog.close();
                }
                settleEvents();
            };
            // The first attempt to leave meets "abc" and is refused: the dialog stays visible and
            // the cursor stays in the cell. The second, after a valid number has been typed,
            // closes the dialog.
            leave();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_NE(editor, nullptr);
            EXPECT_EQ(QApplication::focusWidget(), editor);
            typeInCell(grid, cell, exit.kept, Leaving::Not);
            leave();
            EXPECT_FALSE(dialog.isVisible());
            return dialog.result();
        });
        runControlPage->bdepositClick();
        installModalHandler({});
        // One message is expected for the two attempts, that of the refused "abc". It names the
        // page, the dialog, the column and the run.
        EXPECT_EQ(env.prompter().texts().join(" | ").toStdString(),
                  "Control Specs, Depostion Parameters, DW (run 1): 'abc' is not a valid floating point value");
        EXPECT_EQ(column("SELECT DW FROM depos WHERE RUNID = '    1'"), QStringList{exit.kept});
    }
}

// The refresh posts the run's pending edits first. When that fails there is nothing to evaluate,
// so the two status lists hold eight empty strings each and keep their usual length.
TEST_F(RunPagesTest, AFailedPostLeavesEightEmptyStatusEntries)
{
    QSqlQuery query(window->Runbase->database());
    // Updates of cotab abort with this text, so the title typed below remains an unposted edit
    // until the refresh tries to store it.
    ASSERT_TRUE(query.exec("CREATE TRIGGER keep BEFORE UPDATE ON cotab BEGIN "
                           "SELECT RAISE(ABORT, 'cotab is locked'); END"));
    QLineEdit* title = runControlPage->edit("ftitleone");
    typeInto(title, "edited", Leaving::Enter);
    runStatusPage->RefreshRunStatus();
    EXPECT_EQ(env.prompter().texts(), QStringList{"cotab is locked"});
    EXPECT_EQ(runStatusPage->statusTexts, QStringList(8));
    EXPECT_EQ(runStatusPage->statusComments, QStringList(8));
}

TEST_F(RunPagesTest, FieldsRefuseWhatTheirColumnCannotHold)
{
    struct Case
    {
        // A function and not a pointer, so the widget is looked up when its row runs. The combo
        // boxes go through boxEdit, which builds such a function for the line edit inside the box.
        std::function<QLineEdit*()> field;
        const char* column;
        const char* text;
        const char* message;
    };
    const auto boxEdit = [](const char* name) {
        return [name] { return runControlPage->box(name)->lineEdit(); };
    };
    // The message names the place by page, tab or group, label and run, and then the part that is
    // wrong. For lists of numbers that part is the single bad entry: "0 361" is refused for '361'
    // and "0 9o" for '9o'.
    const Case kCases[] = {
        {[] { return runControlPage->edit("ffactor"); }, "EMIFAC", "abc",
         "Control Specs, Run Control Settings, Conversion Factor (run 1): 'abc' is not a valid floating point value"},
        {[] { return runControlPage->edit("fflagpole"); }, "FLAGPOLE", "xyz",
         "Control Specs, Run Control Settings, Flagpole Receptor Height (m) (run 1): 'xyz' is not a valid floating "
         "point value"},
        {[] { return modelOutputPage->findChild<QLineEdit*>("fmaximvals1"); }, "MAXT1", "ten",
         "Output Specs, Averaging Period 1, Number of Maximum Values to Tabulate (run 1): 'ten' is not a valid "
         "integer value"},
        {[] { return modelOutputPage->findChild<QLineEdit*>("fsavinc"); }, "DAYINC", "x",
         "Output Specs, Auxiliary Files, Day Increment (run 1): 'x' is not a valid integer value"},
        // Lists of all their keyword reads take nothing else.
        {boxEdit("favg2"), "AVERTIME2", "5",
         "Control Specs, Run Control Settings, Output Averaging Period 2 (run 1): '5' is not one of 1, 2, 3, 4, 6, "
         "8, 12, 24, MONTH, ANNUAL, PERIOD"},
        {boxEdit("fterrain"), "TERRHGTS", "FLA",
         "Control Specs, Run Control Settings, Terrain Treatment (run 1): 'FLA' is not one of ELEV, FLAT"},
        {boxEdit("fbkgunits"), "BKGUNITS", "MICROGRA",
         "Control Specs, Chemistry Options, Units (run 1): 'MICROGRA' is not one of OTHER, PPB, PPM, UG/M3"},
        {[] { return runControlPage->edit("edbkgsector"); }, "BGSECTVALS", "0 9o",
         "Control Specs, Chemistry Options, Bkg Sector Values (run 1): '9o' is not a valid floating point value: "
         "numbers separated by blanks"},
        // AERMOD takes six sectors at most, each starting at a direction.
        {[] { return runControlPage->edit("edo3sector"); }, "O3SECTVALS", "0 361",
         "Control Specs, Chemistry Options, O3 Sector Values (run 1): '361' is not a direction in degrees: 0 to 360: "
         "numbers separated by blanks"},
        {boxEdit("cbbknsectors"), "BGSECTORS", "7",
         "Control Specs, Chemistry Options, Bkg Sectors (run 1): '7' is not between 1 and 6"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.column);
        env.prompter().clear();
        // Kept to compare with after the refusal: the column has to hold what it held before,
        // whatever the seeded value is.
        const QVariant before = stored(c.column);
        QLineEdit* field = c.field();
        field->setText(c.text);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(env.prompter().texts(), QStringList{c.message}) << env.prompter().texts().join('|').toStdString();
        EXPECT_EQ(stored(c.column), before);
    }

    // The background units are AERMOD's own, picked from their list.
    QComboBox* units = runControlPage->box("fbkgunits");
    QStringList items;
    for (int i = 0; i < units->count(); ++i) {
        items << units->itemText(i);
    }
    EXPECT_EQ(items, QStringList({"", "OTHER", "PPB", "PPM", "UG/M3"}));
    // setCurrentIndex does not emit activated, which Qt sends for a choice made by the user, so
    // the test emits the signal itself to have the choice stored.
    units->setCurrentIndex(units->findText("UG/M3"));
    emit units->activated(units->currentIndex());
    EXPECT_EQ(stored("BKGUNITS"), "UG/M3");

    QLineEdit* title = runControlPage->edit("ftitleone");
    // A text that is too long is cut and not refused: 1000 characters go in and the first 68 are
    // stored.
    title->setText(QString(1000, 'T'));
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_EQ(stored("TITLEONE").toString(), QString(68, 'T'));
}

// Walks the form rows of the four tabs and asks for a label with text beside each line edit. The
// base run path is exempt, and fields of other kinds are passed over.
TEST_F(RunPagesTest, EveryFieldHasItsLabel)
{
    for (QWidget* sheet : {runControlPage->RunControl, runControlPage->RunOptions, runControlPage->Advanced,
                           runControlPage->Chemistry}) {
        for (QFormLayout* form : sheetContent(sheet)->findChildren<QFormLayout*>())
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            const QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
            QList<QWidget*> widgets;
            // A row's field is either one widget or a layout with several side by side. An item of
            // such a layout that is not a widget adds a null pointer, which the qobject_cast
            // further down turns into a skip.
            if (field && field->widget()) {
                widgets << field->widget();
            } else if (field && field->layout()) {
                for (int at = 0; at < field->layout()->count(); ++at) {
                    widgets << field->layout()->itemAt(at)->widget();
                }
            }
            for (QWidget* widget : widgets) {
                if (qobject_cast<QLineEdit*>(widget) && widget != runControlPage->tbBaseRunPath) {
                    SCOPED_TRACE(widget->objectName().toStdString());
                    ASSERT_NE(label, nullptr);
                    auto* text = qobject_cast<QLabel*>(label->widget());
                    ASSERT_NE(text, nullptr);
                    EXPECT_FALSE(text->text().isEmpty());
                }
            }
        }
    }
}

// The pages group their fields under headings, so "1 hr" and "Ann" say they are ARM's and
// "Min" and "Max" ARM2's; a group inside another is named after it.
TEST_F(RunPagesTest, FieldsSitInTheirHeadedGroups)
{
    // Climbs from the field through its parents and puts each group title in front of those found
    // so far, so the outermost group comes first. For fdepv this gives "Gas Deposition / Site
    // Specific Parameters"; a field outside the groups gives an empty text.
    const auto groupsOf = [](const QWidget* field) {
        QStringList titles;
        for (const QWidget* above = field->parentWidget(); above; above = above->parentWidget()) {
            if (const auto* group = qobject_cast<const QGroupBox*>(above)) {
                titles.prepend(group->title());
            }
        }
        return titles.join(" / ");
    };
    const std::pair<QWidget*, const char*> kFields[] = {
        {runControlPage->edit("ftitleone"), ""},
        {runControlPage->fpollutant, "Pollutant to Model"},
        {runControlPage->tbBaseRunPath, "Pollutant to Model"},
        {runControlPage->check("fconc"), "Quantities to Calculate"},
        {runControlPage->check("fwetdep"), "Quantities to Calculate"},
        {runControlPage->naaqproc, ""},
        {runControlPage->box("fterrain"), "Receptor Treatment"},
        {runControlPage->edit("fflagpole"), "Receptor Treatment"},
        {runControlPage->check("Default"), "Model Options"},
        {runControlPage->edit("edfranmax3"), "Model Options"},
        {runControlPage->check("fbeta"), ""},
        {runControlPage->bdeposit, "Gas Deposition"},
        {runControlPage->edit("fdepv"), "Gas Deposition / Site Specific Parameters"},
        {runControlPage->edit("freact"), "Gas Deposition / Over-ride Default Reactivity"},
        {runControlPage->edit("fseas5"), "Gas Deposition / Over-ride Default Reactivity"},
        {runControlPage->edit("fhalflife"), "SO2 Decay"},
        {runControlPage->edit("fdecay"), "SO2 Decay"},
        {runControlPage->edit("no2equil"), "NO2 Chemistry / OLM/PVMRM"},
        {runControlPage->edit("no2stack"), "NO2 Chemistry / OLM/PVMRM"},
        {runControlPage->edit("ed1hr"), "NO2 Chemistry / ARM"},
        {runControlPage->edit("edann"), "NO2 Chemistry / ARM"},
        {runControlPage->edit("edmin"), "NO2 Chemistry / ARM2"},
        {runControlPage->edit("edmax"), "NO2 Chemistry / ARM2"},
        {runControlPage->box("cbo3sectors"), "Background Concentrations"},
        {runControlPage->edit("edbkgsector"), "Background Concentrations"},
        {runControlPage->edit("o3value"), "Background Concentrations / Ozone"},
        {runControlPage->box("cbozone"), "Background Concentrations / Ozone"},
        {runControlPage->bozone, "Background Concentrations / Ozone"},
        {runControlPage->box("cbbackground"), "Background Concentrations / Specified Contaminant"},
        {runControlPage->bbackground, "Background Concentrations / Specified Contaminant"},
        {runControlPage->box("fbkgunits"), "Background Concentrations / Specified Contaminant"},
        {runControlPage->edit("bkghourly"), "Background Concentrations / Specified Contaminant"},
    };
    for (const auto& [field, groups] : kFields) {
        // A null field would crash at the objectName call on the next line, so the test stops here
        // and prints the expected group to tell which row it was.
        ASSERT_NE(field, nullptr) << groups;
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_EQ(groupsOf(field).toStdString(), groups);
    }
    // A field in a group keeps its name in messages, and its binding.
    EXPECT_EQ(fieldPlace(runControlPage->edit("ed1hr")), "Control Specs, Chemistry Options, ARM 1 hr (run 1)");
    // The half life sits in the "SO2 Decay" group; storing a number through it shows that the
    // grouping has not cut it off from its column.
    runControlPage->edit("fhalflife")->setText("3600");
    QTest::keyClick(runControlPage->edit("fhalflife"), Qt::Key_Return);
    EXPECT_EQ(stored("HALFLIFE").toDouble(), 3600.0);
}

TEST_F(RunPagesTest, EditValuesButtonsOpenTheBackgroundEditorOfTheirKeyword)
{
    QSqlQuery query(window->Runbase->database());
    // Ozone gets a variation and the background gets five blanks, which count as no variation
    // chosen.
    ASSERT_TRUE(query.exec("UPDATE cotab SET O3FLAG = 'SEASON', BKGFLAG = '     '"));
    window->Runbase->runCursor().reselect();
    QStringList opened;
    // Each opening adds two entries: the title, keyword and substance as one text, and then the
    // window name as the refusals of its grid would give it, taken as the part before the first
    // comma. Rejecting closes the editor without storing.
    installModalHandler([&opened](QDialog& dialog) {
        const auto& editor = dynamic_cast<const BackgroundEditor&>(dialog);
        opened << dialog.windowTitle() + "|" + editor.variationKeyword() + "|"
                      + (editor.editsOzone() ? "O3" : "pollutant");
        // Its refusals name the window it is.
        opened << fieldPlace(dialog.findChild<QTableWidget*>("sgrid1"), "cell").section(',', 0, 0);
        return int(QDialog::Rejected);
    });
    // Three clicks open two editors. This first one meets the blank entry, opens nothing and
    // leaves the one prompt checked at the end; the ozone click opens SEASON, and the last click
    // opens MHRDOW7 once that has been stored.
    runControlPage->bbackgroundClick(); // the blank entry: no variation to edit
    runControlPage->bozoneClick();
    ASSERT_TRUE(query.exec("UPDATE cotab SET BKGFLAG = 'MHRDOW7'"));
    window->Runbase->runCursor().reselect();
    runControlPage->bbackgroundClick();
    EXPECT_EQ(opened, QStringList({"Time Variation of Ozone|SEASON|O3", "Time Variation of Ozone",
                                   "Time Variation of Background|MHRDOW7|pollutant", "Time Variation of Background"}));
    // Without a variation the button says what to choose first.
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"Choose how the values vary in \"Background Values Vary by\" first: the editor lays "
                          "out its grids by that choice."});
}

// findText returns -1 for a text that is not in the list, so an index of 0 or more means that the
// default model can be chosen.
TEST_F(RunPagesTest, TheModelChoicesHoldTheDefaultModel)
{
    EXPECT_GE(runControlPage->Model->findText(window->defaultModelVersion), 0);
    EXPECT_EQ(window->defaultModelVersion, "A21112");
}

// The base run's path stored as "runs\base.nc1" shows with '/', and leaving the field as shown
// keeps the stored text.
// An imported run's averaging periods after the page's three, and the output lines kept for
// them, are written: the page names them beside the three and clears them (Enter keeps them).
TEST_F(RunPagesTest, FurtherAveragingPeriodsAreNamedAndCleared)
{
    // Three periods fill the page's own boxes and PERIOD goes to the further ones. Of the two kept
    // lines, PLOTFILE belongs to PERIOD and so is named on the page, while POSTFILE belongs to 24,
    // one of the page's three, and is not.
    exec(runbase(), {"UPDATE cotab SET AVERTIME1 = '1', AVERTIME2 = '3', AVERTIME3 = '24', AVERTIMEX = 'PERIOD' "
                     "WHERE RUNID = '    1'",
                     "INSERT INTO keyline (RUNID, PATHWAY, KEYWORD, PARAMS) VALUES ('    1', 'OU', 'PLOTFILE', "
                     "'PERIOD ALL'), ('    1', 'OU', 'POSTFILE', '24 G1 PLOT')"});
    runbase().runCursor().reselect();
    const QString text = "averaging period PERIOD and the output line PLOTFILE PERIOD ALL runs/1plt4.plf";
    EXPECT_EQ(runControlPage->lfurtheravg->text(), "Also written: " + text);
    EXPECT_FALSE(runControlPage->lfurtheravg->isHidden());
    EXPECT_FALSE(runControlPage->bclearfurther->isHidden());
    clickRunList(1);
    EXPECT_TRUE(runControlPage->lfurtheravg->isHidden()) << "run 2 writes none";
    EXPECT_TRUE(runControlPage->bclearfurther->isHidden());
    clickRunList(0);

    // Ordered by the row id, so the lines come back in the order in which they were inserted and
    // can be compared as a list.
    const auto keptLines = [this] {
        QSqlQuery query(runbase().database());
        EXPECT_TRUE(query.exec("SELECT KEYWORD || ' ' || PARAMS FROM keyline ORDER BY KEYLINEID"));
        QStringList lines;
        while (query.next()) {
            lines << query.value(0).toString();
        }
        return lines;
    };
    const QString question = "Clear " + text + " from run 1? The input file then no longer writes them.";
    // A No has to leave both the further period and the two lines as they were. No is also the
    // default answer, so a hasty Enter clears nothing.
    env.prompter().queueAnswer(Prompter::Answer::No);
    runControlPage->bclearfurther->click();
    EXPECT_EQ(env.prompter().texts(), QStringList{question});
    EXPECT_EQ(env.prompter().defaultAnswerOf("Clear "), Prompter::Answer::No);
    EXPECT_EQ(stored("AVERTIMEX"), "PERIOD");
    EXPECT_EQ(keptLines(), (QStringList{"PLOTFILE PERIOD ALL", "POSTFILE 24 G1 PLOT"}));

    // A Yes sets the further period to NULL and removes the PLOTFILE line written for it. The
    // POSTFILE line and the period 24 that it belongs to stay, and the label and button hide
    // again.
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    runControlPage->bclearfurther->click();
    EXPECT_TRUE(stored("AVERTIMEX").isNull());
    EXPECT_EQ(keptLines(), QStringList{"POSTFILE 24 G1 PLOT"});
    EXPECT_EQ(stored("AVERTIME3"), "24");
    EXPECT_TRUE(runControlPage->lfurtheravg->isHidden());
    EXPECT_TRUE(runControlPage->bclearfurther->isHidden());
}

namespace {

// Run 1 of NO2 with OLM on AERMOD 24142, run 2 of SO2 with dry deposition and LOW_WIND on
// 19191: every state the page derives from a run's values differs between them.
class RunStatesTest : public testing::Test, public ProgramFixture
{
protected:
    // The first UPDATE gives each run its own input file from its trimmed id, so "    1" becomes
    // runs\r1.inp. The other two set the values from which the page derives its states.
    RunStatesTest()
        : ProgramFixture([](RunBase& base) {
              addRun(base, "    1", "NO2");
              addRun(base, "    2", "SO2");
              exec(base, {"UPDATE cotab SET RUNFILE = 'runs\\r' || trim(RUNID) || '.inp'",
                          "UPDATE cotab SET MODEL = 'A24142', MODELOOLM = 1 WHERE RUNID = '    1'",
                          "UPDATE cotab SET MODEL = 'A19191', MODELODDEP = 1, LOW_WIND = 1 WHERE RUNID = '    2'"});
          })
    {
    }

    struct State
    {
        const char* what;
        // Asks the widget anew on each call, because the same table is checked after every move
        // between the runs.
        std::function<bool()> isOn;
        bool isOnForNo2; // run 1
        bool isOnForSo2; // run 2
    };

    // Every state is the one of the run shown, whatever was shown before it.
    void expectStatesOf(int row, const char* how)
    {
        // A field that is off can still be enabled: edits are switched by read-only and check
        // boxes by their own readOnly(), so each kind needs its own test. Buttons and lists use
        // isEnabled().
        const auto editable = [](const char* name) {
            return [name] { return !runControlPage->edit(name)->isReadOnly(); };
        };
        const auto ticks = [](const char* name) { return [name] { return !runControlPage->check(name)->readOnly(); }; };
        // Takes a plain function pointer, which a lambda converts to if it captures nothing and
        // returns exactly QWidget*. That is why the entries below spell out their return type.
        const auto enabled = [](QWidget* (*control)()) { return [control] { return control()->isEnabled(); }; };
        // ARM2 Min is off for run 1 as well, because OLM is the method ticked there. Rows with
        // equal values for both runs check that moving between the runs does not disturb the
        // state.
        const State kStates[] = {
            {"OLM takes a tick", ticks("OLM"), true, false},
            {"PVMRM takes a tick", ticks("PVMRM"), true, false},
            {"ARM2 takes a tick", ticks("ARM2"), true, false},
            {"NO2 EQUIL", editable("no2equil"), true, false},
            {"NO2 STACK", editable("no2stack"), true, false},
            {"ARM2 Min", editable("edmin"), false, false},
            {"O3 Value", editable("o3value"), true, false},
            {"O3 Values Vary by", enabled([]() -> QWidget* { return runControlPage->box("cbozone"); }), true, false},
            {"ozone's Edit Values", enabled([]() -> QWidget* { return runControlPage->bozone; }), true, false},
            {"Half Life", editable("fhalflife"), false, true},
            {"Decay Coefficient", editable("fdecay"), false, true},
            // The version table's row of 19191 on, 24142's among them: AERMOD reads no LOWWIND1 or PVMRM2.
            {"LOWWIND1", enabled([]() -> QWidget* { return runControlPage->check("LOWWIND1"); }), false, false},
            {"PVMRM2", enabled([]() -> QWidget* { return runControlPage->check("PVMRM2"); }), false, false},
            {"LOW_WIND Min SV", editable("edlsvmin"), false, true},
            {"Gas Deposition Parameters", enabled([]() -> QWidget* { return runControlPage->bdeposit; }), false, true},
            {"Specified Velocity", editable("fdepv"), false, true},
            {"NAAQS Method", enabled([]() -> QWidget* { return runControlPage->naaqproc; }), true, true},
            {"Base Run Path shown", [] { return !runControlPage->tbBaseRunPath->isHidden(); }, false, false},
        };
        // Checked first, since the comparisons below would mean nothing if the move had not
        // reached the expected run.
        ASSERT_EQ(window->currentRunId, row == 0 ? "    1" : "    2") << how;
        for (const State& state : kStates) {
            EXPECT_EQ(state.isOn(), row == 0 ? state.isOnForNo2 : state.isOnForSo2)
                << state.what << ", run " << row + 1 << " " << how;
        }
    }
};

} // namespace

// The run list, the navigator, from Control Specs or from another page: the boxes take the
// states of the run they show, never those of the run shown before.
TEST_F(RunStatesTest, EveryStateFollowsTheRunShown)
{
    selectNode(0); // Control Specs
    expectStatesOf(0, "at the start");
    // The first pass runs with the tab shown at the start. It ends by bringing up the tab at index
    // 3, so the second pass repeats the same moves with another tab in front.
    for (int pass = 0; pass < 2; ++pass) {
        clickRunList(1);
        expectStatesOf(1, "picked on Control Specs");
        clickRunList(0);
        expectStatesOf(0, "picked on Control Specs");
        clickNavigator("Next");
        expectStatesOf(1, "by the navigator");
        clickNavigator("Prior");
        expectStatesOf(0, "by the navigator");

        // Here the run changes while Control Specs is not the page on display, so the states have
        // to be right when the page is opened again.
        selectNode(1); // Sources
        clickRunList(1);
        selectNode(0);
        expectStatesOf(1, "picked on Sources");
        selectNode(1);
        clickRunList(0);
        selectNode(0);
        expectStatesOf(0, "picked on Sources");
        // Each tab shown rules by the same values.
        runControlPage->JvPageControl1->setCurrentIndex(pass == 0 ? 3 : 2);
    }
    // Both runs have a model version and a plain pollutant, so none of the moves has a reason to
    // ask or refuse.
    EXPECT_EQ(env.prompter().texts(), QStringList{});
}

// A box ticked, a model or a pollutant stored: the states that hang on it follow at once, as
// they would for a run stored so.
TEST_F(RunStatesTest, StatesFollowWhatIsTickedAndStored)
{
    selectNode(0);
    runControlPage->JvPageControl1->setCurrentWidget(runControlPage->RunOptions);
    struct Case
    {
        const char* ticked;
        const char* dependent; // an edit, or a button
        bool isOnAfterTick;
    };
    // The order matters, because a method is refused while another is ticked. OLM starts ticked
    // and is cleared first; ARM2 and PVMRM are then each ticked and cleared in turn, as is
    // fdrydplt for the deposition button.
    const Case kCases[] = {
        {"OLM", "no2stack", false}, // un-ticked
        {"ARM2", "edmin", true},    {"ARM2", "edmin", false},
        {"PVMRM", "no2equil", true}, {"PVMRM", "no2equil", false},
        {"fdrydplt", "bdeposit", true}, {"fdrydplt", "bdeposit", false},
    };
    EXPECT_FALSE(runControlPage->check("LOWWIND1")->isEnabled()) << "24142 has none";
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.ticked) + " then " + c.dependent);
        tickAsUser(runControlPage->check(c.ticked));
        // The deposition button shows its state by being enabled, while the other dependents are
        // edits that show it by not being read-only.
        const bool isOn = QString(c.dependent) == "bdeposit" ? runControlPage->bdeposit->isEnabled()
                                                             : !runControlPage->edit(c.dependent)->isReadOnly();
        EXPECT_EQ(isOn, c.isOnAfterTick);
    }
    runControlPage->JvPageControl1->setCurrentWidget(runControlPage->RunControl);
    typeInto(runControlPage->Model, "A19191");
    EXPECT_FALSE(runControlPage->check("LOWWIND1")->isEnabled()) << "19191 has none";
    // Storing SO2 swaps the two groups of states: OLM and the ozone value lock, as they are for
    // NO2, and the half life opens for typing.
    typeInto(runControlPage->fpollutant, "SO2");
    ASSERT_EQ(stored("POLLUTID"), "SO2");
    EXPECT_TRUE(runControlPage->check("OLM")->readOnly());
    EXPECT_TRUE(runControlPage->edit("o3value")->isReadOnly());
    EXPECT_FALSE(runControlPage->edit("fhalflife")->isReadOnly());
}

// Builds ProgramFixture as a local object because it needs a run base of its own, with one MULTI
// run and a base file path. Without the fixture as a base class, its members are reached through
// the object, and exec through the class name.
TEST(RunControlPagePaths, BaseRunPathShowsWithSlashesAndKeepsItsText)
{
    ProgramFixture program([](RunBase& base) {
        addRun(base, "    1", "MULTI");
        ProgramFixture::exec(base, {"UPDATE cotab SET MODEL = 'AERMOD', BASEFILE = 'runs\\base.nc1'"});
    });
    program.selectNode(0);
    runControlPage->FormActivate();
    EXPECT_EQ(runControlPage->tbBaseRunPath->text(), "runs/base.nc1");
    // Types the text exactly as it is shown. The column must still hold the backslash form
    // afterwards, since the field was left with the shown value unchanged.
    typeInto(runControlPage->tbBaseRunPath, "runs/base.nc1", Leaving::Enter);
    EXPECT_EQ(program.runbase().runCursor().value("BASEFILE").toString(), "runs\\base.nc1");
    EXPECT_TRUE(program.env.prompter().texts().isEmpty());

    // A folder that does not exist is refused, named where it was typed, and stays to be mended.
    typeInto(runControlPage->tbBaseRunPath, "/no/such/folder", Leaving::Enter);
    // A refusal leaves the two sides apart on purpose: the field keeps the bad path for
    // correction, while the run keeps its earlier one.
    EXPECT_EQ(runControlPage->tbBaseRunPath->text(), "/no/such/folder");
    EXPECT_EQ(program.runbase().runCursor().value("BASEFILE").toString(), "runs\\base.nc1");
    EXPECT_EQ(program.env.prompter().texts(),
              QStringList{"Control Specs, Run Control Settings, Base Run Path (run 1): Please enter a valid Base Run "
                          "Path in order to proceed, or deselect MULTI from the \t\t\t\tPOLLUTANT ID field.\n\n"
                          "Current Base Run Path is: /no/such/folder"});
}
