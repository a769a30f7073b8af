#pragma once
// What the text file viewer does with files, without a window: the byte-exact load and
// save (one character per byte, line ends restored) and the rules that follow the name.

#include "common/textfilewriter.h"

#include <QString>

inline constexpr qsizetype kViewerMaxCharacters = 10'000'000;

struct ViewerText
{
    bool exists = false;
    QString text;         // line ends as '\n'
    bool usesCrLf = false;
    bool truncated = false; // the file holds more than kViewerMaxCharacters
    QString error;          // a file that exists but cannot be read
};

ViewerText loadViewerText(const QString& path);
WriteResult saveViewerText(const QString& path, const QString& text, bool usesCrLf);

// Help context by the path's extension, compared exactly: ".out" 37, ".inp" 36, else 615.
int viewerHelpContext(const QString& path);
// Only AERMOD-style input files open writable.
bool opensWritable(const QString& path);
