// The scenario page in the main window: it follows the current run however the run changes.

#include "../programfixture.h"
#include "scenarios/scenariopage.h"
#include "projectdb/numbercelldelegate.h"
#include "projectdb/roweditview.h"

#include <QLineEdit>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>

namespace {

constexpr int kScenarioNode = 8;

void seedTwoBaseRuns(RunBase& base)
{
    ProgramFixture::exec(base, {
        "INSERT INTO cotab (RUNID, POLLUTID, BASEFILE, RUNFILE) VALUES ('    1', 'MULTI', 'runs\\one.nc1', 'runs\\one.inp')",
        "INSERT INTO cotab (RUNID, POLLUTID, BASEFILE, RUNFILE) VALUES ('    2', 'MULTI', 'runs\\two.nc1', 'runs\\two.inp')",
        "INSERT INTO mrun (mrunRunID, mrunRunFile, mrunChemical, mrunscenID) VALUES ('    1', 'S1_Benzene', 'Benzene', 'S1')",
        "INSERT INTO mrun (mrunRunID, mrunRunFile, mrunChemical, mrunscenID) VALUES ('    2', 'S2_Lead', 'Lead', 'S2')",
        "INSERT INTO mrun (mrunRunID, mrunRunFile, mrunChemical, mrunscenID) VALUES ('    2', 'S2_Zinc', 'Zinc', 'S2')",
        "INSERT INTO scenstack (sstackMRUNID, sstackSourceID, sstackEmiss) VALUES (3, 'STK1', 2.5)",
    });
}

// Run 2's scenario S2_Zinc on the detail page, its emission of STK1 typed as 4 and the
// editor still open.
void typeZincEmission(ProgramFixture& program)
{
    program.clickRunList(1);
    program.selectNode(kScenarioNode);
    ScenarioPage& page = *scenarioPage;
    page.grmrun->setCurrentIndex(program.runbase().fdqMRuns().index(1, 1));
    page.JvPageControl1->setCurrentIndex(1);
    const QModelIndex cell = program.runbase().fdqScenarioSources().index(0, 4);
    page.srcemiss->setCurrentIndex(cell);
    page.srcemiss->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(page.srcemiss->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    editor->setText("4");
}

// The captions of a grid's shown columns, in order.
std::string shownCaptions(const QTableView& grid)
{
    QStringList captions;
    for (int column = 0; column < grid.model()->columnCount(); ++column) {
        if (!grid.isColumnHidden(column)) {
            captions << grid.model()->headerData(column, Qt::Horizontal).toString();
        }
    }
    return captions.join('|').toStdString();
}

} // namespace

// Both lists show their captions and only their columns from the first time the page opens,
// and keep them as the run changes.
TEST(ScenarioPageWindow, ListsShowTheirCaptionsAtOnce)
{
    ProgramFixture program(seedTwoBaseRuns);
    program.selectNode(kScenarioNode);
    ScenarioPage& page = *scenarioPage;
    const std::string scenarios = "ID|Contaminant|Scenario|File Name|Last Run Date";
    const std::string sources = "Source ID|Type|Emission (g/s)";
    EXPECT_EQ(shownCaptions(*page.grmrun), scenarios);
    EXPECT_EQ(shownCaptions(*page.srcemiss), sources);
    page.JvPageControl1->setCurrentIndex(1);
    EXPECT_EQ(shownCaptions(*page.srcemiss), sources);
    program.clickRunList(1);
    page.JvPageControl1->setCurrentIndex(0);
    EXPECT_EQ(shownCaptions(*page.grmrun), scenarios);
    page.JvPageControl1->setCurrentIndex(1);
    EXPECT_EQ(shownCaptions(*page.srcemiss), sources);
}

TEST(ScenarioPageWindow, ThePageFollowsTheRun)
{
    ProgramFixture program(seedTwoBaseRuns);
    program.selectNode(kScenarioNode);
    ScenarioPage& page = *scenarioPage;
    EXPECT_EQ(page.runid->text(), "    1");
    EXPECT_EQ(page.nc1file->text(), "runs/one.nc1"); // stored as "runs\\one.nc1"
    EXPECT_EQ(program.runbase().fdqMRuns().rowCount(), 1);
    EXPECT_EQ(page.contaminant->text(), "Benzene");

    program.clickRunList(1);
    EXPECT_EQ(page.runid->text(), "    2");
    EXPECT_EQ(program.runbase().fdqMRuns().rowCount(), 2);
    EXPECT_EQ(page.contaminant->text(), "Lead");
    page.grmrun->setCurrentIndex(program.runbase().fdqMRuns().index(1, 1));
    EXPECT_EQ(page.contaminant->text(), "Zinc");
    EXPECT_EQ(page.totsrc->text(), "  1");

    program.clickNavigator("First");
    EXPECT_EQ(page.runid->text(), "    1");
    EXPECT_EQ(page.contaminant->text(), "Benzene");
    EXPECT_EQ(page.totsrc->text(), "  0");
}

// The main window reads the scenario list again on a run change and on "Manage Scenarios":
// an edit typed into the grid is written first, or kept after asking.
TEST(ScenarioPageWindow, AGridEditIsWrittenBeforeTheRunOrPageChanges)
{
    struct Case
    {
        const char* what;
        std::function<void(ProgramFixture&)> act;
    };
    const Case kCases[] = {
        {"a click on another run", [](ProgramFixture& p) { p.clickRunList(0); }},
        {"the run navigator", [](ProgramFixture& p) { p.clickNavigator("First"); }},
        {"another node, then Manage Scenarios",
         [](ProgramFixture& p) {
             p.selectNode(7);
             p.selectNode(kScenarioNode);
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ProgramFixture program(seedTwoBaseRuns);
        typeZincEmission(program);
        c.act(program);
        EXPECT_EQ(program.column("SELECT sstackEmiss FROM scenstack"), QStringList{"4"});
        EXPECT_TRUE(program.env.prompter().texts().isEmpty());
    }

    ProgramFixture program(seedTwoBaseRuns);
    typeZincEmission(program);
    program.runbase().ExecuteSQL(
        "CREATE TRIGGER refuse BEFORE UPDATE ON scenstack BEGIN SELECT RAISE(ABORT, 'locked'); END");
    program.env.prompter().queueAnswer(Prompter::Answer::No);
    program.clickRunList(0);
    EXPECT_EQ(program.env.prompter().texts(),
              QStringList{"The edited emissions could not be saved: locked\n\nDo you want to discard the edits?"});
    EXPECT_EQ(program.window->currentRunId, "    2");
    EXPECT_EQ(program.runbase().fdqScenarioSources().index(0, 4).data().toString(), "4");
    program.env.prompter().queueAnswer(Prompter::Answer::Yes);
    program.clickRunList(0);
    EXPECT_EQ(program.window->currentRunId, "    1");
    EXPECT_EQ(program.column("SELECT sstackEmiss FROM scenstack"), QStringList{"2.5"});
}

// The detail grid's Emission (g/s) shows a rate in fixed notation with its column's nine
// decimals and every digit (12.5 g/s showed "1.25E001"); its editor opens on the same text.
TEST(ScenarioPageWindow, EmissionsShowInFixedNotationWithTheirColumnsDecimals)
{
    ProgramFixture program([](RunBase& base) {
        seedTwoBaseRuns(base);
        ProgramFixture::exec(base, {"INSERT INTO scenstack (sstackMRUNID, sstackSourceID, sstackEmiss) VALUES "
                                    "(1, 'R1', 0.5), (1, 'R2', 12.5), (1, 'R3', 1500), (1, 'R4', 1e-7)"});
    });
    program.selectNode(kScenarioNode);
    ScenarioPage& page = *scenarioPage;
    page.JvPageControl1->setCurrentIndex(1);
    QSqlTableModel& sources = program.runbase().fdqScenarioSources();
    ASSERT_EQ(sources.rowCount(), 4);
    const auto* cells = dynamic_cast<const NumberCellDelegate*>(page.srcemiss->itemDelegate());
    ASSERT_NE(cells, nullptr);
    const QStringList rates{"0.500000000", "12.500000000", "1500.000000000", "0.000000100"};
    for (int row = 0; row < sources.rowCount(); ++row) {
        SCOPED_TRACE(row);
        const QModelIndex cell = sources.index(row, sources.fieldIndex("sstackEmiss"));
        EXPECT_EQ(cells->cellText(cell), rates[row]);
        page.srcemiss->setCurrentIndex(cell);
        page.srcemiss->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(page.srcemiss->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), rates[row]);
        page.srcemiss->commitEditor();
    }
    EXPECT_EQ(program.column("SELECT sstackEmiss FROM scenstack WHERE sstackMRUNID = 1 ORDER BY sstackID"),
              (QStringList{"0.5", "12.5", "1500", "1e-07"}))
        << "an editor left as it opened changes nothing";
    EXPECT_TRUE(program.env.prompter().texts().isEmpty());
}
