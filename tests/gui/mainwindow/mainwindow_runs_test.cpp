#include "mainwindow/mainwindow.h"

#include "../programfixture.h"

#include "aermodimport/aermodinputreader.h"
#include "common/modal.h"
#include "mainwindow/runcontrolpage.h"
#include "mainwindow/modeloutputpage.h"
#include "mainwindow/settingsdialog.h"
#include "mainwindow/startup.h"
#include "projectdb/runbase.h"
#include "runs/runpage.h"
#include "screen3/screen3window.h"
#include "common/filelistbox.h"
#include "../runs/programfolder.h"
#include "projectdb/tablecursor.h"
#include "runbasefixture.h"
#include "testenvironment.h"
#include "typing.h"

#include <QScrollArea>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kRuns = 4;
constexpr int kManageRunNode = 7;

QString runId(int run)
{
    return QString::number(run).rightJustified(5, ' ');
}

// The program with run base "site" open: runs 1 to 4, each with a title, a plot file and a
// base-run path of its own; runs 2 and 4 are MULTI runs.
class Program : public ProgramFixture
{
public:
    Program()
        : ProgramFixture([](RunBase& base) {
              for (int run = 1; run <= kRuns; ++run) {
                  addRun(base, runId(run), run % 2 == 0 ? "MULTI" : "SO2");
              }
              exec(base, {"UPDATE cotab SET RUNFILE = 'runs\\r' || trim(RUNID) || '.inp', "
                          "TITLEONE = 'title ' || trim(RUNID), PLTFL1NAM = 'plot' || trim(RUNID) || '.plt', "
                          "BASEFILE = 'base' || trim(RUNID), PLANT = 'plant' || trim(RUNID)"});
          })
    {
    }

    // The runs whose column holds the text, as stored.
    QStringList runsHolding(const QString& column, const QString& text)
    {
        QSqlQuery query(window->Runbase->database());
        query.prepare("SELECT RUNID FROM cotab WHERE " + column + " = ? ORDER BY RUNID");
        query.addBindValue(text);
        QStringList runs;
        if (query.exec()) {
            while (query.next()) {
                runs << query.value(0).toString();
            }
        }
        return runs;
    }

    // Run Setup > Delete, answered Yes.
    void deleteCurrentRun()
    {
        env.prompter().queueAnswer(Prompter::Answer::Yes);
        window->DeleteClick();
        EXPECT_TRUE(env.prompter().lastText().endsWith(" was successfully deleted!"));
    }
};

} // namespace

// Each way the user changes the run, on each page bound to the run: the page shows the new
// run, and a typed value is stored in the new run's row and nowhere else.
TEST(RunFollow, EveryPageFollowsEveryWayTheRunChanges)
{
    struct Way
    {
        const char* name;
        std::function<void(Program&)> change;
        int run; // the run current afterwards
    };
    const Way kWays[] = {
        {"run list click", [](Program& t) { t.clickRunList(2); }, 3},
        {"keyboard",
         [](Program& t) {
             t.window->Runlist->setFocus();
             QTest::keyClick(t.window->Runlist, Qt::Key_Down);
         },
         2},
        {"navigator Next", [](Program& t) { t.clickNavigator("Next", 2); }, 3},
        {"navigator Last", [](Program& t) { t.clickNavigator("Last"); }, 4},
        {"navigator Prior",
         [](Program& t) {
             t.clickNavigator("Last");
             t.clickNavigator("Prior");
         },
         3},
        {"navigator First",
         [](Program& t) {
             t.clickNavigator("Last");
             t.clickNavigator("First");
         },
         1},
        {"opening the base again",
         [](Program& t) {
             t.clickNavigator("Last");
             t.window->ConnecttoDatabase1Click();
         },
         1},
        {"deleting a run",
         [](Program& t) {
             t.clickNavigator("Next");
             t.deleteCurrentRun();
         },
         3},
    };
    struct Page
    {
        const char* name;
        int node;
        std::function<QLineEdit*()> field;
        const char* column;
        const char* shown; // the field's text for run n, with %1 for n
    };
    const Page kPages[] = {
        {"run control", 0, [] { return runControlPage->edit("ftitleone"); }, "TITLEONE", "title %1"},
        {"output", 5, [] { return modelOutputPage->findChild<QLineEdit*>("fplotfil1"); },
         "PLTFL1NAM", "plot%1.plt"},
    };
    for (const Page& page : kPages) {
        for (const Way& way : kWays) {
            SCOPED_TRACE(std::string(page.name) + " / " + way.name);
            Program program;
            program.selectNode(page.node);
            way.change(program);
            program.selectNode(page.node);
            EXPECT_EQ(program.window->currentRunId, runId(way.run));
            QLineEdit* field = page.field();
            EXPECT_EQ(field->text(), QString(page.shown).arg(way.run));

            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, "typed");
            QTest::keyClick(field, Qt::Key_Return);
            ASSERT_TRUE(program.window->postPendingEdits());
            EXPECT_EQ(program.runsHolding(page.column, "typed"), QStringList{runId(way.run)});
        }
    }
}

