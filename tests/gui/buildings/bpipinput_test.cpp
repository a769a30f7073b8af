/*
 * Checks how the text lines of a BPIP input become a BpipInput, and how those lines are rewritten
 * for a BPIPPRM run. readBpipInput fills the structure or reports the line and problem that
 * stopped it; the option check and the conversion to metres with north up then work on the filled
 * structure. A second path stays with the text: bpipStackNames shortens the ids, bpipProgramInput
 * writes the copy that uses those names, and outputUnderIds puts the ids back into the output. Ids
 * and names travel that path as two lists in the same stack order.
 */
#include "buildings/bpipinput.h"
#include "qtprinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A user's input in the styles BPIPPRM reads: unquoted names, a value on the next line,
// commas, a blank line, a tiered building and a polygon of eight corners, unquoted stacks.
const QStringList kUsersInput = {
    "'Users plant, two buildings'",
    "'P'",
    "'METERS'    1.00",
    "'UTMN'  0.00",
    " 2",
    "TOWER 2",
    " 12.0",
    "4, 30.0",
    "0 0",
    "20 0",
    "20 20",
    "0 20",
    "4 45.5",
    "5 5",
    "15 5",
    "15 15",
    "5 15",
    "'L-Shape' 1 0.0",
    "8 12.0",
    "40 0",
    "70 0",
    "70 10",
    "50 10",
    "50 30",
    "40 30",
    "40 20",
    "40 10",
    "",
    "2",
    "STK1 0.0 35.0 10.0 -5.0",
    "'STACK 2' 0.0 20.0 55.0 40.0 comment after the values",
};

QStringList header(const char* process, const char* units, const char* coordinates)
{
    return {"'t'", process, units, coordinates};
}

} // namespace

TEST(BpipInput, ReadsAUsersInputAsBpipprmDoes)
{
    BpipInput input;
    const BpipInputRead read = readBpipInput(kUsersInput, BpipInputPart::Whole, input);
    ASSERT_TRUE(read.ok) << bpipReadProblem(read).toStdString();
    EXPECT_EQ(input.title, "Users plant, two buildings");
    EXPECT_EQ(input.processOption, "P");
    EXPECT_EQ(input.coordinateOption, "UTMN");
    ASSERT_EQ(input.buildings.size(), 2);
    const Building& tower = input.buildings[0];
    // Names are held at a fixed eight characters: the five of TOWER get three blanks.
    EXPECT_EQ(tower.name, "TOWER   ");
    // The building line ends after its tier count, so the elevation is taken from the next line.
    EXPECT_EQ(tower.elevation, 12.0);
    ASSERT_EQ(tower.tiers.size(), 2);
    EXPECT_EQ(tower.tiers[1].height, 45.5);
    EXPECT_EQ(tower.tiers[1].trec, "     2");
    const Building& shape = input.buildings[1];
    EXPECT_EQ(shape.name, "L-Shape ") << "no apostrophe taken into the name";
    ASSERT_EQ(shape.tiers.size(), 1);
    ASSERT_EQ(shape.tiers[0].corners.size(), 8);
    EXPECT_EQ(shape.tiers[0].corners[7].y, 10.0);
    // Corner keys run on over the whole input: the tower's two tiers use 1 to 8, so the last of
    // this shape's eight corners is 16.
    EXPECT_EQ(shape.tiers[0].corners[7].crec, "    16");
    EXPECT_EQ(input.buildingsEndLine, 27) << "the stack part begins with the blank line";
    ASSERT_EQ(input.stacks.size(), 2);
    EXPECT_EQ(input.stacks[0].srcid, "STK1");
    EXPECT_EQ(input.stacks[1].srcid, "STACK 2");
    // The fourth value ends the stack; the words behind it on the line are ignored.
    EXPECT_EQ(input.stacks[1].ys, 40.0);
    // The same end is found from the text lines alone, without a filled BpipInput.
    EXPECT_EQ(bpipBuildingLines(kUsersInput), 27);
}

