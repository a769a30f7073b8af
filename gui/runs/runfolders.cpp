/*
 * Sets up the folders in which AERMOD processes run and fills them with an edited input and its
 * met files. makeInputCopy reads the run file, lets inputCopyLines edit the lines for the wanted
 * kind of copy, writes them, then copies the met files those lines name; rerunInputLines does the
 * like for lines already in memory. prepareRunFolder empties the folder, so it has to come before
 * anything is put there. Most failures come back as text, with an empty string for success.
 */
#include "runfolders.h"

#include "aermodfiles.h"
#include "aermodinput/runinputwriter.h"
#include "common/filechanges.h"
#include "common/projectpath.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "projectdb/textfields.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// How many lines after "OU STARTING" dropOutputFileLines looks at, at most.
constexpr int kOutputLinesExamined = 29;

fs::path nativeFsPath(const QString& projectDir, const QString& storedPath)
{
    return fs::path(nativePath(projectDir, storedPath).toStdString());
}

// The STARTEND line of piece k: entries 2k-2 and 2k-1 of the period list.
QString startEndLine(int process, const QStringList& periods)
{
    // Process numbers start at 1: process 3 gives 2 * 3 - 2 = 4, so it takes entries 4 and 5.
    const qsizetype first = 2 * qsizetype(process) - 2;
    // value() gives an empty string for an entry the list does not have, where indexing would go
    // out of range.
    return "   STARTEND  " + periods.value(first) + " " + periods.value(first + 1);
}

// Columns 8 to 11 of a line.
QString columns8To11(const QString& line)
{
    // In "   PLOTFILE" these four characters are "FILE", and in "OU FINISHED" they are "SHED".
    // dropOutputFileLines relies on both, so it depends on keywords standing in their fixed
    // columns.
    return line.mid(7, 4);
}

// Output-file keyword lines of the OU pathway up to OU FINISHED, as the copy of a split
// process writes none of them.
void dropOutputFileLines(QStringList& lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains("OU STARTING")) {
            continue;
        }
        // Kept within the list, as the input may end sooner than the window does.
        const qsizetype last = std::min(lines.size() - 1, i + kOutputLinesExamined);
        for (qsizetype j = i + 1; j <= last && columns8To11(lines[j]) != "SHED"; ++j) {
            if (columns8To11(lines[j]) == "FILE") {
                // Replaced by a comment line, not removed, so the number of lines and the index of
                // the loop stay right.
                lines[j] = "**NOT PROCESSED IN MULTIRUN";
            }
        }
    }
}

// An input without a STARTEND line models its whole surface file: a piece's copy needs one.
void addMissingStartEnd(QStringList& lines, int process, const QStringList& periods)
{
    // Runs after inputCopyLines has rewritten the STARTEND lines, so one that is found already
    // holds this piece's period.
    if (IndexOfContaining(lines, "   STARTEND") >= 0) {
        return;
    }
    if (const qsizetype finished = IndexOfLine(lines, "ME FINISHED"); finished >= 0) {
        // Inserted in front of "ME FINISHED", so that the line still belongs to the ME pathway.
        lines.insert(finished, startEndLine(process, periods));
    }
}

} // namespace

QString runFolderOf(const QString& projectDir, int process)
{
    return QDir(projectDir).filePath(QStringLiteral("runs/%1").arg(process));
}

QString processInputOf(const QString& runFile, int process)
{
    return QStringLiteral("runs/%1/").arg(process) + fileText(runFile);
}

QString outputFileOf(const QString& runFile)
{
    return withExtension(runFile, ".out");
}

QString pieceFileOf(const QString& baseFile, int process)
{
    // Cuts four characters whatever they are, so the base file needs a three-letter extension:
    // "plume.nc1" for process 2 becomes "plume_2.nc1".
    return baseFile.left(baseFile.size() - 4) + "_" + QString::number(process) + ".nc1";
}

