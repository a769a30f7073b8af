/*
 * Checks the writing and reading of building definition files and of the BPIP inputs made from
 * them. buildingDefinitionLines turns buildings into text, bpipInputLines adds the stacks to those
 * lines, and writeBuildingFile puts them on disk or refuses them. readBuildingDefinition goes the
 * other way, and several tests send values through both to see that names and digits survive. The
 * line builders take text as it comes; control characters are caught only at the write. The last
 * test gives stored files to the public BPIPPRM and is skipped where that program is not
 * available.
 */
#include "buildings/buildingfile.h"
#include "common/textfilereader.h"
#include "goldenfile.h"
#include "publicprograms.h"
#include "qtprinters.h"
#include "runs/programrun.h"
#include "runs/programverdict.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Builds a tier from a height and its corner points. The record keys of the tier and its corners
// stay empty, as they are given when a file is read.
BuildingTier tier(double height, std::initializer_list<std::pair<double, double>> corners)
{
    BuildingTier t{{}, height, {}};
    for (const auto& [x, y] : corners) {
        t.corners.append({{}, x, y});
    }
    return t;
}

// Two buildings: B1 with tiers of 4 and 3 corners, TANKFARM with one tier of 5.
QVector<Building> twoBuildings()
{
    // The empty first value of each building is its record key, which only reading fills in.
    return {
        {{}, "B1", 10.0,
         {tier(20.0, {{500000, 4500000}, {500030, 4500000}, {500030, 4500020}, {500000, 4500020}}),
          tier(35.5, {{500000, 4500000}, {500010, 4500000}, {500010, 4500010}})}},
        {{}, "TANKFARM", 12.5,
         {tier(8.0, {{100, 200}, {150, 200}, {175, 225}, {150, 250}, {100, 250}})}},
    };
}

// After the id come base elevation, height, x and y. The last id fills all twelve columns of the
// quoted field, and its coordinates are negative, so the stored file shows both at the edge of the
// layout.
const QVector<BpipStack> kStacks = {
    {"P1", 10.0, 45.0, 500010.0, 4500010.0},
    {"P10", 11.25, 60.5, 500020.0, 4500015.0},
    {"STACKNUMBER2", 0.0, 2.0, -50.0, -3754112.0},
};

} // namespace

// The run key arrives padded with blanks, which must not get into the file names. Names kept by
// the project use backslashes, while the lines handed to the program use forward slashes.
TEST(BuildingFile, NamesOfTheRun)
{
    EXPECT_EQ(buildingDefinitionName("    7"), "bld\\7bld.bls");
    EXPECT_EQ(bpipInputName("   12"), "bld\\12bld.bld");
    EXPECT_EQ(bpipOutputName("   12"), "bld\\12bld.out");
    EXPECT_EQ(bpipSummaryName("   12"), "bld\\12bld.sum");
    EXPECT_EQ(buildingBackupName("   12"), "bld\\12bld.bck");
    EXPECT_EQ(bpipControlLines("   12"),
              (QStringList{"bld/12bld.bld", "bld/12bld.out", "bld/12bld.sum"}));
    // Record keys are right-justified in six columns, one more than the run keys above.
    EXPECT_EQ(buildingKey(14), "    14");
}

TEST(BuildingFile, GoldenDefinitionAndBpipInput)
{
    TestEnvironment env;
    // The title names the input file, not the definition file that these lines are written to.
    const QStringList definition = buildingDefinitionLines("bld\\7bld.bld", twoBuildings());
    const QString bls = env.filePath("two.bls");
    ASSERT_TRUE(writeBuildingFile(bls, definition).ok);
    expectGolden(bls, "two.bls");

    const QString bld = env.filePath("two.bld");
    // The input is built on the very same definition lines, so the two files cannot differ in
    // their buildings.
    ASSERT_TRUE(writeBuildingFile(bld, bpipInputLines(definition, kStacks)).ok);
    expectGolden(bld, "two.bld");
}

