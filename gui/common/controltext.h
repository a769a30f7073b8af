#pragma once
// Text that reaches another program's input inside one line (a title, an id, a file name, an
// answer): a line end in it would end the line early and the program would read the rest as
// more input, and no program reads the other control characters as text. Such text is
// refused with the field named, where it is typed and where the file is written; it is never
// cut.

#include <QString>
#include <QStringList>

#include <initializer_list>

// A line end, a tab or another C0 or C1 control character, DEL, or a Unicode line or
// paragraph separator.
bool isControlCharacter(QChar c);
bool hasControlCharacter(const QString& text);

// The message that refuses such a text of the named field.
QString controlCharacterMessage(const QString& field);

// A line as a message shows it: control characters as '?', at most 60 characters, trimmed.
QString visibleLine(const QString& line);

// A field's name and its text.
struct NamedText
{
    QString field;
    QString text;
};

// The message for the first text that holds a control character; empty when none does.
QString controlCharacterProblem(std::initializer_list<NamedText> texts);

// The message for the first line of a keyword input (AERMOD, AERMAP, AERMET) that holds a
// control character, naming the line's pathway and keyword and showing the line; empty when
// no line holds one. A line that starts in column 1 opens a pathway ("CO STARTING",
// "SURFACE"); an indented line's first word is its keyword.
QString keywordLinesProblem(const QStringList& lines);
