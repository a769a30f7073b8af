#pragma once
// Reading an existing AERMOD input file into a run the caller has just created, and the
// numeric field reader that the readers of fixed-layout text files share.

#include <QString>

// The n-th blank-separated field (from 1) of text from startColumn (from 1) as a number;
// -999999 when n is outside 1..40 or the field is missing. A field that is not a number
// shows "'<field>' is not a valid floating point value" (a field that is not the last keeps
// the blank after it) and gives -999999.
double FieldAsNumber(const QString& text, int startColumn, int n);

class RunBase;

// Reads the AERMOD input file inputPath (absolute, or relative to projectDir) into the run
// runId (its RUNID as stored, blank-padded to five characters), whose cotab row the caller
// has created. modelVersion (for instance "A21112") only names the model in the message
// that refuses a file. Files the input names (met, hourly, included files) are found beside
// it or in the project and copied into the project. Lines whose meaning the run cannot hold
// are named in one notice, and the user keeps the run without them or cancels; on a cancel
// isCancelled is set. On false the message, ending in "at line # " and the line number where
// a line is at fault, has been shown through the prompter, and the run base and the project
// folder are as they were before the call.
bool ImportRunInput(RunBase& runbase, const QString& projectDir, const QString& inputPath,
                    const QString& runId, const QString& modelVersion, bool* isCancelled = nullptr);