TEST(BuildingFile, ReadsBackWhatWasWrittenNumberedOverTheFile)
{
    // Both files must read alike: the stacks that follow the buildings in two.bld do not disturb
    // the reader.
    for (const char* golden : {"two.bls", "two.bld"}) {
        SCOPED_TRACE(golden);
        QStringList lines;
        ASSERT_TRUE(readTextLines(goldenPath(golden), lines));
        const BuildingFileContent read = readBuildingDefinition(lines);
        ASSERT_EQ(read.status, BuildingFileContent::Status::Complete);
        // The counts run over the whole file: 2 + 1 tiers, and 4 + 3 + 5 corners.
        EXPECT_EQ(read.lastTier, 3);
        EXPECT_EQ(read.lastCorner, 12);
        ASSERT_EQ(read.buildings.size(), 2);
        const QVector<Building> written = twoBuildings();
        QStringList keys;
        for (qsizetype b = 0; b < 2; ++b) {
            const Building& got = read.buildings[b];
            // B1 comes back with six blanks behind it, so a name read from a file equals the
            // original only after padding.
            EXPECT_EQ(got.name, written[b].name.leftJustified(8)) << "blanks kept";
            EXPECT_EQ(got.elevation, written[b].elevation);
            ASSERT_EQ(got.tiers.size(), written[b].tiers.size());
            keys << got.brec;
            for (qsizetype t = 0; t < got.tiers.size(); ++t) {
                EXPECT_EQ(got.tiers[t].height, written[b].tiers[t].height);
                ASSERT_EQ(got.tiers[t].corners.size(), written[b].tiers[t].corners.size());
                keys << got.tiers[t].trec;
                for (qsizetype c = 0; c < got.tiers[t].corners.size(); ++c) {
                    EXPECT_EQ(got.tiers[t].corners[c].x, written[b].tiers[t].corners[c].x);
                    EXPECT_EQ(got.tiers[t].corners[c].y, written[b].tiers[t].corners[c].y);
                }
            }
        }
        // In file order: building 1 with tiers 1 and 2, then building 2 with tier 3. Tier numbers
        // do not start again with the second building.
        EXPECT_EQ(keys, (QStringList{"     1", "     1", "     2", "     2", "     3"}));
        EXPECT_EQ(read.buildings[1].tiers[0].corners.last().crec, "    12");
    }
}

TEST(BuildingFile, RefusedAndBrokenFiles)
{
    const QStringList header{"'Building Definition:  x'", "'P'", "'METERS' 1.0", "'UTMN'      360"};
    using Status = BuildingFileContent::Status;
    struct Case
    {
        const char* what;
        QStringList lines;
        Status status;
        const char* message;
        int buildings;
    };
    // A file needs at least six lines unless its count is 0, which is why the rows with a bad
    // count carry an empty sixth line: the count itself has to be what refuses them. A file that
    // just ends gets the general message, while a value that cannot be read adds a second line
    // with its place.
    const Case kCases[] = {
        {"five lines", header + QStringList{"  1"}, Status::Incorrect, "Incorrect Building File", 0},
        {"first line blank", QStringList{" 'x'"} + header.mid(1) + QStringList{"  1", "'A       '   0     0.0"},
         Status::Incorrect, "Incorrect Building File", 0},
        {"count 0: a run without buildings", header + QStringList{"  0"}, Status::Complete, "", 0},
        {"negative count", header + QStringList{" -1", ""}, Status::Incorrect, "Incorrect Building File", 0},
        {"count not whole", header + QStringList{"2.5", ""}, Status::NotAnInteger,
         "Line 5: Bad integer for item 1 in list input", 0},
        {"ends inside a tier", header + QStringList{"  1", "'A       '   1     5.0", "  4    10.0", "0 0", "10 0"},
         Status::Truncated, "Error processing building file.", 1},
        // Read as BPIPPRM reads them: a building line without its counts takes the next line's
        // values, and a count written with a decimal point is refused.
        {"a building line without its counts", header + QStringList{"  1", "'A       '"}, Status::Truncated,
         "Error processing building file.", 0},
        {"tier count 2.0", header + QStringList{"  1", "'A       '   2.0     5.0"}, Status::Truncated,
         "Error processing building file.\nLine 6: Bad integer for item 2 in list input", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const BuildingFileContent read = readBuildingDefinition(c.lines);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.message, c.message);
        EXPECT_EQ(read.buildings.size(), c.buildings);
    }
    // Index 5 is the row that ends inside a tier, so a row added above it would move this check to
    // another case.
    const BuildingFileContent partial = readBuildingDefinition(kCases[5].lines);
    ASSERT_EQ(partial.buildings.size(), 1);
    // The tier line promised four corners and two were there. The building stays in the result, so
    // a Truncated status does not mean an empty list.
    EXPECT_EQ(partial.buildings[0].tiers[0].corners.size(), 2) << "rows read so far are kept";
}