QStringList aerrunControlLines(const QString& runFile, int process, const QString& thirdLine)
{
    const QString folder = process > 0 ? QStringLiteral("runs/%1/").arg(process) : QString();
    QStringList lines{folder + fileText(runFile), folder + fileText(outputFileOf(runFile))};
    if (!thirdLine.isEmpty()) {
        // The third line gets no run folder in front of it, unlike the two before.
        lines << fileText(thirdLine);
    }
    return lines;
}

QString writeControlFile(const QString& path, const QStringList& lines)
{
    return writeTextFile(path, lines, LineEnd::CrLf).error;
}

FolderPreparation prepareRunFolder(const QString& projectDir, int process)
{
    FolderPreparation preparation;
    const fs::path folder = nativeFsPath(projectDir, QStringLiteral("runs/%1").arg(process));
    if (const WriteResult removed = removeFolder(QString::fromStdString(folder.string())); !removed.ok) {
        preparation.statusLine = removed.error;
    }
    std::error_code error;
    // The run folder stands first, and each path carries the message to show if it is not there
    // afterwards.
    const std::pair<fs::path, const char*> kFolders[] = {
        {folder, "Failed to create directory."},
        {folder / "runs", "Failed to create runs directory."},
        {folder / "met", "Failed to create met directory."},
        {folder / "rec", "Failed to create rec directory."},
    };
    for (const auto& [path, failure] : kFolders) {
        // A folder that already exists is no error here, which lets the preparation go on after a
        // failed delete.
        fs::create_directories(path, error);
        if (error) {
            return {false,
                    "Insufficient permissions for specified directory "
                        + QString::fromStdString(error.message()),
                    {}};
        }
        if (!fs::is_directory(path)) {
            return {false, {}, failure};
        }
    }
    return preparation;
}

QString metFileLine(const QString& line, const QString& keyword, QString& metFile)
{
    // Cleared first, so that a caller never takes the path of an earlier line for this one's.
    metFile.clear();
    if (!line.contains(keyword)) {
        return line;
    }
    QString path = keywordPathField(line, 12, 1);
    QString edited = line;
    if (!path.startsWith("met")) {
        // The name starts after the last separator of either kind or the drive colon.
        // "C:\data\site.sfc" has its last one at 7, so the name starts at 8 and the path becomes
        // "met/site.sfc". Without a separator the searches give -1, and -1 + 1 = 0 keeps the whole
        // text.
        const qsizetype nameStart =
            std::max({path.lastIndexOf('\\'), path.lastIndexOf('/'), path.lastIndexOf(':')}) + 1;
        path = "met/" + path.mid(nameStart);
        edited = keyword + " " + keywordPath(path);
    }
    // Set for an unchanged path as well, since the caller has to copy that file too.
    metFile = path;
    return edited;
}

QStringList inputCopyLines(const QStringList& runLines, InputCopyKind kind, int process,
                           const QStringList& periods, QStringList& metFiles)
{
    if (kind == InputCopyKind::Public) {
        RunFolderInput input = inputForRunFolder(runLines);
        metFiles << input.metFiles;
        return input.lines;
    }
    if (kind == InputCopyKind::PublicSplit) {
        // Filled by the first pass and then dropped: the second pass names the met files of the
        // finished lines, and adding both lists would name them twice.
        QStringList splitMetFiles;
        const QStringList split = inputCopyLines(runLines, InputCopyKind::Split, process, periods, splitMetFiles);
        return inputCopyLines(split, InputCopyKind::Public, process, periods, metFiles);
    }
    const bool isSplit = kind == InputCopyKind::Split;
    QStringList lines = runLines;
    for (QString& line : lines) {
        if (isSplit) {
            // The three blanks belong to the match. The comment line put in its place has one
            // blank before the word, so it does not match again.
            if (line.contains("   EVENTFIL")) {
                line = "** EVENTFIL not processed in MULTI run";
            }
            if (line.contains("   STARTEND")) {
                line = startEndLine(process, periods);
            }
        }
        // A line without the keyword comes back as it was with no met file, so trying both
        // keywords on it does no harm.
        for (const char* keyword : {"   SURFFILE", "   PROFFILE"}) {
            QString metFile;
            line = metFileLine(line, keyword, metFile);
            if (!metFile.isEmpty()) {
                metFiles << metFile;
            }
        }
    }
    if (isSplit) {
        dropOutputFileLines(lines);
        addMissingStartEnd(lines, process, periods);
    }
    return lines;
}

