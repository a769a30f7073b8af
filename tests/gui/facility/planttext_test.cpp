// The plant base's sources and background values as keyword text: golden texts for every
// source type, and the same lines as the run input writer writes for a run holding the
// same values.

#include "facility/plantbasemanager_core.h"
#include "facility/planttext.h"

#include "../aermodinput/runinputfixture.h"

#include <QFile>
#include <QSqlField>
#include <QSqlRecord>

namespace {

// The one plant id that the helpers store under and query by, so that stored rows and displayed
// text match.
constexpr const char* kPlant = "MILL";

// FACILITY_TEST_DIR has to be a string literal, because it is joined to the next literal at
// compile time.
QString goldenPath(const QString& name)
{
    return QStringLiteral(FACILITY_TEST_DIR "/golden/") + name;
}

// Joins the lines with line feeds, adds a final one and compares the Latin-1 bytes with the golden
// file. With BREVOLAN_UPDATE_GOLDEN set, the file is first overwritten with the new text, so the
// comparison that follows reads back what was just written and proves nothing about the format.
void expectGolden(const QStringList& lines, const QString& name)
{
    const QByteArray text = (lines.join('\n') + '\n').toLatin1();
    if (qEnvironmentVariableIsSet("BREVOLAN_UPDATE_GOLDEN")) {
        writeFixture(goldenPath(name), text);
    }
    EXPECT_EQ(text.toStdString(), readAll(goldenPath(name)).toStdString());
}

// Builds factor text of fixed-width cells: each cell used here is three characters wide, so
// packed(24) is 72 characters long. Padding belongs to the cell, as in " 50" and "  5".
QString packed(int cells, const char* cell = " 50")
{
    return QString::fromLatin1(cell).repeated(cells);
}

// Numbers the columns from 1 and raises the value by one step each: series("QFACT", 4, 0.5, 0.25)
// gives QFACT1 = 0.5, QFACT2 = 0.75, QFACT3 = 1 and QFACT4 = 1.25.
Columns series(const char* name, int count, double first, double step)
{
    Columns columns;
    for (int i = 1; i <= count; ++i) {
        columns.push_back({name + QString::number(i), first + step * (i - 1)});
    }
    return columns;
}

// Takes the first list by value, so the caller's list stays as it was and can be used again.
// Columns are appended without a check for repeated names.
Columns with(Columns columns, const Columns& more)
{
    columns.insert(columns.end(), more.begin(), more.end());
    return columns;
}

// One source stored alike in the plant base and in the run, with its emission factors.
class SourceBoth
{
public:
    // Stores the source under the plant and again in the run, where addSource() returns the key
    // that the other methods use for the run's rows. Without that key the factors, particles and
    // corners could not be tied to the run's copy.
    SourceBoth(RunFixture& run, const QString& id, const QString& type, const Columns& values)
        : run(run)
        , id(id)
    {
        run.insert("plant.source", with({{"plant_id", kPlant}, {"SRCID", id}, {"SRCTP", type}}, values));
        // The writer wants a stored per-area rate column; it works the rate out itself.
        runSourceId = run.addSource(id, type, with(values, {{"AEMISS", 1}}));
    }

    // The two sides keep the flag in different places: the plant's factor row carries QFLAG
    // itself, while the run's factor row has just the source key and the flag is set on the source
    // row. Both must be written for the two texts to agree.
    void factors(const QString& flag, const Columns& columns)
    {
        run.insert("plant.srchour", with({{"PLANT_ID", kPlant}, {"SRCID", id}, {"QFLAG", flag}}, columns));
        run.insert("srchour", with({{"RUNSRCID", runSourceId}}, columns));
        QSqlQuery query(run.runbase->database());
        query.prepare("UPDATE source SET QFLAG = ? WHERE RUNSRCID = ?");
        query.addBindValue(flag);
        query.addBindValue(runSourceId);
        EXPECT_TRUE(query.exec());
    }

