// The source lists of scenarios and multi-chemical runs: picker lines, typed emissions, and
// the plant base's emissions read into a list and saved from it.

#include "../aermodinput/runinputfixture.h"
#include "projectdb/sourcelist.h"

#include <QDateTime>

namespace {

// A plant PL1 and, for each kind of list, one owner row (a scenario and an MC run).
struct Lists : RunFixture
{
    Lists()
    {
        // The plant goes in first, since the emissions and points that the tests store refer to
        // PL1.
        insert("plant.plant", {{"ID", "PL1"}});
        scenario = insert("mrun", {{"mrunRunID", kRunId}, {"mrunRunFile", "S1_Lead"}, {"mrunChemical", "Lead"},
                                   {"mrunscenID", "S1"}});
        mcRun = insert("mcrun", {{"mcrunRunID", kRunId}, {"mcrunRunFile", "M_Lead"}, {"mcrunChemical", "Lead"},
                                 {"mcrunser", "M"}});
    }

    // The lists are told apart by address, not by content, so callers must pass
    // kScenarioSourceList or kMcSourceList itself. A copy of the scenario list would be taken for
    // the MC one and get the wrong owner.
    qint64 ownerOf(const SourceList& list) const { return &list == &kScenarioSourceList ? scenario : mcRun; }

    void addRow(const SourceList& list, const QString& source, const QVariant& emission)
    {
        QString error;
        // Rows go in through insertListSource rather than raw SQL, and have the type POINT
        // whatever the source is called.
        ASSERT_TRUE(insertListSource(runbase->database(), list, ownerOf(list), source, "POINT", emission, error))
            << error.toStdString();
    }

    void addStored(const QString& source, const QString& chemical, double emission)
    {
        // No chemCAS is given, so it stays NULL and storedEmissions shows it as "?". That tells
        // these rows from the ones a save inserts, which have an empty text there.
        insert("plant.emiss", {{"PLANTID", "PL1"}, {"srcid", source}, {"chemName", chemical}, {"chemEmiss", emission}});
    }

    // "source|emission" per row of the list, in stored order; NULL shows as "-".
    QStringList rows(const SourceList& list)
    {
        QSqlQuery query(runbase->database());
        // Table and column names come from the SourceList and cannot be bound, so they are placed
        // in the text; only the owner's id is a bound value.
        query.prepare(QString("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %5")
                          .arg(QLatin1String(list.source), QLatin1String(list.emission), QLatin1String(list.table),
                               QLatin1String(list.owner), QLatin1String(list.id)));
        query.addBindValue(ownerOf(list));
        EXPECT_TRUE(query.exec());
        QStringList shown;
        while (query.next()) {
            // NULL is tested for separately, because as text it would look the same as an empty
            // value.
            shown << query.value(0).toString() + "|" + (query.isNull(1) ? "-" : query.value(1).toString());
        }
        return shown;
    }

    QStringList column(const QString& sql)
    {
        QSqlQuery query(runbase->database());
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
        QStringList values;
        while (query.next()) {
            values << query.value(0).toString();
        }
        return values;
    }

    QStringList storedEmissions()
    {
        // In SQL, joining anything with NULL gives NULL, so without IFNULL a row lacking an
        // emission or a CAS value would come back blank as a whole.
        return column("SELECT srcid || '|' || chemName || '|' || IFNULL(chemEmiss, '-') || '|' || IFNULL(chemCAS, '?') "
                      "FROM plant.emiss ORDER BY srcid, chemName");
    }

    qint64 scenario = 0;
    qint64 mcRun = 0;
};

// Pointers rather than copies, so that ownerOf recognises the list.
const SourceList* const kBothLists[] = {&kScenarioSourceList, &kMcSourceList};

} // namespace

