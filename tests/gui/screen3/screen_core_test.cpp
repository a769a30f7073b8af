/*
 * Checks the SCREEN3 core through its text interfaces: form and source values become an answer
 * file, a saved state goes out as lines and comes back, and the program's result and output become
 * a report and a plot. Tests that touch disk share a fixture folder, where receptor lists must be
 * written before the call that reads them. The remaining tests pass values straight in and compare
 * the returned lines, messages or points. Expected texts are exact, including padding, line ends
 * and wording, so a change of format in the core shows up here as a failure.
 */
#include "screen3/screen_core.h"

#include "runs/programrun.h"
#include "screenfixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Gives each test a "runs" folder inside its own TestEnvironment. GoogleTest builds a new fixture
// object per test, so the members are never shared between tests.
class ScreenFolder : public ::testing::Test
{
protected:
    ScreenFolder() : folder(env.filePath("runs")) { QDir().mkpath(folder); }

    QString path(const QString& name) const { return QDir(folder).filePath(name); }
    void write(const QString& name, const QByteArray& bytes) { writeFixture(path(name), bytes); }

    // Must stay declared above folder: members are initialized in declaration order, and folder's
    // initializer calls env.filePath().
    TestEnvironment env;
    QString folder;
};

// The rows differ on purpose: a plain pair, one with a third field, and one with spaces before the
// height. In a saved state this list takes 12 lines, which the line counts further down depend on.
const QByteArray kThreeReceptors = receptorList({"500,12", "750,0,9", "1000,  3"}, 8);

struct AnswerCase
{
    // Serves both as the name of the expected file and as the trace label when a case fails.
    const char* golden;
    ScreenValues values;
};

} // namespace

TEST_F(ScreenFolder, AnswerFilesOfEverySourceTypeAndReceptorBlock)
{
    // All three lists are in place before the loop, so each case differs only in its form and
    // source values, and those decide which lists enter the answers.
    write("discrec.csv", kThreeReceptors);
    write("complexrec.csv", receptorList({"800,150", "1200,180"}));
    write("autorec.csv", receptorList({"   100,0", "   200,0"}));
    const Entries point = {{"ht", "30"}, {"memiss", "1.5"}, {"stdia", "2"}, {"stvel", "15"},
                           {"sttemp", "400"}, {"heat", "9000"}, {"aemiss", "0.001"},
                           {"xlen", "20"}, {"ylen", "10"}, {"angle", "45"}, {"syinit", "3"},
                           {"szinit", "1.5"}};
    const AnswerCase cases[] = {
        {"point_rural_fumigation.inp",
         screenValues({{"edruntit", "Stack at the mill"}, {"csourcetype", "POINT"}, {"rbbrode", "Y"},
                       {"edanem", "10"}, {"rbschulman", "Y"}, {"edbht", "25"}, {"edbwid", "30"},
                       {"edblen", "40"}, {"rbfull", "Y"}, {"rbautomated", "Y"}, {"edstart", "100"},
                       {"edend", "5000"}, {"rbfumigation", "Y"}, {"rbsfumigation", "Y"},
                       {"edshordist", "500"}},
                      point)},
        {"point_terrain_discrete.inp",
         screenValues({{"edruntit", "Terrain"}, {"csourcetype", "POINT"}, {"edflag", "1.5"},
                       {"rbbuild", "Y"}, {"edbht", "25"}, {"edblen", "40"}, {"rbcmplx", "Y"},
                       {"rbsimple", "Y"}, {"edterht", "20"}, {"rbspecmet", "Y"}, {"cbstab", "4"},
                       {"edwind", "3.5"}, {"rbautomated", "Y"}, {"edstart", "100"},
                       {"edend", "2000"}, {"rbdiscrete", "Y"}, {"rburban", "Y"}},
                      point)},
        {"point_discrete_flat.inp",
         screenValues({{"edruntit", "Flat"}, {"csourcetype", "POINT"}, {"rbfull", "Y"},
                       {"rbdiscrete", "Y"}},
                      {{"ht", "9.5"}})},
        {"flare_urban.inp",
         screenValues({{"edruntit", "Flare"}, {"csourcetype", "FLARE"}, {"rburban", "Y"},
                       {"rbbuild", "Y"}, {"edbht", "10"}, {"edbwid", "12"}, {"edblen", "14"},
                       {"rbspecmet", "Y"}, {"cbstab", "2"}, {"rbsimple", "Y"}, {"rbfumigation", "Y"}},
                      point)},
        {"area_angle.inp",
         screenValues({{"edruntit", "Pond"}, {"csourcetype", "AREA"}, {"rbfull", "Y"},
                       {"rbautomated", "Y"}, {"edstart", "10"}, {"edend", "500"},
                       {"rbdiscrete", "Y"}, {"rbsimple", "Y"}},
                      point)},
        {"volume_simple.inp",
         screenValues({{"edruntit", "Shed"}, {"csourcetype", "VOLUME"}, {"rbsimple", "Y"},
                       {"rbfull", "Y"}, {"rbautomated", "Y"}, {"rbdiscrete", "Y"}},
                      point)},
        {"volume_flat.inp",
         screenValues({{"edruntit", "Shed"}, {"csourcetype", "VOLUME"}, {"rbfull", "Y"},
                       {"rbautomated", "Y"}, {"edstart", "50"}, {"edend", "900"},
                       {"rbdiscrete", "Y"}},
                      point)},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.golden);
        // An assertion rather than an expectation: every case writes the same screen.inp, so after
        // a failed write the next line could compare an earlier case's answers with this golden
        // file.
        ASSERT_EQ(WriteScreenInput(c.values, folder), "");
        EXPECT_EQ(readAll(path("screen.inp")), goldenFile(c.golden));
    }
}