    // Gives class i a diameter of 1.25 * i and an equal share of the mass, so the fractions add up
    // to 1. With 11 classes the diameters run from 1.25 to 13.75 and each share is 1/11.
    void particles(int classes)
    {
        for (int i = 1; i <= classes; ++i) {
            const Columns values = {{"PDIAM", i * 1.25}, {"PMASSF", 1.0 / classes}, {"PDENS", 1.5}};
            run.insert("plant.srcdeps", with({{"plant_id", kPlant}, {"SRCID", id}}, values));
            run.insert("srcdeps", with({{"RUNSRCID", runSourceId}}, values));
        }
    }

    // Puts all corners into one row, as X1, Y1, X2, Y2 and so on; the index starts at 0 and the
    // column numbers at 1. The number of points should equal the NVERTS given with the source, as
    // the seven of POLY7 do.
    void vertices(const std::vector<std::pair<double, double>>& points)
    {
        Columns values;
        for (std::size_t i = 0; i < points.size(); ++i) {
            values.push_back({"X" + QString::number(i + 1), points[i].first});
            values.push_back({"Y" + QString::number(i + 1), points[i].second});
        }
        run.insert("plant.srcverts", with({{"PLANT_ID", kPlant}, {"SRCID", id}}, values));
        run.insert("srcverts", with({{"RUNSRCID", runSourceId}}, values));
    }

private:
    // Held by reference, so the fixture must outlive this object.
    RunFixture& run;
    QString id;
    qint64 runSourceId = -1;
};

void addBackground(RunFixture& run, const QString& chemical, const QString& flag, int key, double value)
{
    run.insert("plant.bckval", with({{"PLANT_ID", kPlant}, {"CHEM", chemical}, {"QFLAG", flag}, {"MON", key}},
                                    series("MON", 24, value, 0.125)));
}

// Fills the plant base and the run with the same sources, one for each type used, and spreads the
// different factor flags over them. Background values are stored under the plant alone; the run
// refers to them through PLANT in cotab. A change here alters both golden texts.
void buildPlant(RunFixture& run)
{
    run.insert("plant.plant", {{"ID", kPlant}});
    // Depletion off: AERMOD would otherwise want particle data of every source (E242); OLM's
    // in-stack ratio for every source, without which AERMOD stops (E336).
    run.setCotab({{"POLLUTID", "NO2"}, {"MODELOCONC", 1}, {"MODELOOLM", 1}, {"NO2RATIO", 0.5}, {"PLANT", kPlant},
                  {"MODELONODRYDPLT", 1}, {"MODELONOWETDPLT", 1}, {"BKGFLAG", "SEASON"}, {"BGSECTORS", 2}, {"BGSECTVALS", "0 180"}, {"O3FLAG", "HROFDY"}});
    // The three stack types share these values, so their source lines differ by id and type and
    // not by dimensions.
    const Columns stack = {{"XS", 500100.5}, {"YS", 4100200.25}, {"ZS", 12.3}, {"HT", 30}, {"MEMISS", 1.5},
                           {"STTEMP", 150}, {"STVEL", 12.5}, {"STDIA", 1.2}};
    SourceBoth point(run, "STACK1", "POINT", stack);
    // Eleven classes are one more than a group of ten holds, so the particle lines have to go on
    // into a second group.
    point.particles(11);
    point.factors("SEASON", series("QFACT", 4, 0.5, 0.25));
    SourceBoth(run, "CAP1", "POINTCAP", stack).factors("HROFDY", series("QFACT", 24, 1, 0.5));
    SourceBoth(run, "HOR1", "POINTHOR", stack);
    SourceBoth(run, "VOL1", "VOLUME", {{"XS", 10}, {"YS", 20}, {"ZS", 1}, {"HT", 5}, {"MEMISS", 0.8},
                                       {"SYINIT", 2.3}, {"SZINIT", 1.4}})
        .factors("MONTH", series("QFACT", 12, 0.5, 0.5));
    // HRDOW factors are stored as three packed strings of 24 cells, not as numbered QFACT columns.
    // Each string has a different cell, so swapped strings would show in the text.
    SourceBoth(run, "YARD", "AREA", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 2}, {"MEMISS", 2}, {"XLEN", 40},
                                     {"YLEN", 20}, {"ROTATION", 15}, {"SZINIT", 1}})
        .factors("HRDOW", {{"QT1", packed(24)}, {"QT2", packed(24, "100")}, {"QT3", packed(24, "  5")}});
    SourceBoth poly(run, "POLY7", "AREAPOLY", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 3}, {"MEMISS", 4},
                                               {"NVERTS", 7}, {"SZINIT", 1}});
    poly.vertices({{0, 0}, {10, -5}, {20, 0}, {20, 10}, {10, 15}, {0, 10}, {-5, 5}});
    SourceBoth(run, "CIRC", "AREACIRC", {{"XS", 50}, {"YS", 50}, {"ZS", 0}, {"HT", 1}, {"MEMISS", 0.3},
                                         {"RADIUS", 25}, {"SZINIT", 2}});
    SourceBoth(run, "PIT", "OPENPIT", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 0}, {"MEMISS", 5}, {"XLEN", 100},
                                       {"YLEN", 50}, {"PITVOL", 200000}, {"ROTATION", 30}});
    SourceBoth(run, "ROAD", "LINE", {{"XS", 0}, {"YS", 0}, {"ZS", 15}, {"HT", 1}, {"MEMISS", 3e-8}, {"XLEN", 30},
                                     {"YLEN", 40}, {"STVEL", 1}, {"SZINIT", 1}});
    SourceBoth(run, "BLP", "BUOYLINE", {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 4.5}, {"MEMISS", 1}, {"XLEN", 100},
                                        {"YLEN", 0}, {"BLAVGLWID", 2}, {"BLAVGFPRM", 1234.5}, {"BLAVGBHGT", 20},
                                        {"BLAVGBLEN", 100}, {"BLAVGBWID", 15}, {"BLAVGBSEP", 4.5}});
    // Every season of both sectors: AERMOD refuses a sector short of one (E201), and so does
    // the run writer.
    for (const int key : {13, 14, 15, 16, 33, 34, 35, 36}) {
        // Dividing the key by ten gives each row its own start value, from 1.3 for key 13 to 3.6
        // for key 36, so rows written in the wrong order would be noticed.
        addBackground(run, "NO2", "SEASON", key, key / 10.0);
    }
    addBackground(run, "O3", "HROFDY", 17, 30);
    // Set before any call of run.write(), which works with this context.
    run.context.particulateDecided = true;
    run.context.treatAsParticulate = true;
}

