// The inventory source mapping form driven through its lists, edits and buttons.

#include "facility/inventorylinkdialog.h"
#include "facility/sourcemappingdialog.h"
#include "facility/sourcemappingdialog_core.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/fieldrules.h"

#include "appstate/workingstate.h"
#include "common/modal.h"

#include "plantfixture.h"
#include "runbasefixture.h"
#include "testenvironment.h"
#include "typing.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Gives each test a plant with two model sources and two release points. The form finds its plant
// through the working state, so a test that wants another plant changes the state before it builds
// the form.
class SourceMappingDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        runbase = makeRunBase(env.path());
        addPlant(*runbase, "MILL");
        addPlantSource(*runbase, "MILL", "S2", "POINT");
        // Stored after S2 on purpose: the form is expected to list S1 first.
        addPlantSource(*runbase, "MILL", "S1", "POINT");
        // RP2 occurs twice and out of order, so the list has to sort the release points and show
        // each of them once.
        for (const char* point : {"RP2", "RP1", "RP2"}) {
            runBound(*runbase,
                      "INSERT INTO plant.inv_emiss (plant_id, SCENARIO_ID, EMTYPE, SPECIES_ID, RECMEDID, RECMEDTP, EMISS)"
                      " VALUES ('MILL', 0, 'permit', 'Benzene', ?, 'ST', 1)",
                      {point});
        }
        state.currentPlantId = "MILL";
        state.projectDir = env.path();
    }

    // Takes away the handler a test may have installed, so that it can't answer a dialog opened in
    // a later test.
    void TearDown() override { installModalHandler({}); }

    // Ties two entries as a user would: select one in each list, type the fraction, press the
    // button. The rows count from 0 in the sorted lists, so (0, 1) ties S1 to RP2. Nothing is
    // returned, as a refusal shows up in the prompter.
    void addTie(SourceMappingDialog& form, int modelRow, int inventoryRow, const QString& fraction)
    {
        form.inv_modelsources->setCurrentRow(modelRow);
        form.inv_eissources->setCurrentRow(inventoryRow);
        form.edfraction->setText(fraction);
        form.btrans->click();
    }

    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
    WorkingState state;
};

} // namespace

