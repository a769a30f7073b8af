#include "textfields.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int kMaxFieldNumber = 40;

bool isTrimmed(QChar c)
{
    return c.unicode() <= 32;
}

// The text without the leading and trailing characters isTrimmed picks.
template <typename IsTrimmed>
QString trimmed(const QString& text, const IsTrimmed& isTrimmed)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isTrimmed(text[first])) {
        ++first;
    }
    while (last > first && isTrimmed(text[last - 1])) {
        --last;
    }
    return text.mid(first, last - first);
}

QString fromColumn(const QString& text, int startColumn)
{
    const qsizetype start = qMax(startColumn, 1) - 1;
    return start >= text.size() ? QString() : text.mid(start);
}

// Up to limit fields: each field is what stands before the next blank, trimmed. A control
// character between two non-blank characters does not separate fields.
QStringList splitLimited(const QString& text, int limit)
{
    QStringList fields;
    QString rest = TrimControls(text);
    while (fields.size() < limit) {
        const qsizetype blank = rest.indexOf(QChar(' '));
        if (blank < 0) {
            fields << rest;
            break;
        }
        fields << TrimControls(rest.left(blank));
        rest = TrimControls(rest.mid(blank + 1));
        if (rest.isEmpty()) {
            break;
        }
    }
    return fields;
}

} // namespace

QString TrimControls(const QString& text)
{
    return trimmed(text, isTrimmed);
}

QString TrimBlanks(const QString& text)
{
    return trimmed(text, [](QChar c) { return c == ' '; });
}

QString FieldAsText(const QString& text, int startColumn, int n)
{
    if (n < 1 || n > kMaxFieldNumber) {
        return {};
    }
    const QStringList fields = splitLimited(fromColumn(text, startColumn).toUpper(), n);
    return fields.size() == n ? fields.last() : QString();
}

void SplitFields(const QString& text, int startColumn, int n, QStringList& list)
{
    if (n < 1) {
        return;
    }
    list << splitLimited(fromColumn(text, startColumn), n);
}

QVector<double> ParseNumbers(const QString& text, int startColumn, int n)
{
    QStringList fields;
    SplitFields(text, startColumn, n, fields);
    QVector<double> values(qMax(n, 0), kMissingNumber);
    for (int i = 0; i < fields.size() && i < values.size(); ++i) {
        if (IsValidOfType(fields[i], "float")) {
            values[i] = fields[i].toDouble();
        }
    }
    return values;
}

bool IsValidOfType(const QString& text, const QString& typeName)
{
    if (typeName != "float") {
        return true;
    }
    static const QRegularExpression kDecimal(
        R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)");
    return kDecimal.match(text).hasMatch();
}

bool IsBlank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QChar(' '); });
}

bool IsEmptyOrNull(const QString& text)
{
    return text == "NULL" || IsBlank(text);
}

int IndexOfContaining(const QStringList& list, const QString& text)
{
    if (text.isEmpty()) {
        return -1;
    }
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].contains(text)) {
            return i;
        }
    }
    return -1;
}

qsizetype IndexOfLine(const QStringList& list, const QString& text)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].trimmed().compare(text, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}