// Returns the entries in the form in which the list shows them, ready to be passed on as ticked.
// Sorting fixes their order, on which the order of the displayed lines and so the golden text
// depends.
QStringList listed(RunFixture& run, const QString& element)
{
    QStringList entries;
    QString error;
    EXPECT_TRUE(ListPlantElement(run.runbase->database(), element, kPlant, entries, error)) << error.toStdString();
    entries.sort();
    return entries;
}

// Passes the first cotab row along with the ticked entries, because the sectors of the background
// text are taken from the run and not from the plant.
PlantDisplay display(RunFixture& run, const QString& element, const QStringList& ticked)
{
    QSqlQuery cotab(run.runbase->database());
    EXPECT_TRUE(cotab.exec("SELECT * FROM cotab") && cotab.next());
    return DisplayPlantElement(run.runbase->database(), element, kPlant, ticked, cotab.record());
}

// The trailing space is part of the test, so a longer keyword with the same beginning doesn't
// match.
bool isScavengingLine(const QString& line)
{
    return line.startsWith("   PARTSLIQ ") || line.startsWith("   PARTSICE ");
}

// Every line of the text that is not empty stands as a whole line in the written run file,
// but for the scavenging coefficients, which AERMOD works out itself.
void expectWrittenByTheRunWriter(RunFixture& run, const QStringList& lines)
{
    const WriteRunInputResult written = run.write(false);
    ASSERT_TRUE(written.isWritten) << written.failure.toStdString();
    // The run file ends its lines with a carriage return and a line feed. Splitting at both leaves
    // no stray character that would make equal lines differ.
    const QStringList fileLines = QString::fromLatin1(run.runFile()).split("\r\n");
    for (const QString& line : lines) {
        if (!line.isEmpty() && !isScavengingLine(line)) {
            EXPECT_TRUE(fileLines.contains(line)) << line.toStdString();
        }
        // The opposite check: a scavenging line of the plant text must be absent from the run
        // file. For other lines the condition is false and the check passes.
        EXPECT_FALSE(isScavengingLine(line) && fileLines.contains(line)) << line.toStdString();
    }
}

} // namespace