QString copyMetFile(const QString& projectDir, const QString& metFile, const QString& runFolder)
{
    if (!isInsideItsFolder(metFile)) {
        return "The met file " + metFile + " lies outside the met folder";
    }
    // The file the input names, letter case and all: a namesake in another case may hold
    // another year of meteorology.
    const QString target = nativePath(runFolder, metFile);
    QDir().mkpath(QFileInfo(target).path());
    // An earlier copy, or a link an older version made, goes first: copying onto a link
    // would write through it.
    const WriteResult removed = removeFile(target);
    // A failed removal is reported in the same way as a failed copy, and nothing is copied then.
    const WriteResult copied = removed.ok ? copyReplacing(nativePath(projectDir, metFile), target) : removed;
    if (!copied.ok) {
        // The system's words close the message.
        return "Could not copy " + metFile + " into " + QDir::toNativeSeparators(runFolder) + ": "
            + copied.error.section(": ", -1);
    }
    return {};
}

QString missingMetFile(const QString& projectDir, const QStringList& runLines)
{
    for (const QString& metFile : inputForRunFolder(runLines).metFiles) {
        if (!QFileInfo(nativePath(projectDir, metFile)).isFile()) {
            return "The met file " + metFile + " is missing";
        }
    }
    return {};
}

QStringList rerunInputLines(const QStringList& lines, const QString& projectDir, const QString& runFolder,
                            QString& error)
{
    // Asked before any file is copied, so refused lines leave the run folder as it was.
    error = runFolderProblem(lines);
    if (!error.isEmpty()) {
        return {};
    }
    const RunFolderInput input = inputForRunFolder(lines);
    // Stops at the first met file that fails; makeInputCopy instead notes the failure and goes on.
    for (const QString& metFile : input.metFiles) {
        error = copyMetFile(projectDir, metFile, runFolder);
        if (!error.isEmpty()) {
            return {};
        }
    }
    for (const QString& folder : input.writtenFolders) {
        QDir(runFolder).mkpath(folder);
    }
    QStringList copy = input.lines;
    // Starts at 1 because the first line is left alone whatever it holds, and stops after one
    // replacement.
    for (qsizetype i = 1; i < copy.size(); ++i) {
        if (copy[i].contains("   RUNORNOT NOT")) {
            copy[i] = "   RUNORNOT RUN";
            break;
        }
    }
    return copy;
}

QString makeInputCopy(const QString& projectDir, const QString& runFile, InputCopyKind kind,
                      int process, const QStringList& periods, QStringList& notCopied)
{
    const QString runPath = nativePath(projectDir, runFile);
    QStringList runLines;
    if (!readTextLines(runPath, runLines)) {
        return "Could not read " + runPath;
    }
    QStringList metFiles;
    const QStringList copy = inputCopyLines(runLines, kind, process, periods, metFiles);
    const QString runFolder = runFolderOf(projectDir, process);
    // runFile keeps its relative path below the run folder, so the copy has the same place there
    // as the original has in the project.
    const WriteResult written = writeTextFile(nativePath(runFolder, runFile), copy, LineEnd::CrLf);
    if (!written.ok) {
        return written.error;
    }
    for (const QString& metFile : metFiles) {
        if (const QString error = copyMetFile(projectDir, metFile, runFolder); !error.isEmpty()) {
            notCopied << error;
        }
    }
    if (kind == InputCopyKind::Public || kind == InputCopyKind::PublicSplit) {
        // Taken from the lines as they were read, before any edits.
        for (const QString& folder : inputForRunFolder(runLines).writtenFolders) {
            QDir(runFolder).mkpath(folder);
        }
    }
    return {};
}
