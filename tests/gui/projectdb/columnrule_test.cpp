/*
 * Checks how a column's declared type becomes a rule, and how that rule accepts or refuses typed
 * text. Tables of cases feed the declaration parser and the input check separately; the last test
 * reads rules from the tables of a real run base and its attached plant base. An input result
 * carries a value and an error, and both are compared, because a null value alone can mean either
 * an emptied field or a refusal.
 */
#include "projectdb/columnrule.h"

#include "runbasefixture.h"
#include "testenvironment.h"

#include <gtest/gtest.h>

TEST(ColumnRule, DeclaredTypes)
{
    struct Case
    {
        const char* declared;
        ColumnKind kind;
        int size;
        int decimals;
    };
    // Blanks before the parenthesis, square brackets, capitals and a trailing NULL must not
    // matter. The size is filled for text only: numeric(8, 2) gives size 0 and 2 decimals, its 8
    // being dropped. Decimals of -1 mean that none were declared, as in numeric(10). An empty
    // declaration counts as text.
    const Case kCases[] = {
        {"nvarchar(68)", ColumnKind::Text, 68, -1},   {"nvarchar (255)", ColumnKind::Text, 255, -1},
        {"[nvarchar](6)", ColumnKind::Text, 6, -1},   {"nchar(5)", ColumnKind::Text, 5, -1},
        {"varchar(864)", ColumnKind::Text, 864, -1},  {"", ColumnKind::Text, 0, -1},
        {"numeric(8, 2)", ColumnKind::Float, 0, 2},   {"NUMERIC (6, 1)", ColumnKind::Float, 0, 1},
        {"numeric(10,1)", ColumnKind::Float, 0, 1},   {"decimal(10, 6) NULL", ColumnKind::Float, 0, 6},
        {"numeric(10)", ColumnKind::Float, 0, -1},    {"float", ColumnKind::Float, 0, -1},
        {"INT", ColumnKind::Integer, 0, -1},          {"INTEGER", ColumnKind::Integer, 0, -1},
        {"bit", ColumnKind::Boolean, 0, -1},          {"datetime", ColumnKind::DateTime, 0, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.declared);
        const ColumnRule rule = columnRuleOf(c.declared);
        EXPECT_EQ(rule.kind, c.kind);
        EXPECT_EQ(rule.size, c.size);
        EXPECT_EQ(rule.decimals, c.decimals);
    }
}

