#pragma once
// Zip archives of scenario files in <project>/sruns/archive: each archive is written as
// the staging file mruntemp.zip and then renamed to the first free name, so an archive is
// never half written and never replaces another.

#include <QString>
#include <QStringList>

// The files of a scenario, in the order an archive holds them, for its run file.
QStringList scenarioFileNames(const QString& runFile);

// The run file up to and including its first "_" (the scenario id and its "_"); empty
// when it has none.
QString runFilePrefix(const QString& runFile);

struct ArchiveResult
{
    bool ok = false;
    QString archivePath; // the archive put in place
    QString error;       // why not
};

// Archives the existing files of the run files (entries named by file name alone, deflate,
// with each file's time) as <archiveBase>.zip, else <archiveBase>_2.zip, _3 ... whichever
// is free first. Missing files are left out; an archive without entries is still made.
ArchiveResult archiveScenarioFiles(const QString& projectDir, const QStringList& runFiles,
                                   const QString& archiveBase);
