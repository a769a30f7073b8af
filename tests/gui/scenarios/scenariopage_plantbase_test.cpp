// The detail page's plant-base and save commands, through their menus: "From Plant Base" >
// "Stacks and Emissions" / "Emissions Only", "Save Emissions to Plant Base" and "Save
// Emissions to File".

#include "scenariopagefixture.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>

namespace {

// Adds direct access to the plant tables for the plant PL1. Tests put rows there, work the page
// through its menus, and read the tables back with stored() and points(), so what the page shows
// and what was saved are checked separately.
class PlantPage : public ScenarioPageFixture
{
public:
    void addPlantPoint(const QString& source)
    {
        insert("plant.emisspt", {{"plant_id", "PL1"}, {"srcid", source}, {"srctp", "POINT"}});
    }

    void addStored(const QString& source, const QString& chemical, double emission)
    {
        insert("plant.emiss", {{"PLANTID", "PL1"}, {"srcid", source}, {"chemName", chemical}, {"chemEmiss", emission}});
    }

    // One text per row, as source|chemical|rate. The IFNULL is needed because in SQLite joining a
    // NULL makes the whole text NULL, which would hide the source and chemical too. Upper case
    // sorts first, so "LEAD COMPOUNDS" comes before "Lead".
    QStringList stored()
    {
        QSqlQuery query(runbase->database());
        EXPECT_TRUE(query.exec("SELECT srcid || '|' || chemName || '|' || IFNULL(chemEmiss, '-') FROM plant.emiss "
                               "ORDER BY srcid, chemName"));
        QStringList rows;
        while (query.next()) {
            rows << query.value(0).toString();
        }
        return rows;
    }

    int points()
    {
        QSqlQuery query(runbase->database());
        EXPECT_TRUE(query.exec("SELECT COUNT(*) FROM plant.emisspt") && query.next());
        return query.value(0).toInt();
    }

    void save() { choose(page->bsave, {"Save Emissions to Plant Base"}); }
};

} // namespace

TEST(ScenarioPagePlantBase, StacksAndEmissionsReplaceTheListWithTheChemicalsPoints)
{
    PlantPage run;
    run.addPlantPoint("P1");
    run.addPlantPoint("P2");
    // P1's chemical differs from the scenario's "Lead" only in case, and this command does not
    // take it. Emissions Only, tested next, does accept "LEAD".
    run.addStored("P1", "LEAD", 4);
    run.addStored("P2", "Lead", 6);
    run.addStored("P2", "Lead", 7); // a second stored row gives a second list row
    run.showScenario(run.lead);
    run.choose(run.page->bimport, {"From Plant Base", "Stacks and Emissions"});
    // The scenario's own STK1 and STK2 are gone, as the import replaces the list instead of adding
    // to it. Both P2 rows count in the totals: 6 + 7 = 13.
    EXPECT_EQ(run.shownSources(), (QStringList{"P2|6", "P2|7"}));
    EXPECT_EQ(run.page->totsrc->text(), "  2");
    EXPECT_EQ(run.page->totemiss->text(), "           13");
    EXPECT_TRUE(run.env.prompter().texts().isEmpty());
}

TEST(ScenarioPagePlantBase, EmissionsOnlySetsEachRowFromTheWholeChemicalName)
{
    PlantPage run;
    run.addStored("STK1", "LEAD", 8);
    run.addStored("STK2", "LEAD COMPOUNDS", 9);
    run.showScenario(run.lead);
    run.choose(run.page->bimport, {"From Plant Base", "Emissions Only"});
    // STK1 matches whatever the case, but "LEAD COMPOUNDS" is another chemical although it begins
    // with "LEAD". STK2 therefore loses its earlier 3 and shows no rate, and the totals count STK1
    // alone.
    EXPECT_EQ(run.shownSources(), (QStringList{"STK1|8", "STK2|-"}));
    EXPECT_EQ(run.page->totsrc->text(), "  1");
    EXPECT_EQ(run.page->totemiss->text(), "            8");

    run.showScenario(run.zinc); // the plant has no "Zinc oxide": nothing changes
    run.choose(run.page->bimport, {"From Plant Base", "Emissions Only"});
    EXPECT_EQ(run.shownSources(), QStringList{"STK2|1"});
}

