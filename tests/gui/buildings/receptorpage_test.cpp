/*
 * Drives the receptor page inside a running Program and checks what its fields show, which columns
 * are stored, what the prompts say and which files appear. A test sets up the run by SQL, has the
 * run cursor select again, opens the receptors node and then calls the page's click handlers
 * directly. Commands that open a point editor run it modally, so watchEditors must be called
 * before them: its handler records the editor, may act on it and closes it. What the editors
 * showed is collected in one list shared by the tests.
 */
#include "buildings/blankreceptors.h"
#include "buildings/receptorpointeditor.h"
#include "buildings/receptorpage.h"
#include "common/columnedit.h"
#include "common/rownavigator.h"
#include "common/scriptedprompter.h"
#include "program.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Texts copied out of an editor while it is up, so that a test can check them after the command
// has closed it.
struct EditorSeen
{
    QString caption;
    QString gridId;
    QString total;
};

// Answers every point editor the page opens: records it, lets edit act on it, then closes it
// (Cancel).
std::vector<EditorSeen>& watchEditors(std::function<void(ReceptorPointEditor&)> edit = {})
{
    // Static, because the handler stays installed after this function returns and still fills the
    // list. A later call clears the same list, so a reference from an earlier call then shows the
    // newer editors.
    static std::vector<EditorSeen> seen;
    seen.clear();
    installModalHandler([edit](QDialog& dialog) {
        auto* editor = qobject_cast<ReceptorPointEditor*>(&dialog);
        // Another kind of dialog is closed too, but leaves no entry, so the size of the list is
        // the number of point editors opened.
        if (editor != nullptr) {
            editor->show();
            // Recorded before edit runs: total is the count the editor opened with, not the one
            // after added points.
            seen.push_back({editor->windowTitle(), editor->gridId(), editor->TotalReceptors->text()});
            if (edit) {
                edit(*editor);
            }
        }
        dialog.reject();
        return int(QDialog::Rejected);
    });
    return seen;
}

// Adds a point to the editor's grid.
void addPoint(ReceptorPointEditor& editor, double x, double y)
{
    // Insert makes the new row the current one, which is why the row number is read after it.
    // Columns 1 and 2 hold the two coordinates.
    editor.navRec->press(RowNavigator::Button::Insert);
    QAbstractItemModel* points = editor.recgrd->model();
    const int row = editor.recgrd->currentIndex().row();
    points->setData(points->index(row, 1), x);
    points->setData(points->index(row, 2), y);
}

// "Save to File", saying Yes to replacing a file there.
void saveToFile(ReceptorPointEditor& editor, ScriptedPrompter& prompter)
{
    // Queued before the click, because the question is asked and answered inside the call.
    prompter.queueAnswer(Prompter::Answer::Yes);
    editor.SavetoFile1Click();
}

// The corners of a 300 by 300 square, the first not repeated at the end. The point 150, 150 that
// the tests use as source or receptor lies in its middle.
const QByteArray kSquare300 = "0 0\r\n300 0\r\n300 300\r\n0 300\r\n";

} // namespace

TEST(ReceptorPageForm, FieldsFollowTheRunAndTheFilesAreNamedForIt)
{
    Program p;
    // Run ids are kept right-aligned in five characters, so the condition must spell out the four
    // blanks to match the row.
    p.sql("UPDATE cotab SET BOUNDFIL = 'rec\\other.bnd' WHERE RUNID = '    2'");
    // The update went past the run cursor; selecting again makes the cursor read the changed row
    // before the page shows it.
    p.runbase().runCursor().reselect();
    p.selectNode(Program::kReceptors);
    // The first run is current and names no boundary; the name was given to run 2, the second in
    // the list.
    EXPECT_EQ(receptorPage->fboundfil->text(), "");
    p.clickRunList(1);
    EXPECT_EQ(receptorPage->fboundfil->text(), "rec/other.bnd"); // stored as "rec\\other.bnd"

    std::vector<EditorSeen>& editors = watchEditors();
    receptorPage->CreateBoundary1Click();
    EXPECT_EQ(p.stored("BOUNDFIL").toString(), "rec\\other.bnd") << "another file stays named";
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0].caption, "Boundary");
    EXPECT_EQ(editors[0].gridId, "BND");

    p.clickRunList(0);
    writeFixture(p.projectFile("rec/mine.dca"), "1 2\r\n3 4\r\n");
    p.sql("UPDATE cotab SET GDCFILNAM = 'rec\\mine.dca' WHERE RUNID = '    1'");
    p.runbase().runCursor().reselect();
    receptorPage->OpenDCartClick();
    // The editor counts the two points of rec/mine.dca, yet the run keeps naming that file,
    // because nothing was saved. The second opening saves, and then the run names its own
    // rec/1dca.dca.
    EXPECT_EQ(receptorPage->fdcfile->text(), "rec/mine.dca") << "closed without a save";
    EXPECT_EQ(editors.back().caption, "Discrete Cartesian");
    EXPECT_EQ(editors.back().total, "Total Receptors = 2");
    watchEditors([&p](ReceptorPointEditor& editor) { saveToFile(editor, p.env.prompter()); });
    receptorPage->OpenDCartClick();
    EXPECT_EQ(receptorPage->fdcfile->text(), "rec/1dca.dca");
    EXPECT_EQ(p.stored("GDCFILNAM").toString(), "rec\\1dca.dca");

    receptorPage->OpenBndFileClick();
    // Run 1 names no boundary file, so the message gives the standard name, made of the run number
    // and the kind: 1 and bnd give rec/1bnd.bnd.
    EXPECT_EQ(p.env.prompter().lastText(), "rec/1bnd.bnd does not exist!");
}

