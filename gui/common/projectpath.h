#pragma once
// Paths as the run base stores them ("runs\x.inp", relative to the project folder, with
// Windows separators) and as the program uses them.

#include <QString>

// A stored path as a native path: relative ones under projectDir, either separator.
QString nativePath(const QString& projectDir, const QString& storedPath);

// A path as written into files for other programs: '/' separators, the text otherwise kept
// (the EPA programs on Linux cannot open "met\x.sfc").
QString fileText(const QString& storedPath);

// A stored path as the user reads it, '/' separators, naming the run it belongs to when
// runId is given: "runs/btest.inp (run 2)".
QString shownPath(const QString& storedPath, const QString& runId = {});

// A path not relative to the folder it is read from: "/x", "\x", or one with a drive letter
// ("C:\x", "C:/x") as the run base may hold.
bool isRootedPath(const QString& path);

// A stored path relative to the project folder and inside it ("runs\x", not "../x", "/x",
// "C:\x"), either separator.
bool isInsideProject(const QString& path);

// A relative stored path none of whose parts climbs ("met\x.sfc", "rec/a/b"; not
// "met/../x", "/x", "C:\x"), either separator: it stays inside the folder it starts in.
bool isInsideItsFolder(const QString& path);

// The file itself when it exists, else the one whose folders and name match without regard
// to case (file names read from files are often upper-cased, and run bases made on Windows
// store "met\DAY.SFC" for met/day.sfc), else path unchanged.
QString findFileIgnoringCase(const QString& path);

// A path as a field of a keyword line of an EPA program's input: between double quotes when
// it holds a blank, since those programs split an unquoted field at the blank; else as given.
QString keywordPath(const QString& path);

// Field n (from 1) of a keyword line from startColumn (1-based) on: fields are split at blanks,
// and one that opens with a double quote runs to the next quote and is given without them.
QString keywordPathField(const QString& line, int startColumn, int n);