TEST(RunFollow, BaseRunPathShowsTheRunMovedTo)
{
    Program program;
    program.selectNode(0);
    for (int run = 2; run <= kRuns; ++run) {
        SCOPED_TRACE(run);
        program.clickNavigator("Next");
        EXPECT_EQ(runControlPage->tbBaseRunPath->text(), "base" + QString::number(run));
    }
}

// After a post the run table is read again: Next still reaches the runs past the first 256.
TEST(RunFollow, NextGoesOnPastRun256AfterAPost)
{
    Program program;
    MainWindow* window = program.window.get();
    {
        RunBase& runbase = *window->Runbase;
        QSqlQuery query(runbase.database());
        ASSERT_TRUE(query.exec("BEGIN"));
        for (int run = kRuns + 1; run <= 300; ++run) {
            addRun(runbase, runId(run));
        }
        ASSERT_TRUE(query.exec("COMMIT"));
        ASSERT_TRUE(runbase.runCursor().reselect());
    }
    program.selectNode(0);
    ASSERT_TRUE(window->Runbase->runCursor().locate(runId(256)));
    typeInto(runControlPage->edit("ftitleone"), "edited", Leaving::Enter);
    program.clickNavigator("Next"); // posts the edit, then moves
    EXPECT_EQ(window->currentRunId, runId(257));
    EXPECT_EQ(program.runsHolding("TITLEONE", "edited"), QStringList{runId(256)});
    program.clickNavigator("Next");
    EXPECT_EQ(window->currentRunId, runId(258));
}

TEST(RunFollow, AnEmptyRunBaseLeavesNoRunOfTheOneBefore)
{
    Program program;
    MainWindow* window = program.window.get();
    makeRunBase(program.databaseDir(), "empty");
    program.clickNavigator("Next");
    window->lastDatabaseName = "empty";
    window->ConnecttoDatabase1Click();
    ASSERT_TRUE(window->connected);
    EXPECT_EQ(window->currentRunId, "");
    EXPECT_EQ(window->Frunfile, "");
    EXPECT_EQ(window->currentPlantId, "");
    EXPECT_EQ(runControlPage->edit("ftitleone")->text(), "");

    program.selectNode(0);
    QLineEdit* title = runControlPage->edit("ftitleone");
    typeInto(title, "nowhere", Leaving::Enter);
    EXPECT_TRUE(window->postPendingEdits());
    QSqlQuery query(window->Runbase->database());
    ASSERT_TRUE(query.exec("SELECT COUNT(*) FROM cotab") && query.next());
    EXPECT_EQ(query.value(0).toInt(), 0);
}

// The start page promises that what is entered is saved: closing the program keeps a title
// still in its field, and a text its field refuses keeps the program open on it.
TEST(RunFollow, ClosingTheProgramKeepsWhatIsTypedOnThePages)
{
    Program program;
    MainWindow* window = program.window.get();
    window->show();
    program.selectNode(0);
    QLineEdit* factor = runControlPage->edit("ffactor");
    factor->setFocus();
    factor->setText("abc");
    EXPECT_FALSE(window->close()) << "a refused text keeps the program open";
    EXPECT_EQ(program.env.prompter().lastText(),
              "Control Specs, Run Control Settings, Conversion Factor (run 1): 'abc' is not a valid floating point value");

    factor->setText("5");
    QLineEdit* title = runControlPage->edit("ftitleone");
    title->setFocus();
    title->setText("typed, never left");
    EXPECT_TRUE(window->close());
    EXPECT_EQ(program.runsHolding("TITLEONE", "typed, never left"), QStringList{runId(1)});
    EXPECT_EQ(program.runsHolding("EMIFAC", "5"), QStringList{runId(1)});
}

