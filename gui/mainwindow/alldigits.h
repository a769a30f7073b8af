#pragma once
// The number test that the progress monitor, the run control page and the input writers
// share.

#include <QString>

// True when text, less blanks and control characters at both ends, is not empty and holds
// only number characters (ASCII digits, or beyond ASCII any Unicode number character).
bool IsAllDigits(const QString& text);

// text less the characters up to a blank (codes 0 to 32) at both ends.
QString trimControls(const QString& text);