TEST_F(ScreenFolder, AnswerFileThatCannotBeWrittenWhole)
{
    struct Case
    {
        const char* name;
        ScreenValues values;
        const char* message;
    };
    // These cases rely on the folder holding no receptor lists, so they have to run before
    // discrec.csv is written below. With simple terrain, a missing automated list is reported as
    // missing terrain distances. The source type is matched with case, so "point" is rejected.
    const Case cases[] = {
        {"no discrete list",
         screenValues({{"csourcetype", "AREA"}, {"rbdiscrete", "Y"}}), "No Receptor Distances Defined!"},
        {"no terrain list", screenValues({{"csourcetype", "POINT"}, {"rbcmplx", "Y"}}),
         "No Terrain Distances Defined!"},
        {"no automated list",
         screenValues({{"csourcetype", "VOLUME"}, {"rbsimple", "Y"}, {"rbautomated", "Y"}}),
         "No Terrain Distances Defined!"},
        {"type in lower case", screenValues({{"csourcetype", "point"}}), "Source Type not defined!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An old answer file is planted before each case, so its absence afterwards proves that a
        // refused write also removes earlier answers, which could otherwise be run as if they were
        // current.
        write("screen.inp", "old answers\r\n");
        EXPECT_EQ(WriteScreenInput(c.values, folder), c.message);
        EXPECT_FALSE(QFile::exists(path("screen.inp")));
    }
    // One bad row is enough to refuse the list: "750" has no comma and so no height, and the
    // message quotes that row although the rows around it are good.
    write("discrec.csv", receptorList({"500,12", "750", "900,1"}));
    EXPECT_EQ(WriteScreenInput(screenValues({{"csourcetype", "AREA"}, {"rbdiscrete", "Y"}}), folder),
              "Receptor line without height in discrec.csv: 750");
    // A list that exists but holds no receptors is accepted, unlike a missing one. The answers
    // then go straight from "Y" to the line with 0, with no distance between them.
    write("discrec.csv", receptorList({}, 3));
    ASSERT_EQ(WriteScreenInput(screenValues({{"csourcetype", "AREA"}, {"rbdiscrete", "Y"}}), folder), "");
    EXPECT_TRUE(readAll(path("screen.inp")).endsWith("R\r\nN\r\nN\r\nY\r\n   0\r\nN\r\nN\r\n"));
}

TEST(ScreenCore, SplitListCutsAtMostTheLimit)
{
    struct Case
    {
        const char* text;
        QStringList fields;
    };
    // Fields beyond the limit of 2 are dropped, so "500,12,3" loses its 3. An empty field before a
    // comma is kept, but nothing is added for the end of the text after a comma: "500," gives one
    // field and "," gives one empty field. Empty text still gives one empty field.
    const Case cases[] = {{"500,12", {"500", "12"}}, {"500,12,3", {"500", "12"}},
                          {"500", {"500"}},          {"500,", {"500"}},
                          {",12", {"", "12"}},       {"", {""}},
                          {",", {""}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting with an entry shows that SplitList appends to the caller's list and does not
        // clear it.
        QStringList fields{"kept"};
        SplitList(c.text, 1, fields, 2);
        EXPECT_EQ(fields, QStringList{"kept"} + c.fields);
    }
}

TEST(ScreenCore, AutomatedDistancesFromStartToEnd)
{
    struct Case
    {
        const char* start;
        const char* end;
        QStringList distances;
    };
    // Start and end always appear, with round distances strictly between them: 50 to 350 gives 50,
    // 100, 200, 300, 350. An end below the start, as in 950 to 850, leaves just the two. Spacing
    // widens further out, as 45000, 50000, 60000 shows. Distances are right-aligned to six
    // characters, and a longer one such as 1234567 is not cut.
    const Case cases[] = {
        {"50", "350", {"    50", "   100", "   200", "   300", "   350"}},
        {"950", "850", {"   950", "   850"}},
        {"100", "300", {"   100", "   200", "   300"}},
        {"50", "80", {"    50", "    80"}},
        {"45000", "60000", {" 45000", " 50000", " 60000"}},
        {"60000", "1234567", {" 60000", "1234567"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.end);
        QStringList expected{"Distance (m),Height (m)"};
        for (const QString& distance : c.distances) {
            expected << distance + ",0";
        }
        EXPECT_EQ(automatedDistanceLines(c.start, c.end).lines, expected);
    }
    const DistanceLines lines = automatedDistanceLines("150", "1000");
    // Eleven lines are the heading, 150, and the nine distances from 200 to 1000 in steps of 100.
    // The end falls on a step and is not repeated.
    EXPECT_EQ(lines.lines.size(), 11);
    EXPECT_EQ(lines.lines.last(), "  1000,0");
    EXPECT_EQ(automatedDistanceLines("", "100").message, "'' is not a valid floating point value");
    EXPECT_EQ(automatedDistanceLines("100", "far").message, "'far' is not a valid floating point value");
    // The directory part is dropped, so a list name cannot lead out of the run folder, and ".txt"
    // gives way to ".csv". The two-letter name leaves nothing but the new ending.
    EXPECT_EQ(receptorListName("../../abc.txt"), "abc.csv");
    EXPECT_EQ(receptorListName("ab"), ".csv");
}

TEST_F(ScreenFolder, SavedStateComesBackWithItsReceptorLists)
{
    // Outer spaces and a comma are included because values must survive saving and opening
    // unchanged, without trimming or splitting.
    ScreenValues saved = screenValues({{"edrunid", " R1 "}, {"edruntit", "Title, with comma "},
                                       {"rbdiscrete", "Y"}, {"rbcmplx", "Y"}, {"csourcetype", "POINT"}},
                                      {{"ht", "30"}, {"rotation", "15"}, {"angle", " 45"}});
    write("discrec.csv", kThreeReceptors);
    write("complexrec.csv", receptorList({"800,150"}));
    const QStringList lines = SavedStateLines(saved, folder);
    // The layout is fixed: form values at 0 to 28, the source heading at 29, source values at 30
    // to 42, then each list under its own heading. The discrete list fills 44 to 55 and the
    // terrain list 57 and 58, giving 59 lines.
    ASSERT_EQ(lines.size(), 43 + 1 + 12 + 1 + 2);
    EXPECT_EQ(lines[0], "edrunid= R1 ");
    EXPECT_EQ(lines[28], "rbdiscrete=Y");
    EXPECT_EQ(lines[29], "Source Data");
    EXPECT_EQ(lines[40], "rotation=15");
    EXPECT_EQ(lines[43], "Discrete Receptors");
    EXPECT_EQ(lines[56], "Discrete Terrain Receptors");
    writeFixture(path("screen.tmp"), lines.join("\r\n").toLatin1() + "\r\n");

    // With the lists deleted, their return after opening can come only from the copies inside
    // screen.tmp.
    QFile::remove(path("discrec.csv"));
    QFile::remove(path("complexrec.csv"));
    ScreenValues opened;
    const StateOpening opening = OpenSavedState(folder, opened);
    EXPECT_TRUE(opening.changesForm);
    EXPECT_EQ(opening.message, "");
    EXPECT_EQ(opened.form, saved.form);
    EXPECT_EQ(opened.source, saved.source);
    EXPECT_EQ(readAll(path("discrec.csv")), kThreeReceptors);
    EXPECT_EQ(readAll(path("complexrec.csv")), receptorList({"800,150"}));
}

TEST_F(ScreenFolder, SavedStateThatCannotBeUsed)
{
    ScreenValues values = screenValues({{"edrunid", "kept"}}, {{"ht", "12"}});
    // With no screen.tmp in the folder, opening reports a message and leaves the caller's values
    // as they were.
    EXPECT_EQ(OpenSavedState(folder, values).message, "Could not find saved file");
    EXPECT_EQ(values.formValue("edrunid"), "kept");

    QStringList lines = SavedStateLines(screenValues({{"edrunid", "R2"}, {"rbdiscrete", "N"}},
                                                     {{"ht", "99"}}),
                                        folder);
    // Form lines are read by position and not by searching for "=". The seven letters of "edrunid"
    // and one more character are skipped, so here the R is lost and "2" remains.
    lines[0] = "edrunidR2";
    // The lower-case d makes the heading unrecognized, so the saved height of 99 is ignored and 12
    // stays.
    lines[29] = "Source data";
    lines << "Discrete Receptors" << "Distance (m),Height (m)" << "1,2";
    writeFixture(path("screen.tmp"), lines.join("\n").toLatin1());
    StateOpening opening = OpenSavedState(folder, values);
    EXPECT_EQ(opening.message, "");
    EXPECT_EQ(values.formValue("edrunid"), "2");
    EXPECT_EQ(values.sourceValue("ht"), "12"); // no source heading: kept
    EXPECT_FALSE(QFile::exists(path("discrec.csv"))); // discrete box not checked

    // Form, heading and source values need 43 lines, and this keeps 42. The form falls back to its
    // defaults, so changesForm is true even though a message is returned, while the source values
    // stay.
    writeFixture(path("screen.tmp"), lines.mid(0, 42).join("\r\n").toLatin1());
    opening = OpenSavedState(folder, values);
    EXPECT_TRUE(opening.changesForm);
    EXPECT_EQ(opening.message, "Incomplete File");
    EXPECT_EQ(values.form, ScreenValues().form);
    EXPECT_EQ(values.sourceValue("ht"), "12");
}

TEST(ScreenCore, SourceDetailRowsAndTheVelocityFromTheFlow)
{
    EXPECT_EQ(sourceRowsOf("POINT").size(), 6);
    EXPECT_EQ(sourceRowsOf("POINT")[4].caption, " Velocity(m/s)");
    EXPECT_EQ(sourceRowsOf("AREA")[0].key, "aemiss");
    EXPECT_TRUE(sourceRowsOf("point").isEmpty());

    struct Case
    {
        const char* type;
        QStringList cells;
        const char* message;
        const char* velocity;
    };
    // A blank velocity is worked out from the last cell and the diameter: 10 / (pi * 1 * 1) is
    // about 3.18, stored as 3.2 padded to twelve characters. A velocity that was typed in wins
    // over the flow. When the calculation fails or has no flow, the velocity is left empty.
    const Case cases[] = {
        {"POINT", {"1", "30", "2", "400", "", "10"}, "", "         3.2"},
        {"POINT", {"1", "30", "2", "400", "15", "10"}, "", "15"},
        {"POINT", {"1", "30", "2", "400", "", ""}, "", ""},
        {"POINT", {"1", "30", "0", "400", "", "10"}, "Diameter must be greater than 0", ""},
        {"POINT", {"1", "30", "2", "400", "", "lots"}, "'lots' is not a valid floating point value", ""},
        {"VOLUME", {"1", "30", "3", "1.5"}, "", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.cells.join('|').toStdString());
        // The "old" velocity tells an emptied value from an untouched one: VOLUME has no velocity
        // row and must leave it alone. Rotation and aemiss are likewise not in these types' rows.
        ScreenValues values = screenValues({}, {{"stvel", "old"}, {"rotation", "7"}, {"aemiss", "a"}});
        EXPECT_EQ(storeSourceRows(c.type, c.cells, values), c.message);
        EXPECT_EQ(values.sourceValue("stvel"), c.velocity);
        // The height is stored even in the cases that return an error message.
        EXPECT_EQ(values.sourceValue("ht"), "30");
        EXPECT_EQ(values.sourceValue("rotation"), "7");
        EXPECT_EQ(values.sourceValue("aemiss"), "a");
    }
}

TEST(ScreenCore, RunReports)
{
    struct Case
    {
        ProgramResult result;
        const char* report;
    };
    // An exit code is printed as an unsigned 32-bit number, so -1 becomes 4294967295. A terminated
    // run reports 259 in place of the 143 in its result, and a failed launch shows its error text
    // but not its code.
    const Case cases[] = {
        {{ProgramEnd::Exited, 0, {}, {}}, "Screen3 completed execution"},
        {{ProgramEnd::Exited, 1, {}, {}}, "Screen3 returned error code: 1"},
        {{ProgramEnd::Exited, -1, {}, {}}, "Screen3 returned error code: 4294967295"},
        {{ProgramEnd::Crashed, 139, {}, {}}, "Screen3 returned error code: 139"},
        {{ProgramEnd::Terminated, 143, {}, {}},
         "Screen3 returned error code: 259 (run stopped after 10 seconds)"},
        {{ProgramEnd::LaunchFailed, 1, {}, "Permission denied"},
         "Permission denied Error launching Screen3!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        EXPECT_EQ(ScreenRunReport(c.result), c.report);
    }
    EXPECT_TRUE(ScreenRunReport({ProgramEnd::Missing, 2, {}, {}}).endsWith(" Error launching Screen3!"));
}

TEST(ScreenCore, PlotOfTheFirstDistanceTable)
{
    const QStringList lines = QString::fromLatin1(screenOutput()).split("\r\n");
    PlotReading reading = readScreenPlot(lines, "");
    ASSERT_TRUE(reading.plot);
    EXPECT_EQ(reading.plot->title, " STACK AT THE MILL        SCREEN3 14:05:31");
    // The maximum at 274 is also one of the points and stands in order of distance, between 200
    // and 300.
    const QVector<QPointF> expected = {{50, 0},     {100, 0.01385}, {200, 1.845},
                                       {274, 3.118}, {300, 3.025},  {400, 2.612}};
    EXPECT_EQ(reading.plot->points, expected);
    EXPECT_EQ(reading.plot->maximum, QPointF(274, 3.118));

    // The second argument is a lower bound on distance: 60 drops the point at 50, so the curve
    // starts at 100.
    reading = readScreenPlot(lines, "60");
    EXPECT_EQ(reading.plot->points.first(), QPointF(100, 0.01385));

    QStringList broken = lines;
    // Index 18 has to be a row of the distance table in the sample output. One unreadable number
    // there discards the whole plot, and the message quotes the line with its spaces.
    broken[18] = "      200.  three   ";
    EXPECT_EQ(readScreenPlot(broken, "").message, "Cannot read screen.out: " + broken[18]);
    EXPECT_FALSE(readScreenPlot(broken, "").plot);

    // None of these counts as a table heading: one is indented too far, one is in lower case and
    // one lacks CONC. Finding no table is not an error, so there is neither a plot nor a message.
    const PlotReading none = readScreenPlot({"        DIST CONC", "dist conc", "   DIST"}, "");
    EXPECT_FALSE(none.plot);
    EXPECT_EQ(none.message, "");
    // A short file: no sixth line for the title, a "MAXIMUM" line at its end.
    const PlotReading shortFile = readScreenPlot({"   DIST  CONC", "", "", "      100.     1.000", "", "MAXIMUM"}, "");
    ASSERT_TRUE(shortFile.plot);
    EXPECT_EQ(shortFile.plot->points, QVector<QPointF>({{100, 1}}));
    EXPECT_FALSE(shortFile.plot->maximum);
}
