// "Browse Runs" of the scenario page: the search dialog finds scenarios of the base run by
// text and makes the one selected the list's current row.

#include "scenariopagefixture.h"
#include "scenarios/scenariorunsearch.h"

#include "rowmoves.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Runs "Browse Runs" with a search text; pick is the row of the narrowed grid to select
// (-1: none), or Cancel when isCancelled. Returns the mrunIDs the grid showed.
QList<int> browse(ScenarioPageFixture& run, const QString& text, int pick, bool isCancelled = false)
{
    QList<int> shown;
    installModalHandler([&](QDialog& dialog) {
        auto& search = dynamic_cast<ScenarioRunSearch&>(dialog);
        EXPECT_EQ(search.windowTitle(), "Multi Runs Listing");
        search.searchtext->setText(text);
        search.SearchClick();
        const QAbstractItemModel* grid = search.runsgrid->model();
        for (int row = 0; row < grid->rowCount(); ++row) {
            shown << grid->index(row, 0).data().toInt();
        }
        if (pick >= 0) {
            search.runsgrid->setCurrentIndex(grid->index(pick, 1));
        }
        if (isCancelled) {
            search.CancelClick();
        } else {
            search.SelectClick();
        }
        return search.result();
    });
    run.choose(run.page->bManage, {"Browse Runs"});
    installModalHandler({});
    return shown;
}

} // namespace

TEST(ScenarioRunSearch, FindsByAnyTextAndSelectsTheScenario)
{
    ScenarioPageFixture run;
    run.showScenario(run.lead);
    struct Case { const char* text; QList<int> shown; };
    const Case cases[] = {
        {"lead", {run.lead}},              // chemical and run file, any letter case
        {"s1", {run.lead, run.benzene}},   // scenario id
        {"ZINC OX", {run.zinc}},
        {"", {run.lead, run.zinc, run.benzene}}, // an empty text narrows nothing
        {"%", {}},                                 // a plain character, not a pattern
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(browse(run, c.text, -1, true), c.shown);
    }
    EXPECT_EQ(run.currentScenario(), run.lead);

    run.insert("mrun", {{"mrunRunID", RunFixture::kRunId}, {"mrunRunFile", "S3_Toluene"}, {"mrunChemical", "Toluene"},
                        {"mrunscenID", "S3"}, {"mrunDescription", "Stack raised to 40 m"}});
    run.runbase->OpenScenarioRuns(RunFixture::kRunId);
    const QList<int> found = browse(run, "RAISED", 0);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(run.currentScenario(), found.first());
    EXPECT_EQ(run.page->contaminant->text(), "Toluene");
    EXPECT_EQ(run.runbase->fdqMRuns().rowCount(), 4); // the list itself is never narrowed
}

TEST(ScenarioRunSearch, CancelOrNothingSelectedKeepsTheCurrentScenario)
{
    ScenarioPageFixture run;
    run.showScenario(run.zinc);
    browse(run, "lead", 0, true);
    EXPECT_EQ(run.currentScenario(), run.zinc);
    EXPECT_TRUE(browse(run, "no such text", -1).isEmpty()); // Select on an empty grid
    EXPECT_EQ(run.currentScenario(), run.zinc);
    EXPECT_EQ(run.page->contaminant->text(), "Zinc oxide");
    EXPECT_EQ(run.runbase->fdqMRuns().rowCount(), 3);
}

// The listing shows the id and the searched columns under readable titles, not the table's
// column names ("mrunPOI24").
TEST(ScenarioRunSearch, ListingShowsReadableTitles)
{
    ScenarioPageFixture run;
    run.showScenario(run.lead);
    QStringList headers;
    installModalHandler([&](QDialog& dialog) {
        auto& search = dynamic_cast<ScenarioRunSearch&>(dialog);
        const QAbstractItemModel* grid = search.runsgrid->model();
        for (int column = 0; column < grid->columnCount(); ++column) {
            if (!search.runsgrid->isColumnHidden(column)) {
                headers << grid->headerData(column, Qt::Horizontal).toString();
            }
        }
        search.CancelClick();
        return search.result();
    });
    run.choose(run.page->bManage, {"Browse Runs"});
    installModalHandler({});
    headers.sort();
    EXPECT_EQ(headers, (QStringList{"Contaminant", "Description", "File Name", "ID", "Scenario"}));
}

// Select takes the scenario highlighted, however the grid moved to it, also once a search has
// left out the one highlighted before.
TEST(ScenarioRunSearch, SelectTakesTheScenarioHighlighted)
{
    ScenarioPageFixture run;
    std::vector<RowMove> moves = everyRowMove();
    for (const RowMove move : moves) {
        SCOPED_TRACE(rowMoveName(move));
        run.showScenario(run.lead);
        int highlighted = 0;
        installModalHandler([&](QDialog& dialog) {
            auto& search = dynamic_cast<ScenarioRunSearch&>(dialog);
            search.show();
            const int row = moveRow(search.runsgrid, move);
            highlighted = search.runsgrid->model()->index(row, 0).data().toInt();
            search.SelectClick();
            return search.result();
        });
        run.choose(run.page->bManage, {"Browse Runs"});
        EXPECT_EQ(run.currentScenario(), highlighted);
    }
    installModalHandler([&](QDialog& dialog) {
        auto& search = dynamic_cast<ScenarioRunSearch&>(dialog);
        search.show();
        const QAbstractItemModel* grid = search.runsgrid->model();
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->index(row, 0).data().toInt() == run.zinc) {
                search.runsgrid->setCurrentIndex(grid->index(row, 1));
            }
        }
        search.searchtext->setText("s1");
        search.SearchClick();
        const std::vector<int> rows = highlightedRows(search.runsgrid);
        EXPECT_EQ(rows, std::vector<int>{search.runsgrid->currentIndex().row()});
        search.SelectClick();
        return search.result();
    });
    run.showScenario(run.zinc);
    run.choose(run.page->bManage, {"Browse Runs"});
    installModalHandler({});
    EXPECT_NE(run.currentScenario(), run.zinc) << "the scenario the search left out";
    EXPECT_TRUE(run.currentScenario() == run.lead || run.currentScenario() == run.benzene);
}
