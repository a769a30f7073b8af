/*
 * Strips blanks and control characters from the ends of a text and tests whether the rest is a
 * number made of digits alone: " 12 " passes, "-3" and "1.5" fail.
 */
#include "alldigits.h"

QString trimControls(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= ' ') {
        ++first;
    }
    while (last > first && text.at(last - 1).unicode() <= ' ') {
        --last;
    }
    return text.mid(first, last - first);
}

bool IsAllDigits(const QString& text)
{
    const QString trimmed = trimControls(text);
    if (trimmed.isEmpty()) {
        return false;
    }
    for (const QChar ch : trimmed) {
        const bool isAscii = ch.unicode() < 128;
        // Beyond ASCII the Unicode class decides, so a superscript two passes as well.
        if (isAscii ? !(ch >= '0' && ch <= '9') : !ch.isNumber()) {
            return false;
        }
    }
    return true;
}