TEST(ReceptorPageForm, CartesianGridUnlockedMadeAndShown)
{
    Program p;
    ScriptedPrompter& prompter = p.env.prompter();
    p.selectNode(Program::kReceptors);
    EXPECT_FALSE(receptorPage->feast->isEnabled());
    receptorPage->EditCartClick();
    EXPECT_EQ(prompter.lastText(), "You must first provide a name for the grid!");
    receptorPage->ecgfile->setText("site");
    // With a name in the field the same click stores it in GCNAME and enables the grid's fields.
    receptorPage->EditCartClick();
    EXPECT_TRUE(receptorPage->feast->isEnabled());
    EXPECT_EQ(p.stored("GCNAME").toString(), "site");

    // Four points each way, from 0 in steps of 100, lie at 0, 100, 200 and 300: 4 times 4 gives
    // the 16 receptors the editor counts below.
    p.sql("UPDATE cotab SET GCXINIT = 0, GCXDELTA = 100, GCXNUM = 4, GCYINIT = 0, GCYDELTA = 100, "
          "GCYNUM = 4, BOUNDFIL = 'rec\\1bnd.bnd' WHERE RUNID = '    1'");
    p.runbase().runCursor().reselect();
    std::vector<EditorSeen>& editors = watchEditors();
    receptorPage->CreateCartGridClick();
    EXPECT_EQ(prompter.lastText(), "Regular Cartesian File site has been created");
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0].caption, "Regular Cartesian");
    EXPECT_EQ(editors[0].total, "Total Receptors = 16");
}

// AERMOD makes a whole number of grid points of any count it is given (7.5 gives 8): a count
// is refused where it is typed unless it is whole and at least one, and nothing is stored.
TEST(ReceptorPageForm, GridPointCountsAreWholeNumbers)
{
    Program p;
    p.sql("UPDATE cotab SET GCNAME = 'site', GPNAME = 'pol', GCXNUM = 4, GCYNUM = 4, GPNUM = 3, GPANUM = 36 "
          "WHERE RUNID = '    1'");
    p.runbase().runCursor().reselect();
    p.selectNode(Program::kReceptors);
    // The number fields take typing after their grid is unlocked, and an unlock needs a name:
    // hence GCNAME and GPNAME in the update above.
    receptorPage->EditCartClick();
    receptorPage->EditPolClick();
    // One count field with its column, the number stored before the refused typing, and the name
    // the message gives it.
    struct Case
    {
        ColumnEdit* field;
        const char* column;
        const char* kept;
        const char* name;
    };
    const Case kCases[] = {{receptorPage->fxnumber, "GCXNUM", "4", "X direction Intervals"},
                           {receptorPage->fynumber, "GCYNUM", "4", "Y direction Intervals"},
                           {receptorPage->fpnum, "GPNUM", "3", "Radial Intervals"},
                           {receptorPage->fpanum, "GPANUM", "36", "Angular Intervals"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.column);
        // A count below one leaves the grid without receptors, which AERMOD refuses.
        for (const auto& [typed, why] : {std::pair{"7.5", "is not a valid integer value"}, std::pair{"0", "is below 1"}}) {
            // Emptied on each round, so that the list compared below holds the one refusal of this
            // typing and a second message would fail the test.
            p.env.prompter().clear();
            c.field->setFocus();
            c.field->setText(typed);
            QTest::keyClick(c.field, Qt::Key_Return);
            EXPECT_EQ(p.env.prompter().texts(), QStringList{"Receptors, Regular Grids, " + QString(c.name) + " (run 1): '"
                                                            + typed + "' " + why});
            // Read from the run cursor, not from the field, which may still show the refused text.
            EXPECT_EQ(p.runbase().runCursor().value(c.column).toString(), c.kept);
        }

        // A whole number goes through after the two refusals, without a message: a refused text
        // does not leave the field stuck.
        p.env.prompter().clear();
        c.field->setText("8");
        QTest::keyClick(c.field, Qt::Key_Return);
        EXPECT_TRUE(p.env.prompter().texts().isEmpty()) << p.env.prompter().lastText().toStdString();
        EXPECT_EQ(p.runbase().runCursor().value(c.column).toInt(), 8);
    }
    // So far the 8 was seen through the run cursor. After the move to another run it is read from
    // the table itself.
    p.clickRunList(1);
    EXPECT_EQ(p.column("SELECT GCXNUM FROM cotab WHERE RUNID = '    1'"), QStringList{"8"});
}

