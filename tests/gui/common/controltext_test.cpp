#include "common/controltext.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ControlText, LineEndsAndOtherControlCharactersAreFound)
{
    struct Case
    {
        QString text;
        bool hasControl;
    };
    const Case kCases[] = {
        {"Plant 7 SO2 1-hour", false},
        {"Ünïcödé  titles", false},
        {"", false},
        {"two\nlines", true},
        {"carriage\rreturn", true},
        {"a\ttab", true},
        {"form\ffeed", true},
        {QString("delete") + QChar(0x7f), true},
        {QString("next line") + QChar(0x85), true},
        {QString("line") + QChar(0x2028) + "separator", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(hasControlCharacter(c.text), c.hasControl);
    }
    EXPECT_EQ(controlCharacterProblem({{"Title", "fine"}, {"Source ID", "ST\nK1"}, {"Height", "\t"}}).toStdString(),
              "Source ID holds a line end or another control character, which no input of the model programs "
              "can take: remove it.");
    EXPECT_EQ(controlCharacterProblem({{"Title", "fine"}}), "");
}

// The line that holds one is named by its pathway and keyword, as the keyword files are
// read: a line starting in column 1 opens a pathway (AERMOD's "SO STARTING", AERMET's
// "SURFACE"), an indented line's first word is its keyword.
TEST(ControlText, KeywordLinesNameTheirPathwayAndKeyword)
{
    struct Case
    {
        QStringList lines;
        const char* named; // empty: no line holds a control character
    };
    const Case kCases[] = {
        {{"CO STARTING", "   TITLEONE Plant\n7", "CO FINISHED"}, "CO TITLEONE (TITLEONE Plant?7)"},
        {{"CO STARTING", "CO FINISHED", "SO STARTING", "   LOCATION ST\rK1 POINT 0 0 0"},
         "SO LOCATION (LOCATION ST?K1 POINT 0 0 0)"},
        {{"SO STARTING", "SO LOCATION A\tB POINT 0 0"}, "SO LOCATION (SO LOCATION A?B POINT 0 0)"},
        {{"JOB", "SURFACE", "  LOCATION  14735\n  39.0N 77.0W"}, "SURFACE LOCATION"},
        {{"** header for\nRun ID", "CO STARTING"}, "The comment line"},
        {{"CO STARTING", "   TITLEONE fine", "CO FINISHED"}, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.lines.join('|').toStdString());
        const QString problem = keywordLinesProblem(c.lines);
        EXPECT_EQ(problem.isEmpty(), QString(c.named).isEmpty()) << problem.toStdString();
        EXPECT_EQ(problem.left(qsizetype(std::strlen(c.named))).toStdString(), c.named);
    }
    EXPECT_EQ(visibleLine("  SO LOCATION A\nB  "), "SO LOCATION A?B");
}