TEST(SourceList, PickerLinesAndTypedEmissions)
{
    struct ChoiceCase { const char* line; const char* id; const char* type; };
    // A line is the source id padded to 12 characters, then " : " and the type. Text without the
    // separator is taken as an id with no type.
    const ChoiceCase choices[] = {
        {"STK1         : POINT", "STK1", "POINT"},
        {"ABCDEFGHIJKL : AREAPOLY", "ABCDEFGHIJKL", "AREAPOLY"},
        {"STK9", "STK9", ""}, // typed into the box rather than chosen
    };
    for (const ChoiceCase& c : choices) {
        SCOPED_TRACE(c.line);
        const SourceChoice choice = sourceOfChoice(c.line);
        EXPECT_EQ(choice.sourceId, c.id);
        EXPECT_EQ(choice.type, c.type);
    }
    struct EmissionCase { const char* text; bool isAccepted; QVariant emission; };
    // Blank text is accepted and means no emission, a null QVariant, which differs from zero. A
    // decimal comma and inf are refused although they may look like numbers.
    const EmissionCase emissions[] = {
        {" 2.5 ", true, 2.5}, {"1E-3", true, 0.001}, {"", true, QVariant()}, {"  ", true, QVariant()},
        {"x", false, QVariant()}, {"1,5", false, QVariant()}, {"inf", false, QVariant()},
    };
    for (const EmissionCase& c : emissions) {
        SCOPED_TRACE(c.text);
        // The starting text shows that an accepted blank really sets the value to null instead of
        // leaving the variable as it was.
        QVariant emission = "unchanged";
        EXPECT_EQ(emissionOfText(c.text, emission), c.isAccepted);
        if (c.isAccepted) {
            EXPECT_EQ(emission, c.emission);
        }
    }
}

TEST(SourceList, BaseRunSourcesOfferedAsPickerLines)
{
    Lists lists;
    lists.addSource("STK2", "VOLUME", {});
    lists.addSource("STK1", "POINT", {});
    QStringList choices;
    QString error;
    ASSERT_TRUE(baseSourceChoices(lists.runbase->database(), RunFixture::kRunId, choices, error));
    // STK2 was added first, so this order shows that the choices are sorted by id.
    EXPECT_EQ(choices, (QStringList{"STK1         : POINT", "STK2         : VOLUME"}));
    for (const QString& line : choices) {
        // Splitting a line gives back its two parts; simplified() shrinks the padding to one
        // blank, as in "STK1 : POINT".
        EXPECT_EQ(sourceOfChoice(line).sourceId + " : " + sourceOfChoice(line).type, line.simplified());
    }
}

TEST(SourceList, SaveToAPlantWithPointsMatchesWholeNamesAndRepeatsWithoutDuplicates)
{
    for (const SourceList* list : kBothLists) {
        SCOPED_TRACE(list->table);
        Lists lists;
        // With points in the plant, a save adds the listed sources that lack one. STK10 is there
        // because it begins with STK1, so a comparison by prefix would miss that STK1 is new.
        lists.insert("plant.emisspt", {{"plant_id", "PL1"}, {"srcid", "STK10"}, {"srctp", "POINT"}});
        lists.insert("plant.emisspt", {{"plant_id", "PL1"}, {"srcid", "STK2"}, {"srctp", "POINT"}});
        lists.addStored("STK2", "LEAD", 1);
        lists.addStored("STK2", "LEAD COMPOUNDS", 7);
        lists.addRow(*list, "STK1", 2.5);
        lists.addRow(*list, "STK2", 3);
        lists.addRow(*list, "STK1", 4); // twice in the list: one point
        QString error;
        // The second save has to find the rows of the first and update them, so the same results
        // are expected after both.
        for (int save = 1; save <= 2; ++save) {
            SCOPED_TRACE(save);
            ASSERT_TRUE(saveEmissionsToPlant(lists.runbase->database(), *list, lists.ownerOf(*list), "PL1",
                                             " Lead ", error))
                << error.toStdString();
            // STK1 is not taken for STK10; LEAD COMPOUNDS is another chemical.
            EXPECT_EQ(lists.column("SELECT srcid FROM plant.emisspt ORDER BY srcid"),
                      (QStringList{"STK1", "STK10", "STK2"}));
            // STK1 is listed with 2.5 and then 4, and the later row wins. STK2 goes from 1 to 3 in
            // the row already stored, which keeps its spelling LEAD and its NULL chemCAS, though
            // the chemical was given as " Lead ".
            EXPECT_EQ(lists.storedEmissions(),
                      (QStringList{"STK1|Lead|4|", "STK2|LEAD|3|?", "STK2|LEAD COMPOUNDS|7|?"}));
        }
        // SQL compares the name exactly here, so this reads the inserted STK1 row and not the
        // updated LEAD row. The date is the day in UTC, which can differ from the local one.
        EXPECT_EQ(lists.column("SELECT DISTINCT valid_date FROM plant.emiss WHERE chemName = 'Lead'"),
                  QStringList{QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate)});
    }
}