// The run page names the AERMOD program of the folder File > Settings has just chosen, not
// the one it found before.
TEST(RunFollow, TheRunPageNamesTheProgramOfTheFolderJustChosen)
{
    Program program;
    program.sql("UPDATE cotab SET MODEL = 'A24142'");
    program.runbase().runCursor().reselect();
    program.selectNode(kManageRunNode);
    ASSERT_TRUE(runPage);
    EXPECT_TRUE(runPage->labProgram->text().startsWith("AERMOD was not found.")) << runPage->labProgram->text().toStdString();
    ProgramFolder programs(program.env);
    programs.install("aermod_standin", "aermod");
    installModalHandler([&](QDialog& dialog) {
        auto& settings = dynamic_cast<SettingsDialog&>(dialog);
        settings.edModelDir->setText(programs.path());
        settings.bSaveClick();
        return int(QDialog::Accepted);
    });
    program.window->Settings1Click();
    EXPECT_EQ(runPage->labProgram->text().toStdString(), "AERMOD program for model version A24142: aermod, AERMOD 24142");
}

// From the keyboard alone: Tab and Shift+Tab from Start go through the run list, without
// changing the current run, to every button of the window and back; F10 and Alt+F open the
// File menu.
TEST(MainWindowKeys, TabGoesThroughTheRunListToEveryButtonWithoutChangingTheRun)
{
    Program program;
    MainWindow& window = *program.window;
    program.clickRunList(1);
    ASSERT_EQ(window.currentRunId, runId(2));
    for (const bool isBackward : {false, true}) {
        SCOPED_TRACE(isBackward);
        window.abconnect->setFocus(Qt::TabFocusReason);
        const QList<QWidget*> chain = focusChain(&window, isBackward, PastGrids::ByTab);
        EXPECT_EQ(chain.last(), window.abconnect) << "back at Start";
        EXPECT_TRUE(chain.contains(window.Runlist));
        EXPECT_TRUE(chain.contains(window.ctRunSetup));
        for (const QWidget* stop : chain) {
            EXPECT_EQ(qobject_cast<const QScrollArea*>(stop), nullptr) << "a stop that shows no focus";
        }
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            if (button->isVisible() && button->isEnabled() && button->focusPolicy() & Qt::TabFocus) {
                EXPECT_TRUE(chain.contains(button)) << button->text().toStdString();
            }
        }
        EXPECT_EQ(window.currentRunId, runId(2));
    }
    QMenu* file = window.menuBar()->actions().first()->menu();
    for (const auto& [key, modifier] : {std::pair{Qt::Key_F10, Qt::NoModifier}, std::pair{Qt::Key_F, Qt::AltModifier}}) {
        window.Runlist->setFocus();
        QTest::keyClick(window.Runlist, key, modifier);
        settleEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), file);
        file->close();
        settleEvents();
    }
}

namespace {

// The main window shown over Control Specs, a value typed into its Flagpole Receptor Height
// (stored: 0) and not left.
QLineEdit* typeFlagpole(Program& program, const QString& text)
{
    MainWindow& window = *program.window;
    if (!window.isVisible()) {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        program.selectNode(0);
    }
    QLineEdit* flagpole = runControlPage->edit("fflagpole");
    flagpole->setFocus(Qt::MouseFocusReason);
    settleEvents();
    flagpole->selectAll();
    QTest::keyClicks(flagpole, text);
    program.env.prompter().clear();
    return flagpole;
}

} // namespace

