#pragma once
// The receptor page's file commands that need no widget: naming the run's receptor files in
// its row, bringing a chosen file to its standard name, the include file and the grid names.

#include <QString>

class QSqlRecord;
class RunBase;

// What a command did; the message, when not empty, is shown.
struct PageOutcome
{
    bool done = false;
    QString message;
};

// Create/Edit and the regulatory grid: when the column is empty, or the page's edit for it
// shows nothing, the column becomes the standard name and is posted.
PageOutcome nameRunFile(RunBase& runbase, const QString& column, const QString& standardName,
                        const QString& shownText);

// Open File of the discrete kinds: a file the run names elsewhere (named, as stored) is
// copied onto the standard name, replacing a file there; the run's column is left to the
// editor's save. A failed copy is reported.
PageOutcome copyToStandardName(const QString& projectDir, const QString& named,
                               const QString& standardName);

// "Select Existing File": the picked Boundary File is copied to the run's standard name
// (the picked file stays where it is, as it may be another run's) and BOUNDFIL names it. A
// boundary of the run's own that differs is replaced only after a question; No changes nothing.
PageOutcome selectBoundaryFile(RunBase& runbase, const QString& projectDir,
                               const QString& runId, const QString& pickedPath);

// Include "Select File": a file in the project's rec folder is stored as "rec\" + its name,
// any other by its full path, so the name always reaches the file.
PageOutcome selectIncludeFile(RunBase& runbase, const QString& projectDir,
                              const QString& pickedPath);

// Include "Open File": why the file cannot be shown; empty when it can.
QString includeFileProblem(const QString& projectDir, const QString& include,
                           const QString& shownText);

// "Unlock Edit": refused without a grid name; a name typed but not stored is stored when it
// can name a file.
PageOutcome unlockGrid(RunBase& runbase, const QString& nameColumn, const QString& shownText);