// AERMOD computes a regular grid, Cartesian or polar, from its settings: blanking its
// receptor file would say points went that AERMOD still computes.
TEST(ReceptorPageForm, RegularGridsAreNotBlanked)
{
    // The page's command is held as a pointer to member, so both grids go through the same steps;
    // target picks the text expected.
    struct Case
    {
        const char* file;
        void (ReceptorPage::*command)();
        BlankTarget target;
    };
    const Case kCases[] = {{"rec/site.rca", &ReceptorPage::BlankReceptors1Click, BlankTarget::RegularCartesian},
                           {"rec/site.rpc", &ReceptorPage::BlankReceptors2Click, BlankTarget::RegularPolar}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        // A new Program for each case keeps the files and prompts of one grid out of the other.
        Program p;
        p.sql("UPDATE cotab SET GCNAME = 'site', GPNAME = 'site', BOUNDFIL = 'rec\\1bnd.bnd' WHERE RUNID = '    1'");
        p.runbase().runCursor().reselect();
        p.selectNode(Program::kReceptors);
        writeFixture(p.projectFile("rec/1bnd.bnd"), kSquare300);
        // The receptor lies in the middle of the boundary square, so a blanking that did run would
        // have a point to act on.
        const QByteArray points = "     150.0     150.0\r\n";
        writeFixture(p.projectFile(c.file), points);
        (receptorPage->*c.command)();
        EXPECT_EQ(p.env.prompter().lastText(), regularGridBlankingText(c.target));
        EXPECT_EQ(readAll(p.projectFile(c.file)), points);
        // The refusal comes before any work on the file: the points are unchanged and no backup
        // stands beside them.
        EXPECT_FALSE(QFile::exists(p.projectFile("rec/site.bak")));
    }
    // The loop compares the prompt with the function's own text; here the wording itself is
    // checked for the Cartesian grid.
    EXPECT_EQ(regularGridBlankingText(BlankTarget::RegularCartesian),
              "A regular Cartesian grid cannot be blanked: AERMOD computes every point of the grid from its settings "
              "on this page. Blank a discrete Cartesian grid instead.");
}

TEST(ReceptorPageForm, RegulatoryGridMadeAndOpened)
{
    Program p;
    ScriptedPrompter& prompter = p.env.prompter();
    p.selectNode(Program::kReceptors);
    std::vector<EditorSeen>& editors = watchEditors();
    receptorPage->OpenRegFileClick();
    EXPECT_EQ(prompter.lastText(), "rec/1reg.reg does not exist!");
    EXPECT_EQ(p.stored("RGRIDFIL").toString(), "") << "no file named that is not there";

    // The boundary is asked for before the sources. The steps below supply one missing thing at a
    // time, so each message shows which check stopped the command.
    receptorPage->CreateRegGrid1Click();
    EXPECT_EQ(prompter.lastText(), "Boundary File must be specified!");
    writeFixture(p.projectFile("rec/1bnd.bnd"), kSquare300);
    p.sql("UPDATE cotab SET BOUNDFIL = 'rec\\1bnd.bnd', RANGE = 10000 WHERE RUNID = '    1'");
    p.runbase().runCursor().reselect();
    receptorPage->CreateRegGrid1Click();
    EXPECT_EQ(prompter.lastText(), "Sources must be first defined for this operation!");
    p.sql("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, HT) VALUES ('    1', 'STK', 'POINT', 150, 150, 20)");
    receptorPage->CreateRegGrid1Click();
    EXPECT_EQ(prompter.lastText(), "Regulatory File rec/1reg.reg has been created!");
    receptorPage->OpenRegFileClick();
    // One editor in all: making the grid opened none, and the earlier try at a missing file ended
    // with its message.
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0].caption, "Regulatory Grid");
    EXPECT_EQ(editors[0].total, "Total Receptors = 2016");
}

