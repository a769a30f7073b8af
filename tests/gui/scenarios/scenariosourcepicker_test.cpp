// The detail page's source navigator: Insert adds a base-run source through the picker
// "Enter Source Name", Delete removes every row of the selected sources after a question.

#include "scenariopagefixture.h"
#include "scenarios/scenariosourcepicker.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// What the user does in the picker.
struct Picking
{
    // A position in the box, not a source name: rows count from 0, so 1 is STK2 in these fixtures.
    int choice = -1;        // row of the box, -1 for none
    QString emission;
    bool isOk = true;       // OK, else the window's close box
    bool triesEmpty = false; // OK once before choosing
};

// Clicks Insert with a modal handler in place that plays the user's part, and returns the texts
// the source box offered, read before anything is chosen.
QStringList insertThroughPicker(ScenarioPageFixture& run, const Picking& picking)
{
    QStringList offered;
    installModalHandler([&](QDialog& dialog) {
        auto& picker = dynamic_cast<ScenarioSourcePicker&>(dialog);
        for (int i = 0; i < picker.cbSource->count(); ++i) {
            offered << picker.cbSource->itemText(i);
        }
        // This OK comes before the choice below, so it also checks that the box opens with nothing
        // chosen and that the refusal leaves the dialog open for another try.
        if (picking.triesEmpty) {
            picker.OKClick();
            EXPECT_EQ(run.env.prompter().lastText(), "No source has been selected");
            EXPECT_EQ(picker.result(), 0); // still open
        }
        picker.cbSource->setCurrentIndex(picking.choice);
        picker.edemiss->setText(picking.emission);
        if (picking.isOk) {
            picker.OKClick();
        } else {
            picker.reject();
        }
        return picker.result();
    });
    run.page->navSources->button(RowNavigator::Button::Insert)->click();
    // The handler holds references to offered and picking, so it is taken out before they go.
    installModalHandler({});
    return offered;
}

// Replaces the selection rather than adding to it. Column 2 only names a cell of the row: the Rows
// flag widens it to the whole row.
void selectGridRows(ScenarioPageFixture& run, const QList<int>& rows)
{
    QItemSelectionModel* selection = run.page->srcemiss->selectionModel();
    selection->clearSelection();
    for (const int row : rows) {
        selection->select(run.runbase->fdqScenarioSources().index(row, 2),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

} // namespace

TEST(ScenarioSourcePicker, InsertAddsTheChosenSourceWithItsEmission)
{
    ScenarioPageFixture run;
    run.showScenario(run.lead);
    const QStringList offered = insertThroughPicker(run, {1, " 4.5", true, true});
    EXPECT_EQ(offered, (QStringList{"STK1         : POINT", "STK2         : POINT"}));
    // Row 1 of the box is STK2, so 4.5 joins the row STK2 had with 3; the blank typed before the
    // number is gone.
    EXPECT_EQ(run.shownSources(), (QStringList{"STK1|2", "STK2|3", "STK2|4.5"})); // a second row of a source
    EXPECT_EQ(run.page->totsrc->text(), "  3");
    EXPECT_EQ(run.page->totemiss->text(), "          9.5");

    // A missing emission is not refused: STK1 gets a second row, shown with "-", and totsrc still
    // reads 3 beside four rows.
    insertThroughPicker(run, {0, "", true});
    EXPECT_EQ(run.shownSources(), (QStringList{"STK1|2", "STK2|3", "STK2|4.5", "STK1|-"})); // to be typed later
    EXPECT_EQ(run.page->totsrc->text(), "  3");
}

// A refused insert must add no row and must not fall back on the choice made before it. Each case
// has its own fixture, so the same two rows are expected: 1 from the scenario and 7 from the
// earlier insert.
TEST(ScenarioSourcePicker, InsertRefusals)
{
    struct Case { const char* name; Picking picking; const char* message; };
    const Case cases[] = {
        {"close box after an earlier choice", {0, "1", false}, "No source was selected"},
        {"emission not a number", {0, "1,5", true}, "'1,5' is not a valid floating point value"},
        {"emission not finite", {0, "nan", true}, "'nan' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioPageFixture run;
        run.showScenario(run.zinc);
        insertThroughPicker(run, {1, "7", true}); // the earlier choice
        insertThroughPicker(run, c.picking);
        EXPECT_EQ(run.env.prompter().lastText(), c.message);
        EXPECT_EQ(run.shownSources(), (QStringList{"STK2|1", "STK2|7"}));
    }

    ScenarioPageFixture run;
    run.showScenario(run.zinc);
    // The sources go after the scenario is shown, so Insert has nothing to offer and must stop
    // before it opens the picker; the handler fails the test if a dialog comes up.
    QSqlQuery(run.runbase->database()).exec("DELETE FROM source");
    installModalHandler([](QDialog&) {
        ADD_FAILURE() << "no picker without sources";
        return 0;
    });
    run.page->navSources->button(RowNavigator::Button::Insert)->click();
    EXPECT_EQ(run.env.prompter().lastText(), "Could not create stack list");
}

// "-" deletes the rows selected; another row of the same source stays.
TEST(ScenarioSourcePicker, DeleteTakesTheSelectedRowsOnlyAfterTheQuestion)
{
    ScenarioPageFixture run;
    run.showScenario(run.lead);
    // Gives STK1 a second row, so a delete by source name alone would show: it would take both 2
    // and 5.
    insertThroughPicker(run, {0, "5", true});
    ASSERT_EQ(run.shownSources(), (QStringList{"STK1|2", "STK2|3", "STK1|5"}));

    selectGridRows(run, {0});
    run.env.prompter().queueAnswer(Prompter::Answer::No);
    run.page->navSources->button(RowNavigator::Button::Delete)->click();
    EXPECT_EQ(run.env.prompter().lastText(), "Delete the source STK1 of scenario run " + QString::number(run.lead)
                                                 + " S1_Lead?\nYes deletes it; No deletes nothing.");
    EXPECT_EQ(run.shownSources().size(), 3);

    selectGridRows(run, {0});
    run.env.prompter().queueAnswer(Prompter::Answer::Yes);
    run.page->navSources->button(RowNavigator::Button::Delete)->click();
    EXPECT_EQ(run.shownSources(), (QStringList{"STK2|3", "STK1|5"}));
    EXPECT_EQ(run.page->totsrc->text(), "  2");
    // 3 + 5 = 8: the deleted 2 has left the total as well as the list.
    EXPECT_EQ(run.page->totemiss->text(), "            8");

    run.showScenario(run.zinc); // another scenario's STK2 stays
    EXPECT_EQ(run.shownSources(), QStringList{"STK2|1"});
}