TEST(PlantText, EverySourceTypeAsTheRunWriterWritesIt)
{
    RunFixture run;
    buildPlant(run);
    const PlantDisplay sources = display(run, kElementSources, listed(run, kElementSources));
    ASSERT_TRUE(sources.isShown);
    EXPECT_TRUE(sources.error.isEmpty()) << sources.error.toStdString();
    EXPECT_EQ(sources.label, "Selected Data ... Source Data");
    // The golden file fixes the order and the full text. The check against the run writer looks
    // for each line anywhere in the file, so it would not notice a changed order.
    expectGolden(sources.lines, "plantsources.txt");
    expectWrittenByTheRunWriter(run, sources.lines);
}

TEST(PlantText, BackgroundAndOzoneAsTheRunWriterWritesThem)
{
    RunFixture run;
    buildPlant(run);
    const PlantDisplay background = display(run, kElementBackground, {"NO2"});
    const PlantDisplay ozone = display(run, kElementBackground, {"O3"});
    EXPECT_EQ(background.label, "Selected Data ... Concentration");
    // The two chemicals are displayed by separate calls and joined with NO2 first, which is the
    // order the golden file holds.
    expectGolden(background.lines + ozone.lines, "plantbackground.txt");
    expectWrittenByTheRunWriter(run, background.lines + ozone.lines);
}

TEST(PlantText, SourcesTheListCannotFindOrTheModelDoesNotKnow)
{
    RunFixture run;
    run.insert("plant.plant", {{"ID", kPlant}});
    for (const auto& [id, type] : {std::pair{"lower", "POINT"}, {"ODD", "FLARE"}}) {
        run.insert("plant.source", {{"plant_id", kPlant}, {"SRCID", id}, {"SRCTP", type}, {"XS", 1}, {"YS", 2}});
    }
    // The entry copies the layout of the list: the id padded to 13 characters, then the type
    // padded to 10.
    const PlantDisplay odd = display(run, kElementSources, {"ODD          FLARE     "});
    // An unknown type still gets its location line, with the elevation that was not stored shown
    // as 0.00, but no parameter line. Two empty lines follow.
    EXPECT_EQ(odd.lines, (QStringList{"   LOCATION ODD          FLARE           1.00      2.00      0.00", "", ""}));
    // The list upper-cases the id it shows, so a lower-case id is not found and ends the walk.
    const PlantDisplay lower = display(run, kElementSources, {"lower        POINT     ", "ODD          FLARE     "});
    // ODD comes second and could be displayed by itself, so the empty result shows that the walk
    // ends at the first id not found.
    EXPECT_TRUE(lower.lines.isEmpty());
    EXPECT_EQ(lower.error, "No source data found");
}

