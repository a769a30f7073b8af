#pragma once
// The one place where the program deletes, moves or replaces a file or folder; whole files are
// written and copied through textfilewriter. Each change reports a failure naming the file in
// the system's words, and a move that fails leaves both files as they were: the old file is
// never gone before its replacement is in place. scripts/check_filechanges.sh fails on a
// change made anywhere else.

#include "textfilewriter.h"

#include <QString>
#include <QStringList>

// Deletes a file (a link, not what it points at); ok when there is none.
WriteResult removeFile(const QString& path);

// Deletes each file; every one is tried, the first failure is reported.
WriteResult removeFiles(const QStringList& paths);

// Deletes a folder and all it holds (links, not what they point at); ok when there is none.
WriteResult removeFolder(const QString& path);

// Moves a file to its new name in one step, replacing a file there: where the move fails,
// both files stay as they were.
WriteResult moveReplacing(const QString& from, const QString& to);

// Gives a file a second name, replacing a file there (a link there itself, not what it points
// at): a hard link where the file system allows one, else a copy. Where it fails, the file
// at that name stays as it was.
WriteResult linkReplacing(const QString& from, const QString& to);

// Moves a file to a name nothing holds yet: a file there stays, and the move fails.
WriteResult moveToNewName(const QString& from, const QString& to);

// The files of paths that are there, as the user reads them: relative to projectDir where
// they lie inside it, with '/' separators.
QStringList presentFiles(const QString& projectDir, const QStringList& paths);

// The question before a file a user may hold gives way to a new one, with its backup: names
// the file and the backup, says whether the backup replaces an older one, and what Yes and
// No do. kind: "input", "output"; yesAction: "copies", "moves"; noAction: what No does to
// the file ("deletes it").
QString backupQuestion(const QString& kind, const QString& shownFile, const QString& shownBackup,
                       bool isBackupThere, const QString& yesAction, const QString& noAction);