TEST(ScenarioPagePlantBase, SavingToAPlantWithoutPointsAsksNothingAndRepeatsWithoutDuplicates)
{
    PlantPage run;
    run.showScenario(run.lead);
    // An edit still pending in the grid is saved with the rest.
    QSqlTableModel& grid = run.runbase->fdqScenarioSources();
    ASSERT_TRUE(grid.setData(grid.index(0, grid.record().indexOf("sstackEmiss")), 2.25));
    run.save();
    // Saving again must replace the rows of the first save: still two rows, not four.
    run.save();
    EXPECT_TRUE(run.env.prompter().texts().isEmpty()) << run.env.prompter().texts().join('|').toStdString();
    EXPECT_EQ(run.stored(), (QStringList{"STK1|Lead|2.25", "STK2|Lead|3"}));
    // A plant without points stays without them; only the emissions are stored.
    EXPECT_EQ(run.points(), 0);
    EXPECT_EQ(run.page->totemiss->text(), "         5.25");
}

TEST(ScenarioPagePlantBase, SavingToAPlantWithPointsAsksFirst)
{
    PlantPage run;
    // One point is enough to make the save ask first. Its id begins with STK1, so a comparison by
    // prefix would wrongly find STK1 already present.
    run.addPlantPoint("STK10");
    run.addStored("STK1", "LEAD COMPOUNDS", 9);
    run.showScenario(run.lead);
    run.env.prompter().queueAnswer(Prompter::Answer::No);
    run.save();
    EXPECT_EQ(run.env.prompter().texts(),
              (QStringList{"Exporting the currently defined source emission data will \t   change the previously "
                           "defined emission rates for any future \t   imports from Plant Base into existing and new "
                           "Scenarios!",
                           "Do you want to update emission data in the Plant Database for PL1?"}));
    // After No, neither the emissions nor the points have changed.
    EXPECT_EQ(run.stored(), QStringList{"STK1|LEAD COMPOUNDS|9"});
    EXPECT_EQ(run.points(), 1);

    run.env.prompter().queueAnswer(Prompter::Answer::Yes);
    run.save();
    // Only rows of the same whole chemical name are replaced, so STK1's rate for "LEAD COMPOUNDS"
    // stays beside the new one for Lead.
    EXPECT_EQ(run.stored(), (QStringList{"STK1|LEAD COMPOUNDS|9", "STK1|Lead|2", "STK2|Lead|3"}));
    // Here the save also adds the points the plant lacks: STK1 and STK2 join STK10.
    EXPECT_EQ(run.points(), 3); // STK1 is not STK10
}

TEST(ScenarioPagePlantBase, SavingRefusedWithoutRowsOrPlant)
{
    PlantPage run;
    run.showScenario(run.benzene);
    run.save();
    EXPECT_EQ(run.env.prompter().lastText(), "No data to save");

    run.showScenario(run.lead);
    // A blank plant id counts as none. The import is refused as well, and the list keeps its rates
    // instead of being emptied.
    run.main.currentPlantId = " ";
    run.save();
    EXPECT_EQ(run.env.prompter().lastText(), "The current run has no plant: the Plant Database cannot be used.");
    run.choose(run.page->bimport, {"From Plant Base", "Stacks and Emissions"});
    EXPECT_EQ(run.shownSources(), (QStringList{"STK1|2", "STK2|3"}));
    EXPECT_TRUE(run.stored().isEmpty());
}

// The list as a CSV file, an empty list as an empty file, each with the same message.
TEST(ScenarioPagePlantBase, EmissionsSavedToAFileEvenWhenNone)
{
    struct Case
    {
        // A pointer to member, because the scenario's id exists only once a page has been built:
        // each case makes its own PlantPage and reads the id from it.
        int PlantPage::*scenario;
        const char* file;
        QByteArray text;
    };
    const Case kCases[] = {{&PlantPage::lead, "sruns/S1_Lead.csv", "STK1,POINT,     2.000000000\r\nSTK2,POINT,     3.000000000\r\n"},
                           {&PlantPage::benzene, "sruns/S1_Benzene.csv", ""}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        PlantPage run;
        run.showScenario(run.*c.scenario);
        run.choose(run.page->bsave, {"Save Emissions to File"});
        EXPECT_EQ(run.env.prompter().texts(),
                  QStringList{"File " + QDir::toNativeSeparators(run.path(c.file)) + " has been saved."});
        ASSERT_TRUE(QFileInfo(run.path(c.file)).isFile());
        EXPECT_EQ(readAll(run.path(c.file)), c.text);
    }
}