TEST(ReceptorPageForm, SourceIdStoredAtOnceAndPolarPointsConverted)
{
    Program p;
    p.sql("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, HT) VALUES ('    1', 'S1', 'POINT', 1000, 2000, 20)");
    p.selectNode(Program::kReceptors);
    // The source was inserted by SQL behind the page. Going to the other run and back has the
    // source box filled again, now with S1 in it.
    p.clickRunList(1);
    p.clickRunList(0);
    ASSERT_GE(receptorPage->fpsrcid->findText("S1"), 0);
    // The box gets the text and nothing more, no Return and no change of focus, so the stored
    // value below comes from the choice alone.
    receptorPage->fpsrcid->setCurrentText("S1");
    EXPECT_EQ(p.column("SELECT GDPSOURCE FROM cotab WHERE RUNID = '    1'"), QStringList{"S1"})
        << "posted without leaving the box";

    writeFixture(p.projectFile("rec/1dpl.dpl"), "     100.0      90.0\r\n");
    watchEditors();
    receptorPage->CreateDPol1Click();
    // Without a save the run names no polar file and no converted file is written, although
    // rec/1dpl.dpl is there.
    EXPECT_EQ(p.stored("GDPFILNAM").toString(), "") << "closed without a save";
    EXPECT_FALSE(QFile::exists(p.projectFile("rec/1dpl.dpc")));
    watchEditors([&p](ReceptorPointEditor& editor) { saveToFile(editor, p.env.prompter()); });
    receptorPage->CreateDPol1Click();
    EXPECT_EQ(p.stored("GDPFILNAM").toString(), "rec\\1dpl.dpl");
    // Distance 100 in direction 90, which is due east, from the source at 1000, 2000 gives x =
    // 1000 + 100 and y = 2000 + 0.
    EXPECT_EQ(readAll(p.projectFile("rec/1dpl.dpc")), "    1100.0    2000.0\r\n");
}

// Create/Edit of a discrete grid, a point added and Cancel (its question answered No): the run
// names no file, none is made; the run names the file once the editor has saved it.
TEST(ReceptorPageForm, CreateEditClosedWithoutSaveNamesNoFile)
{
    Program p;
    p.selectNode(Program::kReceptors);
    // Builds the action for watchEditors. isSaved is copied into the inner lambda, which runs long
    // after this outer call has returned; p lives until the test ends and can be held by
    // reference.
    const auto addAndMaybeSave = [&p](bool isSaved) {
        return [&p, isSaved](ReceptorPointEditor& editor) {
            addPoint(editor, 100, 200);
            if (isSaved) {
                saveToFile(editor, p.env.prompter());
            } else {
                // The handler rejects the editor after this action, and with an added point that
                // raises the question about unsaved changes: its answer must be waiting by then.
                p.env.prompter().queueAnswer(Prompter::Answer::No);
            }
        };
    };
    watchEditors(addAndMaybeSave(false));
    receptorPage->CreateDCart1Click();
    EXPECT_EQ(p.stored("GDCFILNAM").toString(), "");
    EXPECT_EQ(receptorPage->fdcfile->text(), "");
    EXPECT_FALSE(QFile::exists(p.projectFile("rec/1dca.dca")));

    // The same steps with the save added, so the stored name and the new file can come from the
    // save alone.
    watchEditors(addAndMaybeSave(true));
    receptorPage->CreateDCart1Click();
    EXPECT_EQ(p.stored("GDCFILNAM").toString(), "rec\\1dca.dca");
    EXPECT_EQ(receptorPage->fdcfile->text(), "rec/1dca.dca");
    EXPECT_TRUE(QFile::exists(p.projectFile("rec/1dca.dca")));
}

// A run locked and unlocked (a finished MULTI base run, then any other run): "Unlock Edit"
// gives fields that take keys, and what is typed is stored.
TEST(ReceptorPageForm, UnlockEditAfterARunLockGivesFieldsThatTakeKeys)
{
    Program p;
    p.selectNode(Program::kReceptors);
    p.window->LockRun(true);
    p.window->LockRun(false);
    // The run has no grid name yet, and without one the unlock would be refused.
    receptorPage->ecgfile->setText("site");
    receptorPage->EditCartClick();
    for (ColumnEdit* field : {receptorPage->feast, receptorPage->fxinterval, receptorPage->gcxpnts}) {
        SCOPED_TRACE(field->objectName().toStdString());
        ASSERT_TRUE(field->isEnabled());
        field->setFocus();
        field->selectAll();
        // Real key presses, because setText would fill a disabled or read-only field too and hide
        // the failure looked for here.
        QTest::keyClicks(field, "100");
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(field->text(), "100");
    }
    EXPECT_EQ(p.stored("GCXINIT").toString(), "100");
    EXPECT_EQ(p.stored("GCXPNTS").toString(), "100");
}
