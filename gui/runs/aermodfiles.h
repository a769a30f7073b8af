#pragma once
// The files an AERMOD input names, read or written, and the input made to run in a folder
// two levels below the project folder (runs/<k>, mcruns/<k>, sruns/<n>). The public AERMOD
// resolves every relative name against the folder it runs in: a file it reads is reached
// from there ("../../" + the name), a file it writes is written there and gathered back
// once the run has ended, before the folder goes. Files it writes under names of its own
// (ERRORS.LST, MODEL.DBG, GDEP.DAT ...) are gathered the same way.

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

enum class FileUse { Read, Written };

struct NamedFile
{
    qsizetype line = 0;  // index into the lines
    qsizetype start = 0; // the field in the line, quotes included
    qsizetype length = 0;
    QString path;        // without quotes
    QString keyword;
    FileUse use = FileUse::Read;
};

// Every file the lines name, in line order: CO EVENTFIL, SAVEFILE, INITFILE, MULTYEAR,
// ERRORFIL, DEBUGOPT, OZONEFIL, NOX_FILE; SO HOUREMIS, BACKGRND HOURLY, INCLUDED;
// RE INCLUDED; ME SURFFILE, PROFFILE; the OU ...FILE keywords, MAXDAILY, MXDYBYYR,
// SEASONHR and MAXDCONT.
std::vector<NamedFile> aermodNamedFiles(const QStringList& lines);

// The files the lines name as written that are there now (relative names against the
// project folder), each once, as the lines name them.
QStringList presentWrittenFiles(const QString& projectDir, const QStringList& lines);

// What refuses an input before a run folder is touched, the line named: a met file that,
// after the met rule, climbs out of its folder; a file written under a relative name that
// points outside the project (an absolute name is the user's own); a file written under the
// name of one the input reads. Empty when there is none.
QString runFolderProblem(const QStringList& lines);

struct RunFolderInput
{
    QStringList lines;
    QStringList metFiles;       // SURFFILE and PROFFILE after the met rule, to copy into the folder
    QStringList writtenFolders; // folders the written files need in the folder ("runs", "out/a")
};

// The lines made to run in a folder two levels below the project: the met rule for the met
// files, every other file read reached from the folder, every written file inside the
// project left to be written in the folder (one outside it reached from the folder).
RunFolderInput inputForRunFolder(const QStringList& lines);

// The written files' names with prefix before their file names ("runs/plt1.plf" becomes
// "runs/<prefix>plt1.plf"), so runs that share a results folder keep their own files.
QStringList withWrittenFilePrefix(const QStringList& lines, const QString& prefix);

// Every file under folder, relative to it, with '/' separators.
QSet<QString> filesUnder(const QString& folder);

enum class Gathering {
    Link, // the run folder keeps its files (for inspection, or until it is removed)
    Move, // the files leave the run folder, which runs the next input
};

// Brings every file the program wrote in runFolder (every file there but the prepared ones)
// to the path destination gives it (absolute; an empty one leaves the file out), each
// replacing a file of its name; a link or a rename where the file system allows, else a
// copy. The files that could not be gathered, with the system's words.
QStringList gatherWrittenFiles(const QString& runFolder, const QSet<QString>& prepared,
                               const std::function<QString(const QString&)>& destination,
                               Gathering gathering = Gathering::Link);