// Start, Run Setup, Facility Data and Tools open by Alt with their initials as the menu bar's
// menus do (Alt+F opens File, again Facility Data), F10 opens File; a key that opens a menu over
// a text refused opens nothing and tells the refusal once; no Alt key types into the field.
TEST(MainWindowKeys, AltWithAMenusInitialOpensItOverTheTextTakenAndTypesNothing)
{
    Program program;
    MainWindow& window = *program.window;
    QMenu* file = window.menuBar()->actions().first()->menu();
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifier modifier;
        int presses;
        QMenu* opened;
    } kKeys[] = {{Qt::Key_S, Qt::AltModifier, 1, window.popStart},   {Qt::Key_R, Qt::AltModifier, 1, window.popRun},
                 {Qt::Key_F, Qt::AltModifier, 2, window.popFacility}, {Qt::Key_T, Qt::AltModifier, 1, window.popTools},
                 {Qt::Key_F, Qt::AltModifier, 1, file},               {Qt::Key_F10, Qt::NoModifier, 1, file}};
    for (const auto& press : kKeys) {
        SCOPED_TRACE(QKeySequence(press.key | press.modifier).toString().toStdString() + " x"
                     + std::to_string(press.presses));
        for (const QString& text : {QString("-3"), QString("3")}) {
            SCOPED_TRACE(text.toStdString());
            QLineEdit* flagpole = typeFlagpole(program, text);
            const bool isRefused = text.startsWith('-');
            // Refused, the first press opens nothing, and the next would tell it again.
            for (int time = 0; time < (isRefused ? 1 : press.presses); ++time) {
                QWidget* at = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : flagpole;
                QTest::keyClick(at, press.key, press.modifier);
                settleEvents();
            }
            EXPECT_EQ(program.env.prompter().texts().size(), isRefused ? 1 : 0)
                << program.env.prompter().texts().join(" | ").toStdString();
            EXPECT_EQ(QApplication::activePopupWidget(), isRefused ? nullptr : press.opened);
            if (QApplication::activePopupWidget()) {
                QApplication::activePopupWidget()->close();
                settleEvents();
            }
            EXPECT_EQ(flagpole->text(), text) << "an Alt key typed into the field";
        }
    }
}

// A window a command opens (File > Settings, Tools > Aermet; by the mouse or the keys) works
// on what the pages hold: the value typed is stored before it shows, and after it the field
// and the run base hold the same value. Over a text refused it never shows.
TEST(MainWindowKeys, AWindowACommandOpensWorksOnTheValueTypedBeforeIt)
{
    const struct
    {
        const char* how;
        std::function<void(MainWindow&)> open;
        const char* window;
    } kCommands[] = {
        {"Tools > Aermet clicked on the tool bar",
         [](MainWindow& window) {
             QTimer::singleShot(0, [&window] {
                 for (QAction* item : window.popTools->actions()) {
                     if (item->text() == "Aermet" && QApplication::activePopupWidget() == window.popTools) {
                         QTest::mouseClick(window.popTools, Qt::LeftButton, {},
                                           window.popTools->actionGeometry(item).center());
                     }
                 }
             });
             clickThroughWindow(window.abTools);
         },
         "AermetWindow"},
        {"File > Settings by F10 and Enter",
         [](MainWindow& window) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
             settleEvents();
             if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                 for (QAction* item : menu->actions()) {
                     if (item->text() == "Settings") {
                         menu->setActiveAction(item);
                     }
                 }
                 QTest::keyClick(menu, Qt::Key_Return);
             }
         },
         "SettingsDialog"},
    };
    for (const auto& command : kCommands) {
        SCOPED_TRACE(command.how);
        for (const QString& text : {QString("abc"), QString("2.5")}) {
            SCOPED_TRACE(text.toStdString());
            Program program;
            QStringList shown;
            QString storedAsShown;
            installModalHandler([&](QDialog& dialog) {
                shown << dialog.metaObject()->className();
                storedAsShown = program.column("SELECT FLAGPOLE FROM cotab WHERE RUNID = '    1'").value(0);
                return int(QDialog::Rejected);
            });
            QLineEdit* flagpole = typeFlagpole(program, text);
            command.open(*program.window);
            settleEvents();
            installModalHandler({});
            if (text == "abc") {
                EXPECT_EQ(shown, QStringList{});
                EXPECT_EQ(program.env.prompter().texts().size(), 1);
                continue;
            }
            EXPECT_EQ(shown, QStringList{command.window});
            EXPECT_EQ(storedAsShown.toDouble(), 2.5);
            EXPECT_EQ(flagpole->text().toDouble(), 2.5);
            EXPECT_EQ(program.env.prompter().texts(), QStringList{});
        }
    }
}

