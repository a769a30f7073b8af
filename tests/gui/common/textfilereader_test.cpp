/*
 * Checks that text from other programs is decoded by its byte order mark, or as 8-bit text without
 * one, and split at any line end.
 */
#include "common/textfilereader.h"

#include "testenvironment.h"

#include <gtest/gtest.h>

TEST(Textfilereader, ForeignTextByItsMarkAndAnyLineEnd)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    };
    const QString degrees = QString::fromUtf8("45\u00B0");
    // The UTF-16 cases give their lengths, 10 and 8 bytes, because they hold zero bytes that would
    // otherwise end the text early.
    const Case cases[] = {
        {"CR LF", "a,b\r\nc\r\n", {"a,b", "c"}},
        {"lone CR and LF", "a\rb\nc", {"a", "b", "c"}},
        {"empty line inside", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"UTF-8 mark", "\xEF\xBB\xBF" "45\xC2\xB0\r\n", {degrees}},
        {"UTF-16 LE mark", QByteArray("\xFF\xFE" "4\0" "5\0" "\xB0\0" "\n\0", 10), {degrees}},
        {"UTF-16 BE mark", QByteArray("\xFE\xFF" "\0" "4" "\0" "5" "\0\xB0", 8), {degrees}},
        {"8-bit", "45\xB0", {degrees}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(foreignTextLines(c.bytes), c.lines);
    }
    TestEnvironment env;
    QStringList lines{"kept"};
    // A failed read must leave the caller's list untouched.
    EXPECT_FALSE(readForeignTextLines(env.filePath("none.csv"), lines));
    EXPECT_EQ(lines, QStringList({"kept"}));
}