TEST(BuildingFile, WideValuesStaySeparatedAndNamesKeepWhatBpipprmReads)
{
    // The name has nine characters and loses the last, as the field holds eight. The numbers are
    // wider than their usual columns and must still have a blank between them, or two values would
    // be read as one.
    Building wide{{}, "LONGNAME9", 123456.7, {tier(100000.0, {{-1234567.8, 12345678.9}})}};
    const QStringList lines = buildingDefinitionLines("it's", {wide});
    // The title holds an apostrophe, so it is put in double quotes instead.
    EXPECT_EQ(lines.first(), "\"Building Definition:  it's\"");
    // Items 0 to 4 are the header and the building count; the building begins at item 5.
    EXPECT_EQ(lines.mid(5), (QStringList{"'LONGNAME'   1 123456.7", "  1 100000.0",
                                         "-1234567.8   12345678.9"}));
    BpipStack high{"S", 12345.5, 99999.99, 1, 2};
    // With no definition lines, the result holds just the stack part, whose last line is the
    // stack.
    EXPECT_EQ(bpipInputLines({}, {high}).last(),
              "'S           ' 12345.50 99999.99          1.00          2.00");
}

// Corners, heights and elevations keep the digits they were given, as BPIPPRM's results
// follow them; values the format holds stay in its columns.
TEST(BuildingFile, NumbersKeepTheirDigits)
{
    const Building surveyed{{}, "COMP", 187.45, {tier(13.72, {{612345.67, 4123456.78}, {612391.14, 4123459.02},
                                                              {612389.3125, 4123496.5}})}};
    const QStringList lines = buildingDefinitionLines("x", {surveyed});
    // The decimals vary with the value: 4123496.5 needs one and 612389.3125 needs four. Rounding
    // to a fixed number would move the corner.
    EXPECT_EQ(lines.mid(5), (QStringList{"'COMP    '   1  187.45", "  3   13.72", "612345.67   4123456.78",
                                         "612391.14   4123459.02", "612389.3125   4123496.5"}));
    const BuildingFileContent read = readBuildingDefinition(lines);
    ASSERT_EQ(read.status, BuildingFileContent::Status::Complete);
    // Exact comparison is meant here: the text must hold enough digits to give the same double
    // again.
    EXPECT_EQ(read.buildings[0].elevation, 187.45);
    EXPECT_EQ(read.buildings[0].tiers[0].height, 13.72);
    EXPECT_EQ(read.buildings[0].tiers[0].corners[2].x, 612389.3125);
    const BpipStack stack{"EXH1", 187.455, 30.48, 612362.375, 4123446.12};
    // 187.455 gets the third decimal it needs, while 30.48 keeps the usual two.
    EXPECT_EQ(bpipInputLines({}, {stack}).last(), "'EXH1        ' 187.455   30.48    612362.375    4123446.12");
}

TEST(BuildingFile, NamesQuotedSoBpipprmReadsThemBack)
{
    struct Case
    {
        const char* name;
        const char* quoted;
    };
    // Padding to eight is done before quoting, so the blanks are inside the quotes. Apostrophes
    // alone lead to double quotes, which keeps the width; with both kinds in the name the
    // apostrophe is doubled and the field grows by one column.
    const Case kCases[] = {
        {"B1", "'B1      '"},
        {"O'HARE", "\"O'HARE  \""},          // the columns stay where readers by position look
        {"A\"B'C", "'A\"B''C   '"},          // both: the apostrophe doubled
        {"Main Bui", "'Main Bui'"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bpipQuoted(c.name, 8), c.quoted);
        const QStringList header{"'t'", "'P'", "'METERS' 1.0", "'UTMN' 360", "1"};
        // The quoted name is read back within a small complete file of one tier and four corners,
        // since quoting is right only if the reader returns the same padded name.
        const BuildingFileContent read =
            readBuildingDefinition(header + QStringList{bpipQuoted(c.name, 8) + " 1 0", "4 10", "0 0", "1 0", "1 1", "0 1"});
        ASSERT_EQ(read.status, BuildingFileContent::Status::Complete) << read.message.toStdString();
        EXPECT_EQ(read.buildings[0].name, QString(c.name).leftJustified(8));
    }
}

TEST(BuildingFile, NonAsciiWrittenAsQuestionMarks)
{
    TestEnvironment env;
    const QString path = env.filePath("n.bls");
    ASSERT_TRUE(writeBuildingFile(path, {QString::fromUtf8("'Bäude  '")}).ok);
    // The umlaut is two bytes in UTF-8 but one character in the string, so one question mark
    // replaces it and the columns stay. Lines end in CRLF.
    EXPECT_EQ(readAll(path), QByteArray("'B?ude  '\r\n"));
}