TEST(SourceList, SaveToAPlantWithoutPointsStoresEmissionsOnly)
{
    Lists lists;
    // C has no emission and must still get a stored row, with NULL in it.
    for (const auto& [source, emission] : {std::pair<QString, QVariant>{"A", 1.0}, {"B", 2.0}, {"C", QVariant()}}) {
        lists.addRow(kScenarioSourceList, source, emission);
    }
    QString error;
    for (int save = 1; save <= 2; ++save) {
        ASSERT_TRUE(saveEmissionsToPlant(lists.runbase->database(), kScenarioSourceList, lists.scenario, "PL1",
                                         "Benzene", error));
    }
    EXPECT_EQ(lists.storedEmissions(), (QStringList{"A|Benzene|1|", "B|Benzene|2|", "C|Benzene|-|"}));
    // Saving must not create the plant's first points: PL1 had none, and still has none after two
    // saves.
    EXPECT_TRUE(lists.column("SELECT srcid FROM plant.emisspt").isEmpty());
}

TEST(SourceList, EmissionsOnlyFromThePlantMatchWholeNames)
{
    struct Case { const char* chemical; QStringList rows; };
    // If the plant stores the chemical for some source, listed sources without it lose their
    // emission: for "lead", STK1 gets 4 and the other two become NULL. If it is stored for none,
    // the list stays as it was. Zinc matches nothing because the stored name is "Zinc oxide".
    const Case cases[] = {
        {"lead", {"STK1|4", "STK2|-", "STK3|-"}}, // letter case aside, a whole name; other sources lose theirs
        {"LEAD%", {"STK1|1", "STK2|2", "STK3|3"}}, // no wildcard: nothing stored, nothing changes
        {"", {"STK1|1", "STK2|2", "STK3|3"}},
        {"Zinc", {"STK1|1", "STK2|2", "STK3|3"}},
        {"LEAD COMPOUNDS", {"STK1|-", "STK2|9", "STK3|-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chemical);
        // An import overwrites emissions, so every case starts from a new base.
        Lists lists;
        lists.addStored("STK1", "LEAD", 4);
        lists.addStored("STK2", "LEAD COMPOUNDS", 9);
        lists.addStored("STK3", "Zinc oxide", 5);
        for (const auto& [source, emission] : {std::pair{"STK1", 1}, {"STK2", 2}, {"STK3", 3}}) {
            lists.addRow(kScenarioSourceList, source, emission);
        }
        QString error;
        ASSERT_TRUE(importPlantEmissions(lists.runbase->database(), kScenarioSourceList, lists.scenario, "PL1",
                                         c.chemical, error))
            << error.toStdString();
        EXPECT_EQ(lists.rows(kScenarioSourceList), c.rows);
    }
}

TEST(SourceList, StacksFromThePlantReplaceTheListWholeOrNotAtAll)
{
    Lists lists;
    lists.insert("plant.emisspt", {{"plant_id", "PL1"}, {"srcid", "P1"}, {"srctp", "POINT"}});
    lists.insert("plant.emisspt", {{"plant_id", "PL1"}, {"srcid", "P2"}, {"srctp", "AREA"}});
    lists.addStored("P1", "LEAD", 4);
    lists.addStored("P2", "Lead", 6);
    lists.addRow(kScenarioSourceList, "OLD", 1);
    const SourceList& list = kScenarioSourceList;
    QString error;
    ASSERT_TRUE(importPlantStacks(lists.runbase->database(), list, lists.scenario, "PL1", "Lead", error));
    // P1 is stored under LEAD and so does not match Lead; P2 does and comes in with 6. OLD is gone
    // because the import replaces the list instead of adding to it.
    EXPECT_EQ(lists.rows(list), QStringList{"P2|6"}); // the name exactly, letter case included

    // A refused insert keeps the rows there were.
    QSqlQuery refuse(lists.runbase->database());
    // The trigger makes any insert into scenstack fail. RAISE(ABORT) undoes just the failing
    // statement, so whatever the import had changed before it must be rolled back by the import
    // itself.
    ASSERT_TRUE(refuse.exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON scenstack "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // LEAD is stored for P1, so there is a row to insert and the trigger does fire.
    EXPECT_FALSE(importPlantStacks(lists.runbase->database(), list, lists.scenario, "PL1", "LEAD", error));
    EXPECT_EQ(error, "refused");
    EXPECT_EQ(lists.rows(list), QStringList{"P2|6"});
}

// A row deleted is that row: another row of the same source stays.
TEST(SourceList, DeletingRowsKeepsTheirNamesakes)
{
    Lists lists;
    for (const char* source : {"A", "B", "A", "C"}) {
        lists.addRow(kMcSourceList, source, 1);
    }
    QSqlQuery keys(lists.runbase->database());
    ASSERT_TRUE(keys.exec("SELECT mcstackID FROM mcstack ORDER BY mcstackID"));
    std::vector<qint64> ids;
    while (keys.next()) {
        ids.push_back(keys.value(0).toLongLong());
    }
    // Four rows are required before ids[2] and ids[3] are read.
    ASSERT_EQ(ids.size(), 4u);
    QString error;
    // These ids belong to the second A and to C. Deleting by source name would take the first A as
    // well and leave only B.
    ASSERT_TRUE(deleteListRows(lists.runbase->database(), kMcSourceList, lists.mcRun, {ids[2], ids[3]}, error));
    EXPECT_EQ(lists.rows(kMcSourceList), (QStringList{"A|1", "B|1"}));
}

// From Base Run adds the base run's sources a list does not hold (ids compared without blanks
// and letter case), never a second row of one it holds, and says what it did.
TEST(SourceList, FromBaseRunAddsOnlyTheSourcesNotListed)
{
    for (const SourceList* list : {&kScenarioSourceList, &kMcSourceList}) {
        SCOPED_TRACE(list->table);
        Lists lists;
        lists.addSource("STK1", "POINT", {{"MEMISS", 1.5}});
        lists.addSource("STK2", "POINT", {{"MEMISS", 2.5}});
        lists.addSource("VOL1", "VOLUME", {{"MEMISS", 3.5}});
        // Differs from STK1 by a leading blank and by letter case, and has its own emission of 9.
        lists.addRow(*list, " stk1", 9);
        const QSqlDatabase db = lists.runbase->database();
        const qint64 owner = lists.ownerOf(*list);
        QString error;
        // Starting from -1, a count that the call did not set cannot pass for a real one.
        int added = -1;
        int kept = -1;
        ASSERT_TRUE(appendBaseRunSources(db, *list, owner, RunFixture::kRunId, added, kept, error))
            << error.toStdString();
        // The row that was there keeps its spelling and its 9 instead of taking 1.5 from the base
        // run, and the new ones are added behind it with their MEMISS values.
        EXPECT_EQ(lists.rows(*list), (QStringList{" stk1|9", "STK2|2.5", "VOL1|3.5"}));
        EXPECT_EQ(baseRunImportNote(RunFixture::kRunId, added, kept),
                  "From Base Run added 2 sources of base run 1 that the list did not hold; it holds the other 1 "
                  "already.");
        // Now all three sources are listed, so nothing is added and all are counted as kept.
        ASSERT_TRUE(appendBaseRunSources(db, *list, owner, RunFixture::kRunId, added, kept, error));
        EXPECT_EQ(lists.rows(*list).size(), 3);
        EXPECT_EQ(baseRunImportNote(RunFixture::kRunId, added, kept),
                  "From Base Run added nothing: the list holds every source of base run 1 already.");
        // With none kept back, the added rows speak for themselves and the note is empty.
        EXPECT_TRUE(baseRunImportNote(RunFixture::kRunId, 3, 0).isEmpty()) << "all added: nothing to say";
    }
}