TEST_F(SourceMappingDialogTest, ListsAndTiesOfTheRunsPlant)
{
    SourceMappingDialog form(*runbase, state, nullptr);
    ASSERT_EQ(form.inv_modelsources->count(), 2);
    EXPECT_EQ(form.inv_modelsources->item(0)->text(), "S1");
    ASSERT_EQ(form.inv_eissources->count(), 2);
    EXPECT_EQ(form.inv_eissources->item(0)->text(), "RP1");

    // Both sources share RP2, with 0.75 and 0.25 of it; a release point may be tied to more than
    // one source.
    addTie(form, 0, 1, "0.75");
    addTie(form, 1, 1, ".25");
    ASSERT_EQ(form.maptbl->model()->rowCount(), 2);
    EXPECT_EQ(form.maptbl->model()->index(0, 1).data().toString(), "S1");
    EXPECT_EQ(form.maptbl->model()->index(0, 2).data().toString(), "RP2");
    EXPECT_TRUE(form.maptbl->isColumnHidden(4));
    EXPECT_TRUE(env.prompter().texts().isEmpty());

    // S1 and RP2 are already tied. The new fraction of 0.5 makes no difference, as the pair alone
    // decides what counts as a repeat.
    addTie(form, 0, 1, "0.5");
    addTie(form, 0, 0, "0");
    // An empty fraction is treated as nothing entered and gets its own message, unlike the 0
    // before it, which is a number out of range.
    addTie(form, 0, 0, "");
    EXPECT_EQ(env.prompter().texts(),
              (QStringList{"This assignment has already been entered!",
                           "Source Mapping, FRACTION (plant MILL): Not a valid fraction!",
                           "You must select an inventory source and assign a fraction first!"}));
    EXPECT_EQ(countRows(*runbase, "plant.inv_map"), 2);

    // The fraction and the map's cells take their column's rule and are refused where typed,
    // naming their place; letters can be typed, and are refused too.
    env.prompter().clear();
    for (const char* typed : {"5", "1x"}) {
        typeInto(form.edfraction, typed);
    }
    // Refused text stays in the field, so the user can correct it.
    EXPECT_EQ(form.edfraction->text(), "1x");
    QAbstractItemModel* map = form.maptbl->model();
    // All four edits go to model row 1, which the messages call row 2 because they count from 1.
    // The first three are refused where they are typed; the last one is valid and is the change
    // counted afterwards.
    for (const auto& [column, typed] :
         {std::pair{3, "1.5"}, std::pair{1, "THIRTEENCHARS"}, std::pair{2, " "}, std::pair{3, "0.5"}}) {
        typeInCell(form.maptbl, map->index(1, column), typed, Leaving::Tab);
    }
    EXPECT_EQ(env.prompter().texts(),
              (QStringList{"Source Mapping, FRACTION (plant MILL): '5' is not above 0 and at most 1",
                           "Source Mapping, FRACTION (plant MILL): '1x' is not a valid floating point value",
                           "Source Mapping, row 2, FRACTION (plant MILL): '1.5' is not above 0 and at most 1",
                           "Source Mapping, row 2, SRCID (plant MILL): 'THIRTEENCHARS' is longer than 12 characters",
                           "Source Mapping, row 2, RECMEDID (plant MILL): ' ' is no id"}));
    EXPECT_EQ(countRows(*runbase, "plant.inv_map", "FRACTION = 0.5"), 1);
    const auto* cells = dynamic_cast<const CheckedCellDelegate*>(form.maptbl->itemDelegate());
    ASSERT_NE(cells, nullptr);
    for (int column = 1; column <= 3; ++column) {
        ASSERT_TRUE(cells->ruleOf(map->index(0, column)).has_value());
        // The delegate that checks the typing must work by the same limits as the field rules, or
        // a cell would accept what the column refuses.
        EXPECT_EQ(cells->ruleOf(map->index(0, column))->maximum, fieldRule(sourceMapKey(column)).maximum);
    }
    ASSERT_TRUE(fieldRuleOf(form.edfraction).has_value());
    EXPECT_EQ(fieldRuleOf(form.edfraction)->maximum, 1.0);
    // The minimum itself is refused, so 0 is not a valid fraction while 1, the maximum, is.
    EXPECT_TRUE(fieldRuleOf(form.edfraction)->isMinimumRefused);
}

// Update Plant Emissions works from the map as it is shown: a fraction still being typed
// into its cell is taken first, and one the cell refuses stops the command with its refusal.
TEST_F(SourceMappingDialogTest, UpdatePlantEmissionsTakesAFractionStillBeingTyped)
{
    SourceMappingDialog form(*runbase, state, nullptr);
    form.show();
    addTie(form, 0, 0, "1");
    addTie(form, 1, 1, "1");
    QAction* update = nullptr;
    // The action is looked up by the text in the menu. If that text changes, the search leaves a
    // null pointer and the assertion below stops the test before it is used.
    for (QAction* action : form.update_emiss->menu()->actions()) {
        if (action->text() == "Update Plant Emissions") {
            update = action;
        }
    }
    ASSERT_NE(update, nullptr);
    const QModelIndex fraction = form.maptbl->model()->index(0, 3);
    env.prompter().clear();
    // Leaving::Not keeps the cell's editor open, so the command starts while the text has not yet
    // been stored.
    typeInCell(form.maptbl, fraction, "abc", Leaving::Not);
    pickAsUser(update);
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"Source Mapping, row 1, FRACTION (plant MILL): 'abc' is not a valid floating point value"});
    EXPECT_EQ(countRows(*runbase, "plant.emiss"), 0) << "the command did not run";

    typeInCell(form.maptbl, fraction, "0.5", Leaving::Not);
    pickAsUser(update);
    // The typed 0.5 was written to the map before the emissions were worked out, without the user
    // leaving the cell.
    EXPECT_EQ(countRows(*runbase, "plant.inv_map", "FRACTION = 0.5"), 1);
    // One row for each tie: S1 from RP1 and S2 from RP2. The two inventory rows of RP2 are added
    // up into one emission.
    EXPECT_EQ(countRows(*runbase, "plant.emiss"), 2);
}