// SCREEN3 closed by Escape answered No (its job typed and not saved): the main window has the
// keyboard again, at the run list that had it.
TEST(MainWindowKeys, AWindowClosedGivesTheKeyboardBackToTheMainWindow)
{
    Program program;
    MainWindow& window = *program.window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    window.Runlist->setFocus();
    settleEvents();
    program.env.showPromptsAsModalBoxes();
    program.env.prompter().queueAnswer(Prompter::Answer::No);
    QTimer::singleShot(0, [] {
        auto* screen = qobject_cast<Screen3Window*>(QApplication::activeModalWidget());
        ASSERT_NE(screen, nullptr);
        typeInto(screen->edit("edruntit"), "Stack test", Leaving::Not);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    window.Screen31Click();
    settleEvents();
    EXPECT_TRUE(program.env.prompter().lastText().startsWith("Save the current Data?"));
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_EQ(QApplication::focusWidget(), window.Runlist);
}

// The run-setup tree keeps the focus while its arrows go from page to page, and so does the
// run list while its arrows go from run to run with a page shown.
TEST(MainWindowKeys, TheTreeAndTheRunListKeepTheFocusWhileTheirArrowsMove)
{
    Program program;
    MainWindow& window = *program.window;
    window.show();
    QApplication::setActiveWindow(&window);
    program.selectNode(0);
    window.ctRunSetup->setFocus();
    settleEvents();
    for (int node = 1; node <= kManageRunNode; ++node) {
        SCOPED_TRACE(node);
        QTest::keyClick(window.ctRunSetup, Qt::Key_Down);
        settleEvents();
        EXPECT_EQ(window.ctRunSetup->currentItem(), window.ctRunSetup->topLevelItem(node));
        EXPECT_EQ(QApplication::focusWidget(), window.ctRunSetup);
    }
    program.selectNode(1); // Sources
    window.Runlist->setFocus();
    settleEvents();
    for (int run = 2; run <= kRuns; ++run) {
        QTest::keyClick(window.Runlist, Qt::Key_Down);
        settleEvents();
        EXPECT_EQ(window.currentRunId, runId(run));
        EXPECT_EQ(QApplication::focusWidget(), window.Runlist);
    }
}

namespace {

constexpr int kScenarioNode = 8;

// Runs "alpha" (1, the demo run read from its input, with a building and a scenario-free
// SO2 deck) and "bravo" (2, nothing but its row); runs 3 and 4 are MULTI runs, 3 with a
// scenario of alpha's and 4 with none. Every text of alpha's holds "alpha".
class TwoRuns : public ProgramFixture
{
public:
    TwoRuns()
        : ProgramFixture([](RunBase& base) {
              addRun(base, runId(1), "SO2");
              addRun(base, runId(2), "SO2");
              addRun(base, runId(3), "MULTI");
              addRun(base, runId(4), "MULTI");
              exec(base, {"UPDATE cotab SET RUNFILE = 'runs\\alpha.inp', TITLEONE = 'alpha title' WHERE RUNID = '    1'",
                          "UPDATE cotab SET RUNFILE = 'runs\\bravo.inp', TITLEONE = 'bravo title' WHERE RUNID = '    2'",
                          "UPDATE cotab SET RUNFILE = 'runs\\alphamulti.inp', BASEFILE = 'runs\\alphamulti.nc1' "
                          "WHERE RUNID = '    3'",
                          "UPDATE cotab SET RUNFILE = 'runs\\bravomulti.inp', BASEFILE = 'runs\\bravomulti.nc1' "
                          "WHERE RUNID = '    4'",
                          "INSERT INTO mrun (mrunRunID, mrunRunFile, mrunChemical, mrunscenID) "
                          "VALUES ('    3', 'alphas_Benzene', 'Benzene', 'alphas')",
                          "INSERT INTO scenstack (sstackMRUNID, sstackSourceID, sstackEmiss) VALUES (1, 'ALPHA9', 2.5)"});
          })
    {
        const QString demo = qEnvironmentVariable("BREVOLAN_BIN_DIR") + "/atest.inp";
        EXPECT_TRUE(ImportRunInput(runbase(), window->projectDir, demo, runId(1), "A21112"));
        sql("UPDATE source SET SRCID = 'ALPHA1' WHERE RUNID = ?", {runId(1)});
        sql("UPDATE cotab SET TITLEONE = 'alpha title', PLTFL1NAM = 'alpha.plt', GCNAME = 'ALPHAG', "
            "METFILE = 'met\\alpha.sfc', WPROFILE = 'met\\alpha.pfl' WHERE RUNID = ?",
            {runId(1)});
        for (const char* extension : {".sfc", ".pfl"}) {
            QFile::copy(projectFile(QString("met/aermet2") + extension), projectFile(QString("met/alpha") + extension));
        }
        runbase().runCursor().reselect();
        writeFixture(projectFile("bld/1bld.bls"), "'Building Definition:  bld\\1bld.bld'\r\n'P'\r\n'METERS' 1.0\r\n"
                                                  "'UTMN'      360\r\n  1\r\n'ALPHAB  '   1    10.0\r\n  4    20.0\r\n"
                                                  "500000.0   4500000.0\r\n500030.0   4500000.0\r\n"
                                                  "500030.0   4500020.0\r\n500000.0   4500020.0\r\n");
        env.prompter().clear();
    }
};

// Every text the page shows, each tab of it looked at in turn.
QStringList shownTexts(QWidget* page)
{
    QStringList texts;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(page)) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts << label->text();
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            texts << edit->text();
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
            texts << memo->toPlainText();
        } else if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            const QAbstractItemModel& model = *view->model();
            for (int row = 0; row < model.rowCount(view->rootIndex()); ++row) {
                for (int column = 0; column < model.columnCount(view->rootIndex()); ++column) {
                    texts << model.index(row, column, view->rootIndex()).data().toString();
                }
            }
        }
    }
    return texts;
}