TEST(BpipInput, WhatBpipprmRefusesIsRefusedWithItsWordsAndLine)
{
    struct Case
    {
        const char* what;
        QStringList lines;
        const char* problem;
    };
    const QStringList base = header("'P'", "'METERS' 1.0", "'UTMN' 360");
    const Case kCases[] = {
        {"apostrophe in a name", base + QStringList{"1", "'O'HARE' 1 0.0"}, "Line 6: Invalid string input in item 1"},
        {"tier count 1.0", base + QStringList{"1", "'B1' 1.0 0.0"}, "Line 6: Bad integer for item 2 in list input"},
        {"file ends in a tier", base + QStringList{"1", "'B1' 1 0.0", "4 10.0", "0 0", "10 0"},
         "Line 10: End of file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        BpipInput input;
        // Only the building part is asked for, so these inputs need no stack lines.
        const BpipInputRead read = readBpipInput(c.lines, BpipInputPart::Buildings, input);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(bpipReadProblem(read), c.problem);
    }
    struct Option
    {
        const char* process;
        const char* coordinates;
        const char* problem;
    };
    // An empty problem means the options are accepted, in either case of letters. In the last row
    // the three letters of UTM are shown padded to four, hence the two blanks in its message.
    const Option kOptions[] = {
        {"'P'", "'UTMN' 360", ""},
        {"'np'", "'utmy' 360", ""},
        {"'ST'", "'UTMN' 0", ""},
        {"'LT'", "'UTMN' 0", ""},
        {"'X'", "'UTMN' 360", "The SWTN variable, X is incorrectly entered. Please use P, NP, or L as input."},
        {"'P'", "'UTM' 360", "The UTMP variable, UTM  is incorrectly entered."},
    };
    for (const Option& o : kOptions) {
        SCOPED_TRACE(o.problem);
        BpipInput input;
        // The read must succeed even with a wrong option: options are judged by bpipOptionProblem
        // on the filled input, not by the reader. A count of 0 is enough to get there.
        ASSERT_TRUE(readBpipInput(header(o.process, "'METERS' 1.0", o.coordinates) + QStringList{"0"},
                                  BpipInputPart::Buildings, input)
                        .ok);
        EXPECT_EQ(bpipOptionProblem(input), o.problem);
    }
}

// Corners are scaled only when they are local, while heights are scaled for UTM too. A plant north
// of 0 or 360 turns nothing. With the factor 0.98 the building values stay and the stack height
// still becomes 50 * 0.98 = 49, without a change being listed.
TEST(BpipInput, UnitsAndPlantNorthBecomeMetresNorthUpAsBpipprmMakesThem)
{
    struct Case
    {
        const char* what;
        const char* units;
        const char* coordinates;
        double x, y, height; // the second corner and the tier height afterwards
        double stackX, stackY, stackHeight;
        int changes;
    };
    // One building: a tier 100 high with corners (100, 100) and (110, 100); one stack 50
    // high at (100, 90).
    const Case kCases[] = {
        {"metres", "'METERS' 1.0", "'UTMN' 360", 110, 100, 100, 100, 90, 50, 0},
        {"feet", "'FEET' 0.3048", "'UTMN' 0", 33.528, 30.48, 30.48, 30.48, 27.432, 15.24, 1},
        {"a factor near 1 converts the stacks only", "'YARDS' 0.98", "'UTMN' 360", 110, 100, 100, 100, 90, 49, 0},
        {"plant north 90, local", "'METERS' 1.0", "'UTMN' 90", 100, -110, 100, 90, -100, 50, 1},
        {"plant north 90, UTM round the first corner", "'METERS' 1.0", "'UTMY' 90", 100, 90, 100, 90, 100, 50, 1},
        {"UTM corners are metres already", "'FEET' 0.3048", "'UTMY' 360", 110, 100, 30.48, 100, 90, 15.24, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        BpipInput input;
        ASSERT_TRUE(readBpipInput(header("'P'", c.units, c.coordinates)
                                      + QStringList{"1", "'B' 1 0", "2 100", "100 100", "110 100", "1",
                                                    "'S' 0 50 100 90"},
                                  BpipInputPart::Whole, input)
                        .ok);
        // For plant north 90 a point (x, y) becomes (y, -x), so the local corner (110, 100) ends
        // at (100, -110). With UTM the turn is made round the first corner (100, 100): the offset
        // (10, 0) becomes (0, -10) and the corner ends at (100, 90).
        const QStringList changes = toMetresNorthUp(input);
        EXPECT_EQ(changes.size(), c.changes) << changes.join('|').toStdString();
        const BuildingTier& tier = input.buildings[0].tiers[0];
        EXPECT_NEAR(tier.corners[1].x, c.x, 1e-3);
        EXPECT_NEAR(tier.corners[1].y, c.y, 1e-3);
        EXPECT_NEAR(tier.height, c.height, 1e-9);
        EXPECT_NEAR(input.stacks[0].xs, c.stackX, 1e-3);
        EXPECT_NEAR(input.stacks[0].ys, c.stackY, 1e-3);
        EXPECT_NEAR(input.stacks[0].ht, c.stackHeight, 1e-9);
        // The options have to follow the values, or the converted input would still claim the old
        // units and direction.
        EXPECT_EQ(input.plantNorth, 360);
        EXPECT_EQ(input.unitFactor, 1.0);
    }
}

TEST(BpipInput, StackNamesBpipprmCanHold)
{
    struct Case
    {
        QStringList ids;
        QStringList names;
    };
    // A name that does not fit in eight characters is its first six, a tilde and the stack's place
    // in the list; when that name is taken, the next free number is used, as in the last row. In
    // the fourth row the first id fits, yet it is renamed as well, since the second one starts
    // with the same eight letters when case is ignored.
    const Case kCases[] = {
        {{"STK1", "P10"}, {"STK1", "P10"}},
        {{"STK1", "STACKNUMBER2", "STACKNUMBER3"}, {"STK1", "STACKN~2", "STACKN~3"}},
        {{"LONGSTACK12", "OTHER"}, {"LONGST~1", "OTHER"}},
        {{"ABCDEFGH", "abcdefgh12"}, {"ABCDEF~1", "abcdef~2"}},
        {{"STACKN~2", "STACKNUMBER2"}, {"STACKN~2", "STACKN~3"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.ids.join(' ').toStdString());
        EXPECT_EQ(bpipStackNames(c.ids), c.names);
    }
}

TEST(BpipInput, WhatBpipprmIsGivenAndItsOutputBackUnderIds)
{
    const QStringList input = header("'P'", "'METERS' 1.0", "'UTMN' 360")
        + QStringList{"  1", "'B1      '   1     0.0", "  4    20.0", "0 0", "10 0", "10 10", "0 10", "  2",
                      "'STK1        '    0.00   30.00        5.00        -5.00",
                      "'STACKNUMBER2'    1.00   40.00        15.00        5.00"};
    const QStringList names{"STK1", "STACKN~2"};
    BpipInputRead read;
    const std::optional<QStringList> given = bpipProgramInput(input, names, read);
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->mid(0, 4), (QStringList{"'t'", "'P'", "'METERS' 1", "'UTMY' 360"}))
        << "local metres given as UTM: BPIPPRM then sets its origin";
    // Items 4 to 10 are the count, the building, its tier and four corners, and they are passed on
    // untouched. Only the header and the stack lines from item 11 are written anew.
    EXPECT_EQ(given->mid(4, 7), input.mid(4, 7));
    EXPECT_EQ(given->mid(11), (QStringList{"  2", "'STK1        '    0.00   30.00          5.00         -5.00",
                                          "'STACKN~2    '    1.00   40.00         15.00          5.00"}));
    QStringList utm = input;
    utm[3] = "'UTMY' 360";
    EXPECT_EQ(bpipProgramInput(utm, {"STK1", "STACKNUMBER2"}, read), utm) << "nothing to change";
    QStringList feet = input;
    feet[2] = "'FEET' 0.3048";
    // With a factor other than 1 the coordinates do get converted, so UTMN is kept here.
    EXPECT_EQ(bpipProgramInput(feet, {"STK1", "STACKNUMBER2"}, read), feet) << "converted coordinates stay local";

    QStringList output{" title", "   The P  flag has been set"};
    // Names are padded to eight characters as in the program's tables. Each stack gives five lines
    // and a blank one, so the first table starts at item 2 and the second at item 8.
    for (const char* name : {"STK1    ", "STACKN~2"}) {
        for (const char* keyword : {"BUILDHGT", "BUILDWID", "BUILDLEN", "XBADJ   ", "YBADJ   "}) {
            output << QString("     SO %1 %2   20.00  100.00").arg(keyword, name);
        }
        output << "";
    }
    const QStringList ids{"STK1", "STACKNUMBER2"};
    const std::optional<QStringList> underIds = outputUnderIds(output, ids, names);
    ASSERT_TRUE(underIds.has_value());
    // Each id left-justified in 12 columns, then BPIPPRM's values as it wrote them.
    EXPECT_EQ(underIds->at(2), "     SO BUILDHGT STK1        " "   20.00  100.00");
    EXPECT_EQ(underIds->at(12), "     SO YBADJ    STACKNUMBER2" "   20.00  100.00");
    EXPECT_EQ(underIds->at(1), output.at(1));
    // The table order must match the list order; both lists are reversed together here, so each id
    // still has its right name and only the order can be at fault.
    EXPECT_FALSE(outputUnderIds(output, {"STACKNUMBER2", "STK1"}, {"STACKN~2", "STK1"}).has_value())
        << "tables out of input order";
    // The first eight items hold the table of STK1 and its blank line, and nothing for the second
    // stack.
    EXPECT_FALSE(outputUnderIds(output.mid(0, 8), ids, names).has_value()) << "a stack without its table";
}

// A view of the BPIP input says when the public BPIPPRM runs a copy that differs from it: local
// metres given as 'UTMY', stacks under shorter names; nothing when it runs the file itself.
TEST(BpipInput, TheViewSaysWhatTheCopyBpipprmRunsChanges)
{
    const QStringList buildings{"  1", "'B1      '   1     0.0", "  4    20.0", "0 0", "10 0", "10 10", "0 10"};
    const QStringList shortIds{"  1", "'STK1        '    0.00   30.00        5.00        -5.00"};
    // Thirteen characters, too long for the eight the program holds, so this id alone makes the
    // copy differ.
    const QStringList longIds{"  1", "'STACKNUMBER12'    0.00   30.00        5.00        -5.00"};
    const QString utmy = "'UTMY' in place of 'UTMN' (BPIPPRM leaves its origin unset for UTMN; with UTMY it takes "
                         "the first corner as the origin, and coordinates in metres are not converted either way)";
    const QString names = "its stacks under names of at most 8 characters, whose results the run takes back under its "
                          "own ids";
    const QString lead = "The public BPIPPRM runs a copy of this file with ";
    struct Case
    {
        const char* what;
        QStringList lines;
        QString notice;
    };
    // The two causes are independent: each appears alone, and together they are joined by a comma
    // and "and". The last row has x where the building count belongs, and a file that cannot be
    // read gets no notice.
    const Case kCases[] = {
        {"local metres", header("'P'", "'METERS' 1.0", "'UTMN' 0") + buildings + shortIds, lead + utmy + "."},
        {"UTM", header("'P'", "'METERS' 1.0", "'UTMY' 0") + buildings + shortIds, ""},
        {"local feet", header("'P'", "'FEET' 0.3048", "'UTMN' 0") + buildings + shortIds, ""},
        {"a long id", header("'P'", "'METERS' 1.0", "'UTMY' 0") + buildings + longIds, lead + names + "."},
        {"both", header("'P'", "'METERS' 1.0", "'UTMN' 0") + buildings + longIds,
         lead + utmy + ", and " + names + "."},
        {"a file that does not read", header("'P'", "'METERS' 1.0", "'UTMN' 0") + QStringList{"x"}, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bpipProgramInputNotice(c.lines), c.notice);
    }
}
