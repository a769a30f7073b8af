/*
 * Checks the steps around a SCREEN3 run without starting the program: form values become the
 * answer file screen.inp, the form's state goes to screen.tmp and comes back, and exit results and
 * output text become a report and a plot. Values built by screenValues pass through
 * ScreenInputLines or WriteScreenInput, which also use the receptor lists discrec.csv and
 * complexrec.csv of the run folder. Those files are the shared state: a test puts them in place
 * before it asks for answers that need them, and opening a saved state may write them again.
 * Refusals come back as message texts.
 */
#include "screen3/screen3window_core.h"

#include "runs/programrun.h"
#include "runs/programverdict.h"
#include "screenfixture.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Gives each test a fresh folder for its list, answer and state files, so nothing one test writes
// is seen by the next.
class ScreenFolder : public ::testing::Test
{
protected:
    // The folder is made here because a test may read it before writing anything:
    // SavedStateThatCannotBeUsed starts by opening a state that is not there.
    ScreenFolder() : folder(env.filePath("runs")) { QDir().mkpath(folder); }

    QString path(const QString& name) const { return QDir(folder).filePath(name); }
    void write(const QString& name, const QByteArray& bytes) { writeFixture(path(name), bytes); }

    // Must stay declared above folder: members are initialised in the order of declaration, and
    // folder's initialiser already calls env.
    TestEnvironment env;
    QString folder;
};

} // namespace

// Each set-up gives its answer file, one answer to each of SCREEN3's questions in their
// order (the public SCREEN3 takes each golden file answer for answer: ScreenInputPublic).
TEST_F(ScreenFolder, AnswerFilesOfEverySourceTypeAndReceptorBlock)
{
    // Set-ups with discrete distances or complex terrain need these lists; without the files
    // WriteScreenInput refuses with "No Receptor Distances Defined!" or "No Terrain Distances
    // Defined!".
    writeReceptorLists(folder);
    for (const ScreenSetUp& setUp : screenSetUps()) {
        SCOPED_TRACE(setUp.golden);
        // Stops at a refusal, since there is then no answer file to compare. Each set-up writes
        // over the screen.inp of the one before.
        ASSERT_EQ(WriteScreenInput(setUp.values, folder), "");
        EXPECT_EQ(readAll(path("screen.inp")), goldenFile(setUp.golden));
    }
}