TEST_F(SourceMappingDialogTest, DeleteSelectedRowsAndClearMap)
{
    SourceMappingDialog form(*runbase, state, nullptr);
    addTie(form, 0, 0, "1");
    addTie(form, 1, 1, "1");
    // Nothing is selected yet, so the button shows a message and leaves the map as it is. The
    // misspelt word is part of the text compared.
    form.Delete->click();
    EXPECT_EQ(env.prompter().lastText(), "No rows were selectd for delete!");
    form.maptbl->selectRow(1);
    form.Delete->click();
    EXPECT_EQ(countRows(*runbase, "plant.inv_map"), 1);
    // The grid is checked along with the table, since it has to be read again after rows are
    // deleted.
    EXPECT_EQ(form.maptbl->model()->rowCount(), 1);
    form.bclear->click();
    EXPECT_EQ(countRows(*runbase, "plant.inv_map"), 0);
    EXPECT_EQ(form.maptbl->model()->rowCount(), 0);
}

TEST_F(SourceMappingDialogTest, ImportSqlTakesTheLinkDialogsValues)
{
    SourceMappingDialog form(*runbase, state, nullptr);
    // The handler takes the place of the modal loop: it receives the dialog, fills it in, presses
    // OK and returns the result. The cast to a reference throws when some other dialog is opened,
    // so a wrong dialog can't pass unnoticed.
    installModalHandler([](QDialog& dialog) {
        auto& link = dynamic_cast<InventoryLinkDialog&>(dialog);
        EXPECT_EQ(link.windowTitle(), "Enter Link Data");
        link.edeisbase->setText("nowhere/inventory");
        link.edscenario->setText("3");
        link.cbtype->setCurrentText("actual");
        link.OK->click();
        return dialog.result();
    });
    form.ImportSQL1Click();
    // The form keeps the values entered even though the database file named there doesn't exist
    // and the import goes no further.
    EXPECT_EQ(form.eisFile, "nowhere/inventory");
    EXPECT_EQ(form.eisScenario, "3");
    EXPECT_EQ(form.eisUse, "actual");
    EXPECT_EQ(env.prompter().lastText(), "Database file does not exist");

    installModalHandler([](QDialog& dialog) {
        dynamic_cast<InventoryLinkDialog&>(dialog).Cancel->click();
        return dialog.result();
    });
    env.prompter().clear();
    form.ImportSQL1Click();
    EXPECT_EQ(env.prompter().texts(), QStringList{"No EIS DB File selected."});
}

TEST_F(SourceMappingDialogTest, BrowseChoiceWinsOverTypedText)
{
    InventoryLinkDialog link(env.path(), nullptr);
    // The answer to the file choice is queued first, since the button asks for it at once.
    env.prompter().queueFiles({env.filePath("chosen.s3db")});
    link.bopeneis->click();
    EXPECT_EQ(link.edeisbase->text(), env.filePath("chosen.s3db"));
    // Typed after the file was chosen, and still the chosen path is the one OK hands over.
    link.edeisbase->setText("typed.s3db");
    link.OK->click();
    EXPECT_EQ(link.eisFile, env.filePath("chosen.s3db"));
    // The use was not touched in this dialog, so this is its preset value.
    EXPECT_EQ(link.scenarioUse, "permit");
    // An empty list plays the part of a file choice that the user cancelled.
    env.prompter().queueFiles({});
    InventoryLinkDialog cancelled(env.path(), nullptr);
    cancelled.bopeneis->click();
    EXPECT_EQ(env.prompter().lastText(), "No file selected");
}

TEST_F(SourceMappingDialogTest, WithoutACurrentPlantEverythingStaysEmpty)
{
    // The plant is cleared before the form is built, because the form fills its lists when it is
    // constructed.
    state.currentPlantId.clear();
    SourceMappingDialog form(*runbase, state, nullptr);
    EXPECT_EQ(form.inv_modelsources->count(), 0);
    EXPECT_EQ(form.inv_eissources->count(), 0);
    EXPECT_EQ(form.maptbl->model()->rowCount(), 0);
    form.UpdatePlantEmissions1Click();
    // The release points stored for MILL don't count without a current plant, so the update stops
    // with the same message as for an empty inventory.
    EXPECT_EQ(env.prompter().texts(), QStringList{"No inventory records available!"});
}
