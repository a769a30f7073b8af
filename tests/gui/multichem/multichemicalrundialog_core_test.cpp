// The series' tables and files: CSV import and export, totals, run file names and the
// plant base's emissions.

#include "../aermodinput/runinputfixture.h"
#include "multichem/multichemicalrundialog_core.h"

#include "common/gridtotals.h"

#include <QSqlTableModel>

namespace {

// A run base with one MC run, prefix S and chemical Benzene, whose list of sources starts empty.
struct Series : RunFixture
{
    // EXPECT is used because a fatal googletest assertion returns from its function, which a
    // constructor does not allow.
    Series()
    {
        QString error;
        EXPECT_TRUE(InsertMcRun(runbase->database(), kRunId, "S_Benzene", "Benzene", "S", id, error));
    }

    // Reads the stored rows afresh at each call, so a test sees what the function under test wrote
    // and not an earlier copy.
    std::vector<McStackRow> rows()
    {
        std::vector<McStackRow> stored;
        QString error;
        EXPECT_TRUE(McStackRows(runbase->database(), id, stored, error));
        return stored;
    }

    qint64 id = 0;
};

} // namespace

TEST(MultiChemicalRunDialogCore, CsvLinesMoveTypeAndEmissionToTheirColumns)
{
    QStringList lines{"S1,POINT,2.5", "S2;AREA;0.1", "S3 VOLUME 4", "S4,POINT;x,7"};
    // 25 and 15 are the columns, counted from 1, where emission and type begin. S1 and 12 blanks
    // fill 14 columns, so POINT starts at 15; with 5 more blanks 2.5 starts at 25. A line without
    // a separator moves as a whole to column 25, and the first separator found decides for its
    // line, so the semicolon in POINT;x stays.
    ParseCsvFields(lines, 25, 15);
    EXPECT_EQ(lines, (QStringList{"S1            POINT     2.5", "S2            AREA      0.1",
                                  "                        S3 VOLUME 4", "S4            POINT;x   7"}));
}

TEST(MultiChemicalRunDialogCore, CsvImportSortsDropsDuplicatesAndReportsBadLines)
{
    Series series;
    CsvImport import;
    QString error;
    ASSERT_TRUE(ImportCsvLines(series.runbase->database(), series.id,
                               {"s2,AREA,0.5", "id,type,emission", "S1,POINT,2.5", "S2,VOLUME,9", "S3,POINT,ten"},
                               import, error));
    // Ids are put in upper case and sorted before the duplicate goes, which leaves ID, S1, S2 and
    // S3. The record numbers count in that list, so the caption line is record 1 and S3 is record
    // 4, though they came second and fifth.
    EXPECT_EQ(import.messages,
              (QStringList{"Duplicate source removed from list: S2",
                           "Record 1 =  EMISSION  is not numeric.'EMISSION' is not a valid floating point value",
                           "Record 4 =  TEN  is not numeric.'TEN' is not a valid floating point value"}));
    // Lines with a bad number are reported and passed over; the import still succeeds with S1 and
    // S2.
    EXPECT_EQ(import.inserted, 2);
    const std::vector<McStackRow> rows = series.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].sourceId, "S1");
    EXPECT_EQ(rows[1].sourceId, "S2");
    // Of the two S2 lines the AREA one comes first in the sorted list and is kept.
    EXPECT_EQ(rows[1].type, "AREA");
    EXPECT_DOUBLE_EQ(rows[1].emission.toDouble(), 0.5);
}

TEST(MultiChemicalRunDialogCore, CsvExportReadsBackThroughTheImport)
{
    Series series;
    QString error;
    ASSERT_TRUE(InsertMcRunSource(series.runbase->database(), series.id, "STK1", "POINT", 2.5e-7, error));
    ASSERT_TRUE(InsertMcRunSource(series.runbase->database(), series.id, "AR1", "AREA", 250, error));
    const QStringList exported = CsvExportLines(series.rows());
    // Emissions fill 16 columns, right-aligned, with three digits in the exponent. The export
    // keeps the order of insertion.
    EXPECT_EQ(exported, (QStringList{"STK1,POINT,        2.5E-007", "AR1,AREA,             250"}));

    Series other;
    CsvImport import;
    ASSERT_TRUE(ImportCsvLines(other.runbase->database(), other.id, exported, import, error));
    EXPECT_TRUE(import.messages.isEmpty());
    const std::vector<McStackRow> rows = other.rows();
    ASSERT_EQ(rows.size(), 2u);
    // The import sorts by id, so AR1 now stands before STK1. The padding and the three-digit
    // exponent read back to the same numbers.
    EXPECT_EQ(rows[0].sourceId, "AR1");
    EXPECT_DOUBLE_EQ(rows[0].emission.toDouble(), 250);
    EXPECT_EQ(rows[1].sourceId, "STK1");
    EXPECT_DOUBLE_EQ(rows[1].emission.toDouble(), 2.5e-7);
}

