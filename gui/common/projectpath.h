#pragma once
// Paths as the run base stores them ("runs\x.inp", relative to the project folder, with
// Windows separators) and as the program uses them.

#include <QString>

// A stored path as a native path: relative ones under projectDir, either separator.
QString nativePath(const QString& projectDir, const QString& storedPath);

// A path as written into files for other programs: '/' separators, the text otherwise kept
// (the EPA programs on Linux cannot open "met\x.sfc").
QString fileText(const QString& storedPath);

// The file itself when it exists, else the one whose folders and name match without regard
// to case (file names read from files are often upper-cased, and run bases made on Windows
// store "met\DAY.SFC" for met/day.sfc), else path unchanged.
QString findFileIgnoringCase(const QString& path);