QStringList textsOfEveryTab(QWidget* page)
{
    QStringList texts = shownTexts(page);
    for (QTabWidget* tabs : page->findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(page)) {
            continue;
        }
        const int shown = tabs->currentIndex();
        for (int tab = 0; tab < tabs->count(); ++tab) {
            if (tabs->isTabVisible(tab) && tabs->isTabEnabled(tab)) {
                tabs->setCurrentIndex(tab);
                texts << shownTexts(page);
            }
        }
        tabs->setCurrentIndex(shown);
    }
    return texts.filter("alpha", Qt::CaseInsensitive);
}

} // namespace

// Create Input File for a run whose run folder is not there yet: the file list shows the
// input it made.
TEST(RunFollow, TheFileListShowsTheInputCreateInputFileMakes)
{
    TwoRuns program;
    program.clickRunList(0);
    ASSERT_TRUE(QDir(QDir(program.window->projectDir).filePath("runs")).removeRecursively());
    program.selectNode(kManageRunNode);
    runPage->createinputClick();
    settleEvents();
    ASSERT_TRUE(QFile::exists(QDir(program.window->projectDir).filePath("runs/alpha.inp")));
    EXPECT_FALSE(runPage->FileListBox1->findItems("alpha.inp", Qt::MatchFixedString).isEmpty());
}

// Each page shown with a run, the run changed there or on another page: back on the page, no
// text of the run before is left (Manage Run's Status box and lower pane after Create Input
// File among them).
TEST(RunFollow, NoPageKeepsTextOfTheRunLeft)
{
    struct Page
    {
        const char* name;
        int node;
        int fromRow;                        // the run shown first, and the one changed to after it
        std::function<void()> act = [] {}; // what the user does on the page first
        std::function<void(TwoRuns&)> arrange = [](TwoRuns&) {};
    };
    const Page kPages[] = {
        {"Control Specs", 0, 0},
        {"Sources", 1, 0},
        {"Buildings", 2, 0},
        {"Receptors", 3, 0},
        {"Meteorology", 4, 0},
        {"Output Specs", 5, 0},
        {"Check Data Status", 6, 0, [] {},
         [](TwoRuns& program) {
             // A problem the check names by the source.
             program.sql("UPDATE source SET HT = NULL WHERE SRCID = 'ALPHA1'");
             program.runbase().runCursor().reselect();
         }},
        {"Manage Run", kManageRunNode, 0,
         [] {
             runPage->createinputClick();
             runPage->FileListBox1->setCurrentRow(0);
             runPage->FileListBox1Click();
         }},
        {"Manage Scenarios", kScenarioNode, 2},
    };
    for (const Page& page : kPages) {
        for (const bool isFromThePage : {false, true}) {
            SCOPED_TRACE(std::string(page.name) + (isFromThePage ? ", the run changed on the page" : ""));
            TwoRuns program;
            page.arrange(program);
            program.clickRunList(page.fromRow);
            for (int node = 0; node <= 6; ++node) {
                program.selectNode(node); // each page once, as the README's walk does
            }
            program.selectNode(page.node);
            page.act();
            QWidget* sheet = program.window->pcControl->currentWidget();
            ASSERT_FALSE(textsOfEveryTab(sheet).isEmpty()) << "the page shows the run first";

            if (!isFromThePage) {
                program.selectNode(page.node == 1 ? 0 : 1);
            }
            program.clickRunList(page.fromRow + 1);
            program.selectNode(page.node);
            ASSERT_EQ(program.window->pcControl->currentWidget(), sheet);
            EXPECT_EQ(textsOfEveryTab(sheet).join('|').toStdString(), "");
        }
    }
}