// The blocks that SCREEN3 reads in its own order, case by case: the lines after the source.
TEST_F(ScreenFolder, AnswerBlocksInScreen3sOrder)
{
    writeReceptorLists(folder);
    // The release height of 10 m is enough for SCREEN3 to ask about fumigation, but over rural
    // ground only: the point cases that check rburban have no answer for it.
    const Entries stack = {{"memiss", "1"}, {"ht", "10"}, {"stdia", "2"}, {"stvel", "15"}, {"sttemp", "400"}};
    struct Case
    {
        const char* name;
        ScreenValues values;
        QStringList answers; // after the urban line
    };
    // The same receptors are asked for in two ways. For a volume source 500 and 600 share the
    // height 12, so 12 comes once, then both distances and a closing 0, then Y for the next
    // height; for an area source each line holds distance and height together. The release height
    // decides about fumigation: the flare at 9.9 m gets no answer for it, the one lifted to 18 m
    // gets an N, and the 10 m stack gets Y and one more N.
    const Case cases[] = {
        {"simple terrain: height, distances ending with 0, another height?",
         screenValues({{"csourcetype", "VOLUME"}, {"rbsimple", "Y"}, {"rbdiscrete", "Y"}}, stack),
         {"Y", "1", "N", "Y", "12", "500", "600", "   0", "Y", "0", "750", "   0", "Y", "  3", "1000",
          "   0", "N", "N"}},
        {"automated distances over simple terrain: height, range, another height?",
         screenValues({{"csourcetype", "VOLUME"}, {"rbsimple", "Y"}, {"edterht", "4"}, {"rbautomated", "Y"},
                       {"edstart", "100"}, {"edend", "900"}}, stack),
         {"Y", "1", "Y", "4", "100   900", "N", "N", "N"}},
        {"complex terrain: height before distance",
         screenValues({{"csourcetype", "POINT"}, {"rbcmplx", "Y"}, {"rburban", "Y"}}, stack),
         {"N", "Y", "150  800", "180  1200", "      0.0       0.0", "Y", "N", "1", "N", "N", "N"}},
        {"area with a direction: N and the angle",
         screenValues({{"csourcetype", "AREA"}, {"rbsimple", "Y"}, {"rbdiscrete", "Y"}}, {{"angle", "45"}}),
         {"N", "45", "1", "N", "Y", "500  12", "600  12", "750  0", "1000    3", "   0", "N"}},
        {"area without a direction: Y, SCREEN3 searches",
         screenValues({{"csourcetype", "AREA"}, {"rbspecmet", "Y"}, {"cbstab", "5"}}),
         {"Y", "2", "5", "N", "N", "N"}},
        {"Schulman-Scire: all speeds?, the stack's x/L along the longer and the shorter side",
         screenValues({{"csourcetype", "POINT"}, {"rbschulman", "Y"}, {"edbht", "8"}, {"edbwid", "30"},
                       {"edblen", "40"}, {"edstl", "0.2"}, {"edstw", "0.1"}, {"rburban", "Y"}},
                      stack),
         {"Y", "8", "30", "40", "N", "N", "1", "N", "N", "N", "0.2", "0.1", "N"}},
        {"a building of no size: no cavity questions",
         screenValues({{"csourcetype", "POINT"}, {"rbschulman", "Y"}, {"edbht", "0"}, {"edbwid", "30"},
                       {"edblen", "40"}, {"rburban", "Y"}},
                      stack),
         {"Y", "0", "30", "40", "N", "N", "1", "N", "N", "N"}},
        {"fumigation asked from a release of 10 m",
         screenValues({{"csourcetype", "POINT"}, {"rbfumigation", "Y"}}, stack),
         {"N", "N", "N", "1", "N", "N", "Y", "N", "N"}},
        {"a flare below 10 m whose flame lifts it to 18 m",
         screenValues({{"csourcetype", "FLARE"}}, {{"ht", "8"}, {"heat", "1e7"}}),
         {"N", "N", "N", "1", "N", "N", "N", "N"}},
        {"a flare of 9.9 m with little heat",
         screenValues({{"csourcetype", "FLARE"}}, {{"ht", "9.9"}, {"heat", "1"}}),
         {"N", "N", "N", "1", "N", "N", "N"}},
        {"a stability of the user's wins over full meteorology",
         screenValues({{"csourcetype", "VOLUME"}, {"rbfull", "Y"}, {"rbspecmet", "Y"}, {"cbstab", "4"},
                       {"edwind", "3"}}),
         {"N", "3", "4", "3", "N", "N", "N"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnswerLines answers = ScreenInputLines(c.values, folder);
        ASSERT_EQ(answers.message, "");
        // The urban or rural line divides the source's answers from the blocks checked here. If it
        // were missing, indexOf would give -1 and mid(0) the whole list, so the comparison would
        // fail rather than pass by chance.
        const qsizetype urban = answers.lines.indexOf(c.values.isChecked("rburban") ? "U" : "R");
        EXPECT_EQ(answers.lines.mid(urban + 1), c.answers);
    }
    ScreenValues anemometer = screenValues({{"csourcetype", "POINT"}, {"rbbrode", "Y"}, {"edanem", "10"},
                                            {"rbschulman", "Y"}});
    // SCREEN3 reads "10" followed by "SS" as 10000000 m: the height keeps a decimal point.
    EXPECT_EQ(ScreenInputLines(anemometer, folder).lines[1], "P   N    10.0    SS");
    anemometer.formValue("edanem") = "7.5";
    EXPECT_EQ(ScreenInputLines(anemometer, folder).lines[1], "P   N    7.5    SS");
}

// Values that cannot be written whole must leave no screen.inp at all: a file left from before
// would feed SCREEN3 the answers of another run.
TEST_F(ScreenFolder, AnswerFileThatCannotBeWrittenWhole)
{
    struct Case
    {
        const char* name;
        ScreenValues values;
        const char* message;
    };
    // The place in a message is the run's id where one is filled in, "(run T1)", and otherwise the
    // answer file's name, "(job screen.inp)".
    const Case cases[] = {
        {"no discrete list",
         screenValues({{"csourcetype", "AREA"}, {"rbdiscrete", "Y"}}), "No Receptor Distances Defined!"},
        {"no terrain list", screenValues({{"csourcetype", "POINT"}, {"rbcmplx", "Y"}}),
         "No Terrain Distances Defined!"},
        {"type in lower case", screenValues({{"csourcetype", "point"}}),
         "Screen Model, Source Type (job screen.inp): 'point' is not one of POINT, VOLUME, AREA, FLARE"},
        {"no type", screenValues({}), "Source Type not defined!"},
        // What SCREEN3 cannot read as a number is refused, naming the field and the run.
        {"a flagpole of letters", screenValues({{"csourcetype", "POINT"}, {"edrunid", "T1"}, {"edflag", "1x"}}),
         "Screen Model, Flagpole Ht (m) (run T1): '1x' is not a valid floating point value"},
        {"a source value of letters", screenValues({{"csourcetype", "POINT"}}, {{"stdia", "2 m"}}),
         "Screen Model, Source Detail, Diameter (m) (job screen.inp): '2 m' is not a valid floating point value"},
        // A line end in a value would add answers: SCREEN3 would read the rest as the next ones.
        {"a title of two lines", screenValues({{"csourcetype", "POINT"}, {"edruntit", "Stack\nP"}}),
         "Screen Model, Title (job screen.inp) holds a line end or another control character, which no input of the model programs "
         "can take: remove it."},
        {"a source value of two lines", screenValues({{"csourcetype", "POINT"}}, {{"memiss", "1\r\n2"}}),
         "Screen Model, Source Detail, Emission Rate (g/s) (job screen.inp) holds a line end or another control character, which no "
         "input of the model programs can take: remove it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Planted before each case, so the check below shows that a refusal takes the old file
        // away and does not merely write no new one.
        write("screen.inp", "old answers\n");
        EXPECT_EQ(WriteScreenInput(c.values, folder), c.message);
        EXPECT_FALSE(QFile::exists(path("screen.inp")));
    }
    // The line without a comma is quoted as it stands in the file, and the good lines around it do
    // not save the list.
    write("discrec.csv", receptorList({"500,12", "750", "900,1"}));
    EXPECT_EQ(WriteScreenInput(screenValues({{"csourcetype", "AREA"}, {"rbdiscrete", "Y"}}), folder),
              "Receptor line without height in discrec.csv: 750");
    write("discrec.csv", receptorList({"500,\t12"}));
    EXPECT_EQ(WriteScreenInput(screenValues({{"csourcetype", "AREA"}, {"rbdiscrete", "Y"}}), folder),
              "Line 2 of discrec.csv holds a line end or another control character, which no input of the model "
              "programs can take: remove it.");
    EXPECT_EQ(receptorListProblem({{"Distance (m)", "Height (m)"}, {"500", "1\n2"}}),
              "row 1 holds a line end or another control character, which no input of the model "
              "programs can take: remove it.");
    // A list saved with an empty cell, a gap or a distance SCREEN3 ends its list at or refuses
    // would give SCREEN3 a 0, lose its rows or shift its answers. Rows count from the first
    // below the titles, as the grid numbers them.
    const QStringList header = {"Distance (m)", "Height (m)"};
    // The limits: a distance of 100000 passes and 100001 does not, and 0 is refused as a distance
    // but taken as a height. Empty rows at the end pass; one between two receptors is refused, and
    // the message names the row after the gap first.
    const struct
    {
        QVector<QStringList> rows;
        const char* problem;
    } kLists[] = {
        {{header, {"500", "12"}, {"", ""}, {"", ""}}, ""},
        {{header, {"500", "12"}, {"750", " "}},
         "row 2: has a distance and no height: SCREEN3 would take the empty one as 0."},
        {{header, {"", "12"}}, "row 1: has a height and no distance: SCREEN3 would take the empty one as 0."},
        {{header, {"500", "12"}, {"", ""}, {"900", "1"}},
         "row 3: follows the empty row 2: the list is read up to its first empty row."},
        {{header, {"500", "12"}, {"-100", "12"}}, "Distance (m) of row 2: '-100' is not above 0 and at most 100000"},
        {{header, {"0", "12"}}, "Distance (m) of row 1: '0' is not above 0 and at most 100000"},
        {{header, {"100001", "12"}}, "Distance (m) of row 1: '100001' is not above 0 and at most 100000"},
        {{header, {"100000", "0"}}, ""},
        {{header, {"500", "-5"}}, "Height (m) of row 1: '-5' is negative"},
        {{header, {"500", "1,5"}}, "Height (m) of row 1: '1,5' is not a valid floating point value"},
    };
    for (const auto& list : kLists) {
        EXPECT_EQ(receptorListProblem(list.rows), list.problem);
    }
    // A comma with nothing after it counts as no height, just like the missing comma above: the
    // line is refused and no 0 is put in its place.
    write("discrec.csv", receptorList({"500,12", "750,"}));
    EXPECT_EQ(WriteScreenInput(screenValues({{"csourcetype", "AREA"}, {"rbdiscrete", "Y"}}), folder),
              "Receptor line without height in discrec.csv: 750,");
    // A list file without receptors is not the same as no list file: it is accepted, and the
    // discrete block goes from its Y straight to the closing 0.
    write("discrec.csv", receptorList({}, 3));
    ASSERT_EQ(WriteScreenInput(screenValues({{"csourcetype", "AREA"}, {"rbdiscrete", "Y"}}), folder), "");
    EXPECT_TRUE(readAll(path("screen.inp")).endsWith("R\nY\n1\nN\nY\n   0\nN\n"));
    // Automated distances are SCREEN3's own: no list file is needed for them.
    ASSERT_EQ(WriteScreenInput(screenValues({{"csourcetype", "VOLUME"}, {"rbsimple", "Y"}, {"rbautomated", "Y"},
                                             {"edterht", "0"}, {"edstart", "1"}, {"edend", "9"}}),
                               folder),
              "");
}

// Pieces are added behind what the list already holds, which the entry "kept" shows. Pieces beyond
// the second are dropped, so "500,12,3" gives 500 and 12. A comma at the end adds no empty piece,
// so "500," gives 500 alone, while one at the start does: ",12" gives an empty piece and 12.
TEST(Screen3WindowCore, SplitListCutsAtMostTheLimit)
{
    struct Case
    {
        const char* text;
        QStringList fields;
    };
    const Case cases[] = {{"500,12", {"500", "12"}}, {"500,12,3", {"500", "12"}},
                          {"500", {"500"}},          {"500,", {"500"}},
                          {",12", {"", "12"}},       {"", {""}},
                          {",", {""}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList fields{"kept"};
        SplitList(c.text, 1, fields, 2);
        EXPECT_EQ(fields, QStringList{"kept"} + c.fields);
    }
}

// Between start and end come the round distances of a series: 100, 200 and 300 from 50 to 350, but
// just 50000 from 45000 to 60000, so the steps grow with distance. The end is listed last even if
// it lies below the start (950, 850). Numbers are padded to six characters, and a longer one such
// as 1234567 is kept whole.
TEST(Screen3WindowCore, AutomatedDistancesFromStartToEnd)
{
    struct Case
    {
        const char* start;
        const char* end;
        QStringList distances;
    };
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
        // The expected list has the shape of a receptor list file: the titles, then each distance
        // with the height 0.
        QStringList expected{"Distance (m),Height (m)"};
        for (const QString& distance : c.distances) {
            expected << distance + ",0";
        }
        EXPECT_EQ(automatedDistanceLines(c.start, c.end).lines, expected);
        // The recogniser has to accept what the builder gives, so the two must change together.
        EXPECT_TRUE(isBuiltDistanceList(expected));
    }
    // A list changed in the review grid and saved is no built one.
    const QStringList built = automatedDistanceLines("100", "500").lines;
    // Built from 100 to 500, the list has its titles at index 0 and 300 at index 3, so the fourth
    // entry leaves out 300. Each edit starts from a copy, because replaceInStrings and << change
    // the list they are called on.
    const QStringList edited[] = {
        QStringList(built).replaceInStrings("   300,0", "   300,4"), // a height
        QStringList(built).replaceInStrings("   300,0", "   350,0"), // a distance
        QStringList(built) << ",",                                   // an empty row added
        built.mid(0, 3) + built.mid(4),                              // a row taken out
        built.mid(0, 1),                                             // the titles alone
    };
    for (const QStringList& lines : edited) {
        SCOPED_TRACE(lines.join('|').toStdString());
        EXPECT_FALSE(isBuiltDistanceList(lines));
    }
    // 150 is followed by 200 to 1000 in hundreds: the titles, the start and nine more distances
    // make 11 lines. The end falls on a round distance here and is not listed twice.
    const DistanceLines lines = automatedDistanceLines("150", "1000");
    EXPECT_EQ(lines.lines.size(), 11);
    EXPECT_EQ(lines.lines.last(), "  1000,0");
    EXPECT_EQ(automatedDistanceLines("", "100").message, "'' is not a valid floating point value");
    EXPECT_EQ(automatedDistanceLines("100", "far").message, "'far' is not a valid floating point value");
    // Folders in the name are dropped and .txt gives way to .csv. A short name without an
    // extension is not kept: "ab" leaves just ".csv".
    EXPECT_EQ(receptorListName("../../abc.txt"), "abc.csv");
    EXPECT_EQ(receptorListName("ab"), ".csv");
}

TEST_F(ScreenFolder, SavedStateComesBackWithItsReceptorLists)
{
    // The blanks around "R1" and before "45" and the comma in the title must come through: the
    // comparisons with saved.form and saved.source below fail if writing or reading trims a value
    // or cuts it at the comma.
    ScreenValues saved = screenValues({{"edrunid", " R1 "}, {"edruntit", "Title, with comma "},
                                       {"rbdiscrete", "Y"}, {"rbcmplx", "Y"}, {"csourcetype", "POINT"}},
                                      {{"ht", "30"}, {"rotation", "15"}, {"angle", " 45"}});
    write("discrec.csv", kDiscreteReceptors);
    write("complexrec.csv", receptorList({"800,150"}));
    const QStringList lines = SavedStateLines(saved, folder);
    // 29 form lines, a heading and 13 source lines make the first 43; then come the discrete
    // heading with its 13 lines and the terrain heading with its titles and one receptor. The
    // indices below follow from it: the source heading at 29, the discrete one at 43, the terrain
    // one at 43 + 1 + 13 = 57.
    ASSERT_EQ(lines.size(), 43 + 1 + 13 + 1 + 2);
    EXPECT_EQ(lines[0], "edrunid= R1 ");
    EXPECT_EQ(lines[28], "rbdiscrete=Y");
    EXPECT_EQ(lines[29], "Source Data");
    EXPECT_EQ(lines[40], "rotation=15");
    EXPECT_EQ(lines[43], "Discrete Receptors");
    EXPECT_EQ(lines[57], "Discrete Terrain Receptors");
    writeFixture(path("screen.tmp"), lines.join("\r\n").toLatin1() + "\r\n");

    // With the files gone the lists can come back only from the text in screen.tmp, and Open finds
    // nothing to write over.
    QFile::remove(path("discrec.csv"));
    QFile::remove(path("complexrec.csv"));
    // Starts from blank values, so what is compared below comes from the saved file and not from
    // what the form held.
    const StateOpening opening = readSavedState(folder, ScreenValues());
    EXPECT_TRUE(opening.changesForm);
    EXPECT_EQ(opening.message, "");
    EXPECT_EQ(opening.values.form, saved.form);
    EXPECT_EQ(opening.values.source, saved.source);
    EXPECT_EQ(listsOpenWritesOver(folder, opening), QStringList());
    EXPECT_EQ(writeOpenedLists(folder, opening), "");
    EXPECT_EQ(readAll(path("discrec.csv")), kDiscreteReceptors);
    EXPECT_EQ(readAll(path("complexrec.csv")), receptorList({"800,150"}));
}

// Three states in turn: a missing file leaves the form alone, a damaged one gives what can still
// be read, and a cut one blanks the form. In the last two the source values shown before stay, as
// ht with its 12 shows.
TEST_F(ScreenFolder, SavedStateThatCannotBeUsed)
{
    const ScreenValues shown = screenValues({{"edrunid", "kept"}}, {{"ht", "12"}});
    StateOpening opening = readSavedState(folder, shown);
    EXPECT_EQ(opening.message, "Could not find saved file");
    EXPECT_FALSE(opening.changesForm);

    QStringList lines = SavedStateLines(screenValues({{"edrunid", "R2"}, {"rbdiscrete", "N"}},
                                                     {{"ht", "99"}}),
                                        folder);
    // Without the "=" the value is still taken from a fixed place, behind the key's seven letters
    // and one character more: the R falls on that character and "2" is left.
    lines[0] = "edrunidR2";
    // One letter in lower case is enough for the heading not to count, so the 99 saved for ht is
    // not taken.
    lines[29] = "Source data";
    lines << "Discrete Receptors" << "Distance (m),Height (m)" << "1,2";
    writeFixture(path("screen.tmp"), lines.join("\n").toLatin1());
    opening = readSavedState(folder, shown);
    EXPECT_EQ(opening.message, "");
    EXPECT_EQ(opening.values.formValue("edrunid"), "2");
    EXPECT_EQ(opening.values.sourceValue("ht"), "12"); // no source heading: kept
    EXPECT_EQ(writeOpenedLists(folder, opening), "");
    EXPECT_FALSE(QFile::exists(path("discrec.csv"))); // discrete box not checked

    // One line short of the 43 that form, heading and source values need. The opening still
    // changes the form, to blank values, so a caller cannot take the message to mean that nothing
    // changed.
    writeFixture(path("screen.tmp"), lines.mid(0, 42).join("\r\n").toLatin1());
    opening = readSavedState(folder, shown);
    EXPECT_TRUE(opening.changesForm);
    EXPECT_EQ(opening.message, "Incomplete File");
    EXPECT_EQ(opening.values.form, ScreenValues().form);
    EXPECT_EQ(opening.values.sourceValue("ht"), "12");
}

// Open writes a saved receptor list into its file only where the file is not there or holds
// other receptors, and names each file it would write over; a file holding the same lines
// (hand-made, with LF line ends) keeps every byte.
TEST_F(ScreenFolder, OpenWritesOverOnlyListsThatHoldOthers)
{
    // Both boxes are checked, since a discrete list whose box is not checked is not written back,
    // as the test above shows.
    const ScreenValues saved = screenValues({{"edrunid", "R1"}, {"rbdiscrete", "Y"}, {"rbcmplx", "Y"}});
    write("discrec.csv", kDiscreteReceptors);
    write("complexrec.csv", kTerrainReceptors);
    writeFixture(path("screen.tmp"), SavedStateLines(saved, folder).join("\r\n").toLatin1() + "\r\n");
    QByteArray sameLines = kDiscreteReceptors;
    sameLines.replace("\r\n", "\n");
    const QByteArray other = receptorList({"900,4"});
    struct Case
    {
        const char* name;
        std::optional<QByteArray> discrete; // what discrec.csv holds before Open; none: no file
        std::optional<QByteArray> terrain;
        // Discrete before terrain, the order in which Open names them.
        QStringList writtenOver;
    };
    const Case kCases[] = {
        {"no list files", std::nullopt, std::nullopt, {}},
        {"the saved lists", kDiscreteReceptors, kTerrainReceptors, {}},
        {"the saved lines with LF ends", sameLines, std::nullopt, {}},
        {"another discrete list", other, kTerrainReceptors, {"discrec.csv"}},
        {"two other lists", other, other, {"discrec.csv", "complexrec.csv"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Puts the two files into the state the case starts from. The remove comes first because
        // the case before left both files written, and a case without bytes needs the file absent.
        for (const auto& [file, bytes] : {std::pair{"discrec.csv", c.discrete}, std::pair{"complexrec.csv", c.terrain}}) {
            QFile::remove(path(file));
            if (bytes) {
                write(file, *bytes);
            }
        }
        const StateOpening opening = readSavedState(folder, ScreenValues());
        QStringList writtenOver;
        for (const QString& file : c.writtenOver) {
            writtenOver << path(file);
        }
        // Has to be asked before writeOpenedLists: once that has run, the files hold the saved
        // lines and none would be named.
        EXPECT_EQ(listsOpenWritesOver(folder, opening), writtenOver);
        EXPECT_EQ(writeOpenedLists(folder, opening), "");
        // The file with LF ends must keep them: a rewrite would bring back the CR LF of the saved
        // list. In the other cases the file ends up with the saved bytes.
        EXPECT_EQ(readAll(path("discrec.csv")), c.discrete == sameLines ? sameLines : kDiscreteReceptors);
        EXPECT_EQ(readAll(path("complexrec.csv")), kTerrainReceptors);
    }
}

TEST(Screen3WindowCore, SourceDetailRowsAndTheVelocityFromTheFlow)
{
    // The cells used below follow the order of these rows: emission rate, height, diameter,
    // temperature, velocity and volume flow for a POINT source. The type is matched by its exact
    // letters, so "point" has no rows.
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
    // An empty velocity is worked out from the flow: 10 m3/s through a diameter of 2 m is 10 / (pi
    // * 2 * 2 / 4) = 3.18, stored as 3.2 with blanks before it. A typed 15 wins over the flow, and
    // without either the velocity stays empty. A diameter of 0 gives no area to divide by, hence
    // the message.
    const Case cases[] = {
        {"POINT", {"1", "30", "2", "400", "", "10"}, "", "         3.2"},
        {"POINT", {"1", "30", "2", "400", "15", "10"}, "", "15"},
        {"POINT", {"1", "30", "2", "400", "", ""}, "", ""},
        {"POINT", {"1", "30", "0", "400", "", "10"},
         "Screen Model, Source Detail, Diameter (m) (job screen.inp): must be greater than 0 to work out the velocity from the volume "
         "flow",
         ""},
        {"VOLUME", {"1", "30", "3", "1.5"}, "", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.cells.join('|').toStdString());
        // Old values show which keys are touched: a VOLUME source has no velocity row, so its
        // "old" stays, and rotation and aemiss stay for both types.
        ScreenValues values = screenValues({}, {{"stvel", "old"}, {"rotation", "7"}, {"aemiss", "a"}});
        EXPECT_EQ(storeSourceRows(c.type, c.cells, values), c.message);
        EXPECT_EQ(values.sourceValue("stvel"), c.velocity);
        // Holds for the diameter of 0 too: that message comes with the other cells stored, unlike
        // the refusals further down, which store nothing.
        EXPECT_EQ(values.sourceValue("ht"), "30");
        EXPECT_EQ(values.sourceValue("rotation"), "7");
        EXPECT_EQ(values.sourceValue("aemiss"), "a");
    }
    // What SCREEN3 refuses (a negative diameter, an emission rate of 0) stores nothing.
    const struct
    {
        const char* type;
        QStringList cells;
        const char* message;
    } kRefused[] = {
        {"POINT", {"1", "30", "-5", "400", "15", ""},
         "Screen Model, Source Detail, Diameter (m) (job screen.inp): '-5' is negative"},
        {"AREA", {"0", "3", "10", "20", ""}, "Screen Model, Source Detail, Emission Rate (g/s) (job screen.inp): '0' is not above 0"},
        {"POINT", {"1", "30", "2", "400", "", "-3"}, "Screen Model, Source Detail, Volume Flow (m3/s) (job screen.inp): '-3' is negative"},
    };
    for (const auto& c : kRefused) {
        SCOPED_TRACE(c.message);
        // 12 differs from each height in the cells, so a row stored before the refusal would show.
        ScreenValues values = screenValues({}, {{"ht", "12"}});
        EXPECT_EQ(storeSourceRows(c.type, c.cells, values), c.message);
        EXPECT_EQ(values.sourceValue("ht"), "12");
    }
    ScreenValues values = screenValues({}, {{"ht", "12"}});
    EXPECT_EQ(storeSourceRows("VOLUME", {"1", "30\n5", "3", "1.5"}, values),
              "Screen Model, Source Detail, Height (m) (job screen.inp) holds a line end or another control character, which no input "
              "of the model programs can take: remove it.");
    EXPECT_EQ(values.sourceValue("ht"), "12");
    // A cell SCREEN3 cannot read stores nothing, the volume flow's too.
    EXPECT_EQ(storeSourceRows("POINT", {"1", "35", "2", "400", "", "lots"}, values),
              "Screen Model, Source Detail, Volume Flow (m3/s) (job screen.inp): 'lots' is not a valid floating point value");
    // The 35 stands before the bad cell and is valid, yet it is not stored: the cells are checked
    // through to the last before one is kept.
    EXPECT_EQ(values.sourceValue("ht"), "12");
}

// The numbers SCREEN3 answers with "YOU HAVE ENTERED AN UNACCEPTABLE VALUE" or "TRY AGAIN"
// (reading the answers after them as others) are refused: rates and an area's sides above 0,
// the wind speed from 1 m/s, heights, sizes, temperatures and distances from 0.
TEST(Screen3WindowCore, NumbersScreen3Refuses)
{
    // What 0 means depends on the key: it is refused for the rate memiss but taken for the
    // diameter stdia and the distance edstart, although a receptor list refuses a distance of 0. A
    // title is text, so "-5" passes there.
    const struct
    {
        const char* key;
        const char* text;
        const char* refusal;
    } kCases[] = {
        {"edstart", "-100", "'-100' is negative"},
        {"edstart", "0", ""},
        {"edend", "-1", "'-1' is negative"},
        {"edwind", "0.5", "'0.5' is below 1"},
        {"edwind", "1", ""},
        {"memiss", "0", "'0' is not above 0"},
        {"aemiss", "1E-6", ""},
        {"xlen", "-1", "'-1' is not above 0"},
        {"stdia", "-5", "'-5' is negative"},
        {"stdia", "0", ""},
        {"edterht", "-1.0E0", "'-1.0E0' is negative"},
        // SCREEN3 keeps 79 characters of a title; it reads a D exponent too, but the form
        // takes numbers as every field does.
        {"edruntit", "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT", "'TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT' is longer than 79 characters"},
        {"edterht", "1d0", "'1d0' is not a valid floating point value"},
        {"edanem", "high", "'high' is not a valid floating point value"},
        {"cbstab", "7", "'7' is not one of 1, 2, 3, 4, 5, 6"},
        {"edflag", "-1.5", "'-1.5' is negative"},
        {"stvel", "-5", ""}, // SCREEN3 takes a velocity as it is
        {"edruntit", "-5", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        EXPECT_EQ(screenValueRefusal(c.key, c.text), c.refusal);
    }
    // The check of the whole form puts the field's caption and the run in front of the same
    // refusal.
    EXPECT_EQ(ScreenValuesProblem(screenValues({{"edrunid", "R1"}, {"edstart", "-100"}}, {})),
              "Screen Model, Start (m) (run R1): '-100' is negative");

    // SCREEN3 re-asks a wind speed above its stability class's most (A to F: 3, 5, 10, 20, 5, 4).
    EXPECT_EQ(windSpeedRefusal("1", "3"), "");
    // The limit itself passes: 3 with stability 1 and 20 with stability 4 are taken, while 3.5
    // and, for stability 6, 4.01 are not.
    EXPECT_EQ(windSpeedRefusal("1", "3.5"), "'3.5' is above 3, the most SCREEN3 takes with stability 1");
    EXPECT_EQ(windSpeedRefusal("4", "20"), "");
    EXPECT_EQ(windSpeedRefusal("6", "4.01"), "'4.01' is above 4, the most SCREEN3 takes with stability 6");
    // Without a stability there is no class to take a limit from, so 15 passes.
    EXPECT_EQ(windSpeedRefusal("", "15"), "");
    EXPECT_EQ(ScreenValuesProblem(screenValues({{"edrunid", "R1"}, {"rbspecmet", "Y"}, {"cbstab", "5"}, {"edwind", "8"}})),
              "Screen Model, Wind Speed (m/s) (run R1): '8' is above 5, the most SCREEN3 takes with stability 5");
    // The same 5 and 8 pass when rbspecmet is not checked: the pair is judged only where the
    // user's own meteorology is asked for.
    EXPECT_EQ(ScreenValuesProblem(screenValues({{"edrunid", "R1"}, {"cbstab", "5"}, {"edwind", "8"}})), "");
}

// A run is reported done only when SCREEN3's words say so; otherwise the code, then what
// SCREEN3 said (its refusals on standard output, a runtime error on standard error).
TEST(Screen3WindowCore, RunReports)
{
    TestEnvironment env;
    // One output holds the summary heading of a finished run, the other is cut off before it. The
    // summary and an exit code of 0 are still not enough if a question was asked twice, as a case
    // below shows.
    const QString summary = writeFixture(env.filePath("summary/SCREEN.OUT"),
                                         "      *** SUMMARY OF SCREEN MODEL RESULTS ***\n");
    const QString cut = writeFixture(env.filePath("cut/SCREEN.OUT"), "  ***  SCREEN3 MODEL RUN  ***\n");
    // The report keeps the message lines and leaves out the blank line and the frame listed after
    // "Backtrace:".
    const QString endOfFile = "At line 629 of file SCREEN3A.FOR (unit = 5, file = 'stdin')\n"
                              "Fortran runtime error: End of file\n\nError termination. Backtrace:\n#0  0x7f in ???\n";
    struct Case
    {
        ProgramResult result;
        QString output;
        const char* prompts;
        const char* report;
    };
    // An exit code is shown as an unsigned 32-bit number, so -1 reads 4294967295. A code other
    // than 0 outweighs a complete summary. A stopped run is reported as 259 and not with its own
    // 143. Of the FATAL output only the refusal is quoted, not the building height printed after
    // it.
    const Case cases[] = {
        {{ProgramEnd::Exited, 0, {}, {}, {}}, summary, "", "Screen3 completed execution"},
        {{ProgramEnd::Exited, 1, {}, {}, {}}, summary, "", "Screen3 returned error code: 1"},
        {{ProgramEnd::Exited, -1, {}, {}, {}}, summary, "", "Screen3 returned error code: 4294967295"},
        {{ProgramEnd::Crashed, 139, {}, {}, {}}, summary, "", "Screen3 returned error code: 139"},
        {{ProgramEnd::Exited, 2, {}, {}, endOfFile}, cut, " ENTER CHOICE OF METEOROLOGY;\n",
         "Screen3 returned error code: 2\n"
         "At line 629 of file SCREEN3A.FOR (unit = 5, file = 'stdin')\n"
         "Fortran runtime error: End of file\nError termination. Backtrace:"},
        {{ProgramEnd::Exited, 0, {}, {}, {}}, cut,
         " FATAL:  Stack-top was placed INSIDE building:\n Building Ht =    25.0000000\n",
         "Screen3 did not complete successfully.\nSCREEN3 refused an answer.\n"
         "FATAL:  Stack-top was placed INSIDE building:"},
        {{ProgramEnd::Exited, 0, {}, {}, {}}, summary,
         " ENTER EMISSION RATE (G/S): \n ENTER EMISSION RATE (G/S): \n",
         "Screen3 did not complete successfully.\nSCREEN3 refused an answer.\n"
         "SCREEN3 asked again: ENTER EMISSION RATE (G/S):"},
        {{ProgramEnd::Terminated, 143, {}, {}, {}}, cut, "",
         "Screen3 returned error code: 259 (run stopped after 10 seconds)"},
        {{ProgramEnd::LaunchFailed, 1, {}, "Permission denied", {}}, cut, "",
         "Permission denied Error launching Screen3!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        EXPECT_EQ(ScreenRunReport(c.result, screen3Verdict(c.result, c.output, c.prompts)), c.report);
    }
    // Only the end of this message is compared, so its beginning may change without breaking the
    // test.
    const ProgramResult missing{ProgramEnd::Missing, 2, {}, {}, {}};
    EXPECT_TRUE(ScreenRunReport(missing, screen3Verdict(missing, cut)).endsWith(" Error launching Screen3!"));
}

// SCREEN3 writes a row 1X,F7.0,2X,G11.4: the concentration fills columns 11-21, the last
// digit of its exponent in column 21.
TEST(Screen3WindowCore, RowsReadInScreen3sColumns)
{
    struct Case
    {
        const char* row;
        double distance;
        double concentration;
    };
    // Cut one column short, the first row's 0.1234E-18 would read 0.1234E-1, which is 0.01234 and
    // not 1.234e-19. A number without an exponent, such as 0.5523, leaves the last columns blank,
    // and the reader has to accept that.
    const Case cases[] = {
        {"    100.   0.1234E-18    5     1.0    1.0 10000.0  131.09   29.53   29.10    NO", 100, 1.234e-19},
        {"    200.   0.5907E-02    5     1.0    1.0 10000.0  131.09   29.53   29.10    NO", 200, 0.005907},
        {"    300.   0.2177E-01    5     1.0    1.0 10000.0  131.09   29.53   29.10    NO", 300, 0.02177},
        {"    400.   0.1000E-00    5     1.0    1.0 10000.0  131.09   29.53   29.10    NO", 400, 0.1},
        {"    450.   0.5523        5     1.0    1.0 10000.0  131.09   29.53   29.10    NO", 450, 0.5523},
        {"    762.    8.298        1     3.0    1.2   306.7  303.27  181.97  267.65    NO", 762, 8.298},
        {"     10.    2176.        1     1.0    1.0   320.0    3.00      0.", 10, 2176},
        {"   1500.   0.1235E+05    5     1.0    1.0 10000.0  131.09   29.53   29.10    NO", 1500, 12350},
        {"      1.    0.000        1     1.0    1.1   357.9  356.92    3.79    3.78    NO", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Two lines stand between the titles and the first row, so the row has to be the fourth
        // line here to be read.
        const PlotReading reading = readScreenPlot({"   DIST     CONC", "", "", c.row}, "");
        ASSERT_TRUE(reading.plot);
        ASSERT_EQ(reading.plot->points.size(), 1);
        EXPECT_DOUBLE_EQ(reading.plot->points[0].x(), c.distance);
        EXPECT_DOUBLE_EQ(reading.plot->points[0].y(), c.concentration);
    }
}

TEST(Screen3WindowCore, PlotOfTheFirstDistanceTable)
{
    const QStringList lines = QString::fromLatin1(screenOutput()).split("\n");
    PlotReading reading = readScreenPlot(lines, "");
    ASSERT_TRUE(reading.plot);
    EXPECT_EQ(reading.plot->title, " Stack at the mill" + QString(62 + 8 + 3, ' ') + "00/00/00");
    // The maximum at 762 stands among the points in its place by distance, between 700 and 800,
    // and is given again in maximum.
    const QVector<QPointF> expected = {{1, 0},       {100, 1.234e-19}, {200, 0.005907}, {300, 0.02177},
                                       {400, 0.5523}, {500, 2.742},     {600, 8.020},    {700, 9.227},
                                       {762, 9.512},  {800, 9.101},     {900, 7.693}};
    EXPECT_EQ(reading.plot->points, expected);
    EXPECT_EQ(reading.plot->maximum, QPointF(762, 9.512));

    // The second argument sets the least distance to plot: with 60 the point at 1 drops out and
    // 100 comes first.
    reading = readScreenPlot(lines, "60");
    EXPECT_EQ(reading.plot->points.first(), QPointF(100, 1.234e-19));

    QStringList broken = lines;
    const qsizetype row = lines.indexOf(QRegularExpression("^    200\\..*"));
    // One unreadable row gives up the whole plot and is quoted in the message, rather than leaving
    // a curve with a point missing.
    broken[row] = "    200.   three";
    EXPECT_EQ(readScreenPlot(broken, "").message, "Cannot read screen.out: " + broken[row]);
    EXPECT_FALSE(readScreenPlot(broken, "").plot);

    // None of the three lines is taken for the titles of a distance table. Having no table is not
    // reported as an error: there is no plot and no message.
    const PlotReading none = readScreenPlot({"        DIST CONC", "dist conc", "   DIST"}, "");
    EXPECT_FALSE(none.plot);
    EXPECT_EQ(none.message, "");
    // A short file: no sixth line for the title, a "MAXIMUM" line at its end.
    const PlotReading shortFile = readScreenPlot({"   DIST  CONC", "", "", "    100.    1.000", "", "MAXIMUM"}, "");
    ASSERT_TRUE(shortFile.plot);
    EXPECT_EQ(shortFile.plot->points, QVector<QPointF>({{100, 1}}));
    // No row follows the MAXIMUM line, so the maximum is left unset while the point before it
    // still counts.
    EXPECT_FALSE(shortFile.plot->maximum);
}
