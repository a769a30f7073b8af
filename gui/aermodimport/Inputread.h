#pragma once
// Reading an existing AERMOD input file into a run the caller has just created, and the
// numeric field reader that the readers of fixed-layout text files share.

#include <QString>

// The n-th blank-separated field (from 1) of text from startColumn (from 1) as a number;
// -999999 when n is outside 1..40 or the field is missing. A field that is not a number
// shows "'<field>' is not a valid floating point value" (a field that is not the last keeps
// the blank after it) and gives -999999.
double FieldAsNumber(const QString& text, int startColumn, int n);