// BPIPPRM reads its input line by line: a line end in the title or a name would shift every
// read after it, so such a file is refused, naming what holds it, and nothing is written.
TEST(BuildingFile, ControlCharactersInTheTitleOrANameAreRefused)
{
    struct Case
    {
        QString title;
        QVector<Building> buildings;
        QVector<BpipStack> stacks;
        const char* field;
    };
    // Starts from valid buildings, so the tab is the one thing that can be refused.
    QVector<Building> tabbed = twoBuildings();
    tabbed[1].name = "TANK\tFRM";
    // A control character is shown as a question mark in the message. The last expected text has
    // no closing apostrophe because the stack id is padded with blanks before its quote, whereas
    // TANK?FRM already fills its eight columns.
    const Case kCases[] = {
        {"bld\\7bld.bld\n'FEET'", twoBuildings(), kStacks, "The BPIP title"},
        {"bld\\7bld.bld", tabbed, kStacks, "The name in 'TANK?FRM'"},
        {"bld\\7bld.bld", twoBuildings(), {{"P\r1", 10.0, 45.0, 500010.0, 4500010.0}}, "The name in 'P?1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.field);
        // A new folder for each row, so the check that no file exists cannot meet one from an
        // earlier row.
        TestEnvironment env;
        const QString path = env.filePath("7bld.bld");
        // The lines are built without complaint even from such text; the refusal comes from the
        // write.
        const WriteResult written =
            writeBuildingFile(path, bpipInputLines(buildingDefinitionLines(c.title, c.buildings), c.stacks));
        EXPECT_FALSE(written.ok);
        EXPECT_TRUE(written.error.startsWith(c.field)) << written.error.toStdString();
        EXPECT_TRUE(written.error.endsWith("holds a line end or another control character, which no input of the "
                                           "model programs can take: remove it."))
            << written.error.toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
}

// Every BPIP input kept as a file among the tests and the demo goes to the public BPIPPRM,
// which must give each of its stacks a table; the building definition file (the buildings
// without their stacks) is no BPIP input: BPIPPRM runs out of file where the stacks begin.
TEST(BuildingFilePublic, GoldenBpipInputsAreAcceptedByBpipprm)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("bpipprm");
    struct Case
    {
        QString file;
        QStringList stacks; // empty: refused, by design
    };
    const Case kCases[] = {
        {goldenPath("two.bld"), {"P1", "P10", "STACKNUMBER2"}},
        {qEnvironmentVariable("BREVOLAN_SOURCE_DIR") + "/gui/mainwindow/demo/atest.bld", {"STK1"}},
        {goldenPath("two.bls"), {}},
    };
    TestEnvironment env;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file.toStdString());
        // Tells a wrong path, for instance from an unset environment variable, apart from a
        // refusal by the program.
        ASSERT_TRUE(QFile::exists(c.file));
        // QFile::copy does not overwrite, so the earlier input has to go first. The old output
        // goes too, or the verdict could rest on the tables of the row before.
        QFile::remove(env.filePath("BPIP.INP"));
        QFile::remove(env.filePath("BPIP.OUT"));
        ASSERT_TRUE(QFile::copy(c.file, env.filePath("BPIP.INP")));
        QProcess bpipprm;
        // The program is started without arguments and works with BPIP.INP and BPIP.OUT in its
        // working folder.
        bpipprm.setWorkingDirectory(env.path());
        bpipprm.start(publicProgramPath("bpipprm"), {});
        // False after a minute, so a program that hangs fails the test instead of blocking it.
        ASSERT_TRUE(bpipprm.waitForFinished(60000));
        const ProgramResult result{ProgramEnd::Exited, bpipprm.exitCode(), "bpipprm", {},
                                   QString::fromLatin1(bpipprm.readAllStandardError())};
        const ProgramVerdict verdict = bpipprmVerdict(result, env.filePath("BPIP.OUT"), c.stacks);
        if (c.stacks.isEmpty()) {
            // The refusal has to be the end of file; another failure of the program would not show
            // that the stacks are what is absent.
            EXPECT_TRUE(verdict.fatalLines.contains("Fortran runtime error: End of file"));
        } else {
            EXPECT_TRUE(verdict.isSuccess) << verdict.failureText("BPIPPRM").toStdString();
        }
    }
}