TEST(ColumnRule, TypedTextIsCheckedAgainstItsColumn)
{
    struct Case
    {
        ColumnRule rule;
        const char* text;
        QVariant value;
        const char* error;
    };
    // Blanks around a number are dropped, so a number field of blanks becomes null, while in a
    // text column five blanks stay a value and only the empty text becomes null. The length limit
    // is inclusive: five characters fit a size of 5, six do not. "inf" has to be refused
    // explicitly, since Qt's own conversion to double accepts it.
    const Case kCases[] = {
        {{ColumnKind::Float}, "abc", {}, "'abc' is not a valid floating point value"},
        {{ColumnKind::Float}, " 1.5 ", 1.5, ""},
        {{ColumnKind::Float}, "1E6", 1e6, ""},
        {{ColumnKind::Float}, "1,5", {}, "'1,5' is not a valid floating point value"},
        {{ColumnKind::Float}, "inf", {}, "'inf' is not a valid floating point value"},
        {{ColumnKind::Float}, "  ", {}, ""}, // emptied: NULL
        {{ColumnKind::Integer}, "ten", {}, "'ten' is not a valid integer value"},
        {{ColumnKind::Integer}, "2.5", {}, "'2.5' is not a valid integer value"},
        {{ColumnKind::Integer}, "12", 12LL, ""},
        {{ColumnKind::Text, 5}, "abcde", "abcde", ""},
        {{ColumnKind::Text, 5}, "abcdef", {}, "'abcdef' is longer than 5 characters"},
        {{ColumnKind::Text, 5}, "     ", "     ", ""}, // a blank item is a value
        {{ColumnKind::Text, 5}, "", {}, ""},
        {{ColumnKind::Text, 5}, "a\nb", {},
         "The text holds a line end or another control character, which no input of the model programs can take: "
         "remove it."},
        {{ColumnKind::Text, 0}, "tab\t", {},
         "The text holds a line end or another control character, which no input of the model programs can take: "
         "remove it."},
        {{ColumnKind::DateTime}, "2024-05-01 10:00:00", "2024-05-01 10:00:00", ""},
        {{ColumnKind::DateTime}, "May", {}, "'May' is not a valid date and time"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        const FieldInput input = fieldInput(c.rule, c.text);
        EXPECT_EQ(input.error, c.error);
        EXPECT_EQ(input.value, c.value);
    }
}

// A number is stored as a double: a text is taken only where the double gives its digits back,
// so what a field or cell shows after it is left is the number typed. Leading zeros, zeros
// after the last other digit and the exponent are no digits of it; a text of 16 or 17 digits is
// taken where the double holds it as typed (the texts the grids show for a stored value).
TEST(ColumnRule, ANumberIsTakenOnlyAsTyped)
{
    const QString kLimit = "cannot be stored as typed: a number holds at most 15 significant digits";
    struct Case
    {
        ColumnKind kind;
        const char* text;
        QVariant value; // null: refused
    };
    // 9007199254740993 is 2^53 + 1, which no double holds: its neighbours are ...992 and ...994.
    // An integer column refuses it as well, although 64 bits would hold it. The count of digits
    // alone does not decide: 12345678901234567168 has 20 and is taken because it is exactly a
    // double, while 12345678901234567890 would come back as that other number.
    const Case kCases[] = {
        {ColumnKind::Float, "123456789012345", 123456789012345.0},
        {ColumnKind::Float, "-1234567890.12345", -1234567890.12345},
        {ColumnKind::Float, "0.000123456789012345", 0.000123456789012345},
        {ColumnKind::Float, "000123456789012345", 123456789012345.0},
        {ColumnKind::Float, "1.50000000000000000", 1.5},
        {ColumnKind::Float, "10000000000000000000", 1e19},
        {ColumnKind::Float, "1.23456789012345E+300", 1.23456789012345e300},
        {ColumnKind::Float, "-9.87654321098765e-300", -9.87654321098765e-300},
        {ColumnKind::Float, "0.30000000000000004", 0.1 + 0.2},        // shown for 0.1 + 0.2
        {ColumnKind::Float, "1.2345678901234567E019", 1.2345678901234567e19}, // shown for a 1E19
        {ColumnKind::Float, "12345678901234567168", 1.2345678901234567e19},   // its every digit
        {ColumnKind::Float, "12345678901234567890", {}},
        {ColumnKind::Float, "1234567890123456789012", {}},
        {ColumnKind::Float, "-9007199254740993", {}},
        {ColumnKind::Float, "1234567890123456.7", {}},
        {ColumnKind::Float, "0.1234567890123456789", {}},
        {ColumnKind::Float, "1.234567890123456789E-5", {}},
        {ColumnKind::Float, "0001234567890123456789", {}},
        {ColumnKind::Integer, "123456789012345", 123456789012345LL},
        {ColumnKind::Integer, "-000000000000000000042", -42LL},
        {ColumnKind::Integer, "9007199254740993", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        const FieldInput input = fieldInput({c.kind}, c.text);
        EXPECT_EQ(input.value, c.value);
        // A null expected value stands for a refusal, so the message is built from the typed text;
        // otherwise the error must be empty.
        EXPECT_EQ(input.error, c.value.isNull() ? "'" + QString(c.text) + "' " + kLimit : QString());
    }
    // A grid point list, a range and a number too near 0 for its digits.
    EXPECT_EQ(numberListRefusal("1 12345678901234567890"),
              "'12345678901234567890' " + kLimit + ": numbers separated by blanks");
    // This text is also below the minimum of 0; the message about its digits must win over the one
    // about the range.
    EXPECT_EQ(fieldInput({.kind = ColumnKind::Float, .minimum = 0}, "-12345678901234567890").error,
              "'-12345678901234567890' " + kLimit);
    // So near 0 doubles lie about 4.9E-324 apart, which leaves some three or four digits at
    // 1E-320. The eleven typed cannot survive, and the 15-digit message would mislead here.
    EXPECT_EQ(fieldInput({ColumnKind::Float}, "1.2345678901E-320").error,
              "'1.2345678901E-320' is too near 0 to be stored as typed");
}

TEST(ColumnRule, RulesOfBothBases)
{
    TestEnvironment env;
    std::unique_ptr<RunBase> runbase = makeRunBase(env.filePath("db"));
    // The plant base has to be attached before its table can be read as plant.plant below;
    // attaching is tried only if it has not been done yet.
    ASSERT_TRUE(runbase->IsPlantAttached() || runbase->AttachPlant());
    // The rules are looked up by column name, written in capitals here.
    const QHash<QString, ColumnRule> runs = columnRules(runbase->database(), "cotab");
    EXPECT_EQ(runs.value("TITLEONE").size, 68);
    EXPECT_EQ(runs.value("EMIFAC").kind, ColumnKind::Float);
    EXPECT_EQ(runs.value("O3SECTORS").kind, ColumnKind::Integer);
    const QHash<QString, ColumnRule> plants = columnRules(runbase->database(), "plant.plant");
    EXPECT_FALSE(plants.isEmpty());
    // An unknown table gives an empty hash and no error, which is why the plant rules are first
    // checked not to be empty.
    EXPECT_TRUE(columnRules(runbase->database(), "nosuchtable").isEmpty());
}