TEST(PlantText, EmissionFactorRowsThatGiveNoFactors)
{
    RunFixture run;
    run.insert("plant.plant", {{"ID", kPlant}});
    const QString db = "plant.srchour";
    // QT1 is complete, QT2 is left out and QT3 is one cell short, with 69 characters in place of
    // 72. Six lines are expected, four of which stop after the flag, which leaves two lines for
    // the factors of QT1.
    run.insert(db, {{"PLANT_ID", kPlant}, {"SRCID", "S1"}, {"QFLAG", "HRDOW"}, {"QT1", packed(24)},
                    {"QT3", packed(23)}});
    // Two rows for the same source and flag are ambiguous, and the expected result is no lines at
    // all.
    run.insert(db, {{"PLANT_ID", kPlant}, {"SRCID", "TWICE"}, {"QFLAG", "SEASON"}});
    run.insert(db, {{"PLANT_ID", kPlant}, {"SRCID", "TWICE"}, {"QFLAG", "SEASON"}});
    // The flag is matched by case: "season" is not taken for SEASON, so this row gives no lines
    // either.
    run.insert(db, {{"PLANT_ID", kPlant}, {"SRCID", "CASE"}, {"QFLAG", "season"}});
    struct Case { const char* id; int lines; int headerOnly; };
    // The blanks around S1 are deliberate: the id is found all the same.
    const Case kCases[] = {{" S1 ", 6, 4}, {"TWICE", 0, 0}, {"CASE", 0, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.id);
        QStringList lines;
        QString error;
        // The call succeeds in each case, since a source without usable factors is not an error.
        ASSERT_TRUE(FormatEmissionFactors(run.runbase->database(), kPlant, c.id, lines, error));
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const QString& l) { return l.endsWith("HRDOW "); }),
                  c.headerOnly);
    }
}

TEST(PlantText, BackgroundSectorsFollowTheCurrentRun)
{
    struct Case { const char* chemical; int o3Sectors; int bgSectors; int count; bool hasIds; };
    // O3 takes its count from O3SECTORS and has sector ids from one sector on. Other chemicals
    // take BGSECTORS and have ids from two on, so NO2 with one sector has none. A count of 0
    // becomes 1 without ids. Lower-case "o3" counts as another chemical: its BGSECTORS of 0 gives
    // 1 without ids, although O3SECTORS is 1.
    const Case kCases[] = {{"O3", 0, 3, 1, false}, {"O3", 1, 0, 1, true}, {"o3", 1, 0, 1, false},
                           {"NO2", 0, 2, 2, true}, {"NO2", 0, 1, 1, false}};
    for (const Case& c : kCases) {
        // A record built by hand with the two sector fields is enough here, so this test needs no
        // database.
        QSqlRecord run;
        run.append(QSqlField("O3SECTORS", QMetaType(QMetaType::Int)));
        run.append(QSqlField("BGSECTORS", QMetaType(QMetaType::Int)));
        run.setValue("O3SECTORS", c.o3Sectors);
        run.setValue("BGSECTORS", c.bgSectors);
        const BackgroundSectors sectors = BackgroundSectorsOf(run, c.chemical);
        EXPECT_EQ(sectors.count, c.count) << c.chemical;
        EXPECT_EQ(sectors.hasSectorIds, c.hasIds) << c.chemical;
    }
}

// The five particle lines of each group of ten size classes, the scavenging coefficients in the
// general format "%8.1g" (which shows at least two significant digits).
TEST(PlantText, ParticleLinesWithTheirScavengingCoefficients)
{
    RunFixture run;
    run.insert("plant.plant", {{"ID", kPlant}});
    // One value for each notation: 0.00017 is printed in full, while 0.00005 turns into 5E-005,
    // with an exponent of three digits.
    run.insert("plant.srcdeps", {{"plant_id", kPlant}, {"SRCID", "STK1"}, {"PDIAM", 1}, {"PMASSF", 1}, {"PDENS", 1},
                                 {"PSCAVL", 0.00017}, {"PSCAVI", 0.00005}});
    QStringList lines;
    QString error;
    ASSERT_TRUE(FormatParticleData(run.runbase->database(), kPlant, "STK1", lines, error)) << error.toStdString();
    // Joining the lines into one string compares their number, order and padding at once and shows
    // the whole text on a failure.
    EXPECT_EQ(lines.join('|').toStdString(), "   PARTDIAM STK1             1.00|"
                                             "   MASSFRAX STK1           1.0000|"
                                             "   PARTDENS STK1             1.00|"
                                             "   PARTSLIQ STK1           0.00017|"
                                             "   PARTSICE STK1            5E-005");
}