namespace {

// Run 1 started on AERMOD's stand-in, a second long, each page of the run seen first.
void startRunOne(TwoRuns& program, ProgramFolder& programs, StandinSwitches& held)
{
    programs.install("tessock_standin", "Tessock_A21112");
    program.window->programDir = programs.path();
    program.sql("UPDATE cotab SET MODEL = 'A21112' WHERE RUNID = ?", {runId(1)});
    program.runbase().runCursor().reselect();
    for (int node = 0; node <= 6; ++node) {
        program.selectNode(node);
    }
    program.selectNode(kManageRunNode);
    runPage->createinputClick();
    held.set("STANDIN_RUN_MS", "1000");
    program.env.prompter().queueAnswer(Prompter::Answer::No); // a real run
    runPage->runaermodClick();
    ASSERT_TRUE(program.window->aermodRunning) << runPage->status->toPlainText().toStdString();
}

} // namespace

// A run that ends while the user works on another page asks nothing there: the status of the
// run shown, which may need a question (is an unknown pollutant particulate?), is read when its
// page is shown, and asks then.
TEST(RunFollow, ARunsEndAsksNothingOverAnotherPage)
{
    TwoRuns program;
    ProgramFolder programs(program.env);
    StandinSwitches held;
    program.sql("UPDATE cotab SET POLLUTID = 'XYLENE', MODELODEPOS = 1 WHERE RUNID = ?", {runId(2)});
    startRunOne(program, programs, held);
    ASSERT_FALSE(HasFatalFailure());

    program.selectNode(0);
    program.clickRunList(1);
    program.selectNode(0);
    program.env.prompter().clear();
    ASSERT_TRUE(QTest::qWaitFor([] { return !runPage->HasRunningProcess(); }, 20000));
    program.window->Timer1Timer();
    EXPECT_FALSE(program.window->aermodRunning);
    EXPECT_EQ(program.env.prompter().texts().join(" | ").toStdString(), "");

    program.env.prompter().queueAnswer(Prompter::Answer::No);
    program.selectNode(6);
    EXPECT_EQ(program.env.prompter().texts(), QStringList{"Treat this substance as particulate?"});
}

// A run that ends while another run is shown tells its end on its own run: the Status box of
// the run shown gets none of it, and the run's own box shows it once the run is shown again.
TEST(RunFollow, ARunsEndIsToldInItsOwnStatusBox)
{
    TwoRuns program;
    ProgramFolder programs(program.env);
    StandinSwitches held;
    startRunOne(program, programs, held);
    ASSERT_FALSE(HasFatalFailure());

    program.selectNode(1);
    program.clickRunList(1);
    program.selectNode(kManageRunNode);
    runPage->output->setPlainText("what a command showed of run 2");
    ASSERT_TRUE(QTest::qWaitFor([] { return !runPage->HasRunningProcess(); }, 20000));
    program.window->Timer1Timer();
    EXPECT_FALSE(program.window->aermodRunning);
    EXPECT_EQ(runPage->status->toPlainText().toStdString(), "");
    EXPECT_EQ(runPage->output->toPlainText().toStdString(), "what a command showed of run 2");

    program.clickRunList(0);
    EXPECT_TRUE(runPage->status->toPlainText().endsWith("\n Successfully completed the AERMOD run"))
        << runPage->status->toPlainText().toStdString();

    // Come back to later, and once the program has started again, the run tells the end its
    // run base has.
    const QString ended = program.column("SELECT LastRunEnd FROM cotab WHERE RUNID = '    1'").value(0);
    ASSERT_FALSE(ended.isEmpty());
    const std::string told = ("\nThe last AERMOD run of runs/alpha.inp (run 1) ended " + ended
                              + ":\n Successfully completed the AERMOD run").toStdString();
    program.clickRunList(1);
    EXPECT_EQ(runPage->status->toPlainText().toStdString(), "");
    program.clickRunList(0);
    EXPECT_EQ(runPage->status->toPlainText().toStdString(), told);
    program.window->Exit1Click();
    program.window = createApplicationForms();
    program.window->ConnecttoDatabase1Click();
    program.clickRunList(1);
    program.clickRunList(0);
    program.selectNode(kManageRunNode);
    EXPECT_EQ(runPage->status->toPlainText().toStdString(), told);
}