TEST(MultiChemicalRunDialogCore, TotalsCountOnlyEmittingRows)
{
    Series series;
    QString error;
    // Three rows of one source: the zero is not counted, and the -1 is not taken off the sum,
    // which would give 1.5.
    for (const double emission : {2.5, 0.0, -1.0}) {
        ASSERT_TRUE(InsertMcRunSource(series.runbase->database(), series.id, "S", "POINT", emission, error));
    }
    QSqlTableModel list(nullptr, series.runbase->database());
    list.setTable("mcstack");
    list.setFilter(QString("mcstackMCRUNID = %1").arg(series.id));
    ASSERT_TRUE(list.select());
    const GridTotals totals = positiveTotalsOf(list, list.fieldIndex("mcstackEmiss"));
    EXPECT_EQ(sourcesText(totals.count), "  1");
    EXPECT_EQ(totalText(totals.sum), "             2.5");
    EXPECT_EQ(totalText(0), "               0");
}

TEST(MultiChemicalRunDialogCore, ProposedRunFileNames)
{
    Series series;
    QString error;
    qint64 id = 0;
    // With S_Tol and S_Tol(2) both taken, the next free name for this prefix and chemical is
    // S_Tol(3).
    for (const char* file : {"S_Tol", "S_Tol(2)"}) {
        ASSERT_TRUE(InsertMcRun(series.runbase->database(), RunFixture::kRunId, file, "Tol", "S", id, error));
    }
    struct Case
    {
        const char* prefix;
        const char* chemical;
        const char* name;
    };
    // Commas and apostrophes are dropped from the chemical. The prefix is used at its full length
    // here; cutting it to five characters is left to SeriesPrefix.
    const Case kCases[] = {{"S", "Tol", "S_Tol(3)"},
                           {"SERIES1", "Benzene", "SERIES1_Benzene"},
                           {"A", "1,2-Dichloroethane", "A_12-Dichloroethane"},
                           {"B", "4,4'-Methylenedianiline", "B_44-Methylenedianiline"}};
    for (const Case& c : kCases) {
        QString name;
        ASSERT_TRUE(ProposeRunFileName(series.runbase->database(), c.prefix, c.chemical, name, error));
        EXPECT_EQ(name, c.name) << c.chemical;
    }
    // The blanks go first, then the text is cut to five characters.
    EXPECT_EQ(SeriesPrefix(" SERIES1 "), "SERIE");
    EXPECT_EQ(FileNameStem("S_a/b\\c:d"), "S_a_b_c_d");
}

