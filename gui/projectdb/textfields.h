#pragma once
// Field helpers shared by every reader of model text files: blank-separated fields of a line
// from a start column (counted from 1), at most 40 fields by number, and -999999 for a
// number that is missing or not a number.

#include <QString>
#include <QStringList>
#include <QVector>

// The missing-number marker of ParseNumbers.
constexpr double kMissingNumber = -999999.0;

// The n-th field (from 1) of text from startColumn, upper-cased; empty when there is none
// or n is outside 1..40.
QString FieldAsText(const QString& text, int startColumn, int n);

// Appends up to n fields of text from startColumn (case kept) to list. An empty or blank
// text appends one empty entry when n >= 1.
void SplitFields(const QString& text, int startColumn, int n, QStringList& list);

// The first n fields as numbers, kMissingNumber where a field is missing or not a number.
QVector<double> ParseNumbers(const QString& text, int startColumn, int n);

// For typeName "float": whether text is a decimal number; any other type name: true.
bool IsValidOfType(const QString& text, const QString& typeName);

// Leading and trailing blanks and control characters (codes 0 to 32) removed.
QString TrimControls(const QString& text);

// Leading and trailing blanks (code 32) removed; control characters stay, for the checks that
// refuse them.
QString TrimBlanks(const QString& text);

// Empty or blanks (code 32) only.
bool IsBlank(const QString& text);

// Empty, blanks only, or exactly "NULL".
bool IsEmptyOrNull(const QString& text);

// Index of the first entry containing text (case significant); -1 when none or text empty.
int IndexOfContaining(const QStringList& list, const QString& text);

// Index of the first entry that is text, blanks around it and letter case ignored ("ME
// FINISHED" of an input); -1 when none.
qsizetype IndexOfLine(const QStringList& list, const QString& text);
