#pragma once
// The run folders of an AERMOD run: process k works in runs/<k> of the project folder, which
// holds the control file aerrun.cnt of the maker's build, an edited copy of the run file
// and copies of the met files that copy names. The scenario re-runs use the same met rule
// for their folders sruns/<n>.

#include <QString>
#include <QStringList>

// runs/<k> of the project folder, where process k works.
QString runFolderOf(const QString& projectDir, int process);

// Process k's copy of the run file, relative to the project folder: "runs/<k>/" + run file.
QString processInputOf(const QString& runFile, int process);

// The run file with its extension changed to ".out".
QString outputFileOf(const QString& runFile);

// The netCDF piece of process k: the base file less its last 4 characters, "_", k, ".nc1".
QString pieceFileOf(const QString& baseFile, int process);

// The lines of aerrun.cnt: the run file and its output file, under "runs/<k>/" for process k
// (0 for the control file of the project folder), then thirdLine when it is not empty.
// Paths keep their text with '/' separators.
QStringList aerrunControlLines(const QString& runFile, int process, const QString& thirdLine);

// Writes a control file whole: ASCII, CR LF; the system's text on failure, else empty.
QString writeControlFile(const QString& path, const QStringList& lines);

struct FolderPreparation
{
    bool isReady = true;
    QString statusLine; // for the status memo (a failed delete or a file-system error)
    QString message;    // for a message box (a folder that could not be made)
};

// Deletes runs/<k> with everything in it and makes it again with its sub-folders runs, met
// and rec. A failed delete is reported and the preparation goes on.
FolderPreparation prepareRunFolder(const QString& projectDir, int process);

enum class InputCopyKind {
    OneProcess, // the met lines only
    Split,      // the met lines, the piece's STARTEND, no EVENTFIL and no OU files
    Public,     // the met lines, files read reached from the run folder (aermodfiles.h)
    PublicSplit, // the edits of Split, then those of Public
};

// The met rule for a line holding the keyword ("   SURFFILE" or "   PROFFILE"): a file not
// under met becomes "met/" + its name; metFile gets the (new) path, relative to the project
// folder. Other lines are returned unchanged with metFile empty.
QString metFileLine(const QString& line, const QString& keyword, QString& metFile);

// The lines of process k's input copy. periods: the split's list, two entries per piece.
// metFiles gets the met files the copy names.
QStringList inputCopyLines(const QStringList& runLines, InputCopyKind kind, int process,
                           const QStringList& periods, QStringList& metFiles);

// Copies a met file of the project folder (by its very name, letter case included) into a
// run folder under the same relative path, replacing an earlier copy. A real copy, never a
// link: a file the run writes under the met file's name must not write into the project's
// met file. Empty when copied, else which file and why not; a path that climbs out of its
// folder or is absolute is refused before anything is removed.
QString copyMetFile(const QString& projectDir, const QString& metFile, const QString& runFolder);
// "The met file <name> is missing" for the first met file the input's lines name that the
// project does not hold under that very name; empty when all are there.
QString missingMetFile(const QString& projectDir, const QStringList& runLines);

// A scenario re-run's copy of its input lines, made to run in runFolder (two levels below
// the project): the met files copied there, the files it reads reached from there, the
// folders of the files it writes made there, and the first "   RUNORNOT NOT" below the
// first line set to RUN. Nothing, with error saying why, when the lines are refused
// (runFolderProblem) or a met file could not be copied.
QStringList rerunInputLines(const QStringList& lines, const QString& projectDir, const QString& runFolder,
                            QString& error);

// Loads the run file, makes process k's copy at runs/<k>/ + run file and copies its met
// files; the system's text on failure, else empty. Each met file that could not be copied
// is named in notCopied with why (the copy's input names it all the same).
QString makeInputCopy(const QString& projectDir, const QString& runFile, InputCopyKind kind,
                      int process, const QStringList& periods, QStringList& notCopied);