TEST(MultiChemicalRunDialogCore, PlantEmissionsMatchTheWholeChemicalName)
{
    Series series;
    series.insert("plant.plant", {{"ID", "PL1"}});
    series.insert("plant.emisspt", {{"plant_id", "PL1"}, {"srcid", "S1"}, {"srctp", "POINT"}});
    // Ethylbenzene contains the name looked for, so a match on part of the name could bring in its
    // 9. Letter case does not matter, so the row "benzene" supplies the 4.
    series.insert("plant.emiss", {{"PLANTID", "PL1"}, {"srcid", "S1"}, {"chemName", "Ethylbenzene"}, {"chemEmiss", 9}});
    series.insert("plant.emiss", {{"PLANTID", "PL1"}, {"srcid", "S1"}, {"chemName", "benzene"}, {"chemEmiss", 4}});
    QString error;
    ASSERT_TRUE(InsertMcRunSource(series.runbase->database(), series.id, "S1", "POINT", 1, error));
    ASSERT_TRUE(InsertMcRunSource(series.runbase->database(), series.id, "S2", "AREA", 2, error));
    ASSERT_TRUE(ImportPlantEmissions(series.runbase->database(), series.id, "PL1", "Benzene", error));
    EXPECT_DOUBLE_EQ(series.rows()[0].emission.toDouble(), 4);
    // The plant base has no value for S2, and the import clears the 2 stored before instead of
    // keeping it.
    EXPECT_TRUE(series.rows()[1].emission.isNull());

    ASSERT_TRUE(SaveEmissionsToPlant(series.runbase->database(), series.id, "PL1", "Benzene", error)) << error.toStdString();
    QSqlQuery query(series.runbase->database());
    ASSERT_TRUE(query.exec("SELECT srcid, chemName, chemEmiss FROM plant.emiss ORDER BY srcid, chemName"));
    QStringList stored;
    while (query.next()) {
        stored << query.value(0).toString() + "|" + query.value(1).toString() + "|" + query.value(2).toString();
    }
    // S1's row keeps its own spelling and gets no second row beside it. S2 gains a row with a null
    // emission, which reads as empty text.
    EXPECT_EQ(stored, (QStringList{"S1|Ethylbenzene|9", "S1|benzene|4", "S2|Benzene|"}));
    // The plant knew S1 alone as a source, so saving has to add S2 to emisspt as well, once.
    ASSERT_TRUE(query.exec("SELECT COUNT(*) FROM plant.emisspt WHERE srcid = 'S2'") && query.next());
    EXPECT_EQ(query.value(0).toInt(), 1);
}

TEST(MultiChemicalRunDialogCore, EmissionListHeaderAndLines)
{
    Series series;
    QString error;
    for (const auto& [id, emission] : {std::pair{"S1", 2.5}, {"S2", 0.0}, {"S3", -1.0}, {"S4", 1.5}}) {
        ASSERT_TRUE(InsertMcRunSource(series.runbase->database(), series.id, id, "POINT", emission, error));
    }
    QStringList list;
    ASSERT_TRUE(BuildEmissionList(series.runbase->database(), 3, "    7", series.id, list, error));
    // The header carries the count 2, as S2 with 0 and S3 with -1 are left out. Lines are 30
    // characters wide: 2 for the id, 25 blanks and 3 for the number.
    EXPECT_EQ(list, (QStringList{"#  3   2     7    1  S      Benzene                                 ",
                                 "S1" + QString(25, ' ') + "2.5", "S4" + QString(25, ' ') + "1.5"}));
    // A run that cannot be made names the MC run, the source and the field that stop it.
    const QString place = "MC Run Manager, MC Run Detail, S Benzene";
    struct Case
    {
        std::vector<std::pair<const char*, QVariant>> sources;
        QString error;
    };
    const Case kCases[] = {
        {{}, place + ", Emission(g/s) (run 7): no source has an emission above 0 g/s"},
        {{{"S1", 0.0}, {"S2", QVariant()}},
         place + ", Emission(g/s) (run 7): no source has an emission above 0 g/s; no value is stored for S2"},
        {{{"S1", 2.5}, {"S2", "abc"}}, place + ", source S2, Emission(g/s) (run 7): 'abc' is not a number"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.error.toStdString());
        ASSERT_TRUE(ClearMcRunSources(series.runbase->database(), series.id, error));
        for (const auto& [id, emission] : c.sources) {
            // Plain SQL lets a null and the text 'abc' reach the emission column.
            QSqlQuery insert(series.runbase->database());
            insert.prepare("INSERT INTO mcstack (mcstackMCRUNID, mcstackSourceID, mcstackSrcType, mcstackEmiss) "
                           "VALUES (?, ?, 'POINT', ?)");
            insert.addBindValue(series.id);
            insert.addBindValue(id);
            insert.addBindValue(emission);
            ASSERT_TRUE(insert.exec());
        }
        // Emptied so that text left from the case before cannot pass for this one.
        error.clear();
        EXPECT_FALSE(BuildEmissionList(series.runbase->database(), 3, "    7", series.id, list, error));
        // The list comes in holding lines from the successful call above; a failure empties it.
        EXPECT_TRUE(list.isEmpty());
        EXPECT_EQ(error, c.error);
    }
}
