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

TEST(ColumnRule, RulesOfBothBases)
{
    TestEnvironment env;
    std::unique_ptr<RunBase> runbase = makeRunBase(env.filePath("db"));
    ASSERT_TRUE(runbase->IsPlantAttached() || runbase->AttachPlant());
    const QHash<QString, ColumnRule> runs = columnRules(runbase->database(), "cotab");
    EXPECT_EQ(runs.value("TITLEONE").size, 68);
    EXPECT_EQ(runs.value("EMIFAC").kind, ColumnKind::Float);
    EXPECT_EQ(runs.value("O3SECTORS").kind, ColumnKind::Integer);
    const QHash<QString, ColumnRule> plants = columnRules(runbase->database(), "plant.plant");
    EXPECT_FALSE(plants.isEmpty());
    EXPECT_TRUE(columnRules(runbase->database(), "nosuchtable").isEmpty());
}
